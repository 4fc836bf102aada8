/*
 * Exposes the monitor as 48 LEDs in one linear zone with five modes. Colour changes of whatever
 * scope end in SetDirect with the full colour list, mode changes go to ApplyMode, and a keepalive
 * runs from the end of the constructor to the start of the destructor.
 */
#include "RGBController_LGMonitor.h"

#include "RGBControllerHelpers.h"

#include <chrono>

using namespace std::chrono_literals;

namespace
{
constexpr uint32_t LED_COUNT = 48;
constexpr uint32_t SAVED     = MODE_FLAG_AUTOMATIC_SAVE;

// The second column must agree with the switch in ApplyMode: a number without a case there sends
// nothing, as happens for Direct, which is entered by the next colour update.
const ModeSpec MODES[] = {
    {"Direct", LGMonitorController::MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Static", 1, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | SAVED, MODE_COLORS_MODE_SPECIFIC},
    {"Spectrum Cycle", 5, MODE_FLAG_HAS_BRIGHTNESS | SAVED, MODE_COLORS_NONE},
    {"Rainbow Wave", 6, MODE_FLAG_HAS_BRIGHTNESS | SAVED, MODE_COLORS_NONE},
    {"Off", 0, SAVED, MODE_COLORS_NONE},
};
const ModeRanges RANGES = {.brightness = {1, 12, 12}};
}

RGBController_LGMonitor::RGBController_LGMonitor(LGMonitorController* controller_ptr)
    : controller(controller_ptr), keepalive(*this, 15ms, 500ms, 0)
{
    name        = controller->GetName();
    vendor      = "LG";
    description = "LG Monitor";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();
    type        = DEVICE_TYPE_MONITOR;

    AppendModes(modes, MODES, RANGES);
    SetupFixedZones(*this, {{"Screen", ZONE_TYPE_LINEAR, NumberedLEDs("LED ", LED_COUNT, 1)}});

    // Started last, since it was given a reference to this object, whose modes and zones are
    // complete only now.
    keepalive.Start();
}

RGBController_LGMonitor::~RGBController_LGMonitor()
{
    // Stopped before anything it could reach through that reference is torn down.
    keepalive.Stop();
    Shutdown();
    controller.reset();
}

void RGBController_LGMonitor::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    controller->SetDirect(colors);
}

void RGBController_LGMonitor::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_LGMonitor::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_LGMonitor::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m)
    {
        controller->ApplyMode(static_cast<uint32_t>(m->value), static_cast<uint8_t>(m->brightness), m->colors);
    }
}
