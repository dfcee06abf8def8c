#pragma once

// Keeps the blocks of a large catalogue's buffers (the file's bytes read and
// written on every save, the list's rows rebuilt after an edit) in the heap
// for reuse when freed, rather than giving them back to the system and
// mapping fresh pages for the next one. Each fresh page is a page fault,
// and on a virtual machine the faults of a 10 MB buffer cost more than the
// work done in it. Call once, at the start of the program.
namespace HeapReuse {
void KeepLargeBlocks();
}
