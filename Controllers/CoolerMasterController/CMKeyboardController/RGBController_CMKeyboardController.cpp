/*
 * Presents a keyboard controller as an RGB device. The constructor copies its identity, layout and
 * modes, then builds the zone and LED list from the model's key layout; later updates pass the
 * stored colours or the active mode back to the controller.
 */
#include "RGBController_CMKeyboardController.h"

#include "KeyboardLayoutManager.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"

// Takes ownership of the pointer, which must not be null as it is used at once.
RGBController_CMKeyboardController::RGBController_CMKeyboardController(CMKeyboardAbstractController* controller_ptr)
    : controller(controller_ptr)
{
    vendor      = controller->GetVendor();
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Cooler Master Keyboard Device";
    version     = controller->GetFirmwareString();
    serial      = controller->GetSerial();
    location    = controller->GetLocation();
    // Needed before SetupZones, which builds the key map for this layout.
    layout      = controller->GetKeyboardLayout();
    name        = controller->GetDeviceName();

    controller->GetModes(modes);
    SetupZones();
}

RGBController_CMKeyboardController::~RGBController_CMKeyboardController()
{
    // Shutdown comes before the release because the update methods below use the controller.
    Shutdown();
    controller.reset();
}

void RGBController_CMKeyboardController::SetupZones()
{
    const cm_keyboard_device* caps = controller->GetDeviceCapabilities();
    // A model missing from the device list has no layout: no zone.
    if(caps && caps->zone)
    {
        zone new_zone;
        new_zone.name        = caps->zone->name;
        new_zone.type        = caps->zone->type;
        // Stays 0 for a zone that is no matrix or has no keys; the zone is still added, but empty.
        new_zone.leds_count  = 0;
        new_zone.active_mode = -1;

        if(new_zone.type == ZONE_TYPE_MATRIX && caps->layout)
        {
            const cm_keyboard_layout& keys = *caps->layout;
            KeyboardLayoutManager     manager(layout, keys.size, keys.layout_values);
            if(keys.size != KEYBOARD_SIZE_EMPTY)
            {
                // The model's edits go in before the map, count and names are read, so these
                // include the changed keys.
                manager.ChangeKeys(keys);
                new_zone.matrix_map = manager.GetKeyMap(KEYBOARD_MAP_FILL_INDEX);
                new_zone.leds_count = manager.GetKeyCount();
                LOG_DEBUG("[%s] Created KB matrix with %d rows and %d columns containing %d keys",
                          controller->GetDeviceName().c_str(), manager.GetRowCount(), manager.GetColumnCount(),
                          static_cast<int>(new_zone.leds_count));
                for(uint32_t i = 0; i < new_zone.leds_count; i++)
                {
                    leds.push_back({manager.GetKeyNameAt(i), manager.GetKeyValueAt(i)});
                }
            }
        }

        LOG_DEBUG("[%s] Creating a %s zone: %s with %d LEDs", description.c_str(),
                  new_zone.type == ZONE_TYPE_MATRIX ? "matrix" : "linear", new_zone.name.c_str(),
                  static_cast<int>(new_zone.leds_count));
        // Equal limits give the zone a fixed size.
        new_zone.leds_min = new_zone.leds_count;
        new_zone.leds_max = new_zone.leds_count;
        zones.push_back(new_zone);
    }
    // Runs after the LED list is complete, and also when no zone was made.
    SetupColors();
}

void RGBController_CMKeyboardController::DeviceUpdateLEDs()
{
    controller->SetLeds(leds, colors);
}

void RGBController_CMKeyboardController::DeviceUpdateZoneLEDs(uint32_t)
{
    // There is at most one zone, so the whole keyboard is sent whatever the index.
    DeviceUpdateLEDs();
}

void RGBController_CMKeyboardController::DeviceUpdateSingleLED(uint32_t led_idx)
{
    // The keyboard takes one byte of index: a larger one would light another key.
    if(led_idx < colors.size() && led_idx <= UINT8_MAX)
    {
        // Has no effect on second-generation keyboards, whose SetSingleLED is empty.
        controller->SetSingleLED(static_cast<uint8_t>(led_idx), colors[led_idx]);
    }
}

void RGBController_CMKeyboardController::DeviceUpdateMode()
{
    // Without an active mode nothing is sent.
    if(const mode* m = ActiveModeOf(*this))
    {
        controller->SetMode(*m);
    }
}
