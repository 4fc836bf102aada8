/*
 * Shows the Spatha as three one-LED zones and maps its modes onto setting writes. Each LED has its
 * own block of settings: mode first, then brightness, then colours. DeviceUpdateMode writes mode,
 * brightness and any mode colours live, and per-LED colours follow through the LED updates. Direct
 * bypasses the blocks and sends all colours in one report. DeviceSaveMode writes the same
 * settings, per-LED colours included, into the active stored profile.
 */
#include "RGBController_AsusROGSpatha.h"

#include "AsusAuraMouseGen1Adapters.h"
#include "RGBControllerHelpers.h"

namespace
{
enum SpathaMode : int32_t
{
    SPATHA_STATIC    = 0x01,
    SPATHA_SPECTRUM  = 0x05,
    SPATHA_RANDOM    = 0x06,
    SPATHA_BREATHING = 0x0A,
    SPATHA_BATTERY   = 0x0B,
    SPATHA_REACTIVE  = 0x0C,
    SPATHA_DIRECT    = 0xFF,
};

constexpr uint32_t  SAVED    = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t  LED_MODE = SAVED | MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t  COLORED  = SAVED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t  LED_COUNT = 3;
// One mode byte, one brightness byte and twelve colours of three bytes make 38.
constexpr uint8_t   BLOCK_SIZE = 38;
constexpr uint8_t   FIRST_BLOCK = 0x11;

const ModeSpec MODES[] = {
    {"Direct", SPATHA_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Static", SPATHA_STATIC, LED_MODE, MODE_COLORS_PER_LED},
    {"Breathing", SPATHA_BREATHING, COLORED, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2},
    {"Spectrum Cycle", SPATHA_SPECTRUM, COLORED, MODE_COLORS_MODE_SPECIFIC, 0, 12, 12, 12},
    {"Random", SPATHA_RANDOM, SAVED, MODE_COLORS_NONE},
    {"Reactive", SPATHA_REACTIVE, LED_MODE, MODE_COLORS_PER_LED},
    {"Battery", SPATHA_BATTERY, SAVED, MODE_COLORS_NONE},
};

// The blocks of LEDs 0, 1 and 2 start at 17, 55 and 93.
uint8_t Block(uint32_t led)
{
    return static_cast<uint8_t>(FIRST_BLOCK + BLOCK_SIZE * led);
}

// True for the modes that take a list of colours per block instead of one colour per LED.
bool HasModeColors(int32_t value)
{
    return value == SPATHA_SPECTRUM || value == SPATHA_BREATHING;
}

// Brightness 0-15 as the mouse's 0-255.
uint8_t Scaled(uint32_t brightness)
{
    // 17 maps the top step exactly, 15 * 17 = 255, and 8 becomes 136. An input above 15 would
    // wrap: 16 * 17 = 272 is cut to 16.
    return static_cast<uint8_t>(brightness * 17);
}
}

RGBController_AsusROGSpatha::RGBController_AsusROGSpatha(AsusAuraMouseGen1Controller* controller_ptr)
    : controller(controller_ptr)
{
    SetGen1Identity(*this, *controller);
    // The empty first range is the speed, which none of these modes offers.
    AppendModes(modes, MODES, ModeRanges{{}, {0, 15, 15}});
    SetupZones();
}

RGBController_AsusROGSpatha::~RGBController_AsusROGSpatha()
{
    Shutdown();
    controller.reset();
}

void RGBController_AsusROGSpatha::SetupZones()
{
    // The order matters: the position of a name selects its settings block and its colour slot in
    // the Direct report.
    SetupGen1Zones(*this, {"Side", "Scroll Wheel", "Logo"});
}

bool RGBController_AsusROGSpatha::IsDirect() const
{
    const mode* m = ActiveModeOf(*this);
    return m && m->value == SPATHA_DIRECT;
}

void RGBController_AsusROGSpatha::DeviceUpdateLEDs()
{
    if(IsDirect())
    {
        controller->SendDirect(colors);
        return;
    }
    for(uint32_t i = 0; i < LED_COUNT; i++)
    {
        DeviceUpdateSingleLED(i);
    }
}

void RGBController_AsusROGSpatha::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(IsDirect())
    {
        controller->SendDirect(colors);
        return;
    }
    // A zone index serves as an LED index because each zone holds one LED.
    DeviceUpdateSingleLED(zone_idx);
}

void RGBController_AsusROGSpatha::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(IsDirect())
    {
        // The Direct report carries all three colours, so a change to one LED sends the others
        // again.
        controller->SendDirect(colors);
        return;
    }
    if(led_idx >= LED_COUNT || led_idx >= colors.size())
    {
        return;
    }
    // The offset of 2 steps over the mode and brightness bytes to the first colour of the block.
    controller->WriteColor(Block(led_idx) + 2, colors[led_idx]);
}

void RGBController_AsusROGSpatha::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || m->value == SPATHA_DIRECT)
    {
        return;
    }
    // The sync command goes out before the live writes here, but after the profile writes in
    // DeviceSaveMode.
    controller->SendSyncCommand();
    for(uint32_t i = 0; i < LED_COUNT; i++)
    {
        const uint8_t b = Block(i);
        controller->WriteSetting(b, static_cast<uint8_t>(m->value));
        controller->WriteSetting(b + 1, Scaled(m->brightness));
        if(!HasModeColors(m->value))
        {
            // Static and Reactive colours are left to DeviceUpdateLEDs; Random and Battery have
            // none.
            continue;
        }
        // The limit of twelve keeps the writes inside the block. The last colour takes offsets 35
        // to 37, and a thirteenth would overwrite the mode of the next LED.
        for(std::size_t j = 0; j < m->colors.size() && j < 12; j++)
        {
            controller->WriteColor(static_cast<uint8_t>(b + 2 + 3 * j), m->colors[j]);
        }
    }
}

void RGBController_AsusROGSpatha::DeviceSaveMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || m->value == SPATHA_DIRECT)
    {
        return;
    }
    const int p = controller->GetActiveProfile();
    // Without a known profile there is no target to write to, so the save ends before anything is
    // changed.
    if(p == 0)
    {
        return;
    }
    const uint8_t profile     = static_cast<uint8_t>(p);
    auto          write_color = [&](uint8_t at, rgb_color c) { controller->WriteProfileColor(at, profile, c); };
    for(uint32_t i = 0; i < LED_COUNT; i++)
    {
        const uint8_t b = Block(i);
        controller->WriteProfileSetting(b, profile, static_cast<uint8_t>(m->value));
        controller->WriteProfileSetting(b + 1, profile, Scaled(m->brightness));
        if(HasModeColors(m->value))
        {
            for(std::size_t j = 0; j < m->colors.size() && j < 12; j++)
            {
                write_color(static_cast<uint8_t>(b + 2 + 3 * j), m->colors[j]);
            }
        }
        else if((m->value == SPATHA_STATIC || m->value == SPATHA_REACTIVE) && i < colors.size())
        {
            write_color(b + 2, colors[i]);
        }
    }
    controller->SendSyncCommand();
}
