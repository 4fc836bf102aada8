/*
 * Translates between the hardware's optional features and the JSON text a user edits. Building
 * writes a schema and a values object holding just the options this controller and layout support;
 * applying parses that text again and acts on it by probing Gen2 strips, setting persist and
 * sending calibration. Both directions use the same key tables and slot lookups, so an option is
 * read only under the conditions that offered it. A process-wide store pointer and flag, shared by
 * all instances under a mutex, drive the removal of old settings keys.
 */
#include "RGBController_RGBFusion2USB.h"
#include "DetectionManager.h"
#include "JsonText.h"

#include "LogManager.h"
#include "SettingsManager.h"

#include <nlohmann/json.hpp>

#include <mutex>

using json = nlohmann::json;

namespace
{
const char* const LEGACY_KEYS[] = {"Gigabyte-Gen2-ARGB", "PersistLightingOnExit", "Calibration", "MotherboardLayouts",
                                   "CustomLayout",       "CustomLayout0",         "CustomLayout1"};

// Serves both as the accept list for calibration text and as the choices in the schema; INVALID is
// kept out so that it never counts as a real order.
const char* const COLOR_ORDERS[] = {"OFF", "RGB", "RBG", "GRB", "GBR", "BRG", "BGR"};

// The position is the output number and also the bit number in the Gen2 selection mask.
const char* const GEN2_KEYS[] = {"gen2_d_led1", "gen2_d_led2", "gen2_d_led3", "gen2_d_led4"};

// Output index 0-5 of the calibration record, its key and display order.
const char* const CALIBRATION_KEYS[] = {"calibration_d_led1",        "calibration_d_led2",
                                        "calibration_d_led3",        "calibration_d_led4",
                                        "calibration_onboard1_argb", "calibration_onboard2_argb"};

constexpr const char* KEY_PERSIST            = "persist_lighting_on_exit";
constexpr const char* KEY_CALIBRATION        = "calibration_enabled";
constexpr const char* KEY_CALIBRATION_BOARD  = "calibration_mainboard";
// Per-output entries add their index to the base: Gen2 takes 10 to 13 and calibration outputs 31
// to 36, which is why the board entry sits at 37.
constexpr int         ORDER_GEN2             = 10;
constexpr int         ORDER_PERSIST          = 20;
constexpr int         ORDER_CALIBRATION      = 30;
constexpr int         ORDER_CALIBRATION_OUT  = 31;
constexpr int         ORDER_CALIBRATION_BOARD = 37;

constexpr const char* GEN2_DESCRIPTION    = "Automatically detect Gen2 ARGB devices on this header";
constexpr const char* PERSIST_DESCRIPTION = "Save the current hardware lighting state to flash when Lumivex closes";
constexpr const char* CALIBRATION_DESCRIPTION =
    "Apply the selected RGB channel orders to the controller calibration. Disabling this setting does not restore "
    "an earlier calibration.";
constexpr const char* ORDER_DESCRIPTION = "RGB channel order used by this output. INVALID indicates malformed or "
                                          "unavailable controller calibration and cannot be selected by the user.";

std::mutex                             legacy_mutex;
// Guarded by legacy_mutex. The program installs its one store once, so the
// section is cleaned once per process.
SettingsManagerInterface*              settings_store = nullptr;
bool                                   legacy_cleaned = false;

// The returned pointer aims into c, so writing through it changes the caller's record. Callers
// dereference it unchecked and therefore must keep index within 0 to 5.
std::string* CalibrationField(RGBFusion2USBCalibration& c, int index)
{
    std::string* fields[] = {&c.d_led1, &c.d_led2, &c.d_led3, &c.d_led4, &c.onboard1, &c.onboard2};
    return (index >= 0 && index < 6) ? fields[index] : nullptr;
}

// The file is edited by hand and profiles come from elsewhere: a value of the
// wrong type counts as off, with a warning.
bool BoolOption(const json& values, const char* key)
{
    auto it = values.find(key);
    // A missing key is normal, since unsupported options are not written, so it counts as off
    // without a warning.
    if(it == values.end())
    {
        return false;
    }
    if(!it->is_boolean())
    {
        LOG_WARNING("[RGBController_RGBFusion2USB] Option %s is %s, not a boolean; treated as off", key,
                    it->type_name());
        return false;
    }
    return it->get<bool>();
}
}

// The store is held as a plain pointer and not owned. Clearing the flag lets the next
// configuration build clean the newly installed store.
void RGBController_RGBFusion2USB::SetSettingsManager(SettingsManagerInterface* settings)
{
    std::lock_guard<std::mutex> guard(legacy_mutex);
    settings_store = settings;
    legacy_cleaned = false;
}

