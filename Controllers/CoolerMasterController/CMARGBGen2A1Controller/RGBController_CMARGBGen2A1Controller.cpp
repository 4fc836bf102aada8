#include "RGBController_CMARGBGen2A1Controller.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <bit>

namespace
{
constexpr int32_t  CODE_STATIC     = 1;
constexpr int32_t  CODE_LAST_HW    = 9;    // codes 0-9 are the controller's own effects
constexpr int32_t  CODE_CUSTOM     = CM_ARGB_GEN2_A1_MODE_CUSTOM;
constexpr int32_t  CODE_MULTILAYER = CM_ARGB_GEN2_A1_MODE_MULTILAYER;
constexpr int32_t  CODE_DIRECT     = CM_ARGB_GEN2_A1_MODE_DIRECT;
constexpr uint8_t  ALL_CHANNELS    = 0xFF;
constexpr uint32_t GEN1_MIN_LEDS   = 6;
constexpr uint32_t GEN1_MAX_LEDS   = CM_ARGB_GEN2_A1_MAX_LEDS;
constexpr rgb_color WHITE          = 0xFFFFFF;
// "Custom" plays the stored colours at this speed and brightness.
constexpr uint32_t CUSTOM_SPEED      = 2;
constexpr uint32_t CUSTOM_BRIGHTNESS = 255;

constexpr uint32_t F_SAVE_RESET = MODE_FLAG_MANUAL_SAVE | MODE_FLAG_REQUIRES_ZONE_MODE_RESET;
constexpr uint32_t F_SB         = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | F_SAVE_RESET;
constexpr uint32_t F_SBC        = F_SB | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_RANDOM_COLOR;

const ModeSpec MODE_SPECS[] = {
    {"Direct", CODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_REQUIRES_ZONE_MODE_RESET, MODE_COLORS_PER_LED},
    {"Spectrum", 0, F_SB, MODE_COLORS_NONE},
    {"Static", CODE_STATIC, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | F_SAVE_RESET,
     MODE_COLORS_MODE_SPECIFIC},
    {"Reload", 2, F_SBC, MODE_COLORS_MODE_SPECIFIC},
    {"Recoil", 3, F_SBC, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", 4, F_SBC, MODE_COLORS_MODE_SPECIFIC},
    {"Refill", 5, F_SBC, MODE_COLORS_MODE_SPECIFIC},
    {"Demo", 6, F_SB, MODE_COLORS_NONE},
    {"Fill Flow", 7, F_SB, MODE_COLORS_NONE},
    {"Rainbow", 8, F_SB, MODE_COLORS_NONE},
    {"Custom", CODE_CUSTOM, MODE_FLAG_HAS_PER_LED_COLOR | F_SAVE_RESET, MODE_COLORS_PER_LED},
    {"Off", 9, F_SAVE_RESET, MODE_COLORS_NONE},
    {"Multilayer", CODE_MULTILAYER, MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
};

const ModeRanges MODE_RANGES = {.speed = {0, 4, 2}, .brightness = {0, 255, 255}};

uint32_t Clamp6To60(uint32_t n)
{
    return std::clamp(n, GEN1_MIN_LEDS, GEN1_MAX_LEDS);
}

bool IsHardwareEffect(int32_t code)
{
    return code >= 0 && code <= CODE_LAST_HW;
}

// Colour and random flag an effect goes out with.
rgb_color EffectColor(const mode& m)
{
    return (m.color_mode == MODE_COLORS_MODE_SPECIFIC && !m.colors.empty()) ? m.colors[0] : WHITE;
}

bool EffectRandom(const mode& m)
{
    return m.color_mode == MODE_COLORS_RANDOM;
}
}

RGBController_CMARGBGen2A1Controller::RGBController_CMARGBGen2A1Controller(CMARGBGen2A1Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "CoolerMaster";
    description = "CoolerMaster LED Controller A1 Device";
    type        = DEVICE_TYPE_LEDSTRIP;
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();
    version     = controller->GetFirmwareVersion();

    AppendModes(modes, MODE_SPECS, MODE_RANGES);
    active_mode = ModeIndexOfValue(modes, CODE_STATIC, 0);

    ReadControllerState();
    SetupZones();
    ReadHardwareState();
}

RGBController_CMARGBGen2A1Controller::~RGBController_CMARGBGen2A1Controller()
{
    Shutdown();
    controller.reset();
}

/*---------------------------------------------------------*\
| Small lookups                                             |
\*---------------------------------------------------------*/
const mode* RGBController_CMARGBGen2A1Controller::ActiveMode() const
{
    return ActiveModeOf(*this);
}

int RGBController_CMARGBGen2A1Controller::FindModeByCode(const std::vector<mode>& list, int32_t code) const
{
    return ModeIndexOfValue(list, code, -1);
}

const CMARGBGen2A1Port* RGBController_CMARGBGen2A1Controller::PresentPortOf(uint32_t zone_idx) const
{
    if(zone_idx >= zones.size() || zone_idx >= zone_keys.size())
    {
        return nullptr;
    }
    const CMARGBGen2A1Port& port = controller->GetPort(zone_keys[zone_idx].port);
    return port.present ? &port : nullptr;
}

std::vector<rgb_color> RGBController_CMARGBGen2A1Controller::ZoneColors(uint32_t zone_idx) const
{
    const std::size_t start = zones[zone_idx].start_idx;
    const std::size_t count = std::min<std::size_t>(zones[zone_idx].leds_count, CM_ARGB_GEN2_A1_MAX_LEDS);
    if(start + count > colors.size())
    {
        return {};
    }
    return std::vector<rgb_color>(colors.begin() + static_cast<long>(start),
                                  colors.begin() + static_cast<long>(start + count));
}

std::vector<rgb_color> RGBController_CMARGBGen2A1Controller::ZoneColorRun(std::size_t zone_idx) const
{
    std::size_t start = std::min<std::size_t>(zones[zone_idx].start_idx, colors.size());
    std::size_t end   = zone_idx + 1 < zones.size() ? zones[zone_idx + 1].start_idx : colors.size();
    end               = std::clamp(end, start, colors.size());
    return std::vector<rgb_color>(colors.begin() + static_cast<long>(start), colors.begin() + static_cast<long>(end));
}

void RGBController_CMARGBGen2A1Controller::PutZoneColors(std::size_t zone_idx, const std::vector<rgb_color>& from)
{
    std::size_t n = std::min<std::size_t>(from.size(), zones[zone_idx].leds_count);
    if(zones[zone_idx].start_idx + n <= colors.size())
    {
        std::copy(from.begin(), from.begin() + static_cast<long>(n), colors.begin() + zones[zone_idx].start_idx);
    }
}

uint32_t RGBController_CMARGBGen2A1Controller::Gen1Fallback(uint32_t port) const
{
    uint32_t g = gen1_size[port];
    if(g == 0 && !gen1_size_configured[port] && controller->GetPort(port).gen1_led_count != 0)
    {
        g = controller->GetPort(port).gen1_led_count;
    }
    return Clamp6To60(g);
}

/*---------------------------------------------------------*\
| State read back from the controller                       |
\*---------------------------------------------------------*/
void RGBController_CMARGBGen2A1Controller::ReadControllerState()
{
    bool    enabled  = false;
    uint8_t interval = 0;
    if(controller->GetOverlay(enabled, interval))
    {
        overlay_enabled  = enabled ? 1 : 0;
        overlay_interval = interval;
    }
    uint8_t flag = 0;
    multilayer   = controller->GetMultilayer(flag) ? flag : 0xFF;
    for(uint32_t port = 0; port < controller->GetPortCount(); port++)
    {
        CMARGBGen2A1OverlayTable table{};
        if(controller->ReadOverlayTable(port, table))
        {
            overlay_tables[port] = table;
        }
    }
    std::fill(std::begin(overlay_dirty), std::end(overlay_dirty), 0);
    BuildDeviceConfiguration();
}

void RGBController_CMARGBGen2A1Controller::ApplyEffectRecord(mode& m, const CMARGBGen2A1EffectRecord& record) const
{
    if(m.flags & MODE_FLAG_HAS_SPEED)
    {
        m.speed = std::clamp<uint32_t>(record.speed, std::min(m.speed_min, m.speed_max), std::max(m.speed_min, m.speed_max));
    }
    if(m.flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        m.brightness = std::clamp<uint32_t>(record.brightness, std::min(m.brightness_min, m.brightness_max),
                                            std::max(m.brightness_min, m.brightness_max));
    }
    if((m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR) && !m.colors.empty())
    {
        m.colors[0] = ToRGBColor(record.red, record.green, record.blue);
        if(m.flags & MODE_FLAG_HAS_RANDOM_COLOR)
        {
            m.color_mode = record.random ? MODE_COLORS_RANDOM : MODE_COLORS_MODE_SPECIFIC;
        }
    }
}

void RGBController_CMARGBGen2A1Controller::ReadHardwareState()
{
    auto apply_table = [this](std::vector<mode>& list, const std::array<CMARGBGen2A1EffectRecord, 10>& records) {
        for(const CMARGBGen2A1EffectRecord& record : records)
        {
            int idx = IsHardwareEffect(record.effect) ? FindModeByCode(list, record.effect) : -1;
            if(idx >= 0)
            {
                ApplyEffectRecord(list[static_cast<std::size_t>(idx)], record);
            }
        }
    };

    std::array<CMARGBGen2A1EffectRecord, 10> records{};
    if(controller->ReadEffectTable(ALL_CHANNELS, ALL_CHANNELS, records))
    {
        apply_table(modes, records);
    }
    for(uint32_t z = 0; z < zones.size(); z++)
    {
        const CMARGBGen2A1Port* port = PresentPortOf(z);
        if(!port)
        {
            continue;
        }
        const uint8_t sub = zone_keys[z].sub_channel;
        if(controller->ReadEffectTable(port->port_mask, sub, records))
        {
            apply_table(zones[z].modes, records);
        }
        std::vector<rgb_color> read;
        if(controller->ReadCustomColors(port->port_mask, sub, zones[z].leds_count, read))
        {
            PutZoneColors(z, read);
        }
    }

    CMARGBGen2A1EffectRecord record;
    if(multilayer == 1)
    {
        active_mode = FindModeByCode(modes, CODE_MULTILAYER);
        zone_effects.resize(zones.size(), -1);
        for(uint32_t z = 0; z < zones.size(); z++)
        {
            const CMARGBGen2A1Port* port = PresentPortOf(z);
            if(!port || !controller->ReadChannelEffect(port->port_mask, zone_keys[z].sub_channel, record))
            {
                continue;
            }
            int idx = FindModeByCode(zones[z].modes, record.effect);
            if(idx >= 0)
            {
                zones[z].active_mode = idx;
                zone_effects[z]      = record.effect;
            }
        }
        return;
    }

    for(uint32_t z = 0; z < zones.size(); z++)
    {
        const CMARGBGen2A1Port* port = PresentPortOf(z);
        if(!port || !controller->ReadChannelEffect(port->port_mask, zone_keys[z].sub_channel, record))
        {
            continue;
        }
        int idx = FindModeByCode(modes, record.effect);
        if(idx < 0)
        {
            return;
        }
        if(IsHardwareEffect(record.effect))
        {
            last_effect = record.effect;
            CMARGBGen2A1EffectRecord params;
            if(controller->ReadEffectParameters(port->port_mask, zone_keys[z].sub_channel, record.effect, params))
            {
                ApplyEffectRecord(modes[static_cast<std::size_t>(idx)], params);
            }
        }
        active_mode = idx;
        return;
    }
}

/*---------------------------------------------------------*\
| Zones                                                     |
\*---------------------------------------------------------*/
std::vector<CMARGBGen2A1ZoneSnapshot> RGBController_CMARGBGen2A1Controller::SnapshotZones() const
{
    std::vector<CMARGBGen2A1ZoneSnapshot> snapshots;
    if(zone_keys.size() != zones.size())
    {
        return snapshots;
    }
    for(std::size_t z = 0; z < zones.size(); z++)
    {
        CMARGBGen2A1ZoneSnapshot snap;
        snap.key = zone_keys[z];
        if(z < zone_effects.size() && zone_effects[z] >= 0)
        {
            snap.effect = zone_effects[z];
        }
        else if(zones[z].active_mode >= 0 && static_cast<std::size_t>(zones[z].active_mode) < zones[z].modes.size())
        {
            snap.effect = zones[z].modes[static_cast<std::size_t>(zones[z].active_mode)].value;
        }
        snap.colors = ZoneColorRun(z);
        snapshots.push_back(std::move(snap));
    }
    return snapshots;
}

const CMARGBGen2A1ZoneSnapshot*
RGBController_CMARGBGen2A1Controller::FindZoneSnapshot(const std::vector<CMARGBGen2A1ZoneSnapshot>& snapshots,
                                                       const CMARGBGen2A1ZoneKey&                   key) const
{
    for(const CMARGBGen2A1ZoneSnapshot& s : snapshots)
    {
        if(s.key == key)
        {
            return &s;
        }
    }
    // A port that changed generation hands its old zone's state on.
    const CMARGBGen2A1ZoneSnapshot* best = nullptr;
    for(const CMARGBGen2A1ZoneSnapshot& s : snapshots)
    {
        if(s.key.port != key.port || s.key.is_gen2 == key.is_gen2)
        {
            continue;
        }
        if(!key.is_gen2 && (!best || s.colors.size() > best->colors.size()))
        {
            best = &s;
        }
        else if(key.is_gen2)
        {
            return &s;
        }
    }
    return best;
}

void RGBController_CMARGBGen2A1Controller::SetupLEDs()
{
    leds.clear();
    colors.clear();
    for(std::size_t z = 0; z < zones.size(); z++)
    {
        // An LED's value is its zone's port index.
        const uint32_t port = z < zone_keys.size() ? zone_keys[z].port : 0;
        for(uint32_t i = 0; i < zones[z].leds_count; i++)
        {
            leds.push_back({zones[z].name + ", LED " + std::to_string(i + 1), port});
        }
    }
    SetupColors();
}

void RGBController_CMARGBGen2A1Controller::SetupZones()
{
    const std::vector<CMARGBGen2A1ZoneSnapshot> snapshots = SnapshotZones();
    zones.clear();
    zone_keys.clear();
    zone_effects.clear();

    std::vector<mode> zone_modes;
    for(const mode& m : modes)
    {
        if(IsHardwareEffect(m.value))
        {
            zone_modes.push_back(m);
            zone_modes.back().flags &= ~uint32_t(MODE_FLAG_REQUIRES_ZONE_MODE_RESET);
        }
    }
    const bool multilayer_active = ActiveMode() && ActiveMode()->value == CODE_MULTILAYER;

    auto add_zone = [&](zone z, CMARGBGen2A1ZoneKey key) {
        z.type                               = ZONE_TYPE_LINEAR;
        z.modes                              = zone_modes;
        const CMARGBGen2A1ZoneSnapshot* snap = FindZoneSnapshot(snapshots, key);
        int32_t                         code = snap ? snap->effect : -1;
        if(multilayer_active)
        {
            z.active_mode = code >= 0 ? FindModeByCode(z.modes, code) : -1;
        }
        zones.push_back(std::move(z));
        zone_keys.push_back(key);
        zone_effects.push_back(code);
    };

    for(uint32_t p = 0; p < controller->GetPortCount(); p++)
    {
        const CMARGBGen2A1Port& port = controller->GetPort(p);
        const std::string       n    = std::to_string(p + 1);
        if(!port.present || port.mode != CM_ARGB_GEN2_A1_PORT_GEN2)
        {
            if(gen1_size[p] == 0 && !gen1_size_configured[p] && port.gen1_led_count != 0)
            {
                gen1_size[p] = Clamp6To60(port.gen1_led_count);
            }
            zone z;
            z.name       = "Port " + n + " (Gen1)";
            z.leds_min   = GEN1_MIN_LEDS;
            z.leds_max   = GEN1_MAX_LEDS;
            z.leds_count = Clamp6To60(gen1_size[p]);
            z.flags      = ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE
                    | (gen1_size_configured[p] ? uint32_t(ZONE_FLAG_MANUALLY_CONFIGURED_SIZE) : 0u);
            add_zone(std::move(z), {p, 0, 0});
            continue;
        }
        for(const auto& [id, count] : port.gen2_devices)
        {
            zone z;
            z.name       = "Port " + n + ", Gen2 Subport " + std::to_string(std::bit_width(id));
            z.leds_count = z.leds_min = z.leds_max = std::min<uint32_t>(count, GEN1_MAX_LEDS);
            add_zone(std::move(z), {p, id, 1});
        }
    }

    SetupLEDs();
    for(uint32_t z = 0; z < zones.size(); z++)
    {
        if(const CMARGBGen2A1ZoneSnapshot* snap = FindZoneSnapshot(snapshots, zone_keys[z]))
        {
            PutZoneColors(z, snap->colors);
        }
    }
    BuildDeviceConfiguration();
}

std::vector<std::vector<rgb_color>> RGBController_CMARGBGen2A1Controller::SaveZoneColors() const
{
    std::vector<std::vector<rgb_color>> saved;
    for(std::size_t z = 0; z < zones.size(); z++)
    {
        saved.push_back(ZoneColorRun(z));
    }
    return saved;
}

void RGBController_CMARGBGen2A1Controller::RestoreZoneColors(const std::vector<std::vector<rgb_color>>& saved)
{
    for(std::size_t z = 0; z < zones.size() && z < saved.size(); z++)
    {
        PutZoneColors(z, saved[z]);
    }
}

void RGBController_CMARGBGen2A1Controller::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size() || zone_idx >= zone_keys.size())
    {
        return;
    }
    const std::vector<std::vector<rgb_color>> saved = SaveZoneColors();
    const CMARGBGen2A1ZoneKey                 key   = zone_keys[zone_idx];
    zone&                                     z     = zones[zone_idx];

