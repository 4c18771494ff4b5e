#pragma once

// For the tests of what a reader reports when the memory runs out. This folder's test
// program replaces the global operator new (FailingAllocation.cpp): while a
// FailingAllocation lives, every allocation of exactly the size given, on the thread
// that made it, throws std::bad_alloc, as an allocation the system refuses does. A
// size of one of the model's objects (a placed polygon's) makes the reading fail
// where it makes such an object.

#include <cstddef>

namespace MarkerFileTest {

class FailingAllocation
{
public:
    explicit FailingAllocation(std::size_t bytes);
    ~FailingAllocation();
    FailingAllocation(FailingAllocation const&) = delete;
    FailingAllocation& operator=(FailingAllocation const&) = delete;

    // How many allocations failed: a test checks that the fault it means did happen.
    int failed() const;
};

} // namespace MarkerFileTest
