#include "AsusAuraMouseController.h"

#include "AsusAuraMouseDevices.h"
#include "Controllers/Common/ColorBytes.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{
constexpr uint8_t CMD_VERSION = 0x12;
constexpr uint8_t CMD_SAVE    = 0x50;
constexpr uint8_t CMD_LIGHT   = 0x51;
constexpr uint8_t SUB_MODE    = 0x28;
constexpr uint8_t SUB_DIRECT  = 0x29;
constexpr uint8_t SUB_SAVE    = 0x03;

// The Gladius II Origin PNK LTD spaces its mode report differently.
constexpr uint16_t LAYOUT_B_PID = 0x18CD;

constexpr std::size_t DIRECT_LEDS_PER_REPORT = 5;

using Report = std::array<uint8_t, AuraMouseController::REPORT_SIZE>;
}

AuraMouseController::AuraMouseController(hid_device* handle, const char* path, uint16_t product_id, std::string name,
                                         int interface)
    : HidFamilyController(handle, path, std::move(name), "AsusAura"), product_id(product_id), interface(interface)
{
}

std::string AuraMouseController::GetVersion(uint8_t wireless, int format)
{
    const bool known = format >= AURA_MOUSE_VERSION_ASCII && format <= AURA_MOUSE_VERSION_DECIMAL;
    // The first byte read and how many, by format and connection.
    std::size_t first = wireless ? 13 : 4;
    if(format == AURA_MOUSE_VERSION_HEX_14 && wireless)
    {
        first = 14;
    }
    if(format == AURA_MOUSE_VERSION_DECIMAL)
    {
        first = wireless ? 14 : 5;
    }
    const std::size_t count = format == AURA_MOUSE_VERSION_ASCII || format == AURA_MOUSE_VERSION_DIGITS ? 4 : 3;

    if(!dev.SendCommand({CMD_VERSION}, REPORT_SIZE))
    {
        return "";
    }
    Report reply{};
    int    got = dev.Read(reply.data(), reply.size(), VERSION_READ_TIMEOUT_MS);
    if(!known || got < 0 || static_cast<std::size_t>(got) < first + count)
    {
        return "";
    }
    const uint8_t* r = reply.data() + first;
    char           text[16];
    switch(format)
    {
    case AURA_MOUSE_VERSION_ASCII:
        return std::string(reinterpret_cast<const char*>(r), 4);
    case AURA_MOUSE_VERSION_HEX:
    case AURA_MOUSE_VERSION_HEX_14:
        std::snprintf(text, 9, "%2X.%02X.%02X", r[2], r[1], r[0]);
        return text;
    case AURA_MOUSE_VERSION_DIGITS:
        return std::string("0.") + char(r[0]) + char(r[1]) + "." + char(r[2]) + char(r[3]);
    default:
        std::snprintf(text, sizeof(text), "%2d.%02d.%02d", r[0], r[1], r[2]);
        return text;
    }
}

void AuraMouseController::SendUpdate(uint8_t zone, uint8_t mode, uint8_t red, uint8_t green, uint8_t blue,
                                     uint8_t direction, uint8_t random, uint8_t speed, uint8_t brightness)
{
    dev.Drain(Report{}.size(), MAX_DRAINED_REPORTS);

    Report report{};
    report[1] = CMD_LIGHT;
    report[2] = SUB_MODE;
    report[3] = zone;
    report[5] = mode;
    report[6] = brightness;
    const bool   layout_b = product_id == LAYOUT_B_PID;
    const size_t color_at = layout_b ? 8 : 7;
    report[color_at]     = red;
    report[color_at + 1] = green;
    report[color_at + 2] = blue;
    const size_t tail_at = layout_b ? 14 : 10;
    report[tail_at]     = direction;
    report[tail_at + 1] = random;
    report[tail_at + 2] = speed;
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);

    Report reply{};
    dev.Read(reply.data(), reply.size(), MODE_REPLY_TIMEOUT_MS);
}

void AuraMouseController::SendDirect(const std::vector<rgb_color>& colors)
{
    const AuraMouseLedLayout& layout = AuraMouseLayoutFor(product_id);
    std::vector<rgb_color>    frame(layout.led_count, 0);
    for(std::size_t i = 0; i < colors.size() && i <= 0xFF; i++)
    {
        auto it = layout.physical_leds.find(static_cast<uint8_t>(i));
        if(it == layout.physical_leds.end())
        {
            continue;
        }
        for(uint8_t p : it->second)
        {
            if(p < frame.size())
            {
                frame[p] = colors[i];
            }
        }
    }
    for(std::size_t start = 0; start < frame.size(); start += DIRECT_LEDS_PER_REPORT)
    {
        const std::size_t n = std::min(DIRECT_LEDS_PER_REPORT, frame.size() - start);
        Report            report{};
        report[1] = CMD_LIGHT;
        report[2] = SUB_DIRECT;
        report[3] = static_cast<uint8_t>(n);
        report[5] = static_cast<uint8_t>(start);
        for(std::size_t k = 0; k < n; k++)
        {
            PutRGB(report.data() + 6 + 3 * k, frame[start + k]);
        }
        dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    }
}

void AuraMouseController::SaveMode()
{
    dev.SendCommand({CMD_SAVE, SUB_SAVE}, REPORT_SIZE);
}
