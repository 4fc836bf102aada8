#include "RGBController_LenovoK500.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <span>

namespace
{
constexpr int32_t MODE_STATIC = 1;
constexpr int     STATIC_MODE_INDEX = 0;

constexpr uint32_t EFFECT_FLAGS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t COLOR_FLAGS  = EFFECT_FLAGS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

// The value is the mode code on the wire, not the list index.
const ModeSpec MODES[] = {
    {"Static", MODE_STATIC, COLOR_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    {"Spiral", 2, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Laser", 3, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Drifting", 4, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Fading Trace", 5, COLOR_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", 7, COLOR_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    // Its colour list is never sent: the keys' own colours are.
    {"Custom", LenovoK500Controller::MODE_CUSTOM, EFFECT_FLAGS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED, 0,
     0, LENOVO_K500_KEY_COUNT, 0, true},
    {"Breathing (Rainbow)", 8, EFFECT_FLAGS, MODE_COLORS_NONE},
    {"Starlight", 9, COLOR_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    {"Starlight (Dual Colors)", 10, COLOR_FLAGS, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2},
    {"Surfing", 11, EFFECT_FLAGS, MODE_COLORS_NONE},
};

const ModeRanges RANGES = {{0, 3, 3, true}, {0, 2, 2, true}};

// The colour the keyboard shows on every lit key: that of the first lit key
// that changed since the last pattern sent, else that of the first lit key.
rgb_color CustomColor(std::span<const rgb_color> keys, const std::vector<rgb_color>& sent)
{
    for(std::size_t i = 0; i < keys.size(); i++)
    {
        if(keys[i] != 0 && (i >= sent.size() || sent[i] != keys[i]))
        {
            return keys[i];
        }
    }
    auto lit = std::find_if(keys.begin(), keys.end(), [](rgb_color c) { return c != 0; });
    return lit == keys.end() ? 0 : *lit;
}
}

RGBController_LenovoK500::RGBController_LenovoK500(LenovoK500Controller* controller_ptr) : controller(controller_ptr)
{
    name        = "Lenovo Legion K500";
    vendor      = "Lenovo";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Lenovo Legion K500 Device";
    location    = controller->GetDeviceLocation();

    AppendModes(modes, MODES, RANGES);
    SetupZones();
}

RGBController_LenovoK500::~RGBController_LenovoK500()
{
    Shutdown();
    controller.reset();
}

void RGBController_LenovoK500::SetupZones()
{
    std::vector<led> keys;
    for(std::size_t i = 0; i < LENOVO_K500_KEY_COUNT; i++)
    {
        keys.push_back({LenovoK500KeyNames[i], static_cast<uint32_t>(i)});
    }
    SetupKeyboardMatrixZone(*this, std::move(keys), LENOVO_K500_MATRIX_ROWS, LENOVO_K500_MATRIX_COLS,
                            LenovoK500MatrixMap);
}

void RGBController_LenovoK500::UpdateZoneLEDs(uint32_t)
{
    std::shared_lock<std::shared_mutex> data_lock(access_mutex);
    std::lock_guard<std::mutex>         device_lock(device_mutex);
    DeviceUpdateLEDs();
}

void RGBController_LenovoK500::UpdateSingleLED(uint32_t)
{
    UpdateZoneLEDs(0);
}

void RGBController_LenovoK500::ResizeZone(int, int)
{
}

void RGBController_LenovoK500::MergeCustomColors()
{
    const std::size_t     keys  = std::min(LENOVO_K500_KEY_COUNT, colors.size());
    std::span<rgb_color>  shown(colors.data(), keys);
    const rgb_color       color = CustomColor(shown, custom_colors_sent);
    for(rgb_color& c : shown)
    {
        if(c != 0)
        {
            c = color;
        }
    }
    custom_colors_sent = colors;
}

void RGBController_LenovoK500::DeviceUpdateLEDs()
{
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode& m = modes[active_mode];
    if(m.value == LenovoK500Controller::MODE_CUSTOM)
    {
        MergeCustomColors();
        controller->SetMode(LenovoK500Controller::MODE_CUSTOM, colors, static_cast<int>(m.brightness),
                            static_cast<int>(m.speed));
    }
    else if(active_mode == STATIC_MODE_INDEX)
    {
        // Static follows the Escape key's colour, not the mode's own.
        std::vector<rgb_color> first;
        if(!colors.empty())
        {
            first.push_back(colors[0]);
        }
        controller->SetMode(MODE_STATIC, first, static_cast<int>(m.brightness), static_cast<int>(m.speed));
    }
}

void RGBController_LenovoK500::DeviceUpdateMode()
{
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode&   m    = modes[active_mode];
    const uint8_t code = static_cast<uint8_t>(m.value & 0xFF);
    controller->SetMode(code, code == LenovoK500Controller::MODE_CUSTOM ? colors : m.colors,
                        static_cast<int>(m.brightness), static_cast<int>(m.speed));
}
