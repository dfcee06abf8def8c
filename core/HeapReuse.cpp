#include "HeapReuse.h"

#include <malloc.h>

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

} // namespace HeapReuse
