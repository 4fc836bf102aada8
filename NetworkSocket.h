#pragma once

#include "Clock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <vector>

#include <poll.h>
#include <sys/socket.h>

// Socket waits shared by the server and the client: every wait has a bound.

// Waits for data in slices of `slice_ms` while `keep_waiting` holds, then
// returns what one receive gives; 0 when the wait fails or the end stopped.
inline int NetRecvSelect(int sock, char* buffer, int length, int flags, const std::atomic<bool>& keep_waiting, int slice_ms)
{
    while(true)
    {
        pollfd waiter{sock, POLLIN, 0};
        int    ready = poll(&waiter, 1, slice_ms);
        if(ready < 0 && errno == EINTR)
        {
            continue;
        }
        if(ready < 0 || !keep_waiting)
        {
            return 0;
        }
        if(ready > 0)
        {
            ssize_t n;
            do
            {
                n = recv(sock, buffer, static_cast<std::size_t>(length), flags);
            } while(n < 0 && errno == EINTR);
            return static_cast<int>(n);
        }
    }
}

// Writes all bytes; false when the peer is gone or takes nothing for `timeout_ms`.
inline bool NetSendAll(int sock, const std::vector<unsigned char>& bytes, int timeout_ms)
{
    std::size_t done = 0;
    while(sock >= 0 && done < bytes.size())
    {
        ssize_t n = ::send(sock, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if(n > 0)
        {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if(n < 0 && errno == EINTR)
        {
            continue;
        }
        if(n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            pollfd waiter{sock, POLLOUT, 0};
            int    ready = poll(&waiter, 1, timeout_ms);
            if((ready > 0 && !(waiter.revents & (POLLERR | POLLHUP | POLLNVAL))) || (ready < 0 && errno == EINTR))
            {
                continue;
            }
        }
        return false;
    }
    return sock >= 0;
}

// One wait of at most max_slice_ms for `sock` to become readable, cut at the
// deadline on the clock helper: > 0 readable, 0 not yet (when the deadline
// cut the slice, the clock has been told the wait timed out), < 0 an error
// (errno). The caller checks the deadline before each call.
inline int NetPollReadableSlice(int sock, Clock::time_point deadline, int max_slice_ms)
{
    Clock::Source* clock = Clock::GetSource();
    Clock::duration left = std::max<Clock::duration>(deadline - clock->Now(), Clock::duration::zero());
    auto   slice = std::chrono::ceil<std::chrono::milliseconds>(clock->RealWaitSlice(left)).count();
    bool   cut   = slice < max_slice_ms;
    pollfd waiter{sock, POLLIN, 0};
    int    ready = poll(&waiter, 1, cut ? static_cast<int>(slice) : max_slice_ms);
    if(ready == 0 && cut)
    {
        clock->OnWaitTimedOut(deadline);
    }
    return ready;
}
