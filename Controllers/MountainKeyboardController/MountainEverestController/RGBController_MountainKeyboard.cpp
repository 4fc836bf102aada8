#include "RGBController_MountainKeyboard.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/MountainKeyboardController/MountainDirectionCode.h"
#include "MountainKeyboardTables.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const ModeRanges MOUNTAIN_RANGES = {.speed = {0, 4, 3}, .brightness = {0, 100, 100}};

enum : int32_t
{
    VALUE_STATIC    = 0,
    VALUE_WAVE      = 1,
    VALUE_TORNADO   = 2,
    VALUE_BREATHING = 3,
    VALUE_REACTIVE  = 4,
    VALUE_MATRIX    = 5,
    VALUE_PER_KEY   = 6,
    VALUE_OFF       = 8,
};

const ModeSpec MOUNTAIN_MODES[] = {
    {"Direct", VALUE_PER_KEY, 0x020, MODE_COLORS_PER_LED},
    {"Custom", VALUE_PER_KEY, 0x130, MODE_COLORS_PER_LED},
    {"Off", VALUE_OFF, 0x100, MODE_COLORS_NONE},
    {"Static", VALUE_STATIC, 0x150, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1, 1},
    {"Rainbow Wave", VALUE_WAVE, 0x197, MODE_COLORS_RANDOM},
    {"ColorWave", VALUE_WAVE, 0x157, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1},
    {"Tornado", VALUE_TORNADO, 0x1D3, MODE_COLORS_MODE_SPECIFIC, 0, 1, 1, 1},
    {"Breathing", VALUE_BREATHING, 0x1D1, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1},
    {"Reactive", VALUE_REACTIVE, 0x151, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1},
    {"Matrix", VALUE_MATRIX, 0x151, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1},
};

// The mode's speed 0 to 4 per effect.
constexpr uint8_t WAVE_SPEED_CODES[]      = {10, 9, 8, 7, 6};
constexpr uint8_t BREATHING_SPEED_CODES[] = {5, 4, 3, 1, 0};
constexpr uint8_t MATRIX_SPEED_CODES[]    = {20, 15, 10, 5, 0};

enum : std::size_t
{
    ZONE_KEYBOARD,
    ZONE_NUMPAD,
    ZONE_KEYBOARD_EDGE,
    ZONE_NUMPAD_EDGE,
    ZONE_WHEEL,
};

uint8_t SpeedCode(const uint8_t (&codes)[5], uint32_t speed)
{
    return codes[std::min<uint32_t>(speed, 4)];
}

MountainEffectBlock EffectBlock(const mode& m, uint8_t speed_code, uint8_t count)
{
    MountainEffectBlock block{};
    block[0] = count;
    block[1] = static_cast<uint8_t>(m.brightness & 0xFF);
    block[2] = speed_code;
    block[3] = MountainDirectionCode(m.direction, m.value == VALUE_TORNADO);
    PutRGB(&block[4], ModeColorOrBlack(m, 0));
    PutRGB(&block[7], ModeColorOrBlack(m, 1));
    return block;
}

// Breathing and Wave: the number of mode colours (two at most), or 0 for random colours.
uint8_t ColorCount(const mode& m)
{
    if(m.color_mode != MODE_COLORS_MODE_SPECIFIC)
    {
        return 0;
    }
    return static_cast<uint8_t>(std::min<std::size_t>(m.colors.size(), 2));
}

void PutSlot(std::vector<uint8_t>& buffer, uint8_t slot, rgb_color c)
{
    const std::size_t at = std::size_t{slot} * 3;
    if(at + 3 <= buffer.size())
    {
        PutRGB(&buffer[at], c);
    }
}

zone MatrixZone(const char* name, std::size_t count, uint32_t width, const uint32_t* cells)
{
    zone z;
    z.name       = name;
    z.type       = ZONE_TYPE_MATRIX;
    z.leds_count = static_cast<uint32_t>(count);
    z.leds_min   = z.leds_count;
    z.leds_max   = z.leds_count;
    z.matrix_map.Set(6, width, cells);
    return z;
}
}

RGBController_MountainKeyboard::RGBController_MountainKeyboard(MountainKeyboardController* controller_ptr)
    : controller(controller_ptr)
{
    if(std::optional<MountainKeyboardController::StateReply> state = controller->ReadState())
    {
        wheel_color = {(*state)[7], (*state)[8], (*state)[9]};
    }

    name        = controller->GetDeviceName();
    vendor      = "Mountain";
    description = "Mountain Everest Keyboard";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();
    type        = DEVICE_TYPE_KEYBOARD;

    AppendModes(modes, MOUNTAIN_MODES, MOUNTAIN_RANGES);
    active_mode = 0;

    SetupZones();
}

RGBController_MountainKeyboard::~RGBController_MountainKeyboard()
{
    Shutdown();
    controller.reset();
}

