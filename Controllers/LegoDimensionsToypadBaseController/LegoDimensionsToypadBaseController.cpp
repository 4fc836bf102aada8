#include "LegoDimensionsToypadBaseController.h"

#include "Controllers/Common/Checksum.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE  = 32;
constexpr uint8_t     FRAME_START  = 0x55;
// Report id, start and length come before the command; the checksum after the body.
constexpr std::size_t FRAME_HEAD   = 3;
constexpr std::size_t MAX_BODY     = REPORT_SIZE - FRAME_HEAD - 2;

// Second frame byte of each command; its meaning is unknown beyond "the base wants it".
constexpr uint8_t GREETING_TAG = 0x01;
constexpr uint8_t COLOR_TAG    = 0x02;
constexpr uint8_t FLASH_TAG    = 0x1F;
constexpr uint8_t FADE_TAG     = 0x0F;
constexpr uint8_t EFFECT_COUNT = 0x0A;    // repeats of the flash or fade, as the base's own tools send it

uint8_t R(rgb_color c) { return static_cast<uint8_t>(RGBGetRValue(c)); }
uint8_t G(rgb_color c) { return static_cast<uint8_t>(RGBGetGValue(c)); }
uint8_t B(rgb_color c) { return static_cast<uint8_t>(RGBGetBValue(c)); }
}

LegoDimensionsToypadBaseController::LegoDimensionsToypadBaseController(hid_device* handle, const char* path,
                                                                       std::string name)
    : HidFamilyController(handle, path, std::move(name), "LegoDimensionsToypadBaseController")
{
    SendFrame(CMD_GREETING, {GREETING_TAG, '(', 'c', ')', ' ', 'L', 'E', 'G', 'O', ' ', '2', '0', '1', '4'});
}

void LegoDimensionsToypadBaseController::SendFrame(uint8_t command, std::initializer_list<uint8_t> body)
{
    if(body.size() > MAX_BODY)
    {
        return;
    }
    std::array<uint8_t, REPORT_SIZE> report = {0x00, FRAME_START, static_cast<uint8_t>(1 + body.size()), command};
    std::copy(body.begin(), body.end(), report.begin() + FRAME_HEAD + 1);
    // The checksum covers every frame byte before it (the report id is not part of the frame).
    std::size_t end = FRAME_HEAD + 1 + body.size();
    report[end]     = AdditiveChecksum8(std::span<const uint8_t>(report.data() + 1, end - 1));
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void LegoDimensionsToypadBaseController::SetPadColor(uint8_t pad, rgb_color color)
{
    SendFrame(CMD_COLOR, {COLOR_TAG, pad, R(color), G(color), B(color)});
}

void LegoDimensionsToypadBaseController::SetMode(uint8_t pad, uint8_t command, uint8_t speed, rgb_color color)
{
    if(command == CMD_FLASH)
    {
        SendFrame(CMD_FLASH, {FLASH_TAG, pad, speed, speed, EFFECT_COUNT, R(color), G(color), B(color)});
    }
    else if(command == CMD_FADE)
    {
        SendFrame(CMD_FADE, {FADE_TAG, pad, speed, EFFECT_COUNT, R(color), G(color), B(color)});
    }
}
