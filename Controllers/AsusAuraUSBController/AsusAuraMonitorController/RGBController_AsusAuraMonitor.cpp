#include "RGBController_AsusAuraMonitor.h"

#include "RGBControllerHelpers.h"

RGBController_AuraMonitor::RGBController_AuraMonitor(AuraMonitorController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "ASUS";
    type        = DEVICE_TYPE_MONITOR;
    description = "ASUS Aura Monitor Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    modes.push_back(MakeDirectMode(0x00));

    SetupFixedZones(*this,
                    {{"Backlight", ZONE_TYPE_LINEAR, NumberedLEDs("Backlight LED ", AuraMonitorController::LED_COUNT)}});
}

RGBController_AuraMonitor::~RGBController_AuraMonitor()
{
    Shutdown();
    controller.reset();
}

void RGBController_AuraMonitor::SendLED(uint32_t led_idx)
{
    rgb_color c = colors[led_idx];
    controller->SendLEDColor(static_cast<uint8_t>(led_idx), static_cast<uint8_t>(RGBGetRValue(c)),
                             static_cast<uint8_t>(RGBGetGValue(c)), static_cast<uint8_t>(RGBGetBValue(c)));
}

void RGBController_AuraMonitor::DeviceUpdateLEDs()
{
    controller->ClearModelRegisters();
    for(uint32_t i = 0; i < colors.size() && i < AuraMonitorController::LED_COUNT; i++)
    {
        SendLED(i);
    }
    controller->ApplyChanges();
}

void RGBController_AuraMonitor::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

// An LED the monitor does not have sends nothing.
void RGBController_AuraMonitor::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx >= colors.size() || led_idx >= AuraMonitorController::LED_COUNT)
    {
        return;
    }
    controller->ClearModelRegisters();
    SendLED(led_idx);
    controller->ApplyChanges();
}
