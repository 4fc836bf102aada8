#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>

// What the scheduler says of this process's threads, from /proc/self/task.

// This thread's kernel id.
pid_t ThisThreadId();

// The state letter of thread `tid` of this process ('R' running or waiting
// for a processor, 'S' asleep, 'D' in the kernel, ...), or 0 when it is gone.
char ThreadState(pid_t tid);

// The threads of this process now, the caller among them.
std::size_t ThreadCount();

// True when a thread of this process other than the caller is runnable.
bool AnotherThreadRunnable();

// Waits (bounded) until thread `tid` has stayed asleep across several looks:
// it is blocked on what it waits for. False when the backstop runs out.
bool WaitUntilAsleep(pid_t tid, std::chrono::milliseconds backstop);

// The child of a fork gets a copy of every lock held at the fork, and the
// address sanitizer's allocator has no fork handler: a thread starting (or
// allocating) then leaves the child's allocator locked for good. Waits (at
// most two seconds) until no other thread has been seen runnable twice in a
// row; a test forks only then.
void WaitForQuietThreads();
