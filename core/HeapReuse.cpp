#include "HeapReuse.h"

#include <malloc.h>

namespace HeapReuse {

void KeepLargeBlocks() {
#ifdef __GLIBC__
    // Blocks up to 32 MB (glibc's largest threshold; a catalogue of about
    // 300,000 records) come from the heap; freed memory at its top is kept
    // up to 128 MB before it is trimmed.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024 * 1024);
#endif
}

} // namespace HeapReuse
