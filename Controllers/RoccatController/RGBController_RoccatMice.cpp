#include "RGBController_RoccatMice.h"

#include "LogManager.h"

#include <algorithm>

namespace
{
constexpr uint32_t AUTO   = MODE_FLAG_AUTOMATIC_SAVE;
constexpr uint32_t SPEED  = MODE_FLAG_HAS_SPEED;
constexpr uint32_t BRIGHT = MODE_FLAG_HAS_BRIGHTNESS;
constexpr uint32_t PERLED = MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t MODEC  = MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;
constexpr uint32_t RANDOM = MODE_FLAG_HAS_RANDOM_COLOR;

// Burst and Kone Pro share one table; `heartbeat`, the default speed and the
// mode colour count differ.
std::vector<RoccatModeRow> BurstModes(const char* heartbeat, uint32_t speed, uint32_t mode_colors)
{
    return {
        {"Direct", 0, PERLED, 0, 0, 0, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Static", 1, BRIGHT | MODEC | AUTO, 0, 0, 0, 0, 255, 255, MODE_COLORS_MODE_SPECIFIC, mode_colors},
        {"Rainbow", 10, SPEED | BRIGHT | AUTO, 1, 11, speed, 0, 255, 255, MODE_COLORS_NONE},
        {heartbeat, 4, SPEED | BRIGHT | MODEC | AUTO, 1, 11, speed, 0, 255, 255, MODE_COLORS_MODE_SPECIFIC, mode_colors},
        {"Breathing", 3, SPEED | BRIGHT | MODEC | AUTO, 1, 11, speed, 0, 255, 255, MODE_COLORS_MODE_SPECIFIC,
         mode_colors},
        {"Blinking", 2, SPEED | BRIGHT | MODEC | AUTO, 1, 11, speed, 0, 255, 255, MODE_COLORS_MODE_SPECIFIC,
         mode_colors},
    };
}

std::vector<led> NamedLEDs(std::initializer_list<const char*> names, uint32_t value = 0)
{
    std::vector<led> out;
    for(const char* n : names)
    {
        led l;
        l.name  = n;
        l.value = value;
        out.push_back(l);
    }
    return out;
}

// Sends a mode through the Burst family's report 6, or direct colours.
template <class Controller>
void SendBurstFamily(Controller& controller, const RGBController& device)
{
    const mode* m = ActiveModeOf(device);
    if(!m)
    {
        return;
    }
    if(m->value == 0)
    {
        controller.SendDirect(device.colors);
    }
    else
    {
        controller.SetMode(m->colors, m->value, m->speed, m->brightness, m->color_mode, m->flags);
    }
}
}

// With "Direct" active, switches the mouse back to direct colours and says
// so; any other mode goes out through the LED update.
template <class Controller>
bool SwitchedToDirect(const RGBController& device, Controller& controller)
{
    const mode* m = ActiveModeOf(device);
    if(m && m->value == 0)
    {
        controller.SetupDirectMode();
        return true;
    }
    return false;
}

RGBController_RoccatBurst::RGBController_RoccatBurst(RoccatBurstController* controller_ptr, uint32_t count)
    : RoccatAdapter(controller_ptr, DEVICE_TYPE_MOUSE, "Roccat Burst Mouse Device"), led_count(std::min(count, 2u))
{
    AddModes(BurstModes("HeartBeat", 1, led_count));
    std::vector<led> all = NamedLEDs({"Scroll Wheel", "Logo"});
    all.resize(led_count);
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_LINEAR, all}});
}

void RGBController_RoccatBurst::DeviceUpdateLEDs()
{
    SendBurstFamily(*controller, *this);
}

void RGBController_RoccatBurst::DeviceUpdateMode()
{
    if(!SwitchedToDirect(*this, *controller))
    {
        DeviceUpdateLEDs();
    }
}

RGBController_RoccatKonePro::RGBController_RoccatKonePro(RoccatKoneProController* controller_ptr)
    : RoccatAdapter(controller_ptr, DEVICE_TYPE_MOUSE, "Roccat Kone Pro Mouse Device")
{
    AddModes(BurstModes("Heartbeat", 5, 2));
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_LINEAR, NamedLEDs({"Left Button", "Right Button"})}});
}

void RGBController_RoccatKonePro::DeviceUpdateLEDs()
{
    SendBurstFamily(*controller, *this);
}

void RGBController_RoccatKonePro::DeviceUpdateMode()
{
    if(!SwitchedToDirect(*this, *controller))
    {
        DeviceUpdateLEDs();
    }
}

