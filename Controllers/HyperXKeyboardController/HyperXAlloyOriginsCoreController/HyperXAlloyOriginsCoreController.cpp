/*
 * Keeps a planar colour buffer for the keyboard and moves it out in numbered HID output reports.
 * SetLEDsDirect fills the buffer from key codes and colours, and SendColors later cuts it into
 * reports, so filling and sending can run on different threads. Both take frame_lock, as does
 * SetBrightness, which keeps each frame whole. GetVariant is a separate request and reply made
 * without that lock.
 */
#include "HyperXAlloyOriginsCoreController.h"

#include "LogManager.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr std::size_t REPORT_SIZE      = 65;
constexpr std::size_t VARIANT_BYTE     = 56;
constexpr uint8_t     VARIANT_REQUEST  = 0x10;
constexpr uint8_t     COLORS_COMMAND   = 0xA2;
constexpr uint8_t     BRIGHTNESS_COMMAND = 0xA7;
constexpr std::size_t COLOR_REPORTS    = 7;
constexpr std::size_t PAYLOAD_SIZE     = 60;
constexpr std::size_t HEADER_SIZE      = 5;
constexpr std::size_t GROUP_CODES      = 12;
constexpr std::size_t GROUP_SIZE       = 48;
constexpr std::size_t PLANE_SIZE       = 16;

std::string FirmwareOf(uint16_t release)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%.2X.%.2X", release >> 8, release & 0xFF);
    return text;
}
}

HyperXAlloyOriginsCoreController::HyperXAlloyOriginsCoreController(hid_device* handle, const hid_device_info& info,
                                                                   std::string name)
    : dev(handle, info.path ? info.path : "", "HyperX Alloy Origins Core"),
      firmware_version(FirmwareOf(info.release_number)), name(std::move(name))
{
}

std::size_t HyperXAlloyOriginsCoreController::GreenOffset(uint32_t code)
{
    // Code 20 is in group 1 (48), second half (8), place 2, so green is at 58, red at 74 and blue
    // at 90.
    return (code / GROUP_CODES) * GROUP_SIZE + (code % 6) + 8 * ((code / 6) % 2);
}

uint8_t HyperXAlloyOriginsCoreController::GetVariant()
{
    dev.SendCommand({VARIANT_REQUEST}, REPORT_SIZE);
    // A keyboard that never answers must not hold up detection.
    std::array<uint8_t, REPORT_SIZE> reply{};
    const int got = dev.Read(reply.data(), reply.size(), VARIANT_WAIT_MS);
    // The reply starts zeroed, so one too short to reach the variant byte also gives 0.
    const uint8_t variant = got >= 1 ? reply[VARIANT_BYTE] : 0;
    LOG_DEBUG("[HyperX Alloy Origins Core] variant: 0x%02X", variant);
    return variant;
}

void HyperXAlloyOriginsCoreController::SetLEDsDirect(std::vector<led> leds, std::vector<rgb_color> colors)
{
    std::lock_guard<std::mutex> lock(frame_lock);
    // Clearing first turns dark the keys that the new list leaves out.
    buffer.fill(0);
    const std::size_t n = std::min({colors.size(), leds.size(), MAX_COLORS});
    for(std::size_t i = 0; i < n; i++)
    {
        const std::size_t green = GreenOffset(leds[i].value);
        // The blue byte lies furthest out, so testing it covers all three: code 93 ends at 379,
        // the last byte, and 94 is skipped.
        if(green + 2 * PLANE_SIZE >= BUFFER_SIZE)
        {
            continue;    // no such key code
        }
        buffer[green]                  = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        buffer[green + PLANE_SIZE]     = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        buffer[green + 2 * PLANE_SIZE] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
}

void HyperXAlloyOriginsCoreController::SendColors()
{
    std::lock_guard<std::mutex> lock(frame_lock);
    for(std::size_t r = 0; r < COLOR_REPORTS; r++)
    {
        const std::size_t offset  = r * PAYLOAD_SIZE;
        // Six reports carry 60 bytes each and the seventh the last 20, from offset 360, so it is
        // only 25 bytes long.
        const std::size_t payload = std::min(PAYLOAD_SIZE, BUFFER_SIZE - offset);
        std::array<uint8_t, REPORT_SIZE> report{};
        report[1] = COLORS_COMMAND;
        report[2] = static_cast<uint8_t>(r);
        report[4] = static_cast<uint8_t>(payload);
        std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(offset), payload, report.begin() + HEADER_SIZE);
        dev.Send(HidReportKind::Output, std::span<const uint8_t>(report.data(), payload + HEADER_SIZE),
                 payload + HEADER_SIZE);
    }
}

void HyperXAlloyOriginsCoreController::SetBrightness(uint32_t brightness)
{
    // Without the lock this report could land between two colour reports of one frame.
    std::lock_guard<std::mutex> lock(frame_lock);
    dev.SendCommand({BRIGHTNESS_COMMAND, 0x00, 0x00, 0x01, static_cast<uint8_t>(brightness & 0xFF)}, REPORT_SIZE);
}
