#pragma once
// Heap bytes in use, counted by this program's own operator new and delete, so a
// benchmark can report the memory a piece of work needs next to its reference.
#include <cstdint>

namespace benchsupport {

// Counts while alive (one at a time): the largest number of bytes in use above the
// amount at its start. Blocks freed meanwhile that were made before count against it.
class AllocationPeak {
public:
    AllocationPeak();
    ~AllocationPeak();
    AllocationPeak(const AllocationPeak&) = delete;
    AllocationPeak& operator=(const AllocationPeak&) = delete;
    std::int64_t PeakBytes() const;
};

}  // namespace benchsupport
