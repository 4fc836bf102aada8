// The device configuration of the Gen 2 A1 hubs: per port Gen1 or Gen2, the
// overlay switch and interval, and the effect of each of the six overlay phases.
#include "RGBController_CMARGBGen2A1Controller.h"

#include "JsonText.h"
#include "LogManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <shared_mutex>

using json = nlohmann::json;

namespace
{
constexpr int         ORDER_PORT_MODE        = 10;
constexpr int         ORDER_OVERLAY_ENABLED  = 20;
constexpr int         ORDER_OVERLAY_INTERVAL = 21;
constexpr int         ORDER_FIRST_PHASE      = 30;
constexpr int         OVERLAY_PHASES         = 6;
constexpr int         INTERVAL_MAX_MS        = 25500;
constexpr int         INTERVAL_STEP_MS       = 100;
constexpr uint8_t     EFFECT_OFF             = 9;
constexpr uint32_t    GEN1_MIN_LEDS          = 6;
constexpr const char* KEY_OVERLAY_ENABLED    = "overlay_enabled";
constexpr const char* KEY_OVERLAY_INTERVAL   = "overlay_interval_ms";

constexpr const char* PORT_MODE_DESCRIPTION =
    "Enable Gen2 device detection on this port. When disabled, the port operates as a manually sized Gen1 zone in "
    "Lumivex's Zone Manager. Connected Gen2 devices may require a manual reset after switching the port to Gen1.";
constexpr const char* OVERLAY_ENABLED_DESCRIPTION =
    "Enable the controller-resident six-phase overlay when Custom mode is active.";
constexpr const char* OVERLAY_INTERVAL_DESCRIPTION =
    "Overlay phase interval in milliseconds. Hardware resolution is 100 ms; MasterPlus uses 5000 ms.";
constexpr const char* PHASE_DESCRIPTION =
    "Controller-resident effect applied to this lighting channel during the selected Custom overlay phase.";

// Effect names offered for a phase, codes 1 to 5 and then "Off".
const char* const OVERLAY_EFFECT_NAMES[] = {"Off", "Static", "Reload", "Recoil", "Breathing", "Refill"};

// Overlay slots of the Gen2 sub-channel ids 1, 2, 4, 8 and 16.
std::optional<std::size_t> Gen2Slot(uint8_t id)
{
    switch(id)
    {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 16: return 4;
    default: return std::nullopt;
    }
}

// One effect key: its name in the configuration and its byte in the port's table.
struct PhaseKey
{
    std::string key;
    std::string title;
    std::size_t byte;
};

std::vector<PhaseKey> PhaseKeysOf(uint32_t port_idx, const CMARGBGen2A1Port& port)
{
    std::vector<PhaseKey> keys;
    const std::string     n = std::to_string(port_idx + 1);
    auto add_channel = [&](const std::string& key_prefix, const std::string& title_prefix, std::size_t slot) {
        for(int k = 1; k <= OVERLAY_PHASES; k++)
        {
            const std::string phase = std::to_string(k);
            keys.push_back({key_prefix + "_phase_" + phase, title_prefix + " - Overlay Phase " + phase,
                            slot * OVERLAY_PHASES + static_cast<std::size_t>(k - 1)});
        }
    };
    if(!port.present)
    {
        return keys;
    }
    if(port.mode == CM_ARGB_GEN2_A1_PORT_GEN1)
    {
        add_channel("overlay_port_" + n + "_gen1", "Port " + n + ", Gen1", 0);
    }
    else if(port.mode == CM_ARGB_GEN2_A1_PORT_GEN2)
    {
        for(const auto& device : port.gen2_devices)
        {
            if(std::optional<std::size_t> slot = Gen2Slot(device.first))
            {
                const std::string s = std::to_string(*slot + 1);
                add_channel("overlay_port_" + n + "_subport_" + s, "Port " + n + ", Gen2 Subport " + s, *slot);
            }
        }
    }
    return keys;
}

std::string PortModeKey(uint32_t port_idx)
{
    return "port_" + std::to_string(port_idx + 1) + "_gen2";
}

void AddBoolProperty(json& schema, json& configuration, const std::string& key, const std::string& title,
                     const std::string& description, bool value, int order)
{
    schema[key] = {{"title", title}, {"description", description}, {"type", "bool"}, {"default", value},
                   {"order", order}};
    configuration[key] = value;
}

void AddIntegerProperty(json& schema, json& configuration, const std::string& key, const std::string& title,
                        const std::string& description, int value, int minimum, int maximum, int order)
{
    schema[key] = {{"title", title},     {"description", description}, {"type", "integer"}, {"default", value},
                   {"order", order},     {"minimum", minimum},         {"maximum", maximum}};
    configuration[key] = value;
}

void AddOverlayEffectProperty(json& schema, json& configuration, const std::string& key, const std::string& title,
                              uint8_t code, int order)
{
    const std::string name    = RGBController_CMARGBGen2A1Controller::OverlayEffectName(code);
    json              choices = json::array();
    for(const char* n : OVERLAY_EFFECT_NAMES)
    {
        choices.push_back(n);
    }
    if(name.rfind("Unknown ", 0) == 0)
    {
        choices.push_back(name);
    }
    schema[key] = {{"title", title}, {"description", PHASE_DESCRIPTION}, {"type", "string"}, {"default", name},
                   {"order", order}, {"enum", choices}};
    configuration[key] = name;
}

// A value of another type than its key takes counts as absent.
const json* TypedValue(const json& values, const std::string& key, bool (json::*is_type)() const noexcept,
                       const char* type_name)
{
    const json* v = JsonMember(values, key);
    if(v == nullptr)
    {
        return nullptr;
    }
    if(!((*v).*is_type)())
    {
        LOG_WARNING("[CMARGBGen2A1] configuration value %s is %s, not %s; the current value stays", key.c_str(),
                    v->type_name(), type_name);
        return nullptr;
    }
    return v;
}

// A number, or a boolean as 0 or 1; a fraction is cut off.
std::optional<long long> IntervalValue(const json& values)
{
    const json* v = JsonMember(values, KEY_OVERLAY_INTERVAL);
    if(v == nullptr)
    {
        return std::nullopt;
    }
    if(v->is_boolean())
    {
        return v->get<bool>() ? 1 : 0;
    }
    if(v->is_number_integer() || v->is_number_unsigned())
    {
        return v->is_number_unsigned() ? static_cast<long long>(std::min<uint64_t>(v->get<uint64_t>(), INT32_MAX))
                                       : v->get<long long>();
    }
    if(v->is_number_float())
    {
        double d = v->get<double>();
        if(std::isnan(d))
        {
            return std::nullopt;
        }
        return static_cast<long long>(std::trunc(std::clamp(d, -1e9, 1e9)));
    }
    LOG_WARNING("[CMARGBGen2A1] configuration value %s is %s, not a number; the current value stays",
                KEY_OVERLAY_INTERVAL, v->type_name());
    return std::nullopt;
}

uint8_t ZeroAsOff(uint8_t code)
{
    return code == 0 ? EFFECT_OFF : code;
}
}

