#include "RGBController_TurtleBeachKP7.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/Common/KeyboardMatrixZone.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t LED_COUNT = TurtleBeachKP7Controller::FRAME_SIZE / 3;
constexpr uint32_t    NA        = NO_KEY;

// LED names in colour order. The plus and enter keys light with two LEDs each.
const char* const LED_NAMES[LED_COUNT] = {
    "Num Lock Indicator", "Shift Mode Indicator", "Key: Shift Mode",   "Key: F13",          "Key: F14",
    "Key: F15",           "Key: Profile Switch",  "Key: Num Lock",     "Key: Number Pad /", "Key: Number Pad *",
    "Key: Number Pad -",  "Key: Mode 1",          "Key: Number Pad 7", "Key: Number Pad 8", "Key: Number Pad 9",
    "Key: Number Pad +",  "Key: Mode 2",          "Key: Number Pad 4", "Key: Number Pad 5", "Key: Number Pad 6",
    "Key: Number Pad +",  "Key: Mode 3",          "Key: Number Pad 1", "Key: Number Pad 2", "Key: Number Pad 3",
    "Key: Number Pad Enter", "Key: Mode 4",       "Key: Number Pad 0", "Key: Number Pad .", "Key: Number Pad Enter",
    "Key: Space",         "Wrist Rest 1",         "Wrist Rest 2",
};

// Where each LED's three bytes sit in the frame, in units of three bytes.
constexpr uint8_t FRAME_SLOT[LED_COUNT] = {
    28, 29, 30, 21, 0,  7,  14, 8,  22, 15, 1,  11, 23, 2,  9,  4,  18,
    10, 24, 16, 25, 5,  17, 3,  13, 12, 19, 27, 6,  20, 26, 31, 32,
};

constexpr uint32_t INDICATOR_LEDS  = 3;
constexpr uint32_t KEYPAD_LEDS     = 28;
constexpr uint32_t WRIST_REST_LEDS = 2;
constexpr uint32_t KEYPAD_HEIGHT   = 7;
constexpr uint32_t KEYPAD_WIDTH    = 5;

// Keypad LED of each cell, row by row, counted within the zone.
constexpr uint32_t KEYPAD_MAP[KEYPAD_HEIGHT * KEYPAD_WIDTH] = {
    0,  1,  2,  3,  NA,
    4,  5,  6,  7,  8,
    9,  10, 11, 12, 13,
    14, 15, 16, 17, 18,
    19, 20, 21, 22, 23,
    24, NA, 25, 26, NA,
    NA, NA, NA, 27, NA,
};

std::vector<led> LEDsFrom(uint32_t first, uint32_t count)
{
    std::vector<led> out;
    for(uint32_t i = first; i < first + count; i++)
    {
        led l;
        l.name  = LED_NAMES[i];
        l.value = i;
        out.push_back(l);
    }
    return out;
}
}

RGBController_TurtleBeachKP7::RGBController_TurtleBeachKP7(TurtleBeachKP7Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = "Turtle Beach Command Series KP7";
    vendor      = "Turtle Beach";
    type        = DEVICE_TYPE_KEYPAD;
    description = "Turtle Beach Command Series KP7 Keypad";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    modes.push_back(MakeDirectMode(0));

    SetupFixedZones(*this, {
                               {"Indicators", ZONE_TYPE_LINEAR, LEDsFrom(0, INDICATOR_LEDS)},
                               {"Keypad", ZONE_TYPE_MATRIX, LEDsFrom(INDICATOR_LEDS, KEYPAD_LEDS)},
                               {"Wrist Rest", ZONE_TYPE_LINEAR, LEDsFrom(INDICATOR_LEDS + KEYPAD_LEDS, WRIST_REST_LEDS)},
                           });
    zones[1].matrix_map.Set(KEYPAD_HEIGHT, KEYPAD_WIDTH, KEYPAD_MAP);
}

RGBController_TurtleBeachKP7::~RGBController_TurtleBeachKP7()
{
    Shutdown();
    controller.reset();
}

void RGBController_TurtleBeachKP7::DeviceUpdateLEDs()
{
    std::array<uint8_t, TurtleBeachKP7Controller::FRAME_SIZE> frame{};
    const std::size_t count = std::min(colors.size(), LED_COUNT);
    for(std::size_t i = 0; i < count; i++)
    {
        PutRGB(&frame[3 * FRAME_SLOT[i]], colors[i]);
    }
    controller->SetLEDs(frame);
}