RGBController_RoccatBurstProAir::RGBController_RoccatBurstProAir(RoccatBurstProAirController* controller_ptr)
    : RoccatAdapter(controller_ptr, DEVICE_TYPE_MOUSE, "Roccat Burst Pro Air Mouse Device")
{
    const RoccatModeRow rows[] = {
        {"Direct", 1, BRIGHT | PERLED, 0, 0, 0, 0, 255, 255, MODE_COLORS_PER_LED},
        {"Blink", 2, SPEED | BRIGHT | PERLED, 0, 11, 0, 0, 255, 255, MODE_COLORS_PER_LED},
        {"Breathing", 3, SPEED | BRIGHT | PERLED, 0, 11, 0, 0, 255, 255, MODE_COLORS_PER_LED},
        {"Wave", 4, SPEED | BRIGHT | PERLED, 0, 11, 0, 0, 255, 255, MODE_COLORS_PER_LED},
    };
    AddModes(rows);
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_LINEAR,
                             NamedLEDs({"Scroll Wheel", "Logo", "Left button", "Right button"})}});
}

void RGBController_RoccatBurstProAir::DeviceUpdateLEDs()
{
    controller->SendDirect(colors);
}

void RGBController_RoccatBurstProAir::DeviceUpdateMode()
{
    if(const mode* m = ActiveModeOf(*this))
    {
        controller->SetMode(m->value, m->speed, m->brightness);
    }
}

RGBController_RoccatKoneProAir::RGBController_RoccatKoneProAir(RoccatKoneProAirController* controller_ptr)
    : RoccatAdapter(controller_ptr, DEVICE_TYPE_MOUSE, "Roccat Kone Pro Air Mouse Device")
{
    const RoccatModeRow rows[] = {
        {"Direct", 9, PERLED, 0, 0, 0, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Off", 0, AUTO, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE},
        {"Static", 1, BRIGHT | PERLED | AUTO, 0, 0, 0, 0, 100, 100, MODE_COLORS_PER_LED},
        {"Rainbow Wave", 6, SPEED | BRIGHT | AUTO, 1, 11, 5, 0, 100, 100, MODE_COLORS_NONE},
        {"Heartbeat", 5, SPEED | BRIGHT | PERLED | AUTO, 1, 11, 5, 0, 100, 100, MODE_COLORS_PER_LED},
        {"Breathing", 2, SPEED | BRIGHT | PERLED | AUTO, 1, 11, 5, 0, 100, 100, MODE_COLORS_PER_LED},
        {"Flashing", 8, SPEED | BRIGHT | PERLED | AUTO, 1, 11, 5, 0, 100, 100, MODE_COLORS_PER_LED},
        {"Battery", 10, AUTO, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE},
    };
    AddModes(rows);
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_LINEAR, NamedLEDs({"Left Button", "Right Button"})}});
}

void RGBController_RoccatKoneProAir::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == 9)
    {
        controller->SendDirect(colors);
    }
    else
    {
        controller->SetMode(colors, m->value, m->speed, m->brightness, m->flags);
    }
}

// Per-LED modes go out with the next LED update.
void RGBController_RoccatKoneProAir::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(m && !(m->flags & PERLED))
    {
        DeviceUpdateLEDs();
    }
}

RGBController_RoccatKoneXP::RGBController_RoccatKoneXP(RoccatKoneXPController* controller_ptr)
    : RoccatAdapter(controller_ptr, DEVICE_TYPE_MOUSE, "Roccat Kone XP Mouse Device")
{
    version                    = controller->GetFirmwareVersion();
    const RoccatModeRow rows[] = {
        {"Direct", 11, PERLED, 0, 0, 0, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Off", 0, AUTO, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE},
        {"Static", 1, BRIGHT | PERLED | AUTO, 0, 0, 0, 0, 255, 255, MODE_COLORS_PER_LED},
        {"Rainbow", 10, SPEED | BRIGHT | AUTO, 11, 1, 6, 0, 255, 255, MODE_COLORS_NONE},
        {"Blinking", 2, SPEED | BRIGHT | PERLED | AUTO, 11, 1, 6, 0, 255, 255, MODE_COLORS_PER_LED},
        {"Breathing", 3, SPEED | BRIGHT | PERLED | AUTO, 11, 1, 6, 0, 255, 255, MODE_COLORS_PER_LED},
        {"Heartbeat", 4, SPEED | BRIGHT | PERLED | AUTO, 11, 1, 6, 0, 255, 255, MODE_COLORS_PER_LED},
        {"Photon FX", 5, BRIGHT | AUTO, 0, 0, 0, 0, 255, 255, MODE_COLORS_NONE},
        {"Default", 9, BRIGHT | AUTO, 0, 0, 0, 0, 255, 255, MODE_COLORS_NONE},
    };
    AddModes(rows);
    SetupFixedZones(*this, {{"Left", ZONE_TYPE_LINEAR, NumberedLEDs("Left LED ", 9)},
                            {"Right", ZONE_TYPE_LINEAR, NumberedLEDs("Right LED ", 9)},
                            {"Scrollwheel", ZONE_TYPE_SINGLE, NamedLEDs({"Scrollwheel LED"})},
                            {"DPI button", ZONE_TYPE_SINGLE, NamedLEDs({"DPI button LED"})}});

    controller->SetProfileToRead(controller->GetActiveProfile());
    controller->WaitUntilReady();
    RoccatKoneXPModeData data;
    controller->GetMode(data);
    ShowStoredMode(data.effect, data.speed, data.brightness);
    for(std::size_t i = 0; i < colors.size() && i < data.colors.size(); i++)
    {
        colors[i] = data.colors[i];
    }
}

void RGBController_RoccatKoneXP::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(m && m->value == 11)
    {
        controller->SendDirect(colors);
    }
    else
    {
        DeviceUpdateMode();
    }
}

