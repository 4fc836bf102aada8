#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"
#include "serial/serial_port.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One zone as the controller reported it during the handshake.
struct KERVANIInternalUSBV2ZoneInfo
{
    uint8_t zone_bit      = 0;    // 0 when the zone query failed
    uint8_t max_leds      = 0;
    uint8_t current_leds  = 0;
    uint8_t direction     = 0;
    uint8_t reserved0     = 0;
    uint8_t mode          = 0;
    uint8_t color_count   = 0;    // 0-8
    uint8_t colors[24]    = {};   // eight red, green, blue triples
    uint8_t reserved1[6]  = {};
    uint8_t brightness    = 0;
    uint8_t speed         = 0;
};

// Second-version internal lighting controller: one USB device with a HID face
// (handshake, zone queries, hardware effects) and a CDC serial face (per-LED
// frames). Without a working serial port, frames fall back to one HID static
// report per zone showing the frame's average colour.
class KERVANIInternalUSBV2Controller
{
public:
    static constexpr uint16_t USB_VID   = 0x1A86;
    static constexpr uint16_t USB_PID   = 0xE30B;
    static constexpr unsigned MAX_ZONES = 8;
    static constexpr unsigned MAX_MODE_COLORS = 8;

    enum Mode : uint8_t
    {
        MODE_OFF                = 16,
        MODE_STATIC             = 17,
        MODE_BREATHING          = 18,
        MODE_CYCLING            = 20,
        MODE_RANDOM             = 21,
        MODE_WAVE               = 23,
        MODE_WATER              = 25,
        MODE_RAINBOW            = 26,
        MODE_MULTICOLOR_CYCLING = 28,
        MODE_SUNRISE            = 29,
        MODE_ROTATE_STAR        = 30,
        MODE_METEOR             = 31,
        MODE_DIRECT             = 32,
        MODE_CYCLING_BREATHING  = 33,
        MODE_RAINING            = 34,
        MODE_MULTICOLOR_WATER_2 = 35,
        MODE_MULTICOLOR_WATER_1 = 36,
    };

    // Takes ownership of both handles; runs the start-up handshake.
    KERVANIInternalUSBV2Controller(hid_device* dev_handle, const char* path, std::unique_ptr<serial_port> cdc_port);
    ~KERVANIInternalUSBV2Controller();

    KERVANIInternalUSBV2Controller(const KERVANIInternalUSBV2Controller&)            = delete;
    KERVANIInternalUSBV2Controller& operator=(const KERVANIInternalUSBV2Controller&) = delete;

    void        Initialize();
    void        ReadZoneConfig(int zone_index);

    void        SetZoneMode(uint8_t zone_bit, uint8_t mode, uint8_t led_count, std::vector<rgb_color> colors,
                            uint8_t speed, uint8_t brightness, uint8_t direction);
    void        SendDirectFrame(const rgb_color* colors, uint8_t led_count, uint8_t zone_bit);

    void        DisableCdcDirect();
    void        Close();

    unsigned int                 GetZoneCount();
    // A copy of a zone record; an all-zero record past the zone count.
    KERVANIInternalUSBV2ZoneInfo GetZoneInfo(unsigned int zone_index);
    std::string                  GetLocation();
    std::string                  GetDeviceName();

    // Length of the serial frame for n LEDs: never a multiple of 64 bytes.
    static std::size_t CdcFrameLength(uint8_t led_count);

private:
    enum class HandshakeResult
    {
        Zones,
        NoZones,
        Invalid,
        WriteFailed,
        ReopenFailed,
    };

    HandshakeResult  HandshakeAttempt(int attempt);
    static long long PauseAfter(HandshakeResult result);
    void            ReadZoneConfigLocked(int zone_index);
    void            DrainInput();
    bool            Reopen();
    void            ClearZones();
    int             WriteReport(const uint8_t* data, std::size_t size);
    bool            WriteCdcFrame(const uint8_t* frame, std::size_t length, uint8_t led_count, uint8_t zone_bit);
    void            SendFallbackFrame(const rgb_color* colors, uint8_t led_count, uint8_t zone_bit);
    void            DisableCdcDirectLocked();
    void            CloseLocked();

    std::mutex                   lock;
    KERVANIInternalUSBV2ZoneInfo zone_table[MAX_ZONES];
    uint8_t                      zone_count = 0;
    HidDevice                    dev;
    std::unique_ptr<serial_port> cdc;
    uint32_t                     cdc_write_log_count   = 0;
    bool                         cdc_enabled           = true;
    bool                         fallback_logged       = false;
    uint32_t                     last_fallback_lit     = 0;
    std::string                  location;
    std::string                  device_name;
};
