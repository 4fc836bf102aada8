/*
 * Plays the firmware side of control requests: each request is recorded as text and answered from
 * a queue of scripted replies. The mutex is taken in every method, so a test can queue and inspect
 * while another thread sends.
 */
#include "FakeAtkAcpi.h"

#include "HexBytes.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Every successful Open returns this same value, so open handles are tracked by a count.
constexpr int FAKE_HANDLE = 7;
}

std::optional<std::vector<AtkSystemDevice>> FakeAtkAcpi::ListSystemDevices()
{
    std::lock_guard<std::mutex> lock(mutex);
    return devices;
}

int FakeAtkAcpi::Open()
{
    std::lock_guard<std::mutex> lock(mutex);
    if(open_fails)
    {
        return -1;
    }
    open_handles++;
    return FAKE_HANDLE;
}

int FakeAtkAcpi::Control(int handle, uint32_t code, std::span<const uint8_t> request, std::span<uint8_t> reply)
{
    std::lock_guard<std::mutex> lock(mutex);
    char prefix[16];
    std::snprintf(prefix, sizeof(prefix), "%08x ", code);
    // Recorded before any check, so requests that fail are listed too.
    requests.push_back(prefix + Hex(request.data(), request.size()));
    if(handle != FAKE_HANDLE)
    {
        // Returns before the queue is touched, leaving the next reply for a request with the right
        // handle.
        return -1;
    }
    std::optional<std::vector<uint8_t>> answer = std::vector<uint8_t>{};
    if(!replies.empty())
    {
        answer = replies.front();
        replies.pop_front();
    }
    if(!answer)
    {
        return -1;
    }
    // A longer answer is cut to the caller's buffer: 8 bytes into room for 4 copies and returns 4.
    // With a shorter one the rest of the buffer stays untouched.
    std::size_t n = std::min(answer->size(), reply.size());
    std::copy_n(answer->begin(), n, reply.begin());
    return static_cast<int>(n);
}

void FakeAtkAcpi::Close(int handle)
{
    std::lock_guard<std::mutex> lock(mutex);
    if(handle == FAKE_HANDLE)
    {
        open_handles--;
    }
}

void FakeAtkAcpi::QueueReply(std::optional<std::vector<uint8_t>> reply)
{
    std::lock_guard<std::mutex> lock(mutex);
    replies.push_back(std::move(reply));
}

std::vector<std::string> FakeAtkAcpi::Requests()
{
    std::lock_guard<std::mutex> lock(mutex);
    return requests;
}

void FakeAtkAcpi::ClearRequests()
{
    std::lock_guard<std::mutex> lock(mutex);
    requests.clear();
}

int FakeAtkAcpi::OpenHandles()
{
    std::lock_guard<std::mutex> lock(mutex);
    return open_handles;
}