std::string RGBController_CMARGBGen2A1Controller::OverlayEffectName(uint8_t code)
{
    if(code == 0 || code == EFFECT_OFF)
    {
        return "Off";
    }
    if(code <= 5)
    {
        return OVERLAY_EFFECT_NAMES[code];
    }
    char text[16];
    snprintf(text, sizeof(text), "Unknown 0x%02X", code);
    return text;
}

uint8_t RGBController_CMARGBGen2A1Controller::ParseOverlayEffectName(const std::string& text, uint8_t fallback)
{
    if(text == "Off")
    {
        return EFFECT_OFF;
    }
    for(uint8_t code = 1; code <= 5; code++)
    {
        if(text == OVERLAY_EFFECT_NAMES[code])
        {
            return code;
        }
    }
    return fallback;
}

uint8_t RGBController_CMARGBGen2A1Controller::OverlayIntervalUnits(long long ms)
{
    return static_cast<uint8_t>((std::clamp<long long>(ms, 0, INTERVAL_MAX_MS) + INTERVAL_STEP_MS / 2) / INTERVAL_STEP_MS);
}

void RGBController_CMARGBGen2A1Controller::BuildDeviceConfiguration()
{
    json schema        = json::object();
    json configuration = json::object();
    for(uint32_t p = 0; p < controller->GetPortCount(); p++)
    {
        const CMARGBGen2A1Port& port = controller->GetPort(p);
        AddBoolProperty(schema, configuration, PortModeKey(p), "Port " + std::to_string(p + 1) + " - Gen2",
                        PORT_MODE_DESCRIPTION, port.present && port.mode == CM_ARGB_GEN2_A1_PORT_GEN2,
                        ORDER_PORT_MODE + static_cast<int>(p));
    }
    AddBoolProperty(schema, configuration, KEY_OVERLAY_ENABLED, "Custom Overlay", OVERLAY_ENABLED_DESCRIPTION,
                    overlay_enabled != 0, ORDER_OVERLAY_ENABLED);
    AddIntegerProperty(schema, configuration, KEY_OVERLAY_INTERVAL, "Overlay Phase Interval (ms)",
                       OVERLAY_INTERVAL_DESCRIPTION, overlay_interval * INTERVAL_STEP_MS, 0, INTERVAL_MAX_MS,
                       ORDER_OVERLAY_INTERVAL);
    int order = ORDER_FIRST_PHASE;
    for(uint32_t p = 0; p < controller->GetPortCount(); p++)
    {
        for(const PhaseKey& k : PhaseKeysOf(p, controller->GetPort(p)))
        {
            AddOverlayEffectProperty(schema, configuration, k.key, k.title, overlay_tables[p][k.byte], order++);
        }
    }
    if(!schema.empty())
    {
        flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC;
    }
    this->configuration = JsonCompactText(json{{"schema", schema}, {"configuration", configuration}});
}