// Rewrites the active profile's effect from the mouse's own copy; without
// that copy nothing is written, so defaults never replace the user's profile.
void RGBController_RoccatKoneXP::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    RoccatKoneXPModeData data;
    if(!controller->GetMode(data))
    {
        if(!read_failure_logged)
        {
            LOG_ERROR("[Roccat Kone XP] Could not read the stored effect; nothing written");
            read_failure_logged = true;
        }
        return;
    }
    read_failure_logged = false;
    const bool direct   = m->value == 11;
    data.effect         = static_cast<uint8_t>(m->value);
    data.speed          = static_cast<uint8_t>(m->speed);
    data.brightness     = direct ? 0xFF : static_cast<uint8_t>(m->brightness);
    for(std::size_t i = 0; i < data.colors.size() && i < colors.size(); i++)
    {
        data.colors[i] = colors[i];
    }
    controller->SendMode(data);
    controller->WaitUntilReady();
    controller->EnableDirect(direct);
    controller->WaitUntilReady();
}

RGBController_RoccatKoneAimo::RGBController_RoccatKoneAimo(RoccatKoneAimoController* controller_ptr)
    : RoccatAdapter(controller_ptr, DEVICE_TYPE_MOUSE, "Roccat Kone Aimo Mouse Device")
{
    modes.push_back(MakeDirectMode(0));
    active_mode = 0;
    SetupFixedZones(*this, {{"Scroll Wheel", ZONE_TYPE_SINGLE, NamedLEDs({"Wheel LED"}, 0)},
                            {"Strip left", ZONE_TYPE_LINEAR, NumberedLEDs("Strip left LED ", 4)},
                            {"Strip right", ZONE_TYPE_LINEAR, NumberedLEDs("Strip right LED ", 4)},
                            {"Lower left", ZONE_TYPE_SINGLE, NamedLEDs({"Lower left LED"}, 3)},
                            {"Lower right", ZONE_TYPE_SINGLE, NamedLEDs({"Lower right LED"}, 4)}});
    zone_channels = {0, 1, 5, 9, 10};
    // Each LED's value is its zone and records the zone's first slot.
    std::vector<uint32_t> zone_of = LEDZoneIndices(zones);
    for(std::size_t i = 0; i < leds.size(); i++)
    {
        leds[i].value = zone_of[i];
        led_channels.push_back(zone_channels[zone_of[i]]);
    }
    std::fill(colors.begin(), colors.end(), 0);
}

void RGBController_RoccatKoneAimo::SetZone(uint32_t zone_idx, uint32_t first_slot)
{
    if(zone_idx < zones.size())
    {
        controller->SetChannelColors(first_slot, zones[zone_idx].colors, zones[zone_idx].leds_count);
    }
}

void RGBController_RoccatKoneAimo::DeviceUpdateLEDs()
{
    for(uint32_t z = 0; z < zones.size() && z < zone_channels.size(); z++)
    {
        SetZone(z, zone_channels[z]);
    }
    controller->SendUpdate();
}

void RGBController_RoccatKoneAimo::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx < zone_channels.size())
    {
        SetZone(zone_idx, zone_channels[zone_idx]);
    }
    controller->SendUpdate();
}

void RGBController_RoccatKoneAimo::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < leds.size())
    {
        SetZone(leds[led_idx].value, led_channels[led_idx]);
    }
    controller->SendUpdate();
}

