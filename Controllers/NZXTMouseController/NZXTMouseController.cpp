#include "NZXTMouseController.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{
constexpr std::size_t REPORT_SIZE = 64;
constexpr uint8_t     REPORT_ID   = 0x43;

enum Command : uint8_t
{
    CMD_VERSION_REQUEST = 0x81,
    CMD_VERSION_ANSWER  = 0x86,
    CMD_LEDS            = 0xAE,
};

// Ordinary mouse reports share the interface; this many are skipped before
// the version is given up.
constexpr int MAX_VERSION_READS    = 32;
// A read that waits this long without a report ends the wait.
constexpr int VERSION_READ_TIMEOUT_MS = 500;

constexpr std::size_t VERSION_BYTES_OFFSET = 3;
constexpr std::size_t LED_COUNT_OFFSET     = 24;
constexpr std::size_t LED_DATA_OFFSET      = 25;
constexpr std::size_t LED_SLOT_SIZE        = 4;    // red, green, blue, 0x00

// Report slot order: Left 2, Left 1, Left 0, Right 0, Right 1, Right 2.
constexpr std::array<std::size_t, NZXTMouseController::LED_COUNT> SLOT_COLOR = {2, 1, 0, 3, 4, 5};
}

NZXTMouseController::NZXTMouseController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "NZXTMouse")
{
    ReadFirmwareVersion();
}

std::optional<std::string> NZXTMouseController::ParseVersion(std::span<const uint8_t> report)
{
    if(report.size() < VERSION_BYTES_OFFSET + 3 || report[0] != REPORT_ID || report[1] != CMD_VERSION_ANSWER)
    {
        return std::nullopt;
    }
    char text[16] = {};
    std::snprintf(text, sizeof(text), "%u.%u.%u", report[VERSION_BYTES_OFFSET], report[VERSION_BYTES_OFFSET + 1],
                  report[VERSION_BYTES_OFFSET + 2]);
    return std::string(text);
}

// Sent once; without an answer the version stays empty.
void NZXTMouseController::ReadFirmwareVersion()
{
    const std::array<uint8_t, 4> request = {REPORT_ID, CMD_VERSION_REQUEST, 0x00, 0x01};
    if(!dev.Send(HidReportKind::Output, request, REPORT_SIZE))
    {
        return;
    }
    std::array<uint8_t, REPORT_SIZE> reply{};
    for(int i = 0; i < MAX_VERSION_READS; i++)
    {
        const int got = dev.Read(reply.data(), reply.size(), VERSION_READ_TIMEOUT_MS);
        if(got <= 0)
        {
            return;
        }
        const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(got), reply.size());
        if(std::optional<std::string> version = ParseVersion(std::span(reply.data(), length)))
        {
            firmware_version = *version;
            return;
        }
    }
}

void NZXTMouseController::SetLEDs(const std::vector<rgb_color>& colors)
{
    std::array<uint8_t, REPORT_SIZE> report{};
    report[0] = REPORT_ID;
    report[1] = CMD_LEDS;
    // Bytes 2 to 5 are fixed; their meaning is unknown.
    report[3] = 0x10;
    report[4] = 0x02;
    report[5] = 0x3F;
    report[LED_COUNT_OFFSET] = static_cast<uint8_t>(LED_COUNT);
    for(std::size_t slot = 0; slot < SLOT_COLOR.size(); slot++)
    {
        const std::size_t idx   = SLOT_COLOR[slot];
        const rgb_color   color = idx < colors.size() ? colors[idx] : ToRGBColor(0, 0, 0);
        PutRGB(&report[LED_DATA_OFFSET + slot * LED_SLOT_SIZE], color);
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
