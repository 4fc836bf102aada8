#include "RGBController_SinowealthKeyboard10c.h"

#include "Controllers/Common/KeyboardMatrixZone.h"
#include "Controllers/SinowealthController/SinowealthTables.h"
#include "KeyboardLayoutManager/KeyboardLayoutManager.h"

#include <algorithm>
#include <chrono>

namespace
{
constexpr int  DIRECT_MODE_INDEX = 1;
// The keyboard drops back to its own effect when colours stop for a while.
constexpr auto KEEPALIVE_TICK  = std::chrono::milliseconds(500);
constexpr auto KEEPALIVE_STALE = std::chrono::seconds(1);
}

RGBController_SinowealthKeyboard10c::RGBController_SinowealthKeyboard10c(
    SinowealthKeyboard10cController* controller_ptr, uint8_t model, std::function<void()> release)
    : controller(controller_ptr), model(model), release(std::move(release)),
      keepalive(*this, KEEPALIVE_TICK, KEEPALIVE_STALE, DIRECT_MODE_INDEX)
{
    name        = controller->GetName();
    vendor      = "Sinowealth";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Sinowealth Keyboard Device";
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();

    mode off;
    off.name  = "Off";
    off.value = 0;
    modes.push_back(off);

    mode direct;
    direct.name       = "Direct";
    direct.value      = 1;
    direct.flags      = MODE_FLAG_HAS_PER_LED_COLOR;
    direct.color_mode = MODE_COLORS_PER_LED;
    modes.push_back(direct);
    active_mode = DIRECT_MODE_INDEX;

    SetupZones();
    keepalive.Start();
}

RGBController_SinowealthKeyboard10c::~RGBController_SinowealthKeyboard10c()
{
    keepalive.Stop();
    Shutdown();
    controller.reset();
    if(release)
    {
        release();
    }
}

// The model's keys sit at their positions in the keyboard's colour area (the
// LED index is the position); positions no key takes stay unnamed LEDs.
void RGBController_SinowealthKeyboard10c::SetupZones()
{
    auto found = SinowealthKeyboard10cModels.find(model);
    if(found == SinowealthKeyboard10cModels.end())
    {
        // The detection builds no adapter for such a byte; stay without keys rather than throw.
        SetupColors();
        return;
    }
    const SinowealthKeyboardLayout& layout = found->second.layout;

    KeyboardLayoutManager keyboard(KEYBOARD_LAYOUT_ANSI_QWERTY, layout.size, layout_values{layout.key_values, {}});
    keyboard.ChangeKeys(layout.edits);
    matrix_map map = keyboard.GetKeyMap(KEYBOARD_MAP_FILL_VALUE);

    uint32_t led_count = 0;
    for(uint32_t cell : map.map)
    {
        if(cell != NO_KEY)
        {
            led_count = std::max(led_count, cell + 1);
        }
    }

    // Each key names the LED at its own position. The key list is not always
    // in cell order (a key swapped in at the start of a row comes first), so
    // keys are not matched to cells by counting.
    std::vector<led> key_leds(led_count);
    for(uint32_t k = 0; k < keyboard.GetKeyCount(); k++)
    {
        uint32_t position = keyboard.GetKeyValueAt(k);
        if(position < led_count)
        {
            key_leds[position].name  = keyboard.GetKeyNameAt(k);
            key_leds[position].value = position;
        }
    }
    SetupKeyboardMatrixZone(*this, std::move(key_leds), map.height, map.width, map.map);
}

void RGBController_SinowealthKeyboard10c::DeviceUpdateLEDs()
{
    keepalive.NoteUpload();
    controller->SetLEDsDirect(colors);
}
