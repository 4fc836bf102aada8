#pragma once

// What the Roccat HID protocol classes share: the handle, the registered
// name, the location and serial string, and feature and output reports.

#include "Controllers/Common/Checksum.h"
#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class RoccatHidController : public HidFamilyController
{
public:
    std::string GetLocation() const { return GetDeviceLocation(); }

protected:
    RoccatHidController(hid_device* handle, const char* path, std::string name, std::string log_name)
        : HidFamilyController(handle, path, std::move(name), std::move(log_name))
    {
    }

    bool SendFeature(const std::vector<uint8_t>& report)
    {
        return dev.Send(HidReportKind::Feature, report, report.size());
    }
    bool SendOutput(const std::vector<uint8_t>& report, std::size_t size)
    {
        return dev.Send(HidReportKind::Output, report, size);
    }
    // Reads feature report `id` into a zeroed buffer of `size` bytes; true
    // only when the whole report came back.
    bool GetFeatureReport(uint8_t id, std::vector<uint8_t>& buffer, std::size_t size)
    {
        buffer.assign(size, 0);
        buffer[0] = id;
        int got   = dev.GetFeature(buffer.data(), size);
        return got >= 0 && static_cast<std::size_t>(got) >= size;
    }
};

// Stores the 16-bit additive checksum of bytes 0 to size - 3 little-endian in
// the last two bytes.
inline void RoccatPutChecksum(std::vector<uint8_t>& report)
{
    const std::size_t n   = report.size() - 2;
    uint16_t          sum = AdditiveChecksum16(std::span<const uint8_t>(report.data(), n));
    report[n]             = static_cast<uint8_t>(sum & 0xFF);
    report[n + 1]         = static_cast<uint8_t>(sum >> 8);
}

// The 6-byte switch between direct colours (on) and the stored effect.
inline std::vector<uint8_t> RoccatDirectSwitch(bool on)
{
    return {0x0E, 0x06, 0x01, static_cast<uint8_t>(on ? 0x01 : 0x00), 0x00, 0xFF};
}

// One mode of a Roccat adapter's table.
struct RoccatModeRow
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
    uint32_t    speed_min, speed_max, speed;
    uint32_t    brightness_min, brightness_max, brightness;
    uint32_t    color_mode;
    uint32_t    mode_colors = 0;
};

inline mode RoccatMode(const RoccatModeRow& r)
{
    mode m;
    m.name           = r.name;
    m.value          = r.value;
    m.flags          = r.flags;
    m.speed_min      = r.speed_min;
    m.speed_max      = r.speed_max;
    m.speed          = r.speed;
    m.brightness_min = r.brightness_min;
    m.brightness_max = r.brightness_max;
    m.brightness     = r.brightness;
    m.color_mode     = r.color_mode;
    m.colors.assign(r.mode_colors, 0);
    return m;
}
