#include "RGBController_LogitechG815.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/LogitechController/LogitechKeyboardKeys.h"
#include "LogitechG815Grid.h"
#include "RGBControllerHelpers.h"

#include <map>

namespace
{
using Controller = LogitechG815Controller;

const ModeSpec MODES[] = {
    {"Direct", Controller::MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Static", Controller::MODE_STATIC, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
    {"Off", Controller::MODE_OFF, 0, MODE_COLORS_NONE},
    {"Cycle", Controller::MODE_CYCLE, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Breathing", Controller::MODE_BREATHING, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR,
     MODE_COLORS_MODE_SPECIFIC},
};

// Larger is slower: the minimum is the slowest speed.
constexpr ModeRanges RANGES = {.speed = {.min = 200, .max = 10, .value = 50}};

// The escape key, painted black when direct mode begins.
constexpr uint8_t DIRECT_START_KEY = 0x29;

constexpr std::size_t QUAD_SLOTS      = 4;
constexpr std::size_t SLOT_SIZE       = 4;
constexpr std::size_t GROUP_MAX_CODES = 13;
constexpr uint8_t     END_MARKER      = 0xFF;

// Sends the changed keys packed: a colour with more than four keys in colour
// groups of up to 13 codes, the others four keys of any colours per report.
class FramePacker
{
public:
    explicit FramePacker(Controller& controller) : controller(controller) {}

    void Add(rgb_color color, const std::vector<uint8_t>& codes)
    {
        if(codes.size() > QUAD_SLOTS)
        {
            SendGroups(color, codes);
            return;
        }
        for(uint8_t code : codes)
        {
            uint8_t* slot = quad.data() + slot_count * SLOT_SIZE;
            slot[0]       = code;
            PutRGB(slot + 1, color);
            if(++slot_count == QUAD_SLOTS)
            {
                controller.SendDirectFrame(Controller::FRAME_KEY_QUAD, quad);
                slot_count = 0;
            }
        }
    }

    void Finish()
    {
        if(slot_count == 0)
        {
            return;
        }
        std::fill(quad.begin() + slot_count * SLOT_SIZE, quad.end(), 0);
        quad[slot_count * SLOT_SIZE] = END_MARKER;
        controller.SendDirectFrame(Controller::FRAME_KEY_QUAD, quad);
        slot_count = 0;
    }

private:
    void SendGroups(rgb_color color, const std::vector<uint8_t>& codes)
    {
        for(std::size_t first = 0; first < codes.size(); first += GROUP_MAX_CODES)
        {
            const std::size_t       count   = std::min(GROUP_MAX_CODES, codes.size() - first);
            Controller::FramePayload payload = {};
            PutRGB(payload.data(), color);
            std::copy_n(codes.begin() + first, count, payload.begin() + 3);
            if(count < GROUP_MAX_CODES)
            {
                payload[3 + count] = END_MARKER;
            }
            controller.SendDirectFrame(Controller::FRAME_COLOR_GROUP, payload);
        }
    }

    Controller&              controller;
    Controller::FramePayload quad       = {};
    std::size_t              slot_count = 0;
};
}

RGBController_LogitechG815::RGBController_LogitechG815(LogitechG815Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Logitech";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Logitech G815 Keyboard Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);

    std::vector<led> keys;
    keys.reserve(LOGITECH_KEYBOARD_KEY_COUNT);
    for(const LogitechKey& key : LogitechKeyboardKeys)
    {
        keys.push_back({key.name, LogitechKeyValue(key)});
    }
    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_MATRIX, keys}});
    zones[0].matrix_map.Set(LOGITECH_G815_GRID_ROWS, LOGITECH_G815_GRID_COLUMNS, LogitechG815Grid);
    previous_colors = colors;
}

RGBController_LogitechG815::~RGBController_LogitechG815()
{
    Shutdown();
    controller.reset();
}

void RGBController_LogitechG815::DeviceUpdateLEDs()
{
    const std::vector<rgb_color> next = colors;
    // A colour's keys in LED order, colours in ascending 32-bit value.
    std::map<rgb_color, std::vector<uint8_t>> changed;
    const std::size_t                         count = std::min({next.size(), leds.size(), previous_colors.size()});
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

    FramePacker packer(*controller);
    for(const auto& [color, codes] : changed)
    {
        packer.Add(color, codes);
    }
    packer.Finish();
    controller->Commit();
    std::copy_n(next.begin(), count, previous_colors.begin());
}

void RGBController_LogitechG815::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_LogitechG815::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_LogitechG815::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == Controller::MODE_DIRECT)
    {
        controller->BeginDirectMode();
        controller->SetDirectKey(DIRECT_START_KEY, 0, 0, 0);
        controller->Commit();
        return;
    }
    const rgb_color c = m->color_mode == MODE_COLORS_MODE_SPECIFIC ? ModeColorOrBlack(*m, 0) : 0;
    controller->SetMode(static_cast<uint8_t>(m->value & 0xFF), static_cast<uint16_t>(m->speed & 0xFFFF), RedByte(c),
                        GreenByte(c), BlueByte(c));
}
