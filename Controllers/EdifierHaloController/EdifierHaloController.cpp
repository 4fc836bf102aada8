#include "EdifierHaloController.h"

#include "LogManager.h"

#include <algorithm>
#include <array>

namespace
{
constexpr const char* TAG              = "EdifierHaloController";
constexpr uint8_t     REPORT_ID        = 0x2E;
// Fixed frame header bytes; their meaning is unknown.
constexpr uint8_t     HEADER_1         = 0xAA;
constexpr uint8_t     HEADER_2         = 0xEC;
constexpr std::size_t HEADER_SIZE      = 6;
constexpr std::size_t NAME_MAX_CHARS   = 256;
constexpr std::size_t SERIAL_MAX_CHARS = 128;
constexpr uint8_t     SPEED_MIN        = 1;
constexpr uint8_t     SPEED_MAX        = 10;
}

EdifierHaloController::EdifierHaloController(hid_device* handle, const char* path)
    : dev(handle, path ? path : "", TAG)
{
    const std::string& p = dev.Path();

    const std::string manufacturer = dev.ReadString(hid_get_manufacturer_string, NAME_MAX_CHARS);
    if(manufacturer.empty())
    {
        name = "Edifier";
        LOG_WARNING("[%s] Failed to read manufacturer string for %s", TAG, p.c_str());
    }
    else
    {
        name = manufacturer;
    }

    const std::string product = dev.ReadString(hid_get_product_string, NAME_MAX_CHARS);
    if(product.empty())
    {
        name += " Halo PixelBar";
        LOG_WARNING("[%s] Failed to read product string for %s", TAG, p.c_str());
    }
    else
    {
        name += " " + product;
    }

    serial = dev.ReadString(hid_get_serial_number_string, SERIAL_MAX_CHARS);
    if(serial.empty())
    {
        LOG_DEBUG("[%s] No serial number available for %s", TAG, p.c_str());
    }
}

void EdifierHaloController::SendPacket(uint8_t command, const uint8_t* payload, std::size_t n)
{
    if(!dev.Handle() || n > MAX_PAYLOAD)
    {
        return;
    }
    std::array<uint8_t, REPORT_SIZE> report = {REPORT_ID, HEADER_1, HEADER_2, command,
                                               static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n & 0xFF)};
    if(payload && n > 0)
    {
        std::copy(payload, payload + n, report.begin() + HEADER_SIZE);
    }
    uint32_t sum = 0;
    for(std::size_t i = 1; i < HEADER_SIZE + n; i++)
    {
        sum += report[i];
    }
    report[HEADER_SIZE + n] = static_cast<uint8_t>(sum & 0xFF);

    // Every write that does not take the whole report is logged with its count.
    std::lock_guard<std::mutex> lock(write_mutex);
    const int written = hid_write(dev.Handle(), report.data(), report.size());
    if(written != static_cast<int>(REPORT_SIZE))
    {
        const wchar_t* error = hid_error(dev.Handle());
        LOG_ERROR("[%s] Failed to write HID packet (%d/%d bytes): %ls", TAG, written, static_cast<int>(REPORT_SIZE),
                  error ? error : L"");
    }
}

uint8_t EdifierHaloController::BrightnessCode(uint32_t brightness)
{
    switch(brightness)
    {
    case 1:
        return 0x14;
    case 2:
        return 0x28;
    default:
        return 0x3C;
    }
}

uint8_t EdifierHaloController::SpeedCode(uint32_t speed)
{
    return static_cast<uint8_t>(std::clamp<uint32_t>(speed, SPEED_MIN, SPEED_MAX));
}

void EdifierHaloController::SendAmbientControl(uint8_t value)
{
    const uint8_t payload[] = {0x00, 0x00, 0x00, 0x00, value, 0xFF, 0xFF};
    SendPacket(CMD_AMBIENT, payload, sizeof(payload));
}

void EdifierHaloController::SetAmbientEffect(uint8_t effect, uint8_t r, uint8_t g, uint8_t b, uint32_t brightness,
                                             uint32_t speed)
{
    const uint8_t payload[] = {0x13, effect, r, g, b, BrightnessCode(brightness), SpeedCode(speed)};
    SendPacket(CMD_AMBIENT, payload, sizeof(payload));
}

void EdifierHaloController::SetScreenColor(uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t payload[] = {0x03, r, g, b};
    SendPacket(CMD_SCREEN, payload, sizeof(payload));
}

void EdifierHaloController::SetScreenClock(uint8_t page, uint8_t clock, uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t payload[] = {0x01, r, g, b, 0x00, 0x01, page, clock, 0xFF};
    SendPacket(CMD_SCREEN, payload, sizeof(payload));
}

void EdifierHaloController::SetScreenTheme(uint8_t theme, uint8_t r, uint8_t g, uint8_t b)
{
    const uint8_t payload[] = {0x02, r, g, b, 0x00, 0x01, theme, 0xFF, 0xFF};
    SendPacket(CMD_SCREEN, payload, sizeof(payload));
}
