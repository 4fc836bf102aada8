/*
 * Presents a keyboard speaking the QMK LED protocol as a device with modes, zones and LED colours,
 * for four protocol revisions. The constructor reads the identity, builds the mode list from what
 * the keyboard has enabled, selects the running mode and then lays out the LEDs; selecting comes
 * after building because it needs the finished list. From then on the Device hooks pass colours
 * and mode changes to the protocol object. A mode's value is its place in the order of adding,
 * which SendMode transmits and SetActiveMode converts back to a list index, so reordering the
 * additions changes what the keyboard is told.
 */
#include "RGBController_QMKLumivex.h"

#include "LogManager.h"
#include "QMKLumivexLayout.h"
#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
struct QMKModeRow
{
    const char* name;
    uint32_t    flags;
    uint32_t    color_mode;
    // Revision E takes this pair instead of the two fields above: Raindrops has flags 0 there and
    // 0x40 here.
    uint32_t    flags_e;
    uint32_t    color_mode_e;
};

// Indexed by the protocol's mode number - 1.
constexpr QMKModeRow MODES[] = {
    {"Direct", 0x20, 1, 0x20, 1},
    {"Static", 0x40, 2, 0x40, 2},
    {"Alpha Mod", 0x41, 2, 0x40, 2},
    {"Gradient Up Down", 0x41, 2, 0x40, 2},
    {"Gradient Left Right", 0x41, 2, 0x40, 2},
    {"Breathing", 0x41, 2, 0x41, 2},
    {"Band Saturation", 0x41, 2, 0x41, 2},
    {"Band Value", 0x41, 2, 0x41, 2},
    {"Band Pinwheel Saturation", 0x41, 2, 0x41, 2},
    {"Band Pinwheel Value", 0x41, 2, 0x41, 2},
    {"Band Spiral Saturation", 0x41, 2, 0x41, 2},
    {"Band Spiral Value", 0x41, 2, 0x41, 2},
    {"Cycle All", 0x01, 0, 0x01, 0},
    {"Cycle Left Right", 0x01, 0, 0x01, 0},
    {"Cycle Up Down", 0x01, 0, 0x01, 0},
    {"Cycle Out In", 0x01, 0, 0x01, 0},
    {"Cycle Out In Dual", 0x01, 0, 0x01, 0},
    {"Rainbow Moving Chevron", 0x01, 0, 0x01, 0},
    {"Cycle Pinwheel", 0x01, 0, 0x01, 0},
    {"Cycle Spiral", 0x01, 0, 0x01, 0},
    {"Dual Beacon", 0x01, 0, 0x41, 2},
    {"Rainbow Beacon", 0x01, 0, 0x41, 2},
    {"Rainbow Pinwheels", 0x01, 0, 0x41, 2},
    {"Raindrops", 0, 0, 0x40, 2},
    {"Jellybean Raindrops", 0, 0, 0x40, 2},
    {"Hue Breathing", 0x41, 2, 0x41, 2},
    {"Hue Pendulum", 0x41, 2, 0x41, 2},
    {"Hue Wave", 0x41, 2, 0x41, 2},
    {"Typing Heatmap", 0, 0, 0, 0},
    {"Digital Rain", 0, 0, 0, 0},
    {"Solid Reactive Simple", 0x41, 2, 0x41, 2},
    {"Solid Reactive", 0x41, 2, 0x41, 2},
    {"Solid Reactive Wide", 0x41, 2, 0x41, 2},
    {"Solid Reactive Multi Wide", 0x41, 2, 0x41, 2},
    {"Solid Reactive Cross", 0x41, 2, 0x41, 2},
    {"Solid Reactive Multi Cross", 0x41, 2, 0x41, 2},
    {"Solid Reactive Nexus", 0x41, 2, 0x41, 2},
    {"Solid Reactive Multi Nexus", 0x41, 2, 0x41, 2},
    {"Rainbow Reactive Splash", 0x01, 0, 0x01, 0},
    {"Rainbow Reactive Multi Splash", 0x01, 0, 0x01, 0},
    {"Solid Reactive Splash", 0x41, 2, 0x41, 2},
    {"Solid Reactive Multi Splash", 0x41, 2, 0x41, 2},
    {"Pixel Rain", 0, 0, 0x01, 0},
    {"Pixel Flow", 0, 0, 0x01, 0},
    {"Pixel Fractal", 0, 0, 0x41, 2},
};
// Revisions other than E stop at this number; rows 43 to 45 are reached only through revision E's
// order.
constexpr uint32_t STANDARD_MODE_COUNT = 42;
constexpr uint8_t  DEFAULT_SPEED       = 127;

