#include "RGBController_DarkProjectKeyboard.h"

#include "DarkProjectTables.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr int32_t DIRECT_VALUE = 1;
}

RGBController_DarkProjectKeyboard::RGBController_DarkProjectKeyboard(DarkProjectKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Dark Project";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Dark Project Keyboard Device";
    serial      = controller->GetSerialString();
    location    = controller->GetDeviceLocation();

    modes.push_back(MakeDirectMode(DIRECT_VALUE));
    SetupKeyboardMatrixZone(*this,
                            KeyLEDs(std::span<const DarkProjectKey>(DARK_PROJECT_KD3B_KEYS),
                                    [](const DarkProjectKey& k) { return k.name; }, true),
                            DARK_PROJECT_KD3B_ROWS, DARK_PROJECT_KD3B_COLUMNS, DARK_PROJECT_KD3B_MATRIX);
}

RGBController_DarkProjectKeyboard::~RGBController_DarkProjectKeyboard()
{
    Shutdown();
}

void RGBController_DarkProjectKeyboard::DeviceUpdateLEDs()
{
    controller->SetLEDs(colors);
}

void RGBController_DarkProjectKeyboard::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    // An empty list would still send two black planes.
    if(zone_idx < zones.size())
    {
        controller->SetLEDs(ZoneColors(*this, zone_idx));
    }
}

void RGBController_DarkProjectKeyboard::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}
