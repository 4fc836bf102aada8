#include "RGBController_HyperXAlloyOriginsCore.h"

#include "HyperXAlloyOriginsCoreTables.h"
#include "Controllers/HyperXKeyboardController/HyperXDirectMode.h"
#include "RGBControllerHelpers.h"

#include <chrono>

namespace
{
constexpr auto    SEND_INTERVAL  = std::chrono::milliseconds(10);
}

RGBController_HyperXAlloyOriginsCore::RGBController_HyperXAlloyOriginsCore(
    HyperXAlloyOriginsCoreController* controller_ptr)
    : controller(controller_ptr),
      // No threshold: the buffer goes out every tick.
      keepalive(*this, SEND_INTERVAL, Clock::duration::zero(), 0, [this] { controller->SendColors(); })
{
    name        = controller->GetName();
    vendor      = "HyperX";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "HyperX Alloy Origins Core Keyboard Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();
    version     = controller->GetFirmwareVersion();
    variant     = controller->GetVariant();

    modes.push_back(HyperXBrightDirectMode());

    SetupZones();
    keepalive.Start();
}

RGBController_HyperXAlloyOriginsCore::~RGBController_HyperXAlloyOriginsCore()
{
    keepalive.Stop();
    Shutdown();
    controller.reset();
}

void RGBController_HyperXAlloyOriginsCore::SetupZones()
{
    layout_values values = HyperXAlloyOriginsCoreLayoutValues;
    int           layout = KEYBOARD_LAYOUT_ANSI_QWERTY;
    if(variant == HyperXAlloyOriginsCoreController::VARIANT_ABNT2)
    {
        layout                  = KEYBOARD_LAYOUT_ABNT2;
        values.regional_overlay = HyperXAlloyOriginsCoreABNT2Overlay;
    }
    KeyboardLayoutManager layout_manager(layout, KEYBOARD_SIZE_TKL, values);

    zone keyboard;
    keyboard.name       = HyperXAlloyOriginsCoreZoneName;
    keyboard.type       = ZONE_TYPE_MATRIX;
    keyboard.leds_count = layout_manager.GetKeyCount();
    keyboard.leds_min   = keyboard.leds_count;
    keyboard.leds_max   = keyboard.leds_count;
    keyboard.matrix_map = layout_manager.GetKeyMap(KEYBOARD_MAP_FILL_INDEX);
    zones.push_back(keyboard);

    for(uint32_t i = 0; i < keyboard.leds_count; i++)
    {
        led key;
        std::string alt = layout_manager.GetKeyAltNameAt(i);
        key.name  = alt.empty() ? layout_manager.GetKeyNameAt(i) : alt;
        key.value = layout_manager.GetKeyValueAt(i);
        leds.push_back(key);
    }
    SetupColors();
}

void RGBController_HyperXAlloyOriginsCore::DeviceUpdateLEDs()
{
    controller->SetLEDsDirect(leds, colors);
}

void RGBController_HyperXAlloyOriginsCore::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m)
    {
        controller->SetBrightness(m->brightness);
    }
}
