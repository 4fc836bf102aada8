#include "LianLiUniHubSLController.h"

#include "LianLiUniHubSLCodes.h"
#include "LogManager.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{
constexpr std::size_t SHORT_REPORT_SIZE   = 11;
constexpr std::size_t COLOR_REPORT_SIZE   = 2 + LianLiUniHubSLController::COLOR_BLOCK_SIZE;
constexpr std::size_t PRODUCT_MAX_CHARS   = 40;
constexpr std::size_t SERIAL_MAX_CHARS    = 20;

constexpr uint8_t CMD_CONTROL  = 0x10;
constexpr uint8_t CMD_ACTIVATE = 0x32;
constexpr uint8_t CMD_MERGE    = 0x33;
constexpr uint8_t CMD_UNMERGE  = 0x34;
constexpr uint8_t CMD_COLOR    = 0x30;    // + channel
// The merge report lists the four channels, then a byte of unknown meaning.
constexpr uint8_t MERGE_TAIL[] = {0x00, 0x01, 0x02, 0x03, 0x08};

using ColorBlock = std::array<uint8_t, LianLiUniHubSLController::COLOR_BLOCK_SIZE>;

std::string UpperHex(std::span<const uint8_t> bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    char digits[3];
    for(uint8_t b : bytes)
    {
        std::snprintf(digits, sizeof(digits), "%02X", b);
        out += digits;
    }
    return out;
}

double ScaleOf(const mode& m)
{
    if(m.brightness_max == 0)
    {
        return 1.0;
    }
    return static_cast<double>(m.brightness) / static_cast<double>(m.brightness_max);
}

// Colour k lights all 16 LEDs of fan k.
void FanFill(ColorBlock& block, const rgb_color* colors, std::size_t count, double scale)
{
    std::size_t fans = colors ? std::min<std::size_t>(count, LianLiUniHubSLController::FANS) : 0;
    for(std::size_t fan = 0; fan < fans; fan++)
    {
        for(std::size_t led = 0; led < LianLiUniHubSLController::LEDS_PER_FAN; led++)
        {
            LianLiSL::PutColor(&block[(fan * LianLiUniHubSLController::LEDS_PER_FAN + led) * 3], colors[fan], scale);
        }
    }
}

// Colour k goes to LED k alone: the hub's effect spreads them itself.
void CompactFill(ColorBlock& block, const rgb_color* colors, std::size_t count, double scale)
{
    std::size_t n = colors ? std::min<std::size_t>(count, LianLiUniHubSLController::FANS) : 0;
    for(std::size_t k = 0; k < n; k++)
    {
        LianLiSL::PutColor(&block[k * 3], colors[k], scale);
    }
}

bool UsesFanColors(int32_t value)
{
    return value == 1 || value == 2;
}

bool UsesNoColors(int32_t value)
{
    return value == 4 || value == 5 || value == 33 || value == 34;
}

bool UsesCompactColors(int32_t value)
{
    switch(value)
    {
    case 24: case 26: case 28: case 30: case 32: case 35: case 36:
        return true;
    default:
        return false;
    }
}
}

LianLiUniHubSLController::LianLiUniHubSLController(hid_device* handle, const char* path)
    : dev(handle, path ? path : "", "Lian Li Uni Hub - SL")
{
    // Write results are not looked at, and a failed one is not logged either.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

std::string LianLiUniHubSLController::GetLocation() const
{
    return dev.Location();
}

std::string LianLiUniHubSLController::GetFirmwareVersion()
{
    std::string product = dev.ReadString(hid_get_product_string, PRODUCT_MAX_CHARS);
    std::size_t dash    = product.find('-');
    std::string version = dash == std::string::npos ? product : product.substr(dash + 1);
    std::size_t end     = version.find_last_not_of(' ');
    return end == std::string::npos ? "" : version.substr(0, end + 1);
}

std::string LianLiUniHubSLController::GetSerialString()
{
    return dev.ReadString(hid_get_serial_number_string, SERIAL_MAX_CHARS);
}

void LianLiUniHubSLController::Send(const char* step, std::span<const uint8_t> report)
{
    LOG_DEBUG("[Lian Li Uni Hub - SL] %s buffer: %s", step, UpperHex(report).c_str());
    LianLiSL::SendWithPause(dev, report, report.size());
}

void LianLiUniHubSLController::SendColor(uint32_t channel, const zone& channel_zone, const mode& active)
{
    ColorBlock block{};
    double     scale = ScaleOf(active);
    if(active.color_mode == MODE_COLORS_PER_LED)
    {
        // One LED of the zone per fan.
        FanFill(block, channel_zone.colors, channel_zone.leds_count, scale);
    }
    else if(merged && channel != 0)
    {
        // Merged channels follow channel 0.
        return;
    }
    else if(UsesFanColors(active.value))
    {
        FanFill(block, active.colors.data(), active.colors.size(), scale);
    }
    else if(UsesCompactColors(active.value))
    {
        CompactFill(block, active.colors.data(), active.colors.size(), scale);
    }
    else if(!UsesNoColors(active.value))
    {
        LOG_WARNING("[Lian Li Uni Hub - SL] Unknown mode value: %d", active.value);
    }

    std::array<uint8_t, COLOR_REPORT_SIZE> report{};
    report[0] = LianLiSL::REPORT_ID;
    report[1] = static_cast<uint8_t>(CMD_COLOR + channel);
    std::copy(block.begin(), block.end(), report.begin() + 2);
    Send("SendColor", report);

    SendMode(channel, active);
}

void LianLiUniHubSLController::SendMode(uint32_t channel, const mode& active)
{
    std::array<uint8_t, SHORT_REPORT_SIZE> report{};
    report[0] = LianLiSL::REPORT_ID;
    report[1] = static_cast<uint8_t>(CMD_CONTROL + channel);
    report[2] = static_cast<uint8_t>(active.value & 0xFF);
    report[3] = LianLiSL::SpeedCode(active.speed);
    report[4] = active.direction == MODE_DIRECTION_RIGHT ? 1 : 0;
    report[5] = LianLiSL::BrightnessCode(active.brightness);
    Send("SendMode", report);
}

void LianLiUniHubSLController::UpdateChannels(const std::vector<zone>& channel_zones, const mode& active)
{
    for(std::size_t channel = 0; channel < channel_zones.size(); channel++)
    {
        std::array<uint8_t, SHORT_REPORT_SIZE> report{};
        report[0] = LianLiSL::REPORT_ID;
        report[1] = CMD_CONTROL;
        report[2] = CMD_ACTIVATE;
        report[3] = static_cast<uint8_t>((channel << 4) + (channel_zones[channel].leds_count & 0xFF));
        Send("SendActivate", report);
    }

    merged = active.name.find("Merged") != std::string::npos;
    std::array<uint8_t, SHORT_REPORT_SIZE> report{};
    report[0] = LianLiSL::REPORT_ID;
    report[1] = CMD_CONTROL;
    report[2] = merged ? CMD_MERGE : CMD_UNMERGE;
    if(merged)
    {
        std::copy(std::begin(MERGE_TAIL), std::end(MERGE_TAIL), report.begin() + 3);
    }
    Send("SendMerge", report);

    for(std::size_t channel = 0; channel < channel_zones.size(); channel++)
    {
        SendColor(static_cast<uint32_t>(channel), channel_zones[channel], active);
    }
}
