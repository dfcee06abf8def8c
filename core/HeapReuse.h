#pragma once

#include <cstddef>

// How the heap treats a large catalogue's blocks. Blocks of a megabyte or
// more (the list of a catalogue's lines copied by each save, the rows, the
// sort keys, the file's bytes) are mapped on their own and given back to
// the system when freed: left in the heap, a block freed while a newer one
// of the same size is alive leaves a hole that later blocks only partly
// fill, and ten saves then hold megabytes that nothing uses. Smaller blocks
// are reused from the heap. Call once, at the start of the program.
namespace HeapReuse {
void Configure();

// Asks for the block's memory in 2 MB pages wherever it spans whole ones.
// Called before a block of megabytes is first filled, it is then faulted in
// a 2 MB page at a time rather than 4 KB: filling the rows or reading the
// file of a large catalogue costs a few hundred faults, not tens of
// thousands. Memory already touched keeps its pages.
void PreferLargePages(const void* block, size_t bytes);

// Reserves room for count elements and asks for large pages for it.
template <typename Container> void ReserveLarge(Container& container, size_t count) {
    container.reserve(count);
    PreferLargePages(container.data(), static_cast<size_t>(container.capacity()) *
                                           sizeof(typename Container::value_type));
}
} // namespace HeapReuse
