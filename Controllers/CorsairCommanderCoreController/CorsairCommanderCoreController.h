#pragma once

#include "Clock.h"
#include "Controllers/Common/PacedThread.h"
#include "platform/DeviceGuard.h"
#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

inline constexpr uint16_t COMMANDER_CORE_XT_PID = 0x0C2A;

// The Commander Core and Commander Core XT fan and LED hubs: the pump head (or
// the XT's RGB header) on port 0 and six fan headers, reached through
// endpoints that are opened, read or written and closed. A keep-alive thread
// keeps the hub under host control while no frames come.
class CorsairCommanderCoreController
{
public:
    // A fan header's slot in the colour frame: 34 LEDs.
    static constexpr uint32_t FAN_SLOT_LEDS     = 34;
    static constexpr uint32_t FAN_PORTS         = 6;
    // What the frame has room for on port 0.
    static constexpr uint32_t MAX_PUMP_LEDS     = 29;
    static constexpr uint32_t MAX_RGB_HEADER_LEDS = 204;

    // Reads the firmware, writes the port configuration and starts the
    // keep-alive thread (std::system_error when it cannot start).
    CorsairCommanderCoreController(hid_device* dev_handle, const char* path, uint16_t pid, std::string name);
    // Stops the keep-alive, hands the lighting back to the hub, closes the handle.
    ~CorsairCommanderCoreController();

    CorsairCommanderCoreController(const CorsairCommanderCoreController&)            = delete;
    CorsairCommanderCoreController& operator=(const CorsairCommanderCoreController&) = delete;

    std::string GetName() const;
    std::string GetLocation() const;
    uint16_t    GetPid() const;
    std::string GetFirmwareString() const;
    std::size_t GetPacketSize() const;
    // Room on port 0: the XT's header or the pump.
    uint32_t    GetPortZeroMaxLeds() const;

    // The LED count of every port the hub reports, in port order; empty when
    // the hub did not answer.
    std::vector<uint16_t> GetLedCounts();

    // Port configuration; on the XT the RGB header is on or off.
    void InitController(bool rgb_header_enabled);
    void SetRGBHeaderLedCount(uint32_t count);

    // One colour frame from the seven zones; dropped when it follows the last
    // one within 33 ms.
    void SetDirectColor(const std::vector<rgb_color>& colors, const std::vector<zone>& zones);

    // The data of endpoint 0x22: port 0 packed, then six 102-byte fan slots.
    // Counts past a slot (or past port0_max_leds) and colours past the list
    // are not sent.
    static std::vector<uint8_t> BuildColorFrame(const std::vector<rgb_color>& colors, const std::vector<zone>& zones,
                                                uint32_t port0_max_leds);

private:
    enum class Exchange
    {
        Replied,    // a reply with first byte 0x00 is in the buffer
        NoReply,    // the read failed or ran out: the buffer holds the packet
        Skipped,    // the device guard was not had
    };

    std::vector<uint8_t> Packet(std::initializer_list<uint8_t> command) const;
    Exchange SendExchange(std::vector<uint8_t>& packet);
    std::optional<std::vector<uint8_t>> ReadData(uint16_t endpoint);
    void     WriteData(uint16_t endpoint, uint16_t data_type, const uint8_t* data, uint16_t length);
    void     SendFrameLocked(const std::vector<rgb_color>& colors, const std::vector<zone>& zones);
    Clock::duration KeepaliveStep();

    HidDevice          dev;
    std::string        location;
    std::string        name;
    uint16_t           pid;
    uint16_t           version[3] = {0, 0, 0};
    std::size_t        packet_size;
    std::size_t        reply_data_size;
    DeviceGuardManager guard;
    std::atomic<bool>  controller_ready{false};

    // The last frame and when it (or a ping) went out, shared by the update
    // and keep-alive threads.
    std::mutex                       frame_mutex;
    std::vector<rgb_color>           last_colors;
    std::vector<zone>                last_zones;
    std::optional<Clock::time_point> last_update_time;

    // Last: started after everything it uses, stopped first.
    PacedThread keepalive;
};
