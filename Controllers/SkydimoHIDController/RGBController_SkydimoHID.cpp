/*
 * Shows the device as one 7 x 7 matrix zone with a single direct mode. Whatever part of it
 * changes, the whole colour list goes to the controller, which cuts it into packets.
 */
#include "RGBController_SkydimoHID.h"

#include "RGBControllerHelpers.h"

namespace
{
// The 49 LEDs of this square have to match the frame size in the controller, which ignores colours
// beyond it.
constexpr uint32_t SIDE = 7;

// Columns run alternately bottom-up and top-down, bottom-up first.
const uint32_t MATRIX[SIDE * SIDE] = {
    6, 7,  20, 21, 34, 35, 48,
    5, 8,  19, 22, 33, 36, 47,
    4, 9,  18, 23, 32, 37, 46,
    3, 10, 17, 24, 31, 38, 45,
    2, 11, 16, 25, 30, 39, 44,
    1, 12, 15, 26, 29, 40, 43,
    0, 13, 14, 27, 28, 41, 42,
};
}

RGBController_SkydimoHID::RGBController_SkydimoHID(SkydimoHIDController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "Skydimo";
    type        = DEVICE_TYPE_HEADSET_STAND;
    description = "Skydimo HID Device";
    serial      = controller->GetSerial();
    location    = controller->GetLocation();

    modes.push_back(MakeDirectMode(0));
    SetupFixedZones(*this, {{"Matrix", ZONE_TYPE_MATRIX, NumberedLEDs("LED ", SIDE * SIDE)}});
    // The zone has to exist first. LED 0 is the bottom left cell, 6 the top left, and 7 sits
    // beside 6.
    zones[0].matrix_map.Set(SIDE, SIDE, MATRIX);
}

RGBController_SkydimoHID::~RGBController_SkydimoHID()
{
    // Updates dereference the controller, so it goes only after Shutdown.
    Shutdown();
    controller.reset();
}

void RGBController_SkydimoHID::DeviceUpdateLEDs()
{
    controller->SetLEDs(colors);
}

void RGBController_SkydimoHID::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_SkydimoHID::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}
