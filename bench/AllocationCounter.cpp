/*
 * Replaces the program's global operator new and delete with versions built on malloc,
 * aligned_alloc and free that can keep a running total of heap bytes. Each form of new ends in
 * Allocate or AllocateAligned, and each form of delete in Free. The total and its high-water mark
 * change only while the counting flag is on, which the AllocationPeak constructor sets and its
 * destructor clears. Sizes are the usable sizes malloc reports, which may exceed what was asked
 * for.
 */
#include "AllocationCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<bool> counting{false};
std::atomic<std::int64_t> inUse{0};
std::atomic<std::int64_t> peak{0};

void Counted(void* p) {
    if (!p || !counting.load(std::memory_order_relaxed)) return;
    const auto size = static_cast<std::int64_t>(malloc_usable_size(p));
    const auto now = inUse.fetch_add(size, std::memory_order_relaxed) + size;
    auto high = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads high with the current peak, so the loop ends as soon as another
    // thread has stored a value at least as large.
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) {
    }
}

// Has to run before the block is freed, because malloc_usable_size needs a live block.
void Released(void* p) {
    if (!p || !counting.load(std::memory_order_relaxed)) return;
    inUse.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
}

void* Allocate(std::size_t n, bool mayThrow) {
    // operator new must give a non-null pointer even for zero bytes, while malloc(0) may return
    // null.
    void* p = std::malloc(n ? n : 1);
    if (!p && mayThrow) throw std::bad_alloc();
    Counted(p);
    return p;
}

void* AllocateAligned(std::size_t n, std::align_val_t a, bool mayThrow) {
    const auto alignment = static_cast<std::size_t>(a);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at alignment 64 become (100 + 63) / 64 * 64 = 128.
    void* p = std::aligned_alloc(alignment, (n + alignment - 1) / alignment * alignment);
    if (!p && mayThrow) throw std::bad_alloc();
    Counted(p);
    return p;
}

void Free(void* p) {
    Released(p);
    std::free(p);
}

}  // namespace

namespace benchsupport {

AllocationPeak::AllocationPeak() {
    // Both totals are cleared before the flag goes on, so an earlier measurement leaves nothing
    // behind.
    inUse.store(0);
    peak.store(0);
    counting.store(true);
}
AllocationPeak::~AllocationPeak() { counting.store(false); }
std::int64_t AllocationPeak::PeakBytes() const { return peak.load(); }

}  // namespace benchsupport

void* operator new(std::size_t n) { return Allocate(n, true); }
void* operator new[](std::size_t n) { return Allocate(n, true); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, false); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, false); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a, true); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a, true); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(n, a, false);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return AllocateAligned(n, a, false);
}
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
