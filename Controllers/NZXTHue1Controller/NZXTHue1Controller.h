#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the hub's status reply tells about its one channel.
struct NZXTHue1Status
{
    std::string firmware_version;
    uint32_t    accessory_type = 0;    // 0 Hue+ strips, 1 Aer RGB fans
    uint32_t    led_count      = 0;    // as announced, before any cap
};

// The status reply, from the bytes a read gave; nothing when it is not a
// whole 21-byte reply.
std::optional<NZXTHue1Status> ParseNZXTHue1Status(const uint8_t* data, std::size_t size);

// The NZXT Smart Device V1: one lighting channel carrying up to four strips
// or fans, written as pairs of 65-byte output reports. The constructor asks
// the hub for its firmware version and accessories.
class NZXTHue1Controller : public HidFamilyController
{
public:
    // One report pair carries 40 LEDs: the zone and every frame stop there.
    static constexpr uint32_t MAX_LEDS = 40;

    NZXTHue1Controller(hid_device* handle, const char* path, std::string name);

    std::string GetFirmwareVersion() const { return firmware_version; }
    std::string GetLocation() const { return dev.Location(); }
    // At most MAX_LEDS, whatever the hub announced.
    uint32_t    GetLEDCount() const { return led_count; }
    uint32_t    GetAccessoryType() const { return accessory_type; }

    // Per-LED colours; at most MAX_LEDS go out.
    void SetLEDs(const rgb_color* colors, uint32_t count);
    // A hardware effect with the mode's colours (none, 1 to 8, or more, which
    // are then sent as the LEDs themselves).
    void SetEffect(uint8_t mode, uint8_t speed, bool direction, const rgb_color* colors, uint32_t count);
    // The lighting report with the first 20 LEDs, then its continuation with
    // the rest; `colors` holds three bytes (green, red, blue) per LED.
    void SendPacket(uint8_t mode, bool direction, uint8_t color_index, uint8_t speed, uint32_t led_count,
                    const std::vector<uint8_t>& colors);

private:
    void ReadStatus();

    std::string firmware_version;
    uint32_t    accessory_type = 0;
    uint32_t    led_count      = 0;
};
