#pragma once

#include "Controllers/Common/KeepAliveThread.h"
#include "RGBControllerTypes.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

class serial_port;

// One accessory a channel reported.
struct HYTENexusAttachedDevice
{
    uint32_t type      = 0;
    uint8_t  led_count = 0;
};

// One lighting channel of a hub.
struct HYTENexusChannel
{
    static constexpr std::size_t MAX_DEVICES = 19;

    bool     queried      = false;    // carries accessories, asked for them at start
    bool     logo_4       = false;    // begins with a 4-LED logo
    bool     logo_6       = false;    // begins with a 6-LED logo (when not logo_4)
    bool     panel_42     = false;    // the 42-LED panel, a 9 x 5 matrix
    uint32_t device_count = 0;
    std::array<HYTENexusAttachedDevice, MAX_DEVICES> devices{};
};

// The accessories a channel query reply reports, in order: only present
// entries (byte 2 not 0), however the hub spaces them.
struct HYTENexusQueryResult
{
    uint32_t device_count = 0;
    std::array<HYTENexusAttachedDevice, HYTENexusChannel::MAX_DEVICES> devices{};
};
HYTENexusQueryResult ParseHYTENexusChannelQuery(std::span<const uint8_t> reply);

// "FW: a.b.c, HW: d" from a version reply (missing bytes read as 0).
std::string ParseHYTENexusVersion(std::span<const uint8_t> reply);

// Lighting hubs behind a USB serial port at 2,000,000 baud. Commands that
// expect an answer are followed by a 50 ms wait and a read of a fixed length;
// a keep-alive thread repeats the status command once 2.5 s have passed since
// the last one.
class HYTENexusController
{
public:
    static constexpr uint16_t    PID_THICC_Q60  = 0x0400;
    static constexpr uint16_t    PID_NEXUS_NP50 = 0x0901;
    static constexpr uint32_t    MAX_CHANNELS   = 4;
    static constexpr int         BAUD_RATE      = 2000000;
    static constexpr long long   REPLY_WAIT_MS  = 50;
    static constexpr std::size_t FRAME_SIZE     = 750;
    static constexpr std::size_t FRAME_HEADER   = 7;
    // What one colour frame carries: (750 - 7) / 3.
    static constexpr uint32_t    MAX_FRAME_LEDS = (FRAME_SIZE - FRAME_HEADER) / 3;
    static constexpr std::chrono::milliseconds KEEPALIVE_TICK{1000};
    static constexpr std::chrono::milliseconds KEEPALIVE_AFTER{2500};

    // Opens the port and runs the start-up exchanges; a silent hub (or a port
    // that does not open) still gives a controller, with zeros for replies.
    HYTENexusController(const std::string& port_name, uint16_t product_id, std::string name);
    ~HYTENexusController();

    HYTENexusController(const HYTENexusController&)            = delete;
    HYTENexusController& operator=(const HYTENexusController&) = delete;

    std::string GetName() const { return name; }
    std::string GetLocation() const { return port_name; }
    std::string GetFirmwareVersion() const { return firmware_version; }
    uint32_t    GetChannelCount() const { return channel_count; }
    // A copy; an empty record past the channel count.
    HYTENexusChannel GetChannel(uint32_t channel) const;

    static std::string GetDeviceTypeName(uint32_t type);

    void SendKeepAlive();
    void ReadFirmwareVersion();
    // One frame of the channel's first `count` colours (at most 247 go out).
    void SendChannelColors(uint8_t channel, uint16_t count, const rgb_color* colors);

private:
    // Write, wait, read `reply.size()` bytes into the zeroed reply, purge. The
    // caller holds the port lock.
    using Request = std::array<uint8_t, 4>;
    void ExchangeLocked(const Request& request, std::span<uint8_t> reply);
    void SendKeepAliveLocked();
    void QueryChannel(uint32_t channel);
    // The frame length for this channel: 7 + 3n, or the channel's fixed length.
    std::size_t FrameLength(uint8_t channel, uint32_t count) const;

    std::array<HYTENexusChannel, MAX_CHANNELS> channels{};
    uint32_t                     channel_count = 0;
    uint16_t                     product_id    = 0;
    std::string                  firmware_version;
    std::string                  name;
    std::string                  port_name;
    std::mutex                   port_lock;
    std::unique_ptr<serial_port> port;
    KeepAliveThread              keepalive;    // last: it stops before the port goes
};
