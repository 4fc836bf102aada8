/*
 * Offers the mouse's four hardware modes and turns the active one into a single SetMode call with
 * a mode byte, one parameter byte and one colour. The parameter stands for brightness or speed
 * depending on the mode and comes from three-step tables. LED updates take the same path as mode
 * updates.
 */
#include "RGBController_GenesisXenon200.h"

#include "RGBControllerHelpers.h"
#include "../SinowealthModeRow.h"

#include <array>

namespace
{
// These values go into the report's mode byte unchanged, so they are the mouse's own numbers and
// not list positions.
enum XenonMode : int32_t
{
    STATIC   = 24,
    BREATHE  = 18,
    SPECTRUM = 20,
    OFF      = 17,
};

constexpr uint32_t SAVE = MODE_FLAG_AUTOMATIC_SAVE;
// A capability flag; the colour mode is spelled out separately in each row.
constexpr uint32_t MSC  = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

// clang-format off
constexpr SinowealthModeRow MODE_ROWS[] = {
    // name             value     flags                                 speed    brightness colours  colour mode                direction
    {"Static",          STATIC,   SAVE | MSC | MODE_FLAG_HAS_BRIGHTNESS, 0, 0, 0, 0, 2, 1,  1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0},
    {"Breathing",       BREATHE,  SAVE | MSC | MODE_FLAG_HAS_SPEED,      0, 2, 1, 0, 0, 0,  1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0},
    {"Spectrum Cycle",  SPECTRUM, SAVE | MODE_FLAG_HAS_SPEED,            0, 2, 1, 0, 0, 0,  0, 0, 0, MODE_COLORS_NONE,          0},
    {"Off",             OFF,      SAVE,                                  0, 0, 0, 0, 0, 0,  0, 0, 0, MODE_COLORS_NONE,          0},
};
// clang-format on

// The byte the mouse takes for each brightness (Static) or speed (Breathing, Spectrum Cycle) step.
constexpr std::array<uint8_t, 3> STATIC_BRIGHTNESS = {0x11, 0x51, 0xA1};
constexpr std::array<uint8_t, 3> BREATHE_SPEED     = {0x51, 0x31, 0x11};
constexpr std::array<uint8_t, 3> SPECTRUM_SPEED    = {0xC1, 0x81, 0x41};

uint8_t StepByte(const std::array<uint8_t, 3>& table, uint32_t step)
{
    // A step past the end uses the last entry: step 5 gives the byte of step 2.
    return table[step < table.size() ? step : table.size() - 1];
}

uint8_t ParameterOf(const mode& m)
{
    // Static at brightness 2 gives 0xA1, Breathing at speed 1 gives 0x31. Off has no parameter and
    // falls through to 0.
    switch(m.value)
    {
    case STATIC:
        return StepByte(STATIC_BRIGHTNESS, m.brightness);
    case BREATHE:
        return StepByte(BREATHE_SPEED, m.speed);
    case SPECTRUM:
        return StepByte(SPECTRUM_SPEED, m.speed);
    default:
        return 0;
    }
}
}

RGBController_GenesisXenon200::RGBController_GenesisXenon200(GenesisXenon200Controller* controller_ptr,
                                                             std::function<void()> release)
    : controller(controller_ptr), release(std::move(release))
{
    name        = controller->GetName();
    vendor      = "Genesis";
    type        = DEVICE_TYPE_MOUSE;
    description = "Genesis Xenon 200 Mouse Device";
    location    = controller->GetLocation();

    for(const SinowealthModeRow& row : MODE_ROWS)
    {
        modes.push_back(MakeSinowealthMode(row));
    }
    SetupColors();
}

RGBController_GenesisXenon200::~RGBController_GenesisXenon200()
{
    Shutdown();
    // The order matters: Shutdown runs while the controller exists, then the reset closes the HID
    // handles, and only then may the release callback run.
    controller.reset();
    // Calling an empty std::function would throw, hence the test.
    if(release)
    {
        release();
    }
}

void RGBController_GenesisXenon200::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_GenesisXenon200::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const mode& m     = *active;
    // Spectrum Cycle and Off have no colour of their own and send black.
    rgb_color   color = (m.color_mode == MODE_COLORS_MODE_SPECIFIC && !m.colors.empty()) ? m.colors[0] : 0;
    controller->SetMode(static_cast<uint8_t>(m.value), ParameterOf(m), color);
}
