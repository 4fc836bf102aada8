/*
 * Presents one storage bridge as a device with a single linear strip and a fixed mode list, and
 * turns the base class's update calls into controller calls. The constructor takes identity,
 * brightness and LED count from the controller, which has loaded them by then. LED updates split
 * on the active mode: Direct sends the current colours as one frame, the other modes upload an
 * effect that the chip plays by itself.
 */
#include "RGBController_RealtekBridge.h"
#include "Controllers/RealtekARGBController/RealtekModes.h"

namespace
{
// The second column is passed to SetMode as the effect number, so 1 to 10 must match
// RealtekBridgeController::Effect; 0 is Direct and has no effect there.
constexpr RealtekModeRow MODES[] = {
    {"Direct", 0, 0x30, 0, 0, MODE_COLORS_PER_LED},
    {"Static", 1, 0x50, 1, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Blink", 2, 0x51, 1, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", 3, 0x51, 1, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Spectrum", 4, 0x11, 0, 0, MODE_COLORS_NONE},
    {"Scroll", 5, 0x51, 1, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Rainbow Scroll", 6, 0x11, 0, 0, MODE_COLORS_NONE},
    {"Running Water", 7, 0x51, 1, 1, MODE_COLORS_MODE_SPECIFIC},
    {"Sliding", 8, 0x11, 0, 0, MODE_COLORS_NONE},
    {"Newton Cradle", 9, 0x11, 0, 0, MODE_COLORS_NONE},
    {"Meteor", 10, 0x51, 1, 1, MODE_COLORS_MODE_SPECIFIC},
};
}

RGBController_RealtekBridge::RGBController_RealtekBridge(RealtekBridgeController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = controller->GetManufacturer();
    description = vendor + "Storage Device";
    version     = controller->GetFirmwareVersion();
    location    = controller->GetLocation();
    serial      = controller->GetSerial();
    type        = DEVICE_TYPE_STORAGE;

    SetupModes();
    SetupZones();
}

RGBController_RealtekBridge::~RGBController_RealtekBridge()
{
    // Shutdown runs while the controller still exists, because the update overrides use the
    // pointer without a null check.
    Shutdown();
    controller.reset();
}

void RGBController_RealtekBridge::SetupModes()
{
    // The brightness sits in the high byte of the header word: 0x8000 gives 128.
    modes = RealtekBuildModes(MODES, controller->GetBrightnessWord() >> 8u);
}

void RGBController_RealtekBridge::SetupZones()
{
    zone strip;
    strip.name       = "strip";
    strip.type       = ZONE_TYPE_LINEAR;
    strip.leds_count = strip.leds_min = strip.leds_max = static_cast<uint32_t>(controller->GetLEDCount());
    zones.push_back(strip);
    for(uint32_t i = 0; i < strip.leds_count; i++)
    {
        led l;
        l.name = "led " + std::to_string(i + 1);
        leds.push_back(l);
    }
    SetupColors();
}

void RGBController_RealtekBridge::DeviceUpdateLEDs()
{
    DeviceUpdateZoneLEDs(0);
}

void RGBController_RealtekBridge::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    if(active_mode < 0 || static_cast<size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode& m = modes[active_mode];
    if(RealtekIsDirect(m))
    {
        controller->SetDirectColors(colors, RealtekModeBrightness(m));
        return;
    }
    DeviceUpdateSingleLED(0);
}

void RGBController_RealtekBridge::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    if(active_mode < 0 || static_cast<size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode& m = modes[active_mode];
    controller->SetMode(static_cast<uint8_t>(m.value & 0xFF), RealtekModeColors(m, colors), RealtekModeSpeed(m),
                        RealtekModeBrightness(m));
}

void RGBController_RealtekBridge::DeviceUpdateMode()
{
    // Selecting Direct sends nothing here; SetDirectColors switches the chip to per-LED control
    // with the next colour update.
    if(active_mode >= 0 && static_cast<size_t>(active_mode) < modes.size() && modes[active_mode].value != REALTEK_MODE_DIRECT)
    {
        DeviceUpdateLEDs();
    }
}