    auto finish = [&](bool update) {
        SetupLEDs();
        RestoreZoneColors(saved);
        const mode* m = ActiveMode();
        if(update && m && (m->value == CODE_DIRECT || m->value == CODE_CUSTOM))
        {
            DeviceUpdateLEDs();
        }
    };
    auto set_configured = [&](bool on) {
        z.flags = on ? (z.flags | ZONE_FLAG_MANUALLY_CONFIGURED_SIZE) : (z.flags & ~uint32_t(ZONE_FLAG_MANUALLY_CONFIGURED_SIZE));
    };

    if(key.is_gen2)
    {
        uint32_t count = 0;
        for(const auto& [id, leds_count] : controller->GetPort(key.port).gen2_devices)
        {
            if(id == key.sub_channel)
            {
                count = std::min<uint32_t>(leds_count, GEN1_MAX_LEDS);
                break;
            }
        }
        z.leds_count = z.leds_min = z.leds_max = count;
        z.type                                 = ZONE_TYPE_LINEAR;
        z.flags                                = 0;
        z.segments.clear();
        finish(true);
        return;
    }

    const uint32_t p = key.port;
    const uint32_t n = z.leds_count;
    const uint32_t g = Gen1Fallback(p);
    if(controller->IsRealtimeActive() && !controller->LeaveRealtime())
    {
        z.leds_count = g;
        set_configured(gen1_size_configured[p]);
        finish(false);
        return;
    }
    if(n >= GEN1_MIN_LEDS && n <= GEN1_MAX_LEDS)
    {
        // The controller takes a strip as a repeat factor A and B LEDs with A x B <= 60.
        const uint32_t a = (n + GEN1_MAX_LEDS - 1) / n;
        const uint32_t b = GEN1_MAX_LEDS / a;
        if(controller->SetGen1Size(p, static_cast<uint8_t>(a), static_cast<uint8_t>(b)))
        {
            gen1_size[p]            = n;
            gen1_size_configured[p] = 1;
            z.leds_count            = n;
            set_configured(true);
            finish(true);
            return;
        }
    }
    z.leds_count = g;
    gen1_size[p] = g;
    set_configured(gen1_size_configured[p]);
    finish(true);
}

