#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <vector>

// QuadCast 2 S: 64-byte output reports, each answered by an input report
// whose bytes 14 and 15 echo the request's first two. Missing or wrong
// answers are counted; when they pile up the input is flushed, and when they
// keep coming (another program driving the microphone) updates pause for 5 s.
class HyperXMicrophoneV2Controller
{
public:
    static constexpr std::size_t LED_COUNT       = 108;
    static constexpr int         ANSWER_WAIT_MS  = 2000;

    HyperXMicrophoneV2Controller(hid_device* handle, const char* path, std::string name);

    std::string GetName() const { return name; }
    std::string GetLocation() const { return dev.Location(); }
    std::string GetSerial() { return dev.SerialString(); }

    void SendDirect(std::vector<rgb_color> colors);
    void SaveColors(std::vector<rgb_color> colors);

    // Waits for the answer to `request`; false (and the error counted) when
    // none comes or it echoes something else.
    bool WaitForResponse(std::span<const uint8_t> request, int timeout_ms);
    bool IsPaused() const;

private:
    // Callers hold sequence_lock.
    void SendReport(std::initializer_list<uint8_t> head);
    void SendColorPackets(const std::vector<rgb_color>& colors, uint8_t target);
    void Exchange(const std::vector<uint8_t>& report);
    void HandleCommunicationError();

    HidReportDevice         dev;
    std::string             name;
    std::mutex              sequence_lock;
    uint32_t                error_count = 0;
    long long               last_error_time;
    std::atomic<long long>  paused_until;
};
