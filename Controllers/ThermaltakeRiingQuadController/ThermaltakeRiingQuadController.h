#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "Controllers/Common/KeepAliveThread.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

// The Riing Quad hub: it drops the colours unless it hears from the host, so
// the last report of every channel is kept and resent from a keep-alive thread.
class ThermaltakeRiingQuadController
{
public:
    static constexpr std::size_t REPORT_SIZE = 193;

    // Sends the start report, then starts the keep-alive thread
    // (std::system_error when it cannot start).
    ThermaltakeRiingQuadController(hid_device* dev_handle, const char* path);
    ~ThermaltakeRiingQuadController();

    ThermaltakeRiingQuadController(const ThermaltakeRiingQuadController&)            = delete;
    ThermaltakeRiingQuadController& operator=(const ThermaltakeRiingQuadController&) = delete;

    std::string GetName() const;
    std::string GetLocation() const;
    std::string GetSerial();

    // Kept for the next channel reports; nothing is sent.
    void SetMode(uint8_t mode, uint8_t speed);
    // Rewrites the channel's kept report and sends it. Colour bytes past
    // `count` keep what the report held before.
    void SetChannelLEDs(uint8_t channel, const rgb_color* colors, unsigned int count);

private:
    void SendKeepalive();

    std::mutex      report_mutex;    // the kept reports, the mode and every send
    HidReportDevice dev;
    std::string     name;
    uint8_t         current_mode  = 36;    // Direct until the first mode update
    uint8_t         current_speed = 0;
    std::array<std::array<uint8_t, REPORT_SIZE>, 5> channel_reports{};

    // Last: started after everything it uses, stopped first.
    KeepAliveThread keepalive;
};
