#include "TecknetController.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE      = 16;
constexpr std::size_t NAME_MAX_CHARS   = 255;
constexpr uint8_t     REPORT_ID        = 0x02;
constexpr uint8_t     REPORT_COMMAND   = 0x04;
constexpr std::size_t SPEED_CODE_COUNT = 9;

// Speed code by mode (0 static, 1 breathing) and speed; any other mode
// ("Off") sends code 0.
constexpr std::array<std::array<uint8_t, SPEED_CODE_COUNT>, 2> SPEED_CODES = {{
    {0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0x00, 0x06, 0x03, 0x01, 0, 0, 0, 0, 0},
}};

uint8_t SpeedCode(uint8_t mode, uint8_t speed)
{
    if(mode >= SPEED_CODES.size() || speed >= SPEED_CODE_COUNT)
    {
        return 0x00;
    }
    return SPEED_CODES[mode][speed];
}

// "<manufacturer> <product>"; a string that cannot be read is left out, and
// with neither the registered name stands.
std::string ReadName(HidReportDevice& dev, std::string fallback)
{
    const std::string manufacturer = dev.ReadString(hid_get_manufacturer_string, NAME_MAX_CHARS);
    const std::string product      = dev.ReadString(hid_get_product_string, NAME_MAX_CHARS);
    if(manufacturer.empty() || product.empty())
    {
        return manufacturer.empty() && product.empty() ? fallback : manufacturer + product;
    }
    return manufacturer + " " + product;
}
}

TecknetController::TecknetController(hid_device* handle, const char* path, std::string fallback_name)
    : HidFamilyController(handle, path, "", "TecknetController")
{
    name = ReadName(dev, std::move(fallback_name));
}

void TecknetController::SetColor(uint8_t r, uint8_t g, uint8_t b)
{
    red   = static_cast<uint8_t>(255 - r);
    green = static_cast<uint8_t>(255 - g);
    blue  = static_cast<uint8_t>(255 - b);
    SendState();
}

void TecknetController::SetMode(uint8_t new_mode, uint8_t new_speed, uint8_t new_brightness)
{
    mode       = new_mode;
    speed      = new_speed;
    brightness = new_brightness;
    SendState();
}

// Byte 0 and 1 come from the template both modes share; "Off" uses it too.
void TecknetController::SendState()
{
    const std::array<uint8_t, 7> report = {REPORT_ID, REPORT_COMMAND, red, green, blue, brightness,
                                           SpeedCode(mode, speed)};
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