// Gives the order in which AddModes numbers the modes for revisions B, D and E. Direct, number 1,
// goes last and so takes the highest value, although InitializeMode puts it at the front of the
// list.
std::vector<uint32_t> DiscoveryOrder(QMKLumivexRevision revision)
{
    std::vector<uint32_t> order;
    if(revision == QMKLumivexRevision::RevE)
    {
        for(uint32_t n = 2; n <= 15; n++)
        {
            order.push_back(n);
        }
        // Mode 18 comes before 16 and 17 here: with all modes enabled, 18 gets value 15, 16 gets
        // 16 and 17 gets 17.
        order.insert(order.end(), {18, 16, 17});
        for(uint32_t n = 19; n <= 45; n++)
        {
            order.push_back(n);
        }
    }
    else
    {
        for(uint32_t n = 2; n <= STANDARD_MODE_COUNT; n++)
        {
            order.push_back(n);
        }
    }
    order.push_back(1);
    return order;
}
}

RGBController_QMKLumivex::RGBController_QMKLumivex(QMKLumivexBaseController* controller_ptr,
                                                   QMKLumivexRevision rev, bool save)
    : controller(controller_ptr), revision(rev), save_flag(save && rev != QMKLumivexRevision::Rev9)
{
    name        = controller->GetDeviceName();
    vendor      = controller->GetDeviceVendor();
    description = "QMK Lumivex Device (Protocol Version " + std::to_string(controller->ReadProtocolVersion()) + ")";
    type        = DEVICE_TYPE_KEYBOARD;
    location    = controller->GetLocation();
    version     = controller->ReadQMKVersion();

    AddModes();
    SetActiveMode();
    SetupZones();
}

RGBController_QMKLumivex::~RGBController_QMKLumivex()
{
    // Shutdown must come first, while the protocol object that the Device hooks dereference still
    // exists and virtual calls still reach this class.
    Shutdown();
    controller.reset();
}

// Adds one mode and takes its value from next_value, which counts added modes and not protocol
// numbers. With 1, 2 and 6 enabled on revision B, Static gets 1, Breathing 2 and Direct 3.
void RGBController_QMKLumivex::InitializeMode(const char* mode_name, uint32_t flags, uint32_t color_mode)
{
    mode m;
    m.name       = mode_name;
    m.value      = next_value++;
    m.flags      = flags;
    m.color_mode = color_mode;
    if(flags & MODE_FLAG_HAS_SPEED)
    {
        m.speed_min = 0;
        m.speed_max = 255;
        m.speed     = DEFAULT_SPEED;
    }
    if(flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
    {
        m.colors_min = 1;
        m.colors_max = 1;
        m.colors     = {controller->GetModeColor()};
    }
    bool direct = (flags & MODE_FLAG_HAS_PER_LED_COLOR) != 0;
    if(save_flag && !direct)
    {
        m.flags |= MODE_FLAG_MANUAL_SAVE;
    }
    // Direct moves to index 0 but keeps its value. That shifts the others by one, so each sits at
    // the index equal to its value, as SetActiveMode expects.
    if(direct && revision != QMKLumivexRevision::Rev9)
    {
        modes.insert(modes.begin(), m);
    }
    else
    {
        modes.push_back(m);
    }
}

void RGBController_QMKLumivex::AddModes()
{
    bool rev_e = revision == QMKLumivexRevision::RevE;
    auto add   = [this, rev_e](uint32_t number)
    {
        const QMKModeRow& row = MODES[number - 1];
        InitializeMode(row.name, rev_e ? row.flags_e : row.flags, rev_e ? row.color_mode_e : row.color_mode);
    };
    // Revision 9 is asked number by number and keeps ascending order, so a mode's value is its
    // index plus one.
    if(revision == QMKLumivexRevision::Rev9)
    {
        for(uint32_t n = 1; n <= STANDARD_MODE_COUNT; n++)
        {
            if(controller->IsModeEnabled(static_cast<uint8_t>(n)))
            {
                add(n);
            }
        }
        return;
    }
    std::vector<uint32_t> enabled = controller->ReadEnabledModes();
    // The fixed order decides, not the order of the keyboard's list; a repeated number in that
    // list adds one mode, and a number outside the order adds none.
    for(uint32_t n : DiscoveryOrder(revision))
    {
        if(std::find(enabled.begin(), enabled.end(), n) != enabled.end())
        {
            add(n);
        }
    }
}

void RGBController_QMKLumivex::SetActiveMode()
{
    int64_t reported = controller->GetMode();
    int64_t index;
    if(revision == QMKLumivexRevision::Rev9)
    {
        index = reported - 1;
    }
    else
    {
        // With Direct enabled, its value equals the size of the list. Of three modes, a reported 3
        // selects index 0 and a reported 2 selects index 2.
        index = reported == static_cast<int64_t>(modes.size()) ? 0 : reported;
    }
    // A reported mode outside the list selects the first mode.
    active_mode = (index >= 0 && index < static_cast<int64_t>(modes.size())) ? static_cast<int>(index) : 0;
}

// Reads the LED records, has BuildQMKLumivexLayout sort them into keys and underglow, then creates
// one or two matrix zones from the result.
void RGBController_QMKLumivex::SetupZones()
{
    uint32_t total     = controller->GetTotalLEDCount();
    uint32_t secondary = controller->GetSecondaryLEDCount();
    LOG_INFO("[%s] Keyboard has %u LEDs total", name.c_str(), total);
    // Records are requested up to the larger count, while the layout gets only the total as its
    // limit.
    uint32_t query = std::max(total, secondary);
    if(revision == QMKLumivexRevision::Rev9)
    {
        for(uint32_t i = 0; i < query; i++)
        {
            controller->ReadLEDInfo(i);
        }
    }
    else
    {
        controller->ReadLEDInfo(query);
    }

    QMKLumivexLayoutInput in;
    in.device_name = name;
    in.total       = total;
    in.positions   = controller->GetLEDPoints();
    in.flags       = controller->GetLEDFlags();
    in.names       = controller->GetLEDNames();
    in.colors      = controller->GetLEDColors();
    std::vector<uint32_t> values;
    bool                  rev_d = revision == QMKLumivexRevision::RevD || revision == QMKLumivexRevision::RevE;
    if(rev_d)
    {
        // The cast holds because the constructors for D and E accept only a
        // QMKLumivexRevDController. The vector is declared outside this block because in.values
        // points to it until the layout is built.
        values    = static_cast<QMKLumivexRevDController*>(controller.get())->GetLEDValues();
        in.values = &values;
    }
    in.underglow_names     = !rev_d;
    QMKLumivexLayout out   = BuildQMKLumivexLayout(in);
    key_cells              = out.key_map.map;
    underglow_cells        = out.ug_map.map;

    std::vector<FixedZoneSpec> specs;
    // The layout lists keys first and underglow after them. With 87 keys and 20 underglow LEDs,
    // the zones take entries 0 to 86 and 87 to 106.
    specs.push_back({"Keyboard", ZONE_TYPE_MATRIX,
                     std::vector<led>(out.leds.begin(), out.leds.begin() + out.key_count)});
    if(out.ug_count > 0)
    {
        specs.push_back({"Underglow", ZONE_TYPE_MATRIX,
                         std::vector<led>(out.leds.begin() + out.key_count, out.leds.end())});
    }
    // The zones have to exist before their maps are assigned, and zones[1] is there only if
    // underglow was added.
    SetupFixedZones(*this, specs);
    zones[0].matrix_map = out.key_map;
    if(out.ug_count > 0)
    {
        zones[1].matrix_map = out.ug_map;
    }
    // The shorter of the two lists limits the copy, so differing sizes cause no access past either
    // end.
    std::copy_n(out.colors.begin(), std::min(out.colors.size(), colors.size()), colors.begin());
}

void RGBController_QMKLumivex::DeviceUpdateLEDs()
{
    controller->WriteLEDs(colors, controller->GetTotalLEDCount());
}

void RGBController_QMKLumivex::DeviceUpdateZoneLEDs(uint32_t)
{
    // A change in one zone resends the colours of the whole keyboard.
    DeviceUpdateLEDs();
}

void RGBController_QMKLumivex::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < colors.size())
    {
        rgb_color c = colors[led_idx];
        controller->WriteSingleLED(led_idx, RGBGetRValue(c), RGBGetGValue(c), RGBGetBValue(c));
    }
}