RGBController_RoccatKova::RGBController_RoccatKova(RoccatKovaController* controller_ptr)
    : RoccatAdapter(controller_ptr, DEVICE_TYPE_MOUSE, "Roccat Kova Mouse Device")
{
    version                    = controller->GetFirmwareVersion();
    const RoccatModeRow rows[] = {
        {"Static", 1, PERLED | AUTO, 0, 0, 0, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Color Flow", 255, SPEED | AUTO, 1, 3, 0, 0, 0, 0, MODE_COLORS_RANDOM},
        {"Flashing", 2, SPEED | PERLED | RANDOM | AUTO, 1, 3, 0, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Breathing", 3, SPEED | PERLED | RANDOM | AUTO, 1, 3, 0, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Off", 0, AUTO, 0, 0, 0, 0, 0, 0, MODE_COLORS_NONE},
    };
    AddModes(rows);
    std::vector<led> two = NamedLEDs({"Wheel LED", "Stripe LED"});
    two[0].value         = 22;
    two[1].value         = 18;
    SetupFixedZones(*this, {{"Mouse", ZONE_TYPE_LINEAR, two}});
}

void RGBController_RoccatKova::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_RoccatKova::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m || colors.size() < 2)
    {
        return;
    }
    uint8_t random = m->color_mode == MODE_COLORS_RANDOM ? 1 : 0;
    uint8_t effect = static_cast<uint8_t>(m->value);
    if(m->value == 255)
    {
        effect = 1;
        random = 1;
    }
    controller->SetModeAndColors(colors[0], colors[1], effect, static_cast<uint8_t>(m->speed), random);
}

RGBController_RoccatSenseAimo::RGBController_RoccatSenseAimo(RoccatSenseAimoController* controller_ptr)
    : RoccatAdapter(controller_ptr, DEVICE_TYPE_MOUSEMAT, "Roccat Sense Aimo Mousepad Device")
{
    version                    = controller->GetFirmwareVersion();
    const RoccatModeRow rows[] = {
        {"Direct", 11, PERLED, 0, 0, 0, 0, 0, 0, MODE_COLORS_PER_LED},
        {"Static", 1, BRIGHT | PERLED | AUTO, 0, 0, 0, 0, 255, 255, MODE_COLORS_PER_LED},
        {"Rainbow", 10, SPEED | BRIGHT | AUTO, 255, 0, 7, 0, 255, 255, MODE_COLORS_NONE},
        {"Breathing", 3, SPEED | BRIGHT | PERLED | AUTO, 255, 0, 7, 0, 255, 255, MODE_COLORS_PER_LED},
        {"Heartbeat", 4, SPEED | BRIGHT | PERLED | AUTO, 255, 0, 7, 0, 255, 255, MODE_COLORS_PER_LED},
        {"Default", 9, BRIGHT | AUTO, 0, 0, 0, 0, 255, 255, MODE_COLORS_NONE},
    };
    AddModes(rows);
    SetupFixedZones(*this,
                    {{"Mousepad", ZONE_TYPE_LINEAR, NamedLEDs({"Mousepad left led", "Mousepad right led"})}});

    RoccatSenseAimoModeData data = controller->GetMode();
    ShowStoredMode(data.mode, data.speed, data.brightness);
    colors[0] = data.color1;
    colors[1] = data.color2;
}

void RGBController_RoccatSenseAimo::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(m && m->value == 11)
    {
        controller->SendDirect(colors);
    }
    else
    {
        DeviceUpdateMode();
    }
}

void RGBController_RoccatSenseAimo::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    // Without the mat's own lead byte nothing is written over its effect.
    bool                    read = false;
    RoccatSenseAimoModeData data = controller->GetMode(&read);
    if(!read)
    {
        if(!read_failure_logged)
        {
            LOG_ERROR("[Roccat Sense Aimo] Could not read the stored effect; nothing written");
            read_failure_logged = true;
        }
        return;
    }
    read_failure_logged = false;
    controller->SendMode(data.lead, static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->speed),
                         static_cast<uint8_t>(m->brightness), colors);
}

RGBController_RoccatHordeAimo::RGBController_RoccatHordeAimo(RoccatHordeAimoController* controller_ptr)
    : RoccatAdapter(controller_ptr, DEVICE_TYPE_KEYBOARD, "Roccat Horde Aimo Keyboard Device")
{
    modes.push_back(MakeDirectMode(0));
    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_LINEAR, NumberedLEDs("LED ", 6)}});
}

void RGBController_RoccatHordeAimo::DeviceUpdateLEDs()
{
    controller->SendColors(colors);
}

RGBController_RoccatElo::RGBController_RoccatElo(RoccatEloController* controller_ptr)
    : RoccatAdapter(controller_ptr, DEVICE_TYPE_HEADSET, "Roccat Elo 7.1 Headset Device")
{
    modes.push_back(MakeDirectMode(0));
    SetupFixedZones(*this, {{"Headset", ZONE_TYPE_LINEAR, NamedLEDs({""})}});
}

void RGBController_RoccatElo::DeviceUpdateLEDs()
{
    if(!colors.empty())
    {
        controller->SetColor(colors[0]);
    }
}
