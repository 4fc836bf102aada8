#pragma once

#include "Controllers/Common/KeepAliveThread.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class net_port;

// One run of LEDs listed in "DDPDevices".
struct DDPDevice
{
    std::string name;
    std::string ip;
    uint16_t    port     = 4048;
    uint32_t    num_leds = 0;
};

// One distinct destination. The whole host text is kept, so a long host
// name finds its socket like any other.
struct DDPEndpoint
{
    std::string address;
    uint16_t    port = 0;
};

// Receivers of the Distributed Display Protocol: one UDP socket per distinct
// address and port of the group, every frame cut into datagrams of at most
// 1440 data bytes, and the last frame sent again while no new one comes.
// Frames and keep-alives go out under one send lock, which also guards the
// sequence counter, the lazily opened sockets and the frame copy.
class DDPController
{
public:
    static constexpr uint16_t DEFAULT_PORT          = 4048;
    static constexpr uint16_t MAX_DATA_BYTES        = 1440;    // 480 LEDs per datagram
    static constexpr std::size_t HEADER_BYTES       = 10;
    static constexpr uint32_t KEEPALIVE_PERIOD_MS   = 1000;
    static constexpr uint32_t KEEPALIVE_CHECK_MS    = 100;

    // Starts the keep-alive thread for a group that is not empty
    // (std::system_error when it cannot start).
    explicit DDPController(const std::vector<DDPDevice>& devices);
    ~DDPController();

    DDPController(const DDPController&)            = delete;
    DDPController& operator=(const DDPController&) = delete;

    // One frame: the LEDs of every entry end to end, in entry order.
    void UpdateLEDs(const std::vector<rgb_color>& colors);

private:
    void InitializeSockets();
    // One datagram to the device's endpoint; true when all of it went out.
    // Called with send_lock held.
    bool SendPacket(const DDPDevice& device, const uint8_t* data, uint16_t length, uint32_t offset);
    // The frame, device by device, with the current sequence number; send_lock held.
    void SendFrameLocked(const std::vector<rgb_color>& colors);
    void ResendLocked();

    std::vector<DDPDevice>                 devices;
    std::vector<std::unique_ptr<net_port>> sockets;    // one slot per endpoint; empty: not open
    std::vector<DDPEndpoint>               endpoints;
    uint8_t                                sequence = 0;

    std::mutex                             send_lock;
    std::vector<rgb_color>                 last_frame;    // empty until the first frame
    std::vector<std::vector<uint8_t>>      buffers;       // one RGB buffer per device, kept between frames
    std::array<uint8_t, HEADER_BYTES + MAX_DATA_BYTES> datagram{};

    // Last: started after everything it uses, stopped first.
    KeepAliveThread                        keepalive;
};
