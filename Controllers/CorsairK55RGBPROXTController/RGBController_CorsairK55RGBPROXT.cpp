#include "RGBController_CorsairK55RGBPROXT.h"

#include "Clock.h"
#include "CorsairK55RGBPROXTTables.h"
#include "RGBControllerHelpers.h"

#include <shared_mutex>

namespace
{
constexpr int32_t DIRECT_MODE_VALUE = 0xFFFF;
constexpr int     DIRECT_MODE_INDEX = 0;
constexpr int     WATERCOLOR_INDEX  = 8;

constexpr uint32_t EFFECT_FLAGS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR;
constexpr uint32_t WAVE_FLAGS   = EFFECT_FLAGS | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD;

// No mode takes a colour count from the user; the colour modes hold the
// colours the effect record carries.
constexpr ModeSpec K55Mode(const char* name, int32_t value, uint32_t flags, uint32_t color_mode,
                           uint32_t direction = MODE_DIRECTION_LEFT, uint32_t color_slots = 0)
{
    return {name, value, flags, color_mode, direction, 0, color_slots, 0, color_slots > 0};
}

constexpr ModeSpec MODES[] = {
    K55Mode("Direct", DIRECT_MODE_VALUE, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED),
    K55Mode("Static", 0x207E, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 1),
    K55Mode("ColorPulse", 0xAD4F, EFFECT_FLAGS, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 2),
    K55Mode("ColorShift", 0xA5FA, EFFECT_FLAGS, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 2),
    K55Mode("ColorWave", 0x7BFF, WAVE_FLAGS, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 2),
    K55Mode("RainbowWave", 0xB94C, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD,
            MODE_COLORS_NONE, MODE_DIRECTION_RIGHT),
    K55Mode("Rain", 0xA07E, EFFECT_FLAGS, MODE_COLORS_RANDOM, MODE_DIRECTION_DOWN, 2),
    K55Mode("Spiral", 0xAB87, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_NONE,
            MODE_DIRECTION_RIGHT),
    K55Mode("WaterColor", 0x0022, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 1),
    K55Mode("TypeKey", 0xB1F9, EFFECT_FLAGS, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 2),
    K55Mode("TypeRipple", 0x09A2, EFFECT_FLAGS, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 2),
    K55Mode("Visor", 0x90C0, EFFECT_FLAGS, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT, 2),
};

constexpr ModeRanges RANGES = {.speed = {3, 5, 4}};

// WaterColor carries its own colour, white as built.
constexpr rgb_color WATERCOLOR_COLOR = 0xFFFFFF;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::Now().time_since_epoch()).count();
}
}

RGBController_CorsairK55RGBPROXT::RGBController_CorsairK55RGBPROXT(CorsairK55RGBPROXTController* controller_ptr)
    : controller(controller_ptr), keepalive_thread(keepalive_mutex, [this] {
          if(DirectIsStale())
          {
              RequestLEDsUpdate();
          }
          return std::chrono::duration_cast<Clock::duration>(KEEPALIVE_INTERVAL);
      })
{
    name        = controller->GetName();
    vendor      = "Corsair";
    description = "Corsair K55 RGB PRO XT Keyboard Device";
    type        = DEVICE_TYPE_KEYBOARD;
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    modes[WATERCOLOR_INDEX].colors[0] = WATERCOLOR_COLOR;

    SetupZones();
    keepalive_thread.Start();
}

RGBController_CorsairK55RGBPROXT::~RGBController_CorsairK55RGBPROXT()
{
    Shutdown();
    keepalive_thread.Stop();
    controller.reset();
}

void RGBController_CorsairK55RGBPROXT::SetupZones()
{
    std::vector<led> keys;
    for(const K55ProXTKey& key : K55ProXTKeys())
    {
        keys.push_back({key.name, 0});
    }
    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_MATRIX, std::move(keys)}});
    zones[0].matrix_map = K55ProXTKeyMap();
}

void RGBController_CorsairK55RGBPROXT::DeviceUpdateLEDs()
{
    last_update_time = NowNs();
    controller->SetLEDs(colors);
}

// These do not count as a refresh: the keep-alive still sends the frame in time.
void RGBController_CorsairK55RGBPROXT::DeviceUpdateZoneLEDs(uint32_t)
{
    controller->SetLEDs(colors);
}

void RGBController_CorsairK55RGBPROXT::DeviceUpdateSingleLED(uint32_t)
{
    controller->SetLEDs(colors);
}

void RGBController_CorsairK55RGBPROXT::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == DIRECT_MODE_VALUE)
    {
        controller->SwitchMode(true);
        return;
    }
    controller->SetHardwareMode(m->value, m->color_mode, m->colors, m->speed, m->direction);
    controller->SwitchMode(false);
}

bool RGBController_CorsairK55RGBPROXT::DirectIsStale()
{
    // Skipped while the data is held exclusively (a change, or Shutdown).
    std::shared_lock<std::shared_mutex> lock(access_mutex, std::try_to_lock);
    if(!lock.owns_lock() || active_mode != DIRECT_MODE_INDEX)
    {
        return false;
    }
    const int64_t last = last_update_time.load();
    return last == 0 || NowNs() - last > std::chrono::nanoseconds(KEEPALIVE_STALE_AFTER).count();
}