void RGBController_CMARGBGen2A1Controller::DeviceConfigureDevice()
{
    if(flags & CONTROLLER_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC)
    {
        return;
    }
    controller->RefreshPorts();
    ReadControllerState();
    SetupZones();
    ReadHardwareState();
}

/*---------------------------------------------------------*\
| Colours                                                   |
\*---------------------------------------------------------*/
std::vector<CMARGBGen2A1ChannelColors> RGBController_CMARGBGen2A1Controller::BuildRealtimeColors() const
{
    std::vector<CMARGBGen2A1ChannelColors> items;
    for(uint32_t z = 0; z < zones.size(); z++)
    {
        const CMARGBGen2A1Port* port = PresentPortOf(z);
        if(!port)
        {
            continue;
        }
        std::vector<rgb_color> c = ZoneColors(z);
        if(c.empty())
        {
            continue;
        }
        items.push_back({port->port_mask, zone_keys[z].sub_channel, std::move(c)});
    }
    return items;
}

void RGBController_CMARGBGen2A1Controller::UploadZoneCustomColors(uint32_t zone_idx)
{
    const CMARGBGen2A1Port* port = PresentPortOf(zone_idx);
    if(!port)
    {
        return;
    }
    std::vector<rgb_color> c = ZoneColors(zone_idx);
    if(!c.empty())
    {
        controller->WriteCustomColors(port->port_mask, zone_keys[zone_idx].sub_channel, c);
    }
}

