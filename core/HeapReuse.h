#pragma once

// How the heap treats a large catalogue's blocks. Blocks of a megabyte or
// more (the list of a catalogue's lines copied by each save, the rows, the
// sort keys, the file's bytes) are mapped on their own and given back to
// the system when freed: left in the heap, a block freed while a newer one
// of the same size is alive leaves a hole that later blocks only partly
// fill, and ten saves then hold megabytes that nothing uses. Smaller blocks
// are reused from the heap. Call once, at the start of the program.
namespace HeapReuse {
void Configure();
}
