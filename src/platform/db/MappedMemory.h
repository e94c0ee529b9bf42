#pragma once

#include <cstddef>

// Buffers of result rows taken straight from the system, outside the heap the
// engine allocates from while it steps a statement: its sorter frees a record
// per row, and any allocation from the heap in between made those frees dear
// (a fifth of reading a sorted result). Small buffers come from the heap.
namespace db::mapped {

void* allocate(std::size_t bytes);
void release(void* p, std::size_t bytes);
// Bytes taken from the system and not yet released, for measuring.
std::size_t bytesMapped();

// An allocator for std::vector that takes its large buffers as above.
template <typename T> struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U> Allocator(const Allocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(mapped::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { mapped::release(p, n * sizeof(T)); }
    template <typename U> bool operator==(const Allocator<U>&) const { return true; }
};

} // namespace db::mapped
