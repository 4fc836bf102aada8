/*
 * Presents a Keyrox keyboard as an RGBController by turning a table of mode rows into mode objects
 * and a key layout into one matrix zone. The constructor fills the modes and then the zone, which
 * also loads the controller's slot map. Updates pass the whole mode list and active index down,
 * and the controller decides from them whether there is anything to send.
 */
#include "RGBController_RedSquareKeyrox.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "RedSquareKeyroxLayout.h"

namespace
{
constexpr uint32_t SPEED_MAX             = 4;
constexpr uint32_t CUSTOM_BRIGHTNESS_MAX = 255;
constexpr uint32_t EFFECT_BRIGHTNESS_MAX = 127;
constexpr rgb_color WHITE                = 0xFFFFFF;

// These modes take one colour of their own or a random one, and start on the former.
constexpr uint32_t COLORED_EFFECT = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR;
constexpr uint32_t SPEED_UD       = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_UD;

struct KeyroxMode
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
};

const KeyroxMode MODES[] = {
    {"Custom", RedSquareKeyroxController::CUSTOM_MODE_VALUE, MODE_FLAG_HAS_PER_LED_COLOR},
    {"Wave", 0, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD},
    {"Const", 1, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR},
    {"Breathe", 2, COLORED_EFFECT},
    {"Heartrate", 3, COLORED_EFFECT},
    {"Point", 4, COLORED_EFFECT},
    {"Winnower", 5, SPEED_UD},
    {"Stars", 6, COLORED_EFFECT},
    {"Spectrum", 7, MODE_FLAG_HAS_SPEED},
    {"Plumflower", 8, COLORED_EFFECT},
    {"Shoot", 9, COLORED_EFFECT},
    {"Ambilight Rotate", 10, SPEED_UD},
    {"Ripple", 11, COLORED_EFFECT},
};

mode MakeKeyroxMode(const KeyroxMode& row)
{
    mode m;
    m.name  = row.name;
    m.value = row.value;
    // Brightness is added here for every row, so rows such as Wave and Custom needn't list it.
    m.flags = row.flags | MODE_FLAG_HAS_BRIGHTNESS;
    if(row.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
    {
        m.color_mode = MODE_COLORS_MODE_SPECIFIC;
        m.colors_min = 1;
        m.colors_max = 1;
        m.colors.assign(1, WHITE);
    }
    else if(row.flags & MODE_FLAG_HAS_PER_LED_COLOR)
    {
        m.color_mode = MODE_COLORS_PER_LED;
    }
    if(m.flags & MODE_FLAG_HAS_SPEED)
    {
        m.speed_min = 0;
        m.speed_max = SPEED_MAX;
        m.speed     = SPEED_MAX;
    }
    m.brightness_min = 0;
    // Custom brightness scales up to 255 and is sent with each key, while the effects stop at 127
    // and send it once.
    m.brightness_max = (m.flags & MODE_FLAG_HAS_PER_LED_COLOR) ? CUSTOM_BRIGHTNESS_MAX : EFFECT_BRIGHTNESS_MAX;
    m.brightness     = m.brightness_max;
    return m;
}
}

RGBController_RedSquareKeyrox::RGBController_RedSquareKeyrox(RedSquareKeyroxController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Red Square";
    description = "Red Square Keyrox Device";
    type        = DEVICE_TYPE_KEYBOARD;
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    for(const KeyroxMode& row : MODES)
    {
        modes.push_back(MakeKeyroxMode(row));
    }
    SetupZones();
}

RGBController_RedSquareKeyrox::~RGBController_RedSquareKeyrox()
{
    // Runs while the controller still exists, because the update overrides use the pointer without
    // a null check.
    Shutdown();
    controller.reset();
}

void RGBController_RedSquareKeyrox::SetupZones()
{
    // Both registered models are TKL boards.
    const keyrox_layout& layout = keyrox_tkl_layout;
    // Entry i of this map must describe the same key as colour i, or colours land on the wrong
    // keys.
    controller->SetLEDIndexMap(layout.sequence_positions);

    std::vector<led> keys;
    // Keys are appended in scan order, so LED numbers match the layout only because its indexes
    // grow along the same scan. Row 0 starts 0, NO_KEY, 1, which gives Escape as LED 0 and F1 as
    // LED 1.
    for(uint32_t cell : layout.matrix)
    {
        if(cell != NO_KEY && cell < layout.key_names.size())
        {
            led key;
            key.name = layout.key_names[cell];
            keys.push_back(key);
        }
    }
    SetupKeyboardMatrixZone(*this, std::move(keys), layout.height, layout.width, layout.matrix);
}

void RGBController_RedSquareKeyrox::DeviceUpdateLEDs()
{
    controller->SetLEDColors(modes, active_mode, colors);
}

void RGBController_RedSquareKeyrox::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_RedSquareKeyrox::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_RedSquareKeyrox::DeviceUpdateMode()
{
    // Selection goes first, then its parameters. For Custom only the selection is sent; its
    // colours and brightness travel with DeviceUpdateLEDs.
    controller->SelectMode(modes, active_mode);
    controller->SetModeParameters(modes, active_mode);
}
