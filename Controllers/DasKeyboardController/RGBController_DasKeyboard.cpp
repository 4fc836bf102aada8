#include "RGBController_DasKeyboard.h"

#include "DasKeyboardTables.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr rgb_color NEVER_SENT = 0xFFFFFFFF;

const ModeSpec MODES[] = {
    {"Direct", 0x01, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Flashing", 0x1F, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Breathing", 0x08, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Spectrum Cycle", 0x14, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
};
}

RGBController_DasKeyboard::RGBController_DasKeyboard(DasKeyboardController* controller_ptr)
    : controller(controller_ptr), sent_colors(DAS_KEYBOARD_LED_COUNT, NEVER_SENT)
{
    name        = controller->GetDeviceName();
    vendor      = "Metadot";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Das Keyboard Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetVersionString();

    AppendModes(modes, MODES, {});
    const uint32_t* cells = controller->GetLayoutString() == "US" ? DAS_KEYBOARD_US_MATRIX : DAS_KEYBOARD_EU_MATRIX;
    SetupKeyboardMatrixZone(*this,
                            KeyLEDs(std::span<const char* const>(DAS_KEYBOARD_KEY_NAMES),
                                    [](const char* n) { return n; }, false),
                            DAS_KEYBOARD_ROWS, DAS_KEYBOARD_COLUMNS,
                            std::span<const uint32_t>(cells, DAS_KEYBOARD_ROWS * DAS_KEYBOARD_COLUMNS));
}

RGBController_DasKeyboard::~RGBController_DasKeyboard()
{
    Shutdown();
}

void RGBController_DasKeyboard::DeviceUpdateLEDs()
{
    DeviceUpdateZoneLEDs(0);
}

// Every key, whatever the zone: unchanged keys are skipped and one apply
// ends the batch.
void RGBController_DasKeyboard::DeviceUpdateZoneLEDs(uint32_t)
{
    apply_after_led = false;
    for(uint32_t i = 0; i < DAS_KEYBOARD_LED_COUNT; i++)
    {
        DeviceUpdateSingleLED(i);
    }
    apply_after_led = true;
    controller->SendApply();
}

void RGBController_DasKeyboard::DeviceUpdateSingleLED(uint32_t led_idx)
{
    const mode* active = ActiveModeOf(*this);
    if(!active || led_idx >= colors.size() || led_idx >= sent_colors.size())
    {
        return;
    }
    const rgb_color color = colors[led_idx];
    if(color == sent_colors[led_idx])
    {
        return;
    }
    controller->SendLED(static_cast<uint8_t>(led_idx), static_cast<uint8_t>(active->value),
                        static_cast<uint8_t>(RGBGetRValue(color)), static_cast<uint8_t>(RGBGetGValue(color)),
                        static_cast<uint8_t>(RGBGetBValue(color)));
    sent_colors[led_idx] = color;
    if(apply_after_led)
    {
        controller->SendApply();
    }
}