void RGBController_CMARGBGen2A1Controller::DeviceUpdateLEDs()
{
    const mode* m = ActiveMode();
    if(!m)
    {
        return;
    }
    if(m->value == CODE_DIRECT)
    {
        controller->SetRealtimeColors(BuildRealtimeColors());
    }
    else if(m->value == CODE_CUSTOM)
    {
        controller->LeaveRealtime();
        for(uint32_t z = 0; z < zones.size(); z++)
        {
            UploadZoneCustomColors(z);
        }
    }
}

void RGBController_CMARGBGen2A1Controller::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    const mode* m = ActiveMode();
    if(!m || zone_idx >= zones.size())
    {
        return;
    }
    if(m->value == CODE_DIRECT)
    {
        DeviceUpdateLEDs();
    }
    else if(m->value == CODE_CUSTOM)
    {
        controller->LeaveRealtime();
        UploadZoneCustomColors(zone_idx);
    }
}

void RGBController_CMARGBGen2A1Controller::DeviceUpdateSingleLED(uint32_t led_idx)
{
    for(uint32_t z = 0; z < zones.size(); z++)
    {
        if(led_idx >= zones[z].start_idx && led_idx < zones[z].start_idx + zones[z].leds_count)
        {
            DeviceUpdateZoneLEDs(z);
            return;
        }
    }
}

