#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <array>
#include <cstdint>
#include <string>

// The G813/G815 keyboards: per-key colours and two built-in effects, set with
// fixed HID++ long reports on the 0x0602 collection. The 0x0604 collection is
// held open for the device's lifetime and never written.
class LogitechG815Controller : public HidFamilyController
{
public:
    enum Mode : uint8_t
    {
        MODE_OFF          = 0,
        MODE_STATIC       = 1,
        MODE_BREATHING    = 2,
        MODE_CYCLE        = 3,
        MODE_DIRECT       = 5,
    };

    // Function bytes of the frame reports.
    static constexpr uint8_t FRAME_KEY_QUAD    = 0x1F;
    static constexpr uint8_t FRAME_COLOR_GROUP = 0x6F;

    static constexpr std::size_t FRAME_PAYLOAD = 16;
    using FramePayload                         = std::array<uint8_t, FRAME_PAYLOAD>;

    // Takes ownership of both handles; sends nothing.
    LogitechG815Controller(hid_device* dev_handle, hid_device* dev2_handle, const char* path, std::string name);
    ~LogitechG815Controller() override;

    LogitechG815Controller(const LogitechG815Controller&)            = delete;
    LogitechG815Controller& operator=(const LogitechG815Controller&) = delete;

    void BeginDirectMode();
    void Commit();
    void SetDirectKey(uint8_t key_code, uint8_t red, uint8_t green, uint8_t blue);
    void SendDirectFrame(uint8_t function, const FramePayload& payload);
    // Modes 2 and 3 only; any other mode sends nothing.
    void SetZoneMode(uint8_t zone, uint8_t mode, uint16_t speed, uint8_t red, uint8_t green, uint8_t blue);
    // Both zones, then the commit.
    void SetMode(uint8_t mode, uint16_t speed, uint8_t red, uint8_t green, uint8_t blue);

private:
    void SendAndAwait(const uint8_t* report, int timeout_ms);

    hid_device* dev2;
};
