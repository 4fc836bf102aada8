/*
 * Turns the keyboard's reported layout code into zones and LEDs, and sends modes and colours to
 * it. The constructor reads the device info, adds the modes, then builds the zones and pushes the
 * first state to the keyboard. Later, colour changes go out as a direct frame while Direct is
 * active, and in other modes they resend the mode report. Both paths build their colour list in
 * AllColors, which pairs each colour with its LED's value.
 */
#include "RGBController_RoccatVulcanKeyboard.h"

#include "LogManager.h"
#include "RoccatVulcanKeyboardController/RoccatVulcanLayouts.h"

namespace
{
constexpr uint16_t VULCAN_II_MAX = 0x2EE2;
constexpr uint32_t MAX_EXTRA_LEDS = 40;
constexpr int32_t  DIRECT_VALUE  = 11;

struct ExtraZone
{
    const char* name;
    uint32_t    count;
};

// The counts add up to MAX_EXTRA_LEDS (15 + 3 + 1 + 3 + 1 + 1 + 16 = 40), the number SetupZones
// takes off the keyboard zone, so change both together.
const ExtraZone MAX_ZONES[] = {{"F-Key Indicators", 15},       {"Nav Cluster Indicators", 3},
                               {"Num Lock Indicator", 1},      {"Nav Cluster Indicators 2", 3},
                               {"Caps Lock Indicator", 1},     {"Win Key Indicator", 1},
                               {"Palm Rest", 16}};

// Codes 1, 2 and 3 share one table key, 6 keeps its own, and an unknown code falls back to key 0.
int LayoutKey(int code)
{
    switch(code)
    {
    case 1:
    case 2:
    case 3: return 2;
    case 6: return 6;
    default: return 0;
    }
}

zone LinearZone(const char* zone_name, uint32_t count, uint32_t type)
{
    zone z;
    z.name       = zone_name;
    z.type       = type;
    z.leds_min   = count;
    z.leds_max   = count;
    z.leds_count = count;
    return z;
}
}

RGBController_RoccatVulcanKeyboard::RGBController_RoccatVulcanKeyboard(RoccatVulcanKeyboardController* controller_ptr)
    : RoccatAdapter(controller_ptr, DEVICE_TYPE_KEYBOARD, "Roccat Vulcan Keyboard Device"), pid(controller_ptr->GetPID())
{
    // Must come first: the version below and the layout code in SetupZones are both taken from the
    // info read here.
    controller->ReadDeviceInfo();
    version = controller->GetDeviceInfo().version;

    // For these two product IDs Direct has no brightness range, so its mode report carries
    // brightness 0 instead of 69.
    const bool aimo = pid == 0x307A || pid == 0x3098;
    const RoccatModeRow rows[] = {
        {"Direct", DIRECT_VALUE, aimo ? 0x20u : 0x30u, 0, 0, 0, aimo ? 0u : 1u, aimo ? 0u : 69u, aimo ? 0u : 69u,
         MODE_COLORS_PER_LED},
        {"Static", 1, 0x230, 0, 0, 0, 1, 69, 69, MODE_COLORS_PER_LED},
        {"Rainbow Wave", 10, 0x211, 1, 11, 6, 1, 69, 69, MODE_COLORS_NONE},
        {"Default", 2, 0x210, 0, 0, 0, 1, 69, 69, MODE_COLORS_NONE},
    };
    AddModes(rows);
    SetupZones();
}

void RGBController_RoccatVulcanKeyboard::SetupZones()
{
    const RoccatVulcanLayoutTable& table = RoccatVulcanLayoutsFor(pid);
    const int                      code  = controller->GetDeviceInfo().layout;
    int                            key   = LayoutKey(code);
    RoccatVulcanLayout             layout = RoccatVulcanLayoutLookup(table, key);
    // A layout of fewer than 40 LEDs would make the unsigned subtraction below wrap round to a
    // huge zone size.
    if(pid == VULCAN_II_MAX && layout.key_count < MAX_EXTRA_LEDS)
    {
        // The Max's table holds only the ANSI and JIS layouts.
        LOG_WARNING("[Roccat Vulcan Keyboard]: layout code 0x%02X has no layout here, using ANSI", code);
        key    = 0;
        layout = RoccatVulcanLayoutLookup(table, key);
    }

    const bool max = pid == VULCAN_II_MAX;
    zones.clear();
    leds.clear();
    zone keyboard = LinearZone("Keyboard", max ? layout.key_count - MAX_EXTRA_LEDS : layout.key_count,
                               ZONE_TYPE_MATRIX);
    keyboard.matrix_map.height = layout.height;
    keyboard.matrix_map.width  = layout.width;
    keyboard.matrix_map.map    = layout.matrix;
    zones.push_back(keyboard);
    if(max)
    {
        for(const ExtraZone& z : MAX_ZONES)
        {
            zones.push_back(LinearZone(z.name, z.count, ZONE_TYPE_LINEAR));
        }
    }
    for(const RoccatVulcanLED& l : layout.leds)
    {
        led entry;
        entry.name  = l.name;
        entry.value = l.value;
        leds.push_back(entry);
    }
    SetupColors();

    // The mode goes first, so that direct mode is already switched on when the colour frame
    // follows.
    DeviceUpdateMode();
    DeviceUpdateLEDs();
}

RoccatVulcanColors RGBController_RoccatVulcanKeyboard::AllColors() const
{
    RoccatVulcanColors out;
    // Stops at the shorter of the two lists, so a size mismatch cannot read past either end.
    for(std::size_t i = 0; i < colors.size() && i < leds.size(); i++)
    {
        out.emplace_back(static_cast<uint8_t>(leds[i].value), colors[i]);
    }
    return out;
}

void RGBController_RoccatVulcanKeyboard::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    // Outside Direct, colours travel inside the mode report, so that report is sent again instead
    // of a frame.
    if(m->value != DIRECT_VALUE)
    {
        DeviceUpdateMode();
        return;
    }
    controller->SendColorFrame(AllColors());
}

void RGBController_RoccatVulcanKeyboard::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    // Static (value 1) is the one mode that sends its colours here; the others pass an empty list.
    RoccatVulcanColors list = m->value == 1 ? AllColors() : RoccatVulcanColors{};
    controller->SendModeReport(static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->speed),
                               static_cast<uint8_t>(m->brightness), list);
    controller->WaitUntilReady();
    controller->SendDirectModeReport(m->value == DIRECT_VALUE);
    // This second wait also covers a colour frame that comes straight after, as in SetupZones.
    controller->WaitUntilReady();
}
