#include "RGBController_CMMP750Controller.h"

#include "Controllers/CoolerMasterController/CMModeTable.h"
#include "RGBControllerHelpers.h"

RGBController_CMMP750Controller::RGBController_CMMP750Controller(CMMP750Controller* controller_ptr)
    : CMAdapter(controller_ptr)
{
    SetIdentity(controller->GetDeviceName(), "Cooler Master", DEVICE_TYPE_MOUSEMAT, controller->GetDeviceName());

    const uint32_t s = controller->GetSpeed();
    const CMModes::Row rows[] = {
        {"Static", 0x01, 0x20, 0, 8, s, 0, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Blink", 0x02, 0x21, 0, 8, s, 0, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Breathing", 0x03, 0x21, 0, 8, s, 0, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Color Cycle", 0x04, 0x01, 0, 8, s, 0, 0, 0, 0, MODE_COLORS_NONE},
        {"Breath Cycle", 0x05, 0x01, 0, 8, s, 0, 0, 0, 0, MODE_COLORS_NONE},
        {"Turn Off", 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE},
    };
    CMModes::Append(modes, rows);
    SetupFixedZones(*this, {{"Mousepad", ZONE_TYPE_SINGLE, {{"Mousepad LED", 0}}}});

    active_mode = ModeIndexOfValue(modes, controller->GetMode(), 0);
    std::fill(colors.begin(), colors.end(),
              ToRGBColor(controller->GetRed(), controller->GetGreen(), controller->GetBlue()));
}

RGBController_CMMP750Controller::~RGBController_CMMP750Controller()
{
    Shutdown();
}

void RGBController_CMMP750Controller::DeviceUpdateLEDs()
{
    DeviceUpdateZoneLEDs(0);
}

void RGBController_CMMP750Controller::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= colors.size())
    {
        return;
    }
    const rgb_color c = colors[zone_idx];
    controller->SetColor(static_cast<uint8_t>(RGBGetRValue(c)), static_cast<uint8_t>(RGBGetGValue(c)),
                         static_cast<uint8_t>(RGBGetBValue(c)));
}

void RGBController_CMMP750Controller::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_CMMP750Controller::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(active)
    {
        controller->SetMode(static_cast<uint8_t>(active->value & 0xFF), static_cast<uint8_t>(active->speed & 0xFF));
    }
}