/*---------------------------------------------------------*\
| Modes                                                     |
\*---------------------------------------------------------*/
bool RGBController_CMARGBGen2A1Controller::EnsureMultilayer(uint8_t flag)
{
    if(multilayer == flag)
    {
        return true;
    }
    if(!controller->SetMultilayer(flag))
    {
        return false;
    }
    multilayer = flag;
    return true;
}

bool RGBController_CMARGBGen2A1Controller::SendOverlayState(uint8_t enabled, uint8_t interval)
{
    return controller->SetOverlay(enabled, interval);
}

void RGBController_CMARGBGen2A1Controller::SendZoneEffect(uint32_t zone_idx, const mode& m)
{
    const CMARGBGen2A1Port* port = PresentPortOf(zone_idx);
    if(!port || (m.flags & MODE_FLAG_REQUIRES_ZONE_MODE_RESET))
    {
        return;
    }
    controller->SetChannelEffect(port->port_mask, zone_keys[zone_idx].sub_channel, static_cast<uint32_t>(m.value),
                                 m.speed, m.brightness, EffectColor(m), EffectRandom(m));
}

void RGBController_CMARGBGen2A1Controller::ResolveZoneModes()
{
    zone_effects.resize(zones.size(), -1);
    for(std::size_t z = 0; z < zones.size(); z++)
    {
        zone&   zn     = zones[z];
        int32_t wanted = zone_effects[z];
        if(wanted < 0 && zn.active_mode >= 0 && static_cast<std::size_t>(zn.active_mode) < zn.modes.size())
        {
            wanted = zn.modes[static_cast<std::size_t>(zn.active_mode)].value;
        }
        int idx = wanted >= 0 ? FindModeByCode(zn.modes, wanted) : -1;
        if(idx < 0)
        {
            idx = FindModeByCode(zn.modes, static_cast<int32_t>(last_effect));
        }
        if(idx < 0)
        {
            idx = FindModeByCode(zn.modes, CODE_STATIC);
        }
        if(idx >= 0)
        {
            zn.active_mode  = idx;
            zone_effects[z] = zn.modes[static_cast<std::size_t>(idx)].value;
        }
    }
}