void RGBController_CMARGBGen2A1Controller::ApplyDeviceConfiguration()
{
    json doc = ParseJsonText(configuration);
    if(doc.is_discarded() || !doc.is_object() || !doc.contains("configuration") || !doc["configuration"].is_object())
    {
        return;
    }
    json&          values   = doc["configuration"];
    const uint32_t count    = controller->GetPortCount();
    const mode*    active   = ActiveMode();
    const bool     direct   = active && active->value == CM_ARGB_GEN2_A1_MODE_DIRECT;
    const bool     custom   = active && active->value == CM_ARGB_GEN2_A1_MODE_CUSTOM;

    // Overlay switch and interval.
    const json* enabled_value = TypedValue(values, KEY_OVERLAY_ENABLED, &json::is_boolean, "a boolean");
    const bool  enabled       = enabled_value ? enabled_value->get<bool>() : overlay_enabled != 0;
    const std::optional<long long> ms = IntervalValue(values);
    const uint8_t units = ms ? OverlayIntervalUnits(*ms) : overlay_interval;
    const bool    overlay_changed = enabled != (overlay_enabled != 0) || units != overlay_interval;
    values[KEY_OVERLAY_ENABLED]  = enabled;
    values[KEY_OVERLAY_INTERVAL] = units * INTERVAL_STEP_MS;

    // Port generations.
    std::array<CMARGBGen2A1OverlayTable, CM_ARGB_GEN2_A1_MAX_PORTS> working = overlay_tables;
    bool    mode_change[CM_ARGB_GEN2_A1_MAX_PORTS]  = {false, false, false};
    uint8_t wanted_mode[CM_ARGB_GEN2_A1_MAX_PORTS]  = {0, 0, 0};
    bool    table_changed[CM_ARGB_GEN2_A1_MAX_PORTS] = {false, false, false};
    bool    any_mode_change = false;
    for(uint32_t p = 0; p < count; p++)
    {
        const CMARGBGen2A1Port& port     = controller->GetPort(p);
        const bool              is_gen2  = port.present && port.mode == CM_ARGB_GEN2_A1_PORT_GEN2;
        const json*             value    = TypedValue(values, PortModeKey(p), &json::is_boolean, "a boolean");
        const bool              gen2     = value ? value->get<bool>() : is_gen2;
        wanted_mode[p]                   = gen2 ? CM_ARGB_GEN2_A1_PORT_GEN2 : CM_ARGB_GEN2_A1_PORT_GEN1;
        mode_change[p]                   = !(port.present && port.mode == wanted_mode[p]);
        any_mode_change                  = any_mode_change || mode_change[p];
        if(port.present)
        {
            values[PortModeKey(p)] = gen2;
        }
    }

    // Phase effects of the ports that keep their generation.
    bool any_table_change = false;
    for(uint32_t p = 0; p < count; p++)
    {
        const CMARGBGen2A1Port& port = controller->GetPort(p);
        if(mode_change[p] || !port.present)
        {
            continue;
        }
        std::transform(working[p].begin(), working[p].end(), working[p].begin(), ZeroAsOff);
        for(const PhaseKey& k : PhaseKeysOf(p, port))
        {
            const uint8_t stored = working[p][k.byte];
            const json*   value  = TypedValue(values, k.key, &json::is_string, "a string");
            const uint8_t code   = value ? ParseOverlayEffectName(value->get<std::string>(), stored) : stored;
            values[k.key]        = OverlayEffectName(code);
            if(ZeroAsOff(code) != ZeroAsOff(overlay_tables[p][k.byte]))
            {
                working[p][k.byte] = code;
                table_changed[p]   = true;
                any_table_change   = true;
            }
        }
    }

    if(!any_mode_change && !overlay_changed && !any_table_change)
    {
        configuration = JsonCompactText(doc);
        return;
    }

    if(direct)
    {
        // Realtime owns the LEDs: the overlay goes out with the next "Custom".
        overlay_enabled  = enabled ? 1 : 0;
        overlay_interval = units;
        for(uint32_t p = 0; p < count; p++)
        {
            if(table_changed[p])
            {
                overlay_tables[p] = working[p];
                overlay_dirty[p]  = 1;
            }
        }
        if(!any_mode_change)
        {
            BuildDeviceConfiguration();
            return;
        }
    }

    for(uint32_t z = 0; z < zones.size() && z < zone_keys.size(); z++)
    {
        const CMARGBGen2A1ZoneKey& key = zone_keys[z];
        if(!key.is_gen2 && key.port < CM_ARGB_GEN2_A1_MAX_PORTS)
        {
            gen1_size[key.port]            = zones[z].leds_count;
            gen1_size_configured[key.port] = (zones[z].flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE) ? 1 : 0;
        }
    }

    const bool realtime = controller->IsRealtimeActive();
    if(realtime && !controller->LeaveRealtime())
    {
        BuildDeviceConfiguration();
        return;
    }

    bool any_port_done = false;
    for(uint32_t p = 0; p < count; p++)
    {
        if(!mode_change[p])
        {
            continue;
        }
        uint8_t current = 0xFF;
        bool    done;
        if(controller->GetPortMode(p, current) && current == wanted_mode[p])
        {
            done = controller->RefreshPort(p);
        }
        else
        {
            done = controller->SetPortMode(p, wanted_mode[p]) || controller->RefreshPort(p);
        }
        any_port_done = any_port_done || done;
        const CMARGBGen2A1Port& port = controller->GetPort(p);
        if(port.present && port.mode == CM_ARGB_GEN2_A1_PORT_GEN1 && gen1_size[p] == 0 && !gen1_size_configured[p])
        {
            gen1_size[p] = std::clamp<uint32_t>(port.gen1_led_count, GEN1_MIN_LEDS, CM_ARGB_GEN2_A1_MAX_LEDS);
        }
    }
    if(any_port_done)
    {
        SetupZones();
    }

    overlay_enabled  = enabled ? 1 : 0;
    overlay_interval = units;

    auto give_up = [&] {
        BuildDeviceConfiguration();
        if(realtime)
        {
            DeviceUpdateLEDs();
        }
    };

    if(direct)
    {
        BuildDeviceConfiguration();
        DeviceUpdateLEDs();
        return;
    }

    const bool custom_overlay = custom && enabled;
    if(overlay_changed && !custom_overlay && !controller->SetOverlay(0, units))
    {
        give_up();
        return;
    }
    for(uint32_t p = 0; p < count; p++)
    {
        if(!table_changed[p])
        {
            continue;
        }
        if(custom_overlay && !controller->SetOverlay(1, overlay_interval))
        {
            give_up();
            return;
        }
        if(controller->WriteOverlayTable(p, working[p]))
        {
            overlay_tables[p] = working[p];
            overlay_dirty[p]  = 0;
        }
    }
    if(overlay_changed && custom_overlay && !any_table_change && !controller->SetOverlay(1, overlay_interval))
    {
        give_up();
        return;
    }

    BuildDeviceConfiguration();
    if(ActiveMode())
    {
        if(direct)
        {
            DeviceUpdateLEDs();
        }
        else
        {
            DeviceUpdateMode();
        }
    }
}

void RGBController_CMARGBGen2A1Controller::SetConfiguration(const json& values)
{
    std::vector<CMARGBGen2A1ZoneKey> keys_before;
    std::vector<uint32_t>            counts_before;
    {
        std::shared_lock<std::shared_mutex> lock(access_mutex);
        keys_before = zone_keys;
        for(const zone& z : zones)
        {
            counts_before.push_back(z.leds_count);
        }
    }

    RGBController::SetConfiguration(values);

    bool changed = false;
    {
        std::shared_lock<std::shared_mutex> lock(access_mutex);
        changed = keys_before != zone_keys || counts_before.size() != zones.size();
        for(std::size_t z = 0; !changed && z < zones.size(); z++)
        {
            changed = zones[z].leds_count != counts_before[z];
        }
    }
    if(changed)
    {
        SignalUpdate(RGBCONTROLLER_UPDATE_REASON_CONFIGUREDEVICE);
    }
}