// The match is exact and case-sensitive: "GRB" comes back unchanged, while "grb" or an empty
// string becomes "INVALID".
std::string RGBController_RGBFusion2USB::SanitizeCalibration(const std::string& text)
{
    for(const char* order : COLOR_ORDERS)
    {
        if(text == order)
        {
            return text;
        }
    }
    return "INVALID";
}

const RGBFusion2USBHeaderSlot*
RGBController_RGBFusion2USB::FindArgbSlot(int output, const std::vector<RGBFusion2USBProbeResult>& results) const
{
    // The number of probe results limits which outputs qualify: with two results, outputs 2 and 3
    // yield null, and with none no output has a Gen2 option.
    if(output < 0 || output >= static_cast<int>(results.size()))
    {
        return nullptr;
    }
    return StripSlot(output);
}

const RGBFusion2USBHeaderSlot* RGBController_RGBFusion2USB::FindCalibrationSlot(int index) const
{
    // Indexes 0 to 3 equal the strip output numbers, and only slots with a variable LED count
    // match there. Indexes 4 and 5 are looked up by header number instead, whatever the slot's LED
    // range.
    if(index >= 0 && index <= 3)
    {
        return StripSlot(index);
    }
    if(index == 4 || index == 5)
    {
        uint32_t header = (index == 4) ? 9 : 10;
        for(size_t i = 0; i < SlotCount(); i++)
        {
            if(layout[i]->header == header)
            {
                return layout[i];
            }
        }
    }
    return nullptr;
}

void RGBController_RGBFusion2USB::AddBoolEntry(json& schema, json& configuration, const std::string& key,
                                               const std::string& title, const std::string& description, bool value,
                                               int order)
{
    schema[key] = {{"title", title}, {"description", description}, {"type", "bool"}, {"default", value},
                   {"order", order}};
    configuration[key] = value;
}

void RGBController_RGBFusion2USB::AddCalibrationEntry(json& schema, json& configuration, const std::string& key,
                                                      const std::string& title, const std::string& text, int order)
{
    json orders = json::array();
    for(const char* o : COLOR_ORDERS)
    {
        orders.push_back(o);
    }
    // The entry's own value may be INVALID, so the enum has to list it for that value to be a
    // member.
    orders.push_back("INVALID");
    schema[key] = {{"title", title}, {"description", ORDER_DESCRIPTION}, {"type", "string"}, {"default", text},
                   {"order", order}, {"enum", orders}};
    configuration[key] = text;
}

void RGBController_RGBFusion2USB::RemoveLegacySettings()
{
    std::lock_guard<std::mutex> guard(legacy_mutex);
    // An installed store takes precedence over the detection manager's.
    SettingsManagerInterface*   store = settings_store ? settings_store : DetectionManager::Get()->GetSettingsManager();
    if(!store || legacy_cleaned)
    {
        return;
    }
    // Set before the work starts, so a section that throws or is not an object is not tried again
    // for this store.
    legacy_cleaned = true;
    try
    {
        json section = store->GetSettings(detector_name);
        if(!section.is_object())
        {
            return;
        }
        bool removed = false;
        for(const char* key : LEGACY_KEYS)
        {
            // The erase must stay on the left of the ||; on the right it would be skipped once one
            // key had been removed.
            removed = section.erase(key) > 0 || removed;
        }
        // A section without old keys is not written back, which avoids a needless save.
        if(removed)
        {
            store->SetSettings(detector_name, section, false);
            store->SaveSettings();
            LOG_INFO("[RGBController_RGBFusion2USB] Removed legacy keys from settings section \"%s\"",
                     detector_name.c_str());
        }
    }
    catch(const json::exception& e)
    {
        LOG_WARNING("[RGBController_RGBFusion2USB] Legacy settings not cleaned: %s", e.what());
    }
}

