/*
 * Connects the generic mode, zone and colour model to the registers of a memory module. The
 * constructor builds the modes and LEDs, then reads the module back so that the starting state
 * matches what it is showing. Afterwards, colour updates go to either the direct or the effect
 * colours depending on the active mode, and mode updates set the effect and the direct flag. Each
 * LED's `value` holds its own index and serves as the LED number in controller calls.
 */
#include "RGBController_TForceXtreem.h"

#include "Controllers/ENESMBusController/ENEEffectMapping.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"

namespace
{
// Lies outside the 8-bit range of the chip's mode register, so no effect number can be mistaken
// for Direct.
constexpr int32_t DIRECT_VALUE = 0xFFFF;

constexpr uint32_t SPEED_RANDOM_PER_LED = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_RANDOM_COLOR;
constexpr uint32_t SPEED_LR             = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR;

// Direct must stay first: GetDeviceMode treats index 0 as Direct when it chooses which colours to
// read. The other values are chip effect numbers and need not be consecutive, because modes are
// looked up by value.
const ModeSpec MODES[] = {
    {"Direct", DIRECT_VALUE, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Off", 0, 0, MODE_COLORS_NONE},
    {"Static", 1, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Breathing", 2, SPEED_RANDOM_PER_LED, MODE_COLORS_PER_LED},
    {"Flashing", 3, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Spectrum Cycle", 4, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Rainbow", 5, SPEED_LR, MODE_COLORS_NONE},
    {"Chase Fade", 7, SPEED_RANDOM_PER_LED | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_PER_LED},
    {"Chase", 9, SPEED_RANDOM_PER_LED | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_PER_LED},
    {"Random Flicker", 13, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Stack", 14, SPEED_LR, MODE_COLORS_NONE},
    {"Pong", 15, SPEED_LR, MODE_COLORS_NONE},
    {"Fill up", 16, SPEED_LR, MODE_COLORS_NONE},
    {"Neon Sign", 17, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Wave", 18, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Double Wave", 19, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Mixer", 20, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Spectrum Cycle 2", 21, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Fire Breathing", 22, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Spectrum Cycle 3", 23, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Slither", 24, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"T-Force Xtreem", 25, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
};

// The speed runs downward: 4 is the slowest, 0 the fastest.
const ModeRanges RANGES = {.speed = {4, 0, 2}};

// Effects that read back without colours.
constexpr uint8_t COLOURLESS_EFFECTS[] = {0, 4, 5, 13};
}

RGBController_TForceXtreem::RGBController_TForceXtreem(TForceXtreemController* controller_ptr) : controller(controller_ptr)
{
    name        = "T-Force Xtreem RGB";
    vendor      = "TeamGroup";
    description = "TeamGroup T-Force Xtreem DRAM";
    location    = controller->GetDeviceLocation();
    type        = DEVICE_TYPE_DRAM;

    AppendModes(modes, MODES, RANGES);

    std::vector<led> dram_leds = NumberedLEDs("DRAM LED ", TForceXtreemController::LED_COUNT, 0);
    for(uint32_t n = 0; n < dram_leds.size(); n++)
    {
        // UpdateLED uses this number both to index `colors` and to address the module, so it must
        // equal the LED's position.
        dram_leds[n].value = n;
    }
    SetupFixedZones(*this, {{"DRAM", ZONE_TYPE_LINEAR, dram_leds}});

    // Has to come after the modes and zones are set up, since it searches `modes` and fills
    // `colors` through `leds`.
    active_mode = GetDeviceMode();
}

RGBController_TForceXtreem::~RGBController_TForceXtreem()
{
    // Shutdown comes before the reset because the update methods still need the protocol object.
    Shutdown();
    controller.reset();
}

// Reads the module's state into the matching mode and into `colors`, and returns that mode's
// index. It changes `modes` and `colors` but leaves setting active_mode to the caller.
int RGBController_TForceXtreem::GetDeviceMode()
{
    uint8_t chip_mode = controller->TForceRegisterRead(TForceXtreemController::REG_MODE);
    uint8_t speed     = controller->TForceRegisterRead(TForceXtreemController::REG_SPEED);
    uint8_t direction = controller->TForceRegisterRead(TForceXtreemController::REG_DIRECTION);
    LOG_TRACE("[%s] Retrieved ENE mode from module: %02d", name.c_str(), chip_mode);

    // The direct flag wins over the effect number, so whatever REG_MODE holds is ignored while the
    // flag is set.
    ENEReadBack wanted = controller->TForceRegisterRead(TForceXtreemController::REG_DIRECT) != 0
                       ? ENEReadBack{DIRECT_VALUE, MODE_COLORS_PER_LED}
                       : ENEReadBackOf(chip_mode, COLOURLESS_EFFECTS);

    // If no mode has the wanted value, index 0 stands: Direct is returned, its settings are
    // untouched and the direct colours are read.
    int active = 0;
    for(size_t i = 0; i < modes.size(); i++)
    {
        mode& m = modes[i];
        if(m.value != wanted.value)
        {
            continue;
        }
        active       = static_cast<int>(i);
        m.color_mode = wanted.color_mode;
        // Speed and direction are copied only into modes that offer them; the rest keep the values
        // from the table.
        if(m.flags & MODE_FLAG_HAS_SPEED)
        {
            m.speed = speed;
        }
        if(m.flags & MODE_FLAG_HAS_DIRECTION_LR)
        {
            // The chip's 0 is Right.
            m.direction = direction == 0 ? MODE_DIRECTION_RIGHT : MODE_DIRECTION_LEFT;
        }
        break;
    }

    for(size_t i = 0; i < leds.size() && i < colors.size(); i++)
    {
        uint32_t n = leds[i].value;
        uint8_t  red, green, blue;
        // Direct and effect colours are read through separate calls, so the source has to follow
        // the mode just found. Effect number 1 selects Static at index 2, for example, and reads
        // the effect colours.
        if(active != 0)
        {
            red   = controller->GetLEDRedEffect(n);
            green = controller->GetLEDGreenEffect(n);
            blue  = controller->GetLEDBlueEffect(n);
        }
        else
        {
            red   = controller->GetLEDRed(n);
            green = controller->GetLEDGreen(n);
            blue  = controller->GetLEDBlue(n);
        }
        colors[i] = ToRGBColor(red, green, blue);
    }
    return active;
}

// Without an active mode this is false, so colour updates then go to the effect colours.
bool RGBController_TForceXtreem::DirectActive() const
{
    const mode* m = ActiveModeOf(*this);
    return m && m->value == DIRECT_VALUE;
}

void RGBController_TForceXtreem::DeviceUpdateLEDs()
{
    if(DirectActive())
    {
        controller->SetAllColorsDirect(colors);
    }
    else
    {
        controller->SetAllColorsEffect(colors);
    }
}

// Sends one LED's stored colour to the direct or effect side. An index past the end of `colors` is
// ignored, which also protects DeviceUpdateSingleLED, as that passes its index on unchecked.
void RGBController_TForceXtreem::UpdateLED(uint32_t led)
{
    if(led >= colors.size())
    {
        return;
    }
    rgb_color c     = colors[led];
    auto      red   = static_cast<uint8_t>(RGBGetRValue(c));
    auto      green = static_cast<uint8_t>(RGBGetGValue(c));
    auto      blue  = static_cast<uint8_t>(RGBGetBValue(c));
    if(DirectActive())
    {
        controller->SetLEDColorDirect(led, red, green, blue);
    }
    else
    {
        controller->SetLEDColorEffect(led, red, green, blue);
    }
}

void RGBController_TForceXtreem::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    const zone& z = zones[zone_idx];
    // The second condition stops the loop if the zone claims more LEDs than the list holds.
    for(uint32_t i = 0; i < z.leds_count && z.start_idx + i < leds.size(); i++)
    {
        UpdateLED(leds[z.start_idx + i].value);
    }
}

void RGBController_TForceXtreem::DeviceUpdateSingleLED(uint32_t led_idx)
{
    UpdateLED(led_idx);
}

// Sends the active mode's number, speed and direction, with no separate colour call. Without an
// active mode nothing is sent.
void RGBController_TForceXtreem::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == DIRECT_VALUE)
    {
        // Direct needs only the flag. The return keeps its value of 0xFFFF from being cut down to
        // the effect number 0xFF below.
        controller->SetDirect(1);
        return;
    }
    // Random colour is not a separate setting in SetMode; it is chosen by sending a different
    // effect number.
    int32_t value     = m->color_mode == MODE_COLORS_RANDOM ? ENERandomValueOf(m->value) : m->value;
    // A mode without speed sends 0, which is also the fastest step in RANGES.
    uint8_t speed     = (m->flags & MODE_FLAG_HAS_SPEED) ? static_cast<uint8_t>(m->speed) : 0;
    // The chip counts Left as 1.
    uint8_t direction = (m->flags & MODE_FLAG_HAS_DIRECTION_LR) && m->direction == MODE_DIRECTION_LEFT ? 1 : 0;
    // The effect is sent before the direct flag is cleared, so the new settings are handed over
    // before direct control ends. Rainbow at its slowest, running left, becomes SetMode(5, 4, 1).
    controller->SetMode(static_cast<uint8_t>(value), speed, direction);
    controller->SetDirect(0);
}
