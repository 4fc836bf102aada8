#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The G915 and G915 TKL keyboards: per-key colours and built-in effects in
// fixed HID++ long reports, on their own cable or through their receiver.
class LogitechG915Controller : public HidFamilyController
{
public:
    // Function bytes of the frame reports.
    enum FrameFunction : uint8_t
    {
        FRAME_KEY_QUAD     = 0x1F,
        FRAME_COLOR_GROUP  = 0x6F,
        FRAME_COMMIT       = 0x7F,
    };

    // Bytes of frame payload after the header.
    static constexpr std::size_t FRAME_PAYLOAD = 16;

    // The wired flag picks the device index and the feature indices.
    LogitechG915Controller(hid_device* handle, const char* path, bool wired, std::string name);

    void BeginDirectMode();
    void PrepareEffect();
    void Commit();
    void SetDirectKey(uint8_t key_code, uint8_t red, uint8_t green, uint8_t blue);
    // The first min(length, 16) payload bytes after the header; below 4 bytes
    // nothing is sent.
    void SendDirectFrame(uint8_t function, const uint8_t* payload, std::size_t length);
    void SetZoneMode(uint8_t zone, uint8_t mode, uint16_t speed, uint8_t brightness, uint8_t red, uint8_t green,
                     uint8_t blue);
    void SetMode(uint8_t mode, uint16_t speed, uint8_t brightness, uint8_t red, uint8_t green, uint8_t blue);

private:
    void Exchange(const uint8_t* report, int timeout_ms);

    uint8_t device_index;
    uint8_t setup_index;
    uint8_t effect_index;
    uint8_t frame_index;
};