// Replaces the whole configuration text from the controller's state, with every switch off.
// DeviceConfigureDevice skips this call once the user has configured the device, as it would
// discard those choices.
void RGBController_RGBFusion2USB::BuildConfiguration()
{
    json schema        = json::object();
    json configuration = json::object();
    RemoveLegacySettings();

    bool it5711 = controller->IsIT5711();
    if(controller->SupportsGen2Probe())
    {
        std::vector<RGBFusion2USBProbeResult> results = controller->GetGen2ProbeResults();
        for(int output = 0; output < 4; output++)
        {
            if(const RGBFusion2USBHeaderSlot* slot = FindArgbSlot(output, results))
            {
                AddBoolEntry(schema, configuration, GEN2_KEYS[output], "Gen2 ARGB - " + slot->name, GEN2_DESCRIPTION,
                             false, ORDER_GEN2 + output);
            }
        }
    }
    if(controller->SupportsFlashSave())
    {
        AddBoolEntry(schema, configuration, KEY_PERSIST, "Persist Lighting on Exit", PERSIST_DESCRIPTION, false,
                     ORDER_PERSIST);
    }
    if(!(controller->IsGCUSB() && device_num != 0))
    {
        RGBFusion2USBCalibration cal = controller->GetCalibration();
        AddBoolEntry(schema, configuration, KEY_CALIBRATION, "Override RGB Calibration", CALIBRATION_DESCRIPTION,
                     false, ORDER_CALIBRATION);
        // Without an IT5711 only indexes 0 and 1 are offered, the first two strip outputs;
        // ApplyConfiguration uses the same limit.
        int outputs = it5711 ? 6 : 2;
        for(int index = 0; index < outputs; index++)
        {
            if(const RGBFusion2USBHeaderSlot* slot = FindCalibrationSlot(index))
            {
                AddCalibrationEntry(schema, configuration, CALIBRATION_KEYS[index], slot->name + " Color Order",
                                    SanitizeCalibration(*CalibrationField(cal, index)), ORDER_CALIBRATION_OUT + index);
            }
        }
        AddCalibrationEntry(schema, configuration, KEY_CALIBRATION_BOARD, "LED_C(x) Color Order",
                            SanitizeCalibration(cal.mainboard), ORDER_CALIBRATION_BOARD);
    }
    if(!schema.empty())
    {
        flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC;
    }
    json doc = {{"schema", schema}, {"configuration", configuration}};
    // The local json object hides the member of the same name, so this-> is needed to reach the
    // text.
    this->configuration = doc.dump();
}

void RGBController_RGBFusion2USB::ApplyConfiguration(bool rebuild_zones)
{
    json doc = ParseJsonText(configuration);
    // Unusable text returns before anything is touched, leaving the Gen2 state, persist and the
    // calibration as they were.
    if(doc.is_discarded() || !doc.is_object() || !doc.contains("configuration") || !doc["configuration"].is_object())
    {
        return;
    }
    const json& values = doc["configuration"];

    bool changed = false;
    if(controller->SupportsGen2Probe())
    {
        std::vector<RGBFusion2USBProbeResult> results = controller->GetGen2ProbeResults();
        uint8_t selection = 0;
        for(int output = 0; output < 4; output++)
        {
            // Requiring the slot as well ignores a switch carried over from another board. With
            // outputs 0 and 2 on, the mask becomes 1 | 4 = 5.
            if(FindArgbSlot(output, results) && BoolOption(values, GEN2_KEYS[output]))
            {
                selection |= static_cast<uint8_t>(1u << output);
            }
        }
        // Probing happens only when the mask differs from the last one. It starts at 0, so a
        // configuration with all switches off sends no probe.
        if(selection != gen2_selection)
        {
            if(!controller->ProbeGen2Strips(selection))
            {
                LOG_WARNING("[RGBController_RGBFusion2USB] Gen2 probe of %s gave no usable reply", location.c_str());
            }
            // Stored even after a failed probe, so the same choice is not probed again until the
            // mask changes.
            gen2_selection = selection;
            changed        = true;
        }
        // When false, SetupZones ignores probe results and builds the headers as ordinary strips.
        gen2_active = selection != 0;
    }
    else
    {
        gen2_active = false;
    }

    persist = controller->SupportsFlashSave() && BoolOption(values, KEY_PERSIST);

    if(BoolOption(values, KEY_CALIBRATION))
    {
        // Starting from the controller's current record keeps the fields that have no slot, no
        // entry or a non-string value.
        RGBFusion2USBCalibration cal     = controller->GetCalibration();
        int                      outputs = controller->IsIT5711() ? 6 : 2;
        for(int index = 0; index < outputs; index++)
        {
            auto it = values.find(CALIBRATION_KEYS[index]);
            if(FindCalibrationSlot(index) && it != values.end() && it->is_string())
            {
                *CalibrationField(cal, index) = it->get<std::string>();
            }
        }
        auto board = values.find(KEY_CALIBRATION_BOARD);
        if(board != values.end() && board->is_string())
        {
            cal.mainboard = board->get<std::string>();
        }
        controller->SetCalibration(cal);
    }

    // Only a new Gen2 mask can alter zone shapes; persist and calibration changes need no rebuild.
    if(rebuild_zones && changed)
    {
        SetupZones();
    }
}