void RGBController_CMARGBGen2A1Controller::DeviceUpdateMode()
{
    const mode* m = ActiveMode();
    if(!m)
    {
        return;
    }
    if(m->value == CODE_DIRECT)
    {
        DeviceUpdateLEDs();
        return;
    }
    if(!controller->LeaveRealtime())
    {
        return;
    }
    if(m->value == CODE_CUSTOM)
    {
        if(!EnsureMultilayer(0)
           || !controller->SetChannelEffect(ALL_CHANNELS, ALL_CHANNELS, CODE_CUSTOM, CUSTOM_SPEED, CUSTOM_BRIGHTNESS,
                                            WHITE, false))
        {
            return;
        }
        for(uint32_t z = 0; z < zones.size(); z++)
        {
            UploadZoneCustomColors(z);
        }
        if(std::any_of(std::begin(overlay_dirty), std::end(overlay_dirty), [](uint8_t d) { return d != 0; }))
        {
            if(!overlay_enabled && !controller->SetOverlay(0, overlay_interval))
            {
                return;
            }
            for(uint32_t p = 0; p < CM_ARGB_GEN2_A1_MAX_PORTS; p++)
            {
                if(!overlay_dirty[p])
                {
                    continue;
                }
                if(overlay_enabled && !controller->SetOverlay(1, overlay_interval))
                {
                    return;
                }
                if(!controller->WriteOverlayTable(p, overlay_tables[p]))
                {
                    return;
                }
                overlay_dirty[p] = 0;
            }
        }
        SendOverlayState(overlay_enabled, overlay_interval);
        return;
    }

    if(!SendOverlayState(0, overlay_interval))
    {
        return;
    }
    if(m->value == CODE_MULTILAYER)
    {
        if(!EnsureMultilayer(1))
        {
            return;
        }
        ResolveZoneModes();
        for(uint32_t z = 0; z < zones.size(); z++)
        {
            const zone& zn = zones[z];
            if(zn.active_mode >= 0 && static_cast<std::size_t>(zn.active_mode) < zn.modes.size())
            {
                SendZoneEffect(z, zn.modes[static_cast<std::size_t>(zn.active_mode)]);
            }
        }
        return;
    }
    if(!EnsureMultilayer(0))
    {
        return;
    }
    if(controller->SetChannelEffect(ALL_CHANNELS, ALL_CHANNELS, static_cast<uint32_t>(m->value), m->speed,
                                    m->brightness, EffectColor(*m), EffectRandom(*m)))
    {
        last_effect = static_cast<uint32_t>(m->value);
    }
}

void RGBController_CMARGBGen2A1Controller::DeviceUpdateZoneMode(uint32_t zone_idx)
{
    const mode* m = ActiveMode();
    if(!m || m->value != CODE_MULTILAYER || zone_idx >= zones.size())
    {
        return;
    }
    const zone& zn = zones[zone_idx];
    if(zn.active_mode < 0 || static_cast<std::size_t>(zn.active_mode) >= zn.modes.size() || !EnsureMultilayer(1))
    {
        return;
    }
    const mode& zm = zn.modes[static_cast<std::size_t>(zn.active_mode)];
    zone_effects.resize(zones.size(), -1);
    zone_effects[zone_idx] = zm.value;
    SendZoneEffect(zone_idx, zm);
}

void RGBController_CMARGBGen2A1Controller::DeviceSaveMode()
{
    const mode* m = ActiveMode();
    if(m && m->value != CODE_DIRECT)
    {
        controller->SaveToDevice();
    }
}

void RGBController_CMARGBGen2A1Controller::DeviceSetConfiguration()
{
    ApplyDeviceConfiguration();
}
