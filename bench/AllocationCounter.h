#pragma once

// Counts every global operator new of the benchmark executable. Include it
// in the one source file of a benchmark; AllocationCount() is the running total.
#include <atomic>
#include <cstdlib>
#include <new>

namespace bench
{
inline std::atomic<long long> allocation_count{0};
inline thread_local long long thread_allocation_count = 0;
// Allocations made on the calling thread so far.
inline long long ThreadAllocationCount()
{
    return thread_allocation_count;
}

inline long long AllocationCount()
{
    return allocation_count.load(std::memory_order_relaxed);
}
}

void* operator new(std::size_t size)
{
    bench::allocation_count.fetch_add(1, std::memory_order_relaxed);
    bench::thread_allocation_count++;
    if(void* p = std::malloc(size ? size : 1))
    {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

// The nothrow forms come from the same heap, so that whatever frees their
// blocks (a sanitizer checks the pairing) takes them back as ours.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    bench::allocation_count.fetch_add(1, std::memory_order_relaxed);
    bench::thread_allocation_count++;
    return std::malloc(size ? size : 1);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
