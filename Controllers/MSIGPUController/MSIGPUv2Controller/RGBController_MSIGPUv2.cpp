/*
 * Drives MSI cards of the second register map as one LED with a mode list that depends on the
 * card. The constructor picks the modes by PCI ids and then fills in the start colours. Updates go
 * through ApplyMode: WriteSequence sends the preparation and the colours, brightness and speed
 * follow, and the final mode code goes last.
 */
#include "RGBController_MSIGPUv2.h"

#include "Controllers/Common/I2CHelpers.h"
#include "Controllers/MSIGPUController/MSIGPUSpeedCodes.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <algorithm>
#include <atomic>
#include <iterator>

namespace
{
constexpr uint32_t SAVE         = MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t SPEED_BRIGHT = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | SAVE;
constexpr uint32_t PER_LED      = SPEED_BRIGHT | MODE_FLAG_HAS_PER_LED_COLOR;              // 0x131
constexpr uint32_t RANDOM       = SPEED_BRIGHT | MODE_FLAG_HAS_RANDOM_COLOR;               // 0x191
constexpr uint32_t SPECIFIC     = SPEED_BRIGHT | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;        // 0x151
constexpr uint32_t PER_LED_RND  = PER_LED | MODE_FLAG_HAS_RANDOM_COLOR;                    // 0x1B1

// Two modes share 7 and two share 8, so a value alone does not identify a mode; WriteSequence
// tells the pairs apart by the mode-specific colour flag.
enum : int32_t
{
    VALUE_OFF      = 1,
    VALUE_RAINBOW  = 8,   // "Rainbow Wave", and "Wave" with mode colours
    VALUE_MAGIC    = 7,   // "Magic", and "Color Cycle" with mode colours
    VALUE_RHYTHM   = 12,
    VALUE_RHYTHM_X = 11,  // "Rhythm" on extended-mode cards
    VALUE_DIRECT   = 19,
};

// Colour lists: {max, initial, min}.
const ModeSpec BASE_MODES[] = {
    {"Off", VALUE_OFF, SAVE, MODE_COLORS_NONE},
    {"Direct", VALUE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS | SAVE, MODE_COLORS_PER_LED},
    {"Rainbow Wave", VALUE_RAINBOW, RANDOM | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_RANDOM},
    {"Magic", VALUE_MAGIC, RANDOM, MODE_COLORS_RANDOM},
    {"Color Cycle", VALUE_MAGIC, SPECIFIC, MODE_COLORS_MODE_SPECIFIC, 0, 3, 3, 1},
    {"Patrolling", 5, PER_LED, MODE_COLORS_PER_LED},
    {"Streaming", 6, RANDOM, MODE_COLORS_RANDOM},
    {"Lightning", 21, RANDOM, MODE_COLORS_RANDOM},
    {"Wave", VALUE_RAINBOW, SPECIFIC | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_MODE_SPECIFIC, 0, 3, 3, 1},
    {"Meteor", 22, PER_LED, MODE_COLORS_PER_LED},
};
// These go between the base and later lists, so on cards without them the later modes sit two
// indexes lower.
const ModeSpec STACK_RHYTHM_MODES[] = {
    {"Stack", 13, PER_LED, MODE_COLORS_PER_LED},
    {"Rhythm", VALUE_RHYTHM, PER_LED, MODE_COLORS_PER_LED},
};
// Values 20 and 4 hold two colours, matching the two blocks WriteSequence sends for them; a
// changed colour count has to be changed there too.
const ModeSpec LATER_MODES[] = {
    {"Flowing", 9, PER_LED, MODE_COLORS_PER_LED},
    {"Whirling", 15, PER_LED, MODE_COLORS_PER_LED},
    {"Fade In", 20, SPECIFIC, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1},
    {"Breathing", 4, SPECIFIC, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1},
    {"Flashing", 2, PER_LED, MODE_COLORS_PER_LED},
    {"Double Flashing", 3, PER_LED, MODE_COLORS_PER_LED},
};
// For the three PER_LED_RND entries the random variant is the next code, 17 becoming 18 for
// instance, so no other mode may take that number.
const ModeSpec EXTENDED_MODES[] = {
    {"Twisting", 17, PER_LED_RND, MODE_COLORS_PER_LED},
    {"Laminating", 29, PER_LED_RND, MODE_COLORS_PER_LED},
    {"Marquee", 24, PER_LED_RND, MODE_COLORS_PER_LED},
    {"Arrow", 33, SPECIFIC, MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 1},
};
// Brightness 1 to 5 reaches the card as 20 to 100, and speed 0 to 2 indexes the shared speed code
// table.
constexpr ModeRanges RANGES = {.speed = {0, 2, 1}, .brightness = {1, 5, 5}};

struct CardIds
{
    uint16_t device;
    uint16_t subsystem_device;
};

// Cards without "Stack" and "Rhythm".
constexpr CardIds WITHOUT_STACK_RHYTHM[] = {{0x2702, 0x5111}, {0x2702, 0x511A}, {0x2704, 0x511A},
                                            {0x2705, 0x5139}, {0x2783, 0x513F}, {0x2805, 0x5171}};
// Cards with the extended modes, any subsystem device.
constexpr uint16_t EXTENDED_DEVICES[] = {0x2B85, 0x2B87, 0x2B8C, 0x2C02, 0x2C05, 0x2D04, 0x2D05, 0x2F04};

// Modes that take random colours on extended-mode cards.
constexpr int32_t RANDOM_ON_EXTENDED[] = {9, 13, 15, 22};

// rgb_color keeps red in its lowest byte, so 0x0000FF is red.
constexpr rgb_color START_COLOURS[] = {0x0000FF, 0x00FF00, 0xFF0000};   // red, green, blue

constexpr uint8_t  MODE_1C         = 0x1C;   // mode code written before every mode; meaning unknown
constexpr uint32_t BRIGHTNESS_STEP = 20;
constexpr unsigned LOG_EVERY       = 30;

// ApplyMode calls of every second-map card, for the update log.
std::atomic<unsigned> apply_count{0};

// T is deduced from both arguments, so the value must have exactly the element type of the list or
// the call does not compile.
template <class T, size_t N>
bool Contains(const T (&list)[N], T value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}
}

