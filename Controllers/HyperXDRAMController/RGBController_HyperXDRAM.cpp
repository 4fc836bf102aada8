/*
 * Maps modes and colours onto the DRAM controller's register writes, with one five-LED zone per
 * populated slot pair. DeviceUpdateMode sends the chosen mode, and the controller remembers it;
 * the LED hooks then ask SingleColor whether to write LEDs one by one or one colour for all.
 * Per-LED writes stay pending until SendApply, whereas SetAllTo applies by itself. Mode values
 * index the controller's table of writes, so the two must stay in step.
 */
#include "RGBController_HyperXDRAM.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

#include <string>

namespace
{
constexpr uint32_t EFFECT_FLAGS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR;

// The speed runs downward: the larger number is the slower end.
const SpeedModeSpec MODES[] = {
    {{"Direct", 0, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, {}},
    {{"Static", 1, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC}, {}},
    {{"Rainbow", 2, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE}, {2000, 100, 2000}},
    {{"Comet", 3, EFFECT_FLAGS, MODE_COLORS_MODE_SPECIFIC}, {2000, 100, 2000}},
    {{"Heartbeat", 4, EFFECT_FLAGS, MODE_COLORS_MODE_SPECIFIC}, {2000, 100, 2000}},
    {{"Spectrum Cycle", 5, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE}, {1500, 250, 1500}},
    {{"Breathing", 6, EFFECT_FLAGS, MODE_COLORS_MODE_SPECIFIC}, {2000, 100, 2000}},
    {{"Bounce", 7, EFFECT_FLAGS, MODE_COLORS_MODE_SPECIFIC}, {2000, 100, 2000}},
    {{"Blink", 8, EFFECT_FLAGS, MODE_COLORS_MODE_SPECIFIC}, {2000, 500, 2000}},
};
}

RGBController_HyperXDRAM::RGBController_HyperXDRAM(HyperXDRAMController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "HyperX";
    type        = DEVICE_TYPE_DRAM;
    description = "HyperX DRAM Device";
    location    = controller->GetDeviceLocation();

    AppendModes(modes, MODES);
    SetupZones();
}

RGBController_HyperXDRAM::~RGBController_HyperXDRAM()
{
    // The controller has to outlive Shutdown, because the update hooks dereference it unchecked.
    Shutdown();
    controller.reset();
}

void RGBController_HyperXDRAM::SetupZones()
{
    std::vector<LinearZoneSpec> specs;
    // Zones number the populated pairs, not the physical slots. With only pairs 0 and 2 filled,
    // the zones are Slot 1 and Slot 2, and LED 5 reaches pair 2 through the controller's pair
    // order.
    for(unsigned int slot = 1; slot <= controller->GetSlotCount(); slot++)
    {
        LinearZoneSpec spec;
        spec.name       = "HyperX Slot " + std::to_string(slot);
        spec.leds_count = HyperXDRAMController::LEDS_PER_PAIR;
        spec.resizable  = false;
        specs.push_back(spec);
    }
    SetupLinearZones(*this, specs);
    // A LED's value is its place in the device's LED list.
    for(uint32_t i = 0; i < leds.size(); i++)
    {
        leds[i].value = i;
    }
}

bool RGBController_HyperXDRAM::SingleColor() const
{
    // Looks at the mode last sent, not at active_mode, so LED updates match what the hardware was
    // told. Before any mode is sent the result is false and LEDs are written singly.
    return controller->GetMode() != 0;
}

void RGBController_HyperXDRAM::SetAllTo(rgb_color color)
{
    uint8_t rgb[3];
    PutRGB(rgb, color);
    controller->SetColor(rgb[0], rgb[1], rgb[2]);
}

// Leaves the update unapplied, so a loop can write many LEDs and show them together; the caller
// must finish with SendApply. An index past the colour list is ignored.
void RGBController_HyperXDRAM::SetLED(uint32_t led)
{
    if(led < colors.size())
    {
        uint8_t rgb[3];
        PutRGB(rgb, colors[led]);
        controller->SetLEDColor(led, rgb[0], rgb[1], rgb[2]);
    }
}

void RGBController_HyperXDRAM::DeviceUpdateLEDs()
{
    if(colors.empty())
    {
        return;
    }
    if(SingleColor())
    {
        SetAllTo(colors[0]);
        return;
    }
    for(uint32_t led = 0; led < colors.size(); led++)
    {
        SetLED(led);
    }
    controller->SendApply();
}

void RGBController_HyperXDRAM::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size() || colors.empty())
    {
        return;
    }
    if(SingleColor())
    {
        SetAllTo(colors[0]);
        return;
    }
    const zone& z = zones[zone_idx];
    // The second condition keeps a zone that claims more LEDs than exist from reading past the
    // list.
    for(uint32_t i = 0; i < z.leds_count && z.start_idx + i < leds.size(); i++)
    {
        SetLED(leds[z.start_idx + i].value);
    }
    controller->SendApply();
}

void RGBController_HyperXDRAM::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx >= colors.size())
    {
        return;
    }
    if(SingleColor())
    {
        // The changed LED's colour, not colors[0], becomes the colour of all LEDs here.
        SetAllTo(colors[led_idx]);
    }
    else
    {
        SetLED(led_idx);
    }
    controller->SendApply();
}

void RGBController_HyperXDRAM::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    // The controller splits the 16-bit speed over two registers: 2000 is 0x07D0 and goes out as
    // 0x07 and 0xD0.
    controller->SetMode(static_cast<uint8_t>(m->value & 0xFF), m->color_mode == MODE_COLORS_RANDOM,
                        static_cast<uint16_t>(m->speed & 0xFFFF));
    // Direct and random modes send no colour at this point; Direct gets its colours from the LED
    // hooks.
    if(m->color_mode == MODE_COLORS_MODE_SPECIFIC && !m->colors.empty())
    {
        SetAllTo(m->colors[0]);
    }
}
