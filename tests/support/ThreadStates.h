#pragma once

#include <sys/types.h>

#include <chrono>

// What the scheduler says of this process's threads, from /proc/self/task.

// This thread's kernel id.
pid_t ThisThreadId();

// The state letter of thread `tid` of this process ('R' running or waiting
// for a processor, 'S' asleep, 'D' in the kernel, ...), or 0 when it is gone.
char ThreadState(pid_t tid);

// True when a thread of this process other than the caller is runnable.
bool AnotherThreadRunnable();

// Waits (bounded) until thread `tid` has stayed asleep across several looks:
// it is blocked on what it waits for. False when the backstop runs out.
bool WaitUntilAsleep(pid_t tid, std::chrono::milliseconds backstop);