// Sends the active mode with the colour and speed its colour mode calls for. Nothing is sent
// without an active mode or for a colour mode not handled here.
void RGBController_QMKLumivex::SendMode(bool save)
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    // Modes without a colour of their own send this: hue 0 with full saturation and value.
    hsv_color hsv{0, 255, 255};
    uint8_t   speed;
    switch(m->color_mode)
    {
    case MODE_COLORS_PER_LED:
        // Per-LED mode is applied but not saved, matching InitializeMode, which leaves the manual
        // save flag off it.
        if(save)
        {
            return;
        }
        speed = DEFAULT_SPEED;
        break;
    case MODE_COLORS_NONE:
        speed = static_cast<uint8_t>(m->speed);
        break;
    case MODE_COLORS_MODE_SPECIFIC:
        // An empty colour list counts as black, and a mode without the speed flag sends 127.
        hsv   = rgb_to_hsv(m->colors.empty() ? 0 : m->colors[0]);
        speed = (m->flags & MODE_FLAG_HAS_SPEED) ? static_cast<uint8_t>(m->speed) : DEFAULT_SPEED;
        break;
    default:
        return;
    }
    uint8_t mode_byte = static_cast<uint8_t>(m->value);
    if(revision == QMKLumivexRevision::Rev9)
    {
        controller->SetMode(hsv, mode_byte, speed);
    }
    else
    {
        controller->SetMode(hsv, mode_byte, speed, save);
    }
}

void RGBController_QMKLumivex::DeviceUpdateMode()
{
    SendMode(false);
}

void RGBController_QMKLumivex::DeviceSaveMode()
{
    if(revision != QMKLumivexRevision::Rev9)
    {
        SendMode(true);
    }
}
