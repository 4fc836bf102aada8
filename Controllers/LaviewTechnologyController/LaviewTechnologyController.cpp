/*
 * Packs effect, colour, brightness and speed into one 64-byte feature report. The constructor
 * takes the identity strings from the HID record; SetMode then builds every report afresh, keeping
 * nothing from earlier calls, so a caller must pass all values each time.
 */
#include "LaviewTechnologyController.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE      = 64;
constexpr uint8_t     REPORT_ID        = 0xA1;
constexpr uint8_t     CMD_LIGHTING     = 0x0C;
constexpr std::size_t BYTE5            = 5;       // always 1; meaning unknown
constexpr std::size_t MODE_OFFSET      = 16;
constexpr std::size_t COLOR_OFFSET     = 17;
constexpr std::size_t BRIGHTNESS_OFFSET = 56;
constexpr std::size_t SPEED_OFFSET     = 58;

// Modes that show the one colour given; the others show the palette.
constexpr uint8_t CUSTOM_MODE    = 1;
constexpr uint8_t BREATHING_MODE = 4;

constexpr std::array<uint8_t, 21> PALETTE = {
    0xFF, 0x00, 0x00, 0xFF, 0xA5, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF,
    0x00, 0x00, 0x7F, 0xFF, 0x00, 0x00, 0xFF, 0x8B, 0x00, 0xFF,
};
}

// A null path is replaced by an empty string, since building a std::string from null is undefined.
LaviewTechnologyController::LaviewTechnologyController(hid_device* handle, const hid_device_info& info, std::string name)
    : dev(handle, info.path ? info.path : "", name), name(name), manufacturer(HidText(info.manufacturer_string)),
      serial(HidText(info.serial_number)), release_number(info.release_number)
{
}

std::string LaviewTechnologyController::GetName() const
{
    return name;
}

std::string LaviewTechnologyController::GetManufacturer() const
{
    return manufacturer;
}

std::string LaviewTechnologyController::GetSerial() const
{
    return serial;
}

std::string LaviewTechnologyController::GetLocation() const
{
    return dev.Location();
}

std::string LaviewTechnologyController::GetFirmwareVersion() const
{
    // Prints the release number in decimal, so 0x0110 reads "272".
    return std::to_string(release_number);
}

void LaviewTechnologyController::SetMode(uint8_t mode, uint8_t brightness, uint8_t speed, std::optional<rgb_color> color)
{
    // The rest of the array is zero-initialised, so offsets not set below go out as 0.
    std::array<uint8_t, REPORT_SIZE> report = {REPORT_ID, CMD_LIGHTING};
    report[BYTE5]                           = 0x01;
    report[MODE_OFFSET]                     = mode;
    if(mode == CUSTOM_MODE || mode == BREATHING_MODE)
    {
        // A missing colour means black here, not the palette.
        rgb_color c                  = color.value_or(0);
        report[COLOR_OFFSET]         = static_cast<uint8_t>(RGBGetRValue(c));
        report[COLOR_OFFSET + 1]     = static_cast<uint8_t>(RGBGetGValue(c));
        report[COLOR_OFFSET + 2]     = static_cast<uint8_t>(RGBGetBValue(c));
    }
    else
    {
        // The 21 bytes fill offsets 17 to 37, clear of the brightness at 56.
        std::copy(PALETTE.begin(), PALETTE.end(), report.begin() + COLOR_OFFSET);
    }
    report[BRIGHTNESS_OFFSET] = brightness;
    report[SPEED_OFFSET]      = speed;
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
