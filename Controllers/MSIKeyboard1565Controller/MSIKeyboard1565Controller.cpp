#include "MSIKeyboard1565Controller.h"

namespace
{
constexpr std::size_t REPORT_SIZE      = 64;
constexpr uint8_t     REPORT_ID        = 0x02;
constexpr std::size_t STRING_MAX_CHARS = 256;

enum Command : uint8_t
{
    CMD_ZONES  = 0x01,
    CMD_EFFECT = 0x02,
};
// Bytes 7 and 8 of the effect report are fixed; their meaning is unknown.
constexpr uint8_t EFFECT_BYTE7 = 0x0F;
constexpr uint8_t EFFECT_BYTE8 = 0x01;
constexpr std::size_t STOPS_OFFSET = 10;

// Zone key to zone mask byte.
struct ZoneMask
{
    int     key;
    uint8_t mask;
};
constexpr ZoneMask ZONE_MASKS[] = {{1, 0x01}, {2, 0x02}, {3, 0x04}, {4, 0x08}, {5, 0x0F}};

std::optional<uint8_t> MaskOf(int zone_key)
{
    for(const ZoneMask& z : ZONE_MASKS)
    {
        if(z.key == zone_key)
        {
            return z.mask;
        }
    }
    return std::nullopt;
}
}

MSIKeyboard1565Controller::MSIKeyboard1565Controller(hid_device* handle, const char* path)
    : dev(handle, path ? path : "", "MSIKeyboard1565Controller")
{
}

std::string MSIKeyboard1565Controller::GetDeviceName()
{
    return dev.ReadString(&hid_get_manufacturer_string, STRING_MAX_CHARS) + " "
         + dev.ReadString(&hid_get_product_string, STRING_MAX_CHARS);
}

std::string MSIKeyboard1565Controller::GetSerial()
{
    return dev.SerialString();
}

std::string MSIKeyboard1565Controller::GetLocation() const
{
    return dev.Location();
}

bool MSIKeyboard1565Controller::SetMode(uint8_t mode, uint8_t duration_hi, uint8_t duration_lo, uint8_t direction,
                                        int zone_key, const ColorStops& stops)
{
    std::optional<uint8_t> mask = MaskOf(zone_key);
    if(!mask)
    {
        return false;
    }
    const std::array<uint8_t, 3> zones = {REPORT_ID, CMD_ZONES, *mask};
    dev.Send(HidReportKind::Feature, zones, REPORT_SIZE);

    std::array<uint8_t, REPORT_SIZE> effect = {REPORT_ID, CMD_EFFECT, mode, duration_lo, duration_hi, 0x00, 0x00,
                                               EFFECT_BYTE7, EFFECT_BYTE8, direction};
    std::copy(stops.begin(), stops.end(), effect.begin() + STOPS_OFFSET);
    return dev.Send(HidReportKind::Feature, effect, REPORT_SIZE);
}
