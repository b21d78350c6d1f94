/*
 * Replaces the global operator new and delete with malloc and free, so that a RefusedBlocks can
 * make large blocks fail; the three counters below are shared by it and every allocation on any
 * thread.
 */
#include <atomic>
#include <cstdlib>
#include <new>

#include "support/refused_blocks.h"

namespace {
std::atomic<unsigned long> failFrom{0};  // 0: nothing is refused
std::atomic<int> granted{0};
std::atomic<int> refused{0};
}  // namespace

void* operator new(std::size_t size) {
    const unsigned long from = failFrom.load(std::memory_order_relaxed);
    // The countdown runs only for blocks of at least from bytes: with grantedFirst 2, the first
    // two such blocks see 2 and 1 and are given, the third sees 0 and is refused, and so is every
    // later one.
    if (from != 0 && size >= from && granted.fetch_sub(1, std::memory_order_relaxed) <= 0) {
        refused.fetch_add(1, std::memory_order_relaxed);
        throw std::bad_alloc();
    }
    // A request for zero bytes still gets a block of its own, as operator new must return one.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Arrays go through the same refusal: the sanitizers' runtime would
// otherwise give them blocks of its own past it.
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

RefusedBlocks::RefusedBlocks(unsigned long from, int grantedFirst) {
    refused = 0;
    granted = grantedFirst;
    failFrom = from;
}

// Setting from back to 0 turns refusal off, while the count of refusals stays readable.
RefusedBlocks::~RefusedBlocks() { failFrom = 0; }

int RefusedBlocks::Refused() const { return refused; }