RGBController_MSIGPUv2::RGBController_MSIGPUv2(MSIGPUv2Controller* controller_ptr, uint32_t card_id)
    : I2CCardAdapter(controller_ptr, "MSI", "MSI GPU V2 Device")
{
    // The modes must exist first, because SetupZones fills their colours and indexes the list by
    // active_mode.
    SetupModes(card_id);
    SetupZones();
}

RGBController_MSIGPUv2::~RGBController_MSIGPUv2()
{
    // Called here while this class's overrides are still in place; a base class destructor could
    // no longer reach them.
    Shutdown();
}

void RGBController_MSIGPUv2::SetupModes(uint32_t card_id)
{
    // An id of 0x27025111 splits into device 0x2702 and subsystem device 0x5111, a listed pair, so
    // that card gets no "Stack" or "Rhythm".
    const CardIds ids{static_cast<uint16_t>(card_id >> 16), static_cast<uint16_t>(card_id & 0xFFFF)};
    auto          same_card = [&](const CardIds& c) {
        return c.device == ids.device && c.subsystem_device == ids.subsystem_device;
    };
    const bool stack_rhythm = std::none_of(std::begin(WITHOUT_STACK_RHYTHM), std::end(WITHOUT_STACK_RHYTHM), same_card);
    extended_modes = Contains(EXTENDED_DEVICES, ids.device);

    AppendModes(modes, BASE_MODES, RANGES);
    if(stack_rhythm)
    {
        AppendModes(modes, STACK_RHYTHM_MODES, RANGES);
    }
    AppendModes(modes, LATER_MODES, RANGES);
    if(extended_modes)
    {
        for(mode& m : modes)
        {
            if(Contains(RANDOM_ON_EXTENDED, m.value))
            {
                m.flags |= MODE_FLAG_HAS_RANDOM_COLOR;
            }
            else if(m.value == VALUE_RHYTHM)
            {
                // ApplyMode adds 1 for random colours, so "Rhythm" sends 12 by default and 11 with
                // the device colour.
                m.value      = VALUE_RHYTHM_X;
                m.flags     |= MODE_FLAG_HAS_RANDOM_COLOR;
                m.color_mode = MODE_COLORS_RANDOM;
            }
        }
        AppendModes(modes, EXTENDED_MODES, RANGES);
    }
}

void RGBController_MSIGPUv2::SetupZones()
{
    SetupFixedZones(*this, {{"GPU", ZONE_TYPE_SINGLE, {{"Color", 0}}}});
    colors[0] = START_COLOURS[0];
    for(mode& m : modes)
    {
        if(m.color_mode != MODE_COLORS_MODE_SPECIFIC)
        {
            continue;
        }
        // Both bounds are needed: a two-colour mode takes red and green and leaves blue unused.
        for(size_t i = 0; i < m.colors.size() && i < std::size(START_COLOURS); i++)
        {
            m.colors[i] = START_COLOURS[i];
        }
    }
    modes[active_mode].speed      = 1;
    modes[active_mode].brightness = 5;
}

