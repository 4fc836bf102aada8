#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class SettingsManagerInterface;

enum PolychromeZoneKind : uint32_t
{
    POLYCHROME_ZONE_FIXED       = 0,
    POLYCHROME_ZONE_ADDRESSABLE = 1,
};

// One zone the device reports as present, in zone-number order.
struct PolychromeZoneInfo
{
    uint8_t            num_leds = 0;
    uint8_t            zone     = 0;    // the device's zone number, below POLYCHROME_ZONE_COUNT
    bool               rgswap   = false; // colour bytes go out red first
    PolychromeZoneKind kind     = POLYCHROME_ZONE_FIXED;
};

// What the device reports for a zone, and what was last sent to it.
struct PolychromeZoneConfig
{
    uint8_t   mode  = 0;
    uint8_t   zone  = 0;
    uint8_t   speed = 0;
    rgb_color color = 0;
};

// The colours of one adapter zone for a direct frame.
struct PolychromeDirectZone
{
    const rgb_color* colors   = nullptr;
    uint32_t         count    = 0;
    uint32_t         leds_max = 0;
};

constexpr uint8_t POLYCHROME_ZONE_COUNT = 8;
// Highest mode code the device knows; larger codes read back are held to it.
constexpr uint8_t POLYCHROME_MODE_DIRECT = 15;
// Addressable headers take at most this many LEDs; fixed zones never report more.
constexpr uint8_t POLYCHROME_MAX_ZONE_LEDS = 100;

// Zone names, indexed by zone number; also the keys of the "RGSwap" settings.
extern const char* const POLYCHROME_ZONE_NAMES[POLYCHROME_ZONE_COUNT];

// Parsed replies; each needs the whole reply it reads from.
std::optional<std::array<uint8_t, POLYCHROME_ZONE_COUNT>> ParsePolychromeLedCounts(const uint8_t* reply, std::size_t length);
std::optional<uint8_t>               ParsePolychromeMask(const uint8_t* reply, std::size_t length);
std::optional<PolychromeZoneConfig>  ParsePolychromeZoneConfig(const uint8_t* reply, std::size_t length, bool rgswap);

// USB lighting controller of ASRock boards and of the Deskmini addressable strip.
// Every request is a 65-byte output report answered by one 64-byte input report.
class PolychromeUSBController
{
public:
    static constexpr uint16_t USB_VID            = 0x26CE;
    static constexpr uint16_t POLYCHROME_USB_PID = 0x01A2;
    static constexpr uint16_t DESKMINI_PID       = 0x01A6;

    // Reads the zone layout and tells the device the colour order. Without a
    // settings store no "RGSwap" values are read or written.
    PolychromeUSBController(hid_device* dev_handle, const char* path, SettingsManagerInterface* settings);
    ~PolychromeUSBController();

    PolychromeUSBController(const PolychromeUSBController&)            = delete;
    PolychromeUSBController& operator=(const PolychromeUSBController&) = delete;

    std::string                            GetDeviceName();
    std::string                            GetDeviceLocation();
    unsigned int                           GetChannelCount();
    const std::vector<PolychromeZoneInfo>& GetZoneInfo();

    // Zone index is the position in GetZoneInfo(); an index past it gives an empty config.
    PolychromeZoneConfig GetZoneConfig(unsigned int zone_idx);
    // False when the request did not go out.
    bool                 SetZone(unsigned int zone_idx, uint8_t mode, uint8_t speed, rgb_color color, uint8_t flag);
    // Zone number 0-7; the count is held to POLYCHROME_MAX_ZONE_LEDS.
    void                 SetZoneLEDCount(uint8_t zone, uint8_t count);
    void                 WriteRGSwap(const std::array<bool, POLYCHROME_ZONE_COUNT>& swap);
    void                 ApplyRGSwap(bool enable);
    void                 WriteDirectFrame(const std::vector<PolychromeDirectZone>& zones);

private:
    enum Command : uint8_t
    {
        CMD_SET_ZONE     = 0x10,
        CMD_GET_ZONE     = 0x11,
        CMD_READ_CONFIG  = 0x14,
        CMD_WRITE_CONFIG = 0x15,
    };
    enum ConfigItem : uint8_t
    {
        CONFIG_PRESENCE   = 0x01,
        CONFIG_LED_COUNTS = 0x02,
        CONFIG_RGSWAP     = 0x03,
    };

    struct Reply
    {
        std::array<uint8_t, 64> bytes{};
        std::size_t             length = 0;    // 0 when no reply came within the time-out
    };

    void ReadConfiguration(SettingsManagerInterface* settings);
    void ReadRGSwapSettings(SettingsManagerInterface* settings, std::array<bool, POLYCHROME_ZONE_COUNT>& out);
    // One request and its reply; the request is zero-filled to report_size.
    // Empty when the write failed.
    std::optional<Reply> Exchange(const uint8_t* request, std::size_t size, std::size_t report_size);
    std::optional<Reply> Exchange(std::initializer_list<uint8_t> request, std::size_t report_size);
    void                 SendLedCounts();
    void                 PutColor(uint8_t* out, rgb_color color, bool rgswap);

    std::mutex                      lock;
    HidDevice                       dev;
    std::string                     location;
    std::string                     device_name;
    std::vector<PolychromeZoneInfo> zones;
    std::array<uint8_t, POLYCHROME_ZONE_COUNT> led_counts{};
    uint8_t                         rgswap_mask  = 0;
    uint8_t                         present_mask = 0;
    bool                            write_error_logged = false;
};
