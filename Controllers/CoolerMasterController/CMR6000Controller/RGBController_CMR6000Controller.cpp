#include "RGBController_CMR6000Controller.h"

#include "Controllers/CoolerMasterController/CMModeTable.h"
#include "RGBControllerHelpers.h"

#include <span>

namespace
{
using CMModes::Row;
constexpr uint32_t MS = MODE_COLORS_MODE_SPECIFIC;

const Row MODES[] = {
    {"Off", 0xFF, 0x00, 0, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE},
    {"Direct", 0x00, 0x30, 0, 0, 255, 0, 255, 255, 0, MODE_COLORS_PER_LED},
    {"Spectrum Cycle", 0x02, 0x11, 150, 104, 128, 0, 255, 127, 0, MODE_COLORS_NONE},
    {"Breathing", 0x01, 0xC1, 60, 38, 49, 0, 0, 0, 1, MS},
    // The RX 6900 only.
    {"Rainbow Wave", 0x07, 0x11, 120, 96, 107, 0, 255, 255, 0, MODE_COLORS_NONE},
    {"Bounce", 0x08, 0x11, 150, 104, 128, 0, 255, 255, 0, MODE_COLORS_NONE},
    {"Chase", 0x09, 0x53, 150, 104, 128, 0, 255, 255, 2, MS},
    {"Swirl", 0x0A, 0x53, 150, 104, 128, 0, 255, 255, 1, MS},
};
constexpr std::size_t RX6000_MODES = 4;
}

RGBController_CMR6000Controller::RGBController_CMR6000Controller(CMR6000Controller* controller_ptr)
    : CMAdapter(controller_ptr)
{
    SetIdentity("AMD RX 6xxx GPU", "Cooler Master", DEVICE_TYPE_GPU, controller->GetDeviceName());

    const bool rx6900 = controller->GetPID() == CMR6000Controller::RX6900_PID;
    CMModes::Append(modes, std::span<const Row>(MODES, rx6900 ? std::size(MODES) : RX6000_MODES));

    SetupFixedZones(*this, {{"GPU", ZONE_TYPE_SINGLE, {{"Logo", 0}}}});
    active_mode = 1;
}

RGBController_CMR6000Controller::~RGBController_CMR6000Controller()
{
    Shutdown();
}

void RGBController_CMR6000Controller::DeviceUpdateLEDs()
{
    const mode* active_ptr = ActiveModeOf(*this);
    if(!active_ptr)
    {
        return;
    }
    const mode active = *active_ptr;

    rgb_color colour1 = colors.empty() ? 0 : colors[0];
    rgb_color colour2 = 0;
    if(!active.colors.empty())
    {
        colour1 = active.colors[0];
        colour2 = ModeColorOrBlack(active, 1);
    }

    uint8_t effect = 0;
    if(active.value == 0x01)
    {
        effect = active.color_mode == MODE_COLORS_RANDOM ? 0xA0 : 0x20;
    }
    else if(active.value == 0x09 || active.value == 0x0A)
    {
        effect = static_cast<uint8_t>(active.direction & 0xFF);
    }
    const uint8_t brightness =
        (active.flags & MODE_FLAG_HAS_BRIGHTNESS) ? static_cast<uint8_t>(active.brightness & 0xFF) : 0xFF;

    controller->SetMode(static_cast<uint8_t>(active.value & 0xFF), static_cast<uint8_t>(active.speed & 0xFF), colour1,
                        colour2, effect, brightness);
}

void RGBController_CMR6000Controller::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