// Sends what comes before the final mode code. The case is chosen by value, not by flags, so a new
// mode needs a case here or it falls to the default and its colours are not sent.
void RGBController_MSIGPUv2::WriteSequence(const mode& m)
{
    MSIGPUv2Controller& c = *controller;
    // Taking the setter as a member pointer lets one lambda split a colour for any of the three
    // blocks.
    auto block = [&](void (MSIGPUv2Controller::*set)(uint8_t, uint8_t, uint8_t), rgb_color colour) {
        (c.*set)(RGBGetRValue(colour), RGBGetGValue(colour), RGBGetBValue(colour));
    };
    // The mode register thus changes twice per update: to this code first and to the real one at
    // the end of ApplyMode.
    auto start = [&] {
        c.WriteRegister(MSIGPUv2Controller::REG_2E, 0);
        c.WriteRegister(MSIGPUv2Controller::REG_MODE, MODE_1C);
    };
    const rgb_color device_colour = colors.empty() ? 0 : colors[0];
    const bool      specific      = m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
    auto mode_blocks = [&](size_t count) {
        block(&MSIGPUv2Controller::SetRGB1Block, ModeColorOrBlack(m, 0));
        block(&MSIGPUv2Controller::SetRGB2Block, ModeColorOrBlack(m, 1));
        if(count > 2)
        {
            block(&MSIGPUv2Controller::SetRGB3Block, ModeColorOrBlack(m, 2));
        }
    };
    switch(m.value)
    {
    case 1:
    case 6:
    case 21:
        start();
        break;
    case 2:
    case 3:
    case 5:
    case 9:
    case 12:
    case 13:
    case 15:
    case 19:
    case 22:
        start();
        c.SetRGB1(RGBGetRValue(device_colour), RGBGetGValue(device_colour), RGBGetBValue(device_colour));
        break;
    case 4:
    case 20:
    case 33:
        start();
        mode_blocks(2);
        break;
    case VALUE_MAGIC:
        start();
        // 1 stands for "Color Cycle" with its own three colours, 0 for "Magic", which sends none.
        c.WriteRegister(MSIGPUv2Controller::REG_46, specific ? 1 : 0);
        if(specific)
        {
            mode_blocks(3);
        }
        break;
    case VALUE_RAINBOW:
    {
        const bool left = m.direction == MODE_DIRECTION_LEFT;
        // Bit 0 marks own colours and bit 1 the left direction: "Rainbow Wave" sends 0 or 2,
        // "Wave" 1 or 3. Unlike in the case above, this register is written ahead of start().
        c.WriteRegister(MSIGPUv2Controller::REG_46, specific ? (left ? 3 : 1) : (left ? 2 : 0));
        start();
        if(specific)
        {
            mode_blocks(3);
        }
        break;
    }
    case 11:
    case 17:
    case 24:
    case 29:
        start();
        // These modes take the device colour as a block, blue first, instead of through the three
        // single registers.
        block(&MSIGPUv2Controller::SetRGB1Block, device_colour);
        break;
    default:
        start();
        // An unlisted value passes through code 1, "Off", before ApplyMode writes its own code.
        c.SetMode(1);
        break;
    }
}

void RGBController_MSIGPUv2::ApplyMode(const mode& m)
{
    // fetch_add returns the old count, so calls 0, 30 and 60 are logged. The counter is shared by
    // all cards, so the logged calls need not be spread evenly among them.
    if(apply_count.fetch_add(1) % LOG_EVERY == 0)
    {
        LOG_INFO("[MSIGPUv2] update: mode=0x%02X active=%d colors=%u c0=0x%06X fast=%d", LowByte(m.value), active_mode,
                 static_cast<unsigned>(colors.size()), colors.empty() ? 0 : colors[0], fast ? 1 : 0);
    }
    WriteSequence(m);
    if(m.flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        // Level 3 is written as 60. The byte holds levels up to 12, as 240; 13 would wrap to 4.
        controller->WriteRegister(MSIGPUv2Controller::REG_BRIGHTNESS, static_cast<uint8_t>(m.brightness * BRIGHTNESS_STEP));
        // Speed is written only for modes that also have brightness, which holds for every table
        // entry with speed.
        if(m.flags & MODE_FLAG_HAS_SPEED)
        {
            controller->WriteRegister(MSIGPUv2Controller::REG_SPEED, MSIGPUSpeedCode(m.speed));
        }
    }
    constexpr uint32_t RANDOM_PER_LED = MODE_FLAG_HAS_RANDOM_COLOR | MODE_FLAG_HAS_PER_LED_COLOR;
    // Both colour flags are required, so "Rainbow Wave", which is random but has no per-LED
    // colour, keeps its code 8.
    const bool random_variant = extended_modes && (m.flags & RANDOM_PER_LED) == RANDOM_PER_LED
                             && m.color_mode == MODE_COLORS_RANDOM;
    // The code goes last, when colours, brightness and speed are already in place, and replaces
    // the one written by start().
    controller->SetMode(LowByte(m.value + (random_variant ? 1 : 0)));
    // The flag only feeds the log line, where it tells that the previous apply was "Direct"; a
    // mode change clears it first.
    fast = m.value == VALUE_DIRECT;
}

void RGBController_MSIGPUv2::DeviceUpdateLEDs()
{
    if(const mode* m = ActiveModeOf(*this))
    {
        ApplyMode(*m);
    }
}

// The chip takes colours only as part of a mode.
void RGBController_MSIGPUv2::DeviceUpdateSingleLED(uint32_t)
{
}

void RGBController_MSIGPUv2::DeviceUpdateMode()
{
    fast = false;
    DeviceUpdateLEDs();
}

void RGBController_MSIGPUv2::DeviceSaveMode()
{
    controller->Save();
}
