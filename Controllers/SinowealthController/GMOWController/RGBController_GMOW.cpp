/*
 * Presents the mouse as a device with nine hardware modes and passes the active one on to
 * GMOWController. The constructor takes ownership of the protocol object, reads the identity
 * strings through it and turns the mode table into mode entries. After that DeviceUpdateMode does
 * all the sending, because colours belong to a mode and not to LEDs.
 */
#include "RGBController_GMOW.h"

#include "RGBControllerHelpers.h"
#include "../SinowealthModeRow.h"

#include <algorithm>

namespace
{
constexpr uint32_t SAVE = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t SB   = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | SAVE;
constexpr uint32_t SBC  = SB | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t BC   = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | SAVE;
constexpr uint32_t MSC  = MODE_COLORS_MODE_SPECIFIC;
constexpr uint32_t UP   = MODE_DIRECTION_UP;

// A mode's value is its index. The mouse counts its speed down: the minimum
// is the slower, larger number.
// clang-format off
constexpr SinowealthModeRow MODE_ROWS[] = {
    // name               value flags  speed         brightness   colours  colour mode       direction
    {"Off",               0,    SAVE,  0,   0,  0,   0, 0,   0,   0, 0, 0, MODE_COLORS_NONE, 0},
    {"Rainbow Wave",      1,    SB,    20,  1,  11,  0, 255, 127, 0, 0, 0, MODE_COLORS_NONE, UP},
    {"Spectrum Cycle",    2,    SB,    20,  1,  11,  0, 255, 127, 0, 0, 0, MODE_COLORS_NONE, 0},
    {"Custom Breathing",  3,    SBC,   20,  1,  11,  0, 255, 127, 2, 7, 7, MSC,              0},
    {"Static",            4,    BC,    0,   0,  0,   0, 255, 127, 1, 1, 1, MSC,              0},
    {"Breathing",         5,    SBC,   20,  1,  11,  0, 255, 127, 1, 1, 1, MSC,              0},
    {"Tail",              6,    SB,    20,  1,  11,  0, 255, 127, 0, 0, 0, MODE_COLORS_NONE, 0},
    {"Rave",              7,    SBC,   200, 10, 110, 0, 255, 127, 1, 2, 2, MSC,              0},
    {"Wave",              8,    SB,    200, 10, 110, 0, 255, 127, 0, 0, 0, MODE_COLORS_NONE, 0},
};
// clang-format on
}

RGBController_GMOW::RGBController_GMOW(GMOWController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetName();
    description = "Sinowealth Device";
    type        = DEVICE_TYPE_MOUSE;
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();
    // This asks the mouse itself and includes a packet pause, so construction blocks for at least
    // 50 ms.
    version     = controller->GetFirmwareVersion();

    // DeviceUpdateMode sends the position in this list, not the row's value, so the rows must keep
    // their order: a row inserted in the middle would shift the number of each mode after it.
    for(const SinowealthModeRow& row : MODE_ROWS)
    {
        modes.push_back(MakeSinowealthMode(row));
    }
    SetupColors();
}

RGBController_GMOW::~RGBController_GMOW()
{
    // DeviceUpdateMode uses the controller, so Shutdown has to come while it still exists.
    Shutdown();
    controller.reset();
}

void RGBController_GMOW::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(!active)
    {
        return;
    }
    const mode& m     = *active;
    // Capped before the cast, as 256 colours would otherwise wrap to a count of 0.
    uint8_t     count = static_cast<uint8_t>(std::min<std::size_t>(m.colors.size(), 255));
    // Both brightness packets get the same level. The largest speed in the table, 200, still fits
    // a byte.
    controller->SetMode(static_cast<uint8_t>(active_mode), static_cast<uint8_t>(m.speed),
                        static_cast<uint8_t>(m.brightness), static_cast<uint8_t>(m.brightness),
                        m.colors.empty() ? nullptr : m.colors.data(), count);
}
