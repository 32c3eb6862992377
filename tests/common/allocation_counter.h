// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Counts the heap allocations of the test program, for the tests that pin code which must not
// allocate (rendering on the audio thread). The program that includes this header defines the
// counter once, with ZORV_DEFINE_ALLOCATION_COUNTER before the include in one of its files: that
// file replaces the global operator new.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace zorv::test {

std::atomic<uint64_t> &AllocationCount();

// Allocations made while the function runs (on any thread of the program).
template <class Function> uint64_t AllocationsDuring(Function &&function) {
    const uint64_t before = AllocationCount().load();
    function();
    return AllocationCount().load() - before;
}

} // namespace zorv::test

#ifdef ZORV_DEFINE_ALLOCATION_COUNTER
// The replacement pairs malloc with free throughout, which GCC cannot see across the functions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
std::atomic<uint64_t> &zorv::test::AllocationCount() {
    static std::atomic<uint64_t> count{0};
    return count;
}

void *operator new(std::size_t size) {
    zorv::test::AllocationCount().fetch_add(1, std::memory_order_relaxed);
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void *operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void *p) noexcept {
    std::free(p);
}
void operator delete[](void *p) noexcept {
    std::free(p);
}
void operator delete(void *p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void *p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
#endif
