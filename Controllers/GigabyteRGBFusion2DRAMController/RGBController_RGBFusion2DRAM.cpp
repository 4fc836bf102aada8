/*
 * Offers the memory lighting as one zone with three modes and turns the active mode into effect
 * blocks. Every kind of update ends in DeviceUpdateLEDs, which sends one block per LED in Direct
 * and a single block for all LEDs in the other modes.
 */
#include "RGBController_RGBFusion2DRAM.h"

#include "RGBControllerHelpers.h"

namespace
{
const ModeSpec MODES[] = {
    {"Direct", RGBFusion2DRAMController::MODE_PER_LED, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR,
     MODE_COLORS_PER_LED},
    {"Off", 0x00, 0, MODE_COLORS_NONE},
    {"Static", 0x01, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
};

const ModeRanges RANGES = {.brightness = {0, 100, 100}};
}

RGBController_RGBFusion2DRAM::RGBController_RGBFusion2DRAM(RGBFusion2DRAMController* controller_ptr)
    : controller(controller_ptr)
{
    name        = "RGB Fusion 2 DRAM";
    vendor      = "Gigabyte";
    type        = DEVICE_TYPE_DRAM;
    description = "RGB Fusion 2 DRAM Device";
    location    = controller->GetDeviceLocation();

    AppendModes(modes, MODES, RANGES);
    SetupZones();
}

RGBController_RGBFusion2DRAM::~RGBController_RGBFusion2DRAM()
{
    // Updates use the controller, so they must have ended before it is destroyed.
    Shutdown();
    controller.reset();
}

void RGBController_RGBFusion2DRAM::SetupZones()
{
    std::vector<led> dram_leds(controller->GetLEDCount(), led{"DRAM LED", 0});
    SetupFixedZones(*this, {{"DRAM", ZONE_TYPE_SINGLE, dram_leds}});
}

void RGBController_RGBFusion2DRAM::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    // Direct's value 0xFF selects the per-LED form in the controller; Off and Static go out as
    // 0x00 and 0x01.
    const auto value = static_cast<uint8_t>(m->value & 0xFF);
    // In Direct, six colours mean six blocks, each for LED i. An empty colour vector sends nothing
    // in any mode.
    for(uint32_t i = 0; i < colors.size(); i++)
    {
        // Black remains for Off, and for Static when its colour list is empty.
        rgb_color color = 0;
        if(m->color_mode == MODE_COLORS_PER_LED)
        {
            color = colors[i];
        }
        else if(m->color_mode == MODE_COLORS_MODE_SPECIFIC && !m->colors.empty())
        {
            color = m->colors[0];
        }
        controller->SetLEDEffect(i, value, static_cast<uint8_t>(m->brightness), static_cast<uint8_t>(m->speed),
                                 static_cast<uint8_t>(RGBGetRValue(color)), static_cast<uint8_t>(RGBGetGValue(color)),
                                 static_cast<uint8_t>(RGBGetBValue(color)));
        // Every other mode sets all six LEDs with one block.
        if(value != RGBFusion2DRAMController::MODE_PER_LED)
        {
            break;
        }
    }
}

void RGBController_RGBFusion2DRAM::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

// The index is not used: one changed LED resends the whole device, in Direct all six blocks.
void RGBController_RGBFusion2DRAM::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_RGBFusion2DRAM::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
