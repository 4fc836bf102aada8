#pragma once

#include "Clock.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <vector>

#include <climits>

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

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

// Writes every byte of the `count` buffers in order, with as few sends as the
// socket takes; false when the peer is gone or takes nothing for `timeout_ms`.
// The buffers are advanced past what was written.
inline bool NetSendAllV(int sock, iovec* parts, std::size_t count, int timeout_ms)
{
    while(count > 0 && parts->iov_len == 0)
    {
        parts++;
        count--;
    }
    while(sock >= 0 && count > 0)
    {
        msghdr message{};
        message.msg_iov    = parts;
        message.msg_iovlen = std::min<std::size_t>(count, IOV_MAX);
        ssize_t n          = ::sendmsg(sock, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if(n > 0)
        {
            std::size_t done = static_cast<std::size_t>(n);
            while(count > 0 && done >= parts->iov_len)
            {
                done -= parts->iov_len;
                parts++;
                count--;
            }
            if(count > 0)
            {
                parts->iov_base = static_cast<char*>(parts->iov_base) + done;
                parts->iov_len -= done;
            }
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

// Writes all bytes; false when the peer is gone or takes nothing for `timeout_ms`.
inline bool NetSendAll(int sock, const std::vector<unsigned char>& bytes, int timeout_ms)
{
    iovec part{const_cast<unsigned char*>(bytes.data()), bytes.size()};
    return NetSendAllV(sock, &part, 1, timeout_ms);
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
