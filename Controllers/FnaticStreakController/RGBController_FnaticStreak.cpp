#include "RGBController_FnaticStreak.h"

#include "FnaticStreakTables.h"
#include "RGBControllerHelpers.h"

#include <vector>

namespace
{
constexpr long long KEEPALIVE_IDLE_MS     = 500;
constexpr long long KEEPALIVE_INTERVAL_MS = 100;
constexpr int       DIRECT_MODE           = 0;

enum ModeValue : int32_t
{
    VALUE_DIRECT           = 0xFFFF,
    VALUE_PULSE            = 6,
    VALUE_WAVE             = 7,
    VALUE_REACTIVE         = 9,
    VALUE_REACTIVE_RIPPLE  = 10,
    VALUE_RAIN             = 11,
    VALUE_RAINBOW_GRADIENT = 12,
    VALUE_SPECTRUM_CYCLE   = 13,
};

constexpr uint32_t EFFECT_FLAGS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR
                                | MODE_FLAG_HAS_RANDOM_COLOR;
constexpr uint32_t DIRECTIONAL  = EFFECT_FLAGS | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD;

const ModeSpec MODES[] = {
    {"Direct", VALUE_DIRECT, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Pulse", VALUE_PULSE, EFFECT_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    {"Wave", VALUE_WAVE, DIRECTIONAL, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT},
    {"Reactive", VALUE_REACTIVE, EFFECT_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    {"Reactive Ripple", VALUE_REACTIVE_RIPPLE, EFFECT_FLAGS, MODE_COLORS_MODE_SPECIFIC},
    {"Rain", VALUE_RAIN, DIRECTIONAL, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_DOWN},
    {"Spectrum Cycle", VALUE_SPECTRUM_CYCLE, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_RANDOM_COLOR,
     MODE_COLORS_RANDOM},
    {"Rainbow Gradient", VALUE_RAINBOW_GRADIENT, MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE},
};
constexpr ModeRanges RANGES = {{0, 100, 50}, {0, 100, 100}};

uint8_t DirectionByte(uint32_t direction)
{
    switch(direction)
    {
    case MODE_DIRECTION_LEFT:
        return 2;
    case MODE_DIRECTION_UP:
        return 4;
    case MODE_DIRECTION_DOWN:
        return 3;
    default:
        return 1;
    }
}

long long NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::Now().time_since_epoch()).count();
}
}

RGBController_FnaticStreak::RGBController_FnaticStreak(FnaticStreakController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetName();
    vendor      = "Fnatic";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Fnatic Streak Keyboard";
    location    = controller->GetLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetVersion();

    AppendModes(modes, MODES, RANGES);
    SetupZones();

    last_update_ns    = NowNs();
    keepalive_running = true;
    keepalive_thread  = std::thread(&RGBController_FnaticStreak::KeepaliveThreadFunction, this);
}

RGBController_FnaticStreak::~RGBController_FnaticStreak()
{
    // The keep-alive reads the active mode under the device's data lock, which Shutdown keeps: stop it first.
    {
        std::lock_guard<std::mutex> lock(keepalive_mutex);
        keepalive_running = false;
    }
    keepalive_cv.notify_all();
    if(keepalive_thread.joinable())
    {
        keepalive_thread.join();
    }
    Shutdown();
    controller.reset();
}

void RGBController_FnaticStreak::SetupZones()
{
    const bool     mini    = controller->GetKind() == FNATIC_MINI_STREAK;
    const uint32_t count   = static_cast<uint32_t>(controller->KeyCount());
    const uint32_t columns = mini ? FNATIC_MINI_STREAK_COLUMNS : FNATIC_STREAK_COLUMNS;

    std::vector<led> keys;
    for(uint32_t i = 0; i < count; i++)
    {
        keys.push_back({FNATIC_STREAK_KEY_NAMES[i], i});
    }
    std::vector<uint32_t> cells;
    for(uint32_t r = 0; r < FNATIC_MATRIX_ROWS; r++)
    {
        for(uint32_t c = 0; c < columns; c++)
        {
            cells.push_back(FNATIC_STREAK_MATRIX[r * FNATIC_STREAK_COLUMNS + c]);
        }
    }
    if(mini)
    {
        // The miniStreak has no number pad or media keys; its signature plate is slot 103.
        for(uint32_t slot : {91u, 92u, 97u, 100u, 101u, 102u, 104u, 105u})
        {
            keys[slot].name = "";
        }
        keys[103].name = "Key: Signature Plate";
        cells[10]      = 103;
    }
    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_MATRIX, keys}});
    zones[0].matrix_map.Set(FNATIC_MATRIX_ROWS, columns, cells.data());
}

void RGBController_FnaticStreak::KeepaliveThreadFunction()
{
    std::unique_lock<std::mutex> lock(keepalive_mutex);
    while(keepalive_running)
    {
        const long long idle_ms = (NowNs() - last_update_ns) / 1000000;
        if(idle_ms > KEEPALIVE_IDLE_MS && GetActiveMode() == DIRECT_MODE)
        {
            controller->SendKeepalive();
        }
        Clock::WaitFor(keepalive_cv, lock, std::chrono::milliseconds(KEEPALIVE_INTERVAL_MS),
                       [this] { return !keepalive_running; });
    }
}

void RGBController_FnaticStreak::DeviceUpdateLEDs()
{
    last_update_ns  = NowNs();
    const mode* m   = ActiveModeOf(*this);
    controller->SetLEDColors(leds, colors, m ? m->brightness : 100);
    controller->SendLEDs();
}

void RGBController_FnaticStreak::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_FnaticStreak::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_FnaticStreak::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    const uint32_t brightness = m->brightness;
    uint8_t        r = 0, g = 0, b = 0, random = 1;
    if(!m->colors.empty())
    {
        r      = static_cast<uint8_t>(RGBGetRValue(m->colors[0]) * brightness / 100);
        g      = static_cast<uint8_t>(RGBGetGValue(m->colors[0]) * brightness / 100);
        b      = static_cast<uint8_t>(RGBGetBValue(m->colors[0]) * brightness / 100);
        random = 0;
    }
    if(m->color_mode == MODE_COLORS_RANDOM)
    {
        random = 1;
    }
    const uint8_t direction = DirectionByte(m->direction);
    const uint8_t speed     = static_cast<uint8_t>(m->speed);
    const uint8_t h         = static_cast<uint8_t>(brightness * 255 / 100);
    const std::vector<rgb_color> stops = {ToRGBColor(h, 0, 0), ToRGBColor(h, h, 0), ToRGBColor(0, h, 0),
                                          ToRGBColor(0, h, h), ToRGBColor(0, 0, h), ToRGBColor(h, 0, h)};
    const std::vector<uint8_t>   positions = {0, 20, 40, 60, 80, 100};

    switch(m->value)
    {
    case VALUE_PULSE:
        controller->SetPulse(random, r, g, b, speed);
        break;
    case VALUE_WAVE:
        controller->SetWave(random, r, g, b, speed, direction);
        break;
    case VALUE_REACTIVE:
        controller->SetReactive(random, r, g, b, speed);
        break;
    case VALUE_REACTIVE_RIPPLE:
        controller->SetReactiveRipple(random, r, g, b, speed);
        break;
    case VALUE_RAIN:
        controller->SetRain(random, r, g, b, speed, direction);
        break;
    case VALUE_RAINBOW_GRADIENT:
        controller->SetRainbowGradient(stops, positions);
        break;
    case VALUE_SPECTRUM_CYCLE:
        controller->SetSpectrumCycle(stops, positions, speed);
        break;
    default:
        break;
    }
}
