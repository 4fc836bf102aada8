#include "GigabyteAorusCPUCoolerController.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint8_t REPORT_ID     = 0x99;
constexpr uint8_t CMD_VERSION   = 0xDE;
constexpr uint8_t CMD_MODE      = 0xC9;
constexpr uint8_t CMD_COLOR     = 0xCD;
constexpr uint8_t CMD_PAIR_BASE = 0xB0;    // B0..B3: colours 2x and 2x+1
constexpr uint8_t CMD_COMMIT    = 0xB6;

constexpr std::size_t PAIR_COUNT   = 4;
constexpr uint8_t     SPEED_STEP   = 20;    // speed 1..5 goes out as 20..100
// What a colour report falls back to with no colour given.
constexpr rgb_color   DEFAULT_SINGLE = ToRGBColor(0xFF, 0x66, 0x00);
constexpr rgb_color   DEFAULT_EIGHT  = ToRGBColor(0xFF, 0x00, 0x00);
}

std::string ParseCastor3Version(const uint8_t* reply, int length)
{
    if(!reply || length <= 1)
    {
        return "";
    }
    const int at = reply[0] == REPORT_ID ? 1 : 0;
    if(reply[at] != CMD_VERSION || length <= at + 1)
    {
        return "";
    }
    return std::to_string(reply[at + 1]);
}

GigabyteAorusCPUCoolerController::GigabyteAorusCPUCoolerController(hid_device* handle, const char* path)
    : dev(handle, path ? path : "", "GigabyteAorusCPUCooler")
{
    Send({REPORT_ID, CMD_VERSION});
    std::array<uint8_t, REPLY_SIZE> reply = {};
    const int read = dev.Read(reply.data(), reply.size(), READ_TIMEOUT_MS);
    version = ParseCastor3Version(reply.data(), read);
}

void GigabyteAorusCPUCoolerController::Send(std::initializer_list<uint8_t> bytes)
{
    const std::vector<uint8_t> report(bytes);
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void GigabyteAorusCPUCoolerController::SendColorPair(uint8_t pair, uint8_t mode, rgb_color first, rgb_color second)
{
    std::array<uint8_t, 10> report = {REPORT_ID, static_cast<uint8_t>(CMD_PAIR_BASE + pair), mode};
    PutRGB(report.data() + 3, first);
    PutRGB(report.data() + 6, second);
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void GigabyteAorusCPUCoolerController::SendModeFrame(uint8_t mode, uint8_t speed, uint8_t brightness, uint8_t p5,
                                                     uint8_t p6, int32_t color_kind, std::vector<rgb_color> colors)
{
    // p5 and p6: what the firmware makes of them is not known.
    Send({REPORT_ID, CMD_MODE, mode, static_cast<uint8_t>(SPEED_STEP * speed), brightness, p5, p6});

    if(color_kind == COLORS_SINGLE)
    {
        const rgb_color c = colors.empty() ? DEFAULT_SINGLE : colors[0];
        Send({REPORT_ID, CMD_COLOR, RedByte(c), GreenByte(c), BlueByte(c)});
    }
    else if(color_kind == COLORS_EIGHT)
    {
        // Missing colours repeat the last one given.
        std::array<rgb_color, 2 * PAIR_COUNT> set;
        for(std::size_t i = 0; i < set.size(); i++)
        {
            set[i] = colors.empty() ? DEFAULT_EIGHT : colors[std::min(i, colors.size() - 1)];
        }
        for(std::size_t pair = 0; pair < PAIR_COUNT; pair++)
        {
            SendColorPair(static_cast<uint8_t>(pair), mode, set[2 * pair], set[2 * pair + 1]);
        }
    }
    Send({REPORT_ID, CMD_COMMIT});
}

void GigabyteAorusCPUCoolerController::SendUpdate()
{
    // A static black at full brightness.
    Send({REPORT_ID, CMD_MODE, 0x01, 0x00, 0x0A, 0x02, 0x01});
    Send({REPORT_ID, CMD_COLOR, 0x00, 0x00, 0x00});
    Send({REPORT_ID, CMD_COMMIT});
}
