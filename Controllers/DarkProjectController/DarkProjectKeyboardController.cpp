#include "DarkProjectKeyboardController.h"

#include "DarkProjectTables.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint8_t     REPORT_ID      = 0x08;
constexpr uint8_t     COLOR_COMMAND  = 0x07;
constexpr uint8_t     RED_GREEN_PAGE = 0x00;
constexpr uint8_t     BLUE_PAGE      = 0x01;
constexpr std::size_t FIRST_AT       = 5;
// 101 slots (0 to 100) for red, then 101 more for green.
constexpr std::size_t GREEN_AT       = FIRST_AT + 102;
}

DarkProjectKeyboardController::DarkProjectKeyboardController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "DarkProjectKeyboard")
{
}

void DarkProjectKeyboardController::SetLEDs(std::vector<rgb_color> colors)
{
    std::array<uint8_t, REPORT_SIZE> red_green = {REPORT_ID, COLOR_COMMAND, 0x00, RED_GREEN_PAGE, 0x00};
    std::array<uint8_t, REPORT_SIZE> blue      = {REPORT_ID, COLOR_COMMAND, 0x00, BLUE_PAGE, 0x00};
    const std::size_t count = std::min(colors.size(), DARK_PROJECT_KD3B_LED_COUNT);
    for(std::size_t i = 0; i < count; i++)
    {
        const std::size_t slot     = DARK_PROJECT_KD3B_KEYS[i].slot;
        red_green[FIRST_AT + slot] = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        red_green[GREEN_AT + slot] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        blue[FIRST_AT + slot]      = static_cast<uint8_t>(RGBGetBValue(colors[i]));
    }
    dev.Send(HidReportKind::Output, red_green, REPORT_SIZE);
    dev.Send(HidReportKind::Output, blue, REPORT_SIZE);
}
