/*
 * Asks a Witmod keyboard for its model at construction, then writes key colours and effects as
 * output reports. The reply sets the size, name and version that callers read afterwards. SetLEDs
 * treats its eight reports as one continuous image into which the LED values index, and SetMode
 * sends a single effect report. Both end with a short pause so that writes do not follow each
 * other at once.
 */
#include "WitmodKeyboardController.h"

#include "Clock.h"
#include "Controllers/Common/ColorBytes.h"
#include "Controllers/Common/HidTextQuery.h"
#include "LogManager.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE     = 64;
constexpr std::size_t COLOR_REPORTS   = 8;
constexpr std::size_t HEADER_SIZE     = 6;
// 54 bytes are 18 colours; the last report's 0x12 is 18 bytes, or 6 colours.
constexpr uint8_t     FULL_PAYLOAD    = 0x36;
constexpr uint8_t     LAST_PAYLOAD    = 0x12;
constexpr int         INFO_READS      = 10;
constexpr int         INFO_TIMEOUT_MS = 150;
constexpr int         WRITE_PAUSE_MS  = 10;

constexpr uint8_t REPORT_ID = 0x01;

enum Command : uint8_t
{
    CMD_MODE   = 0x07,
    CMD_COLORS = 0x0F,
    CMD_INFO   = 0x0D,
};

// Radar and Running line use codes of their own: left is 7 there but 0 in the other modes, and
// right is 6 rather than 1.
uint8_t DirectionCode(const mode& m)
{
    if(m.value == WitmodKeyboardController::MODE_RADAR || m.value == WitmodKeyboardController::MODE_RUNNING_LINE)
    {
        switch(m.direction)
        {
            case MODE_DIRECTION_LEFT:  return 7;
            case MODE_DIRECTION_RIGHT: return 6;
            default:                   return 0;
        }
    }
    switch(m.direction)
    {
        case MODE_DIRECTION_RIGHT:      return 1;
        case MODE_DIRECTION_UP:         return 2;
        case MODE_DIRECTION_DOWN:       return 3;
        case MODE_DIRECTION_HORIZONTAL: return 4;
        case MODE_DIRECTION_VERTICAL:   return 5;
        default:                        return 0;
    }
}
}

WitmodKeyboardController::WitmodKeyboardController(hid_device* handle, const char* path, const std::string& dev_name)
    : dev(handle, path ? path : "", "WitmodKeyboardController"), name(dev_name)
{
    // Runs after name is set, because it logs that name and replaces it only for a recognised
    // model.
    ReadDeviceInfo();
}

// An unanswered request leaves name, size and version as they were. An unrecognised model still
// gets its version.
void WitmodKeyboardController::ReadDeviceInfo()
{
    const std::array<uint8_t, 2> request = {REPORT_ID, CMD_INFO};
    const HidTextQuery query = {request, REPORT_SIZE, INFO_READS, INFO_TIMEOUT_MS,
                                [](int result, std::span<const uint8_t> reply) {
                                    return result > 0 && reply[0] == REPORT_ID && reply[1] == CMD_INFO;
                                }};
    std::optional<std::string> text = QueryReplyText(dev, query);
    if(!text)
    {
        LOG_WARNING("[%s] Device info request went unanswered, defaulting to the 87 key layout", name.c_str());
        return;
    }

    LOG_INFO("[%s] Device info: %s", name.c_str(), text->c_str());
    // The version runs from the last V to the end of the text; without a V it is left unchanged.
    const std::size_t v = text->rfind('V');
    if(v != std::string::npos)
    {
        version = text->substr(v);
    }

    if(text->find("GK8120") != std::string::npos)
    {
        LOG_INFO("[%s] GK8120 full size board, using the 104 key layout", name.c_str());
        size = KEYBOARD_SIZE_FULL;
        name = "Witmod GK8120";
    }
    else if(text->find("GK8110") != std::string::npos)
    {
        LOG_INFO("[%s] GK8110 TKL board, using the 87 key layout", name.c_str());
        size = KEYBOARD_SIZE_TKL;
        name = "Witmod GK8110";
    }
    else
    {
        LOG_WARNING("[%s] Unrecognised model, defaulting to the 87 key layout", name.c_str());
    }
}

std::string WitmodKeyboardController::GetSerialString()
{
    return dev.SerialString();
}

void WitmodKeyboardController::SetLEDs(std::vector<rgb_color> colors, std::vector<led> leds)
{
    std::array<uint8_t, IMAGE_SIZE> image{};
    const std::size_t count = std::min(colors.size(), leds.size());
    for(std::size_t i = 0; i < count; i++)
    {
        // Red and blue sit either side of green.
        const uint32_t v = leds[i].value;
        // The value addresses green, so the bytes on both sides must lie in the image too. This
        // also rejects 0, for which v - 1 would wrap around.
        if(v < 1 || v > IMAGE_SIZE - 2)
        {
            continue;
        }
        PutRGB(&image[v - 1], colors[i]);
    }

    for(std::size_t r = 0; r < COLOR_REPORTS; r++)
    {
        // The image must hold at least 8 x 64 = 512 bytes. Headers are written after the colours,
        // so a value that reaches into a header cannot corrupt it.
        uint8_t* report = image.data() + r * REPORT_SIZE;
        report[0]       = REPORT_ID;
        report[1]       = CMD_COLORS;
        report[2]       = 0x00;
        report[3]       = 0x00;
        report[4]       = static_cast<uint8_t>(r);
        report[5]       = r + 1 < COLOR_REPORTS ? FULL_PAYLOAD : LAST_PAYLOAD;
        dev.Send(HidReportKind::Output, std::span<const uint8_t>(report, REPORT_SIZE), REPORT_SIZE);
    }
    // One pause follows the whole set; the eight reports themselves go out back to back.
    Clock::SleepMs(WRITE_PAUSE_MS);
}

void WitmodKeyboardController::SetMode(mode m)
{
    std::array<uint8_t, 17> report{};
    report[0] = REPORT_ID;
    report[1] = CMD_MODE;
    report[6] = static_cast<uint8_t>(m.value);
    report[7] = static_cast<uint8_t>(m.brightness);
    report[8] = static_cast<uint8_t>(m.speed);
    // Colours are sent only for modes that declare one or two; otherwise bytes 9-14 stay zero.
    if((m.colors_max == 1 || m.colors_max == 2) && !m.colors.empty())
    {
        PutRGB(&report[9], m.colors[0]);
    }
    // Random colouring drops the second colour, while the first is still sent.
    if(m.colors_max == 2 && m.color_mode != MODE_COLORS_RANDOM && m.colors.size() > 1)
    {
        PutRGB(&report[12], m.colors[1]);
    }
    report[15] = DirectionCode(m);
    report[16] = m.color_mode == MODE_COLORS_RANDOM ? 1 : 0;
    // The array covers the 17 bytes in use, while the report size passed is 64.
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
    Clock::SleepMs(WRITE_PAUSE_MS);
}
