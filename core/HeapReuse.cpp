#include "HeapReuse.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>

namespace HeapReuse {

void Configure() {
#ifdef __GLIBC__
    // Fixed, not glibc's sliding threshold, which rises to the size of the
    // last mapped block freed and so would put the next save's copy of the
    // lines in the heap.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

void PreferLargePages(const void* block, size_t bytes) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
    const auto begin = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t last = (begin + bytes) & ~(kLargePage - 1);
    // Where the system has no large pages the advice is refused, and the
    // block keeps small ones.
    if (block != nullptr && last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace HeapReuse