void RGBController_MountainKeyboard::SetupZones()
{
    zones.clear();
    leds.clear();
    zones.push_back(MatrixZone("Keyboard", MOUNTAIN_KEYBOARD_KEY_COUNT, 19, MOUNTAIN_KEYBOARD_MATRIX));
    zones.push_back(MatrixZone("Numpad", MOUNTAIN_NUMPAD_KEY_COUNT, 4, MOUNTAIN_NUMPAD_MATRIX));
    zones.push_back(MatrixZone("Keyboard Edge", MOUNTAIN_KEYBOARD_EDGE_COUNT, 14, MOUNTAIN_KEYBOARD_EDGE_MATRIX));
    zones.push_back(MatrixZone("Numpad Edge", MOUNTAIN_NUMPAD_EDGE_COUNT, 5, MOUNTAIN_NUMPAD_EDGE_MATRIX));
    zone wheel;
    wheel.name       = "Wheel Selector";
    wheel.type       = ZONE_TYPE_SINGLE;
    wheel.leds_count = wheel.leds_min = wheel.leds_max = 1;
    zones.push_back(wheel);

    auto add = [this](std::string led_name) {
        led l;
        l.name = std::move(led_name);
        leds.push_back(l);
    };
    for(const MountainKey& k : MOUNTAIN_KEYBOARD_KEYS)
    {
        add(k.name);
    }
    for(const MountainKey& k : MOUNTAIN_NUMPAD_KEYS)
    {
        add(k.name);
    }
    for(std::size_t i = 0; i < MOUNTAIN_KEYBOARD_EDGE_COUNT; i++)
    {
        add("Keyboard Edge LED:" + std::to_string(i + 1));
    }
    for(std::size_t i = 0; i < MOUNTAIN_NUMPAD_EDGE_COUNT; i++)
    {
        add("Numpad Edge LED:" + std::to_string(i + 1));
    }
    add("Wheel Selector LED");
    SetupColors();
}

void RGBController_MountainKeyboard::DeviceUpdateLEDs()
{
    if(const mode* m = ActiveModeOf(*this))
    {
        ApplyMode(mode(*m));
    }
}

void RGBController_MountainKeyboard::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_MountainKeyboard::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_MountainKeyboard::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value != last_mode_value)
    {
        controller->SelectMode(static_cast<uint8_t>(m->value & 0xFF));
        last_mode_value = m->value;
    }
    ApplyMode(mode(*m));
}

void RGBController_MountainKeyboard::DeviceSaveMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    controller->SaveMode(static_cast<uint8_t>(m->value & 0xFF));
    controller->SaveWheelColor(wheel_color[0], wheel_color[1], wheel_color[2]);
}

void RGBController_MountainKeyboard::ApplyMode(const mode& m)
{
    switch(m.value)
    {
    case VALUE_STATIC:
    {
        rgb_color c = ModeColorOrBlack(m, 0);
        wheel_color = {RedByte(c), GreenByte(c), BlueByte(c)};
        controller->SendStatic(EffectBlock(m, 0, 1));
        break;
    }
    case VALUE_WAVE:
        controller->SendWave(EffectBlock(m, SpeedCode(WAVE_SPEED_CODES, m.speed), ColorCount(m)));
        break;
    case VALUE_TORNADO:
        controller->SendTornado(EffectBlock(m, SpeedCode(WAVE_SPEED_CODES, m.speed),
                                            m.color_mode == MODE_COLORS_MODE_SPECIFIC ? 1 : 0));
        break;
    case VALUE_BREATHING:
        controller->SendBreathing(EffectBlock(m, SpeedCode(BREATHING_SPEED_CODES, m.speed), ColorCount(m)));
        break;
    case VALUE_REACTIVE:
        controller->SendReactive(EffectBlock(m, SpeedCode(BREATHING_SPEED_CODES, m.speed), 2));
        break;
    case VALUE_MATRIX:
        controller->SendMatrix(EffectBlock(m, SpeedCode(MATRIX_SPEED_CODES, m.speed), 2));
        break;
    case VALUE_PER_KEY:
        SendPerKey(m);
        break;
    case VALUE_OFF:
        controller->SendOff();
        break;
    default:
        break;
    }
}

void RGBController_MountainKeyboard::SendPerKey(const mode& m)
{
    std::vector<uint8_t> keys(MountainKeyboardController::KEY_BUFFER_SIZE, 0);
    std::vector<uint8_t> edges(MountainKeyboardController::EDGE_BUFFER_SIZE, 0);
    // Each zone's LEDs in its table's order; zone sizes are fixed.
    auto color_of = [this](std::size_t zone_idx, std::size_t i) {
        const zone& z = zones[zone_idx];
        return z.colors && i < z.leds_count ? z.colors[i] : 0;
    };
    for(std::size_t i = 0; i < MOUNTAIN_KEYBOARD_KEY_COUNT; i++)
    {
        PutSlot(keys, MOUNTAIN_KEYBOARD_KEYS[i].slot, color_of(ZONE_KEYBOARD, i));
    }
    for(std::size_t i = 0; i < MOUNTAIN_NUMPAD_KEY_COUNT; i++)
    {
        PutSlot(keys, MOUNTAIN_NUMPAD_KEYS[i].slot, color_of(ZONE_NUMPAD, i));
    }
    for(std::size_t i = 0; i < MOUNTAIN_KEYBOARD_EDGE_COUNT; i++)
    {
        PutSlot(edges, MOUNTAIN_KEYBOARD_EDGE_SLOTS[i], color_of(ZONE_KEYBOARD_EDGE, i));
    }
    for(std::size_t i = 0; i < MOUNTAIN_NUMPAD_EDGE_COUNT; i++)
    {
        PutSlot(edges, MOUNTAIN_NUMPAD_EDGE_SLOTS[i], color_of(ZONE_NUMPAD_EDGE, i));
    }
    rgb_color wheel = color_of(ZONE_WHEEL, 0);
    wheel_color     = {RedByte(wheel), GreenByte(wheel), BlueByte(wheel)};

    const bool    direct     = (m.flags & MODE_FLAG_MANUAL_SAVE) == 0;
    const uint8_t brightness = static_cast<uint8_t>(m.brightness & 0xFF);
    controller->SendKeyColors(direct, brightness, keys.data(), keys.size());
    if(!direct)
    {
        controller->BeginCustomUpload(brightness);
    }
    controller->SendEdgeColors(direct, edges.data(), edges.size());
    if(!direct)
    {
        controller->CommitCustomUpload();
    }
}
