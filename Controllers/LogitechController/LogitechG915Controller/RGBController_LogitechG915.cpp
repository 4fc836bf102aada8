#include "RGBController_LogitechG915.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/Common/KeyboardMatrixZone.h"
#include "LogitechG915Layout.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <array>
#include <map>

namespace
{
// "Direct" is ours: the keys are written one frame at a time.
constexpr int32_t DIRECT_VALUE = 0xFF;

constexpr ModeRange NO_SPEED     = {};
// Larger is slower: the minimum is the slowest speed.
constexpr ModeRange EFFECT_SPEED = {.min = 200, .max = 10, .value = 50};
constexpr ModeRange RIPPLE_SPEED = {.min = 200, .max = 2, .value = 20};
constexpr ModeRange BRIGHTNESS   = {.min = 1, .max = 100, .value = 100};

const SpeedModeSpec MODES[] = {
    {{"Direct", DIRECT_VALUE, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, NO_SPEED},
    {{"Static", 1, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC}, NO_SPEED},
    {{"Off", 0, 0, MODE_COLORS_NONE}, NO_SPEED},
    {{"Breathing", 2, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR,
      MODE_COLORS_MODE_SPECIFIC},
     EFFECT_SPEED},
    {{"Spectrum Cycle", 3, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE}, EFFECT_SPEED},
    {{"Rainbow Wave", 4, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE, MODE_DIRECTION_VERTICAL},
     EFFECT_SPEED},
    {{"Reactive (Ripple)", 5, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
     RIPPLE_SPEED},
};

// The code the keyboard uses to start its direct frames.
constexpr uint8_t DIRECT_START_KEY = 0x29;

constexpr std::size_t GROUP_CODES = 13;
constexpr std::size_t QUAD_SLOTS  = 4;
constexpr uint8_t     END_MARKER  = 0xFF;

using Frame = std::array<uint8_t, LogitechG915Controller::FRAME_PAYLOAD>;

// Up to 13 codes of one colour: the colour, the codes, an end marker when
// there are fewer.
Frame ColorGroup(rgb_color color, const uint8_t* codes, std::size_t count)
{
    Frame f = {};
    PutRGB(f.data(), color);
    for(std::size_t i = 0; i < count; i++)
    {
        f[3 + i] = codes[i];
    }
    if(count < GROUP_CODES)
    {
        f[3 + count] = END_MARKER;
    }
    return f;
}

// Key quads filled slot by slot; a quad that is not full ends with a marker.
class QuadList
{
public:
    void Add(uint8_t code, rgb_color color)
    {
        uint8_t* slot = pending.data() + filled * 4;
        slot[0]       = code;
        PutRGB(slot + 1, color);
        if(++filled == QUAD_SLOTS)
        {
            quads.push_back(pending);
            pending = {};
            filled  = 0;
        }
    }

    std::vector<Frame> Finish()
    {
        if(filled > 0)
        {
            pending[filled * 4] = END_MARKER;
            quads.push_back(pending);
            pending = {};
            filled  = 0;
        }
        return std::move(quads);
    }

private:
    std::vector<Frame> quads;
    Frame              pending = {};
    std::size_t        filled  = 0;
};
}

RGBController_LogitechG915::RGBController_LogitechG915(LogitechG915Controller* controller_ptr, bool tkl_flag)
    : controller(controller_ptr), tkl(tkl_flag)
{
    name        = controller->GetDeviceName();
    vendor      = "Logitech";
    type        = DEVICE_TYPE_KEYBOARD;
    description = tkl ? "Logitech G915TKL Keyboard Device" : "Logitech G915 Keyboard Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, BRIGHTNESS);
    active_mode = 0;

    const uint32_t count   = static_cast<uint32_t>(tkl ? G915_TKL_KEY_COUNT : G915_KEY_COUNT);
    const uint32_t columns = tkl ? G915_TKL_GRID_COLUMNS : G915_GRID_COLUMNS;
    std::vector<led> keys;
    for(uint32_t i = 0; i < count; i++)
    {
        const LogitechKey key = LogitechG915Key(i);
        keys.push_back({key.name, LogitechKeyValue(key)});
    }
    SetupKeyboardMatrixZone(*this, std::move(keys), G915_GRID_ROWS, columns,
                            std::span<const uint32_t>(tkl ? G915_TKL_GRID : G915_GRID, G915_GRID_ROWS * columns));
    previous_colors = colors;
}

RGBController_LogitechG915::~RGBController_LogitechG915()
{
    Shutdown();
    controller.reset();
}

void RGBController_LogitechG915::DeviceUpdateLEDs()
{
    const std::vector<rgb_color> next = colors;
    const std::size_t count = std::min({next.size(), leds.size(), G915_KEY_COUNT});
    previous_colors.resize(next.size(), 0);

    // Changed keys by colour, in ascending colour order.
    std::map<rgb_color, std::vector<uint8_t>> changed;
    for(std::size_t i = 0; i < count; i++)
    {
        if(next[i] != previous_colors[i])
        {
            changed[next[i]].push_back(LogitechWireKeyCode(leds[i].value));
        }
    }
    if(changed.empty())
    {
        return;
    }
    previous_colors = next;

    std::vector<Frame> groups;
    QuadList           quads;
    for(const auto& [color, codes] : changed)
    {
        for(std::size_t j = 0; j < codes.size(); j += GROUP_CODES)
        {
            const std::size_t rest = codes.size() - j;
            if(rest > QUAD_SLOTS)
            {
                groups.push_back(ColorGroup(color, codes.data() + j, std::min(rest, GROUP_CODES)));
                continue;
            }
            for(std::size_t k = j; k < codes.size(); k++)
            {
                quads.Add(codes[k], color);
            }
        }
    }

    for(const Frame& f : groups)
    {
        controller->SendDirectFrame(LogitechG915Controller::FRAME_COLOR_GROUP, f.data(), f.size());
    }
    for(const Frame& f : quads.Finish())
    {
        controller->SendDirectFrame(LogitechG915Controller::FRAME_KEY_QUAD, f.data(), f.size());
    }
    controller->Commit();
}

void RGBController_LogitechG915::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_LogitechG915::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_LogitechG915::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == DIRECT_VALUE)
    {
        controller->BeginDirectMode();
        controller->SetDirectKey(DIRECT_START_KEY, 0, 0, 0);
        controller->Commit();
        return;
    }
    controller->PrepareEffect();
    const rgb_color c = m->color_mode == MODE_COLORS_MODE_SPECIFIC ? ModeColorOrBlack(*m, 0) : 0;
    controller->SetMode(static_cast<uint8_t>(m->value & 0xFF), static_cast<uint16_t>(m->speed & 0xFFFF),
                        static_cast<uint8_t>(m->brightness & 0xFF), RedByte(c), GreenByte(c), BlueByte(c));
}
