#include "RGBController_Nanoleaf.h"

#include "Controllers/Common/LampDevices.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"
#include "SettingsManager.h"
#include "JsonText.h"
#include "StringUtils.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

RGBController_Nanoleaf::RGBController_Nanoleaf(const std::string& ip, int port, const std::string& auth_token)
    : NanoleafControllerHolder(ip, port, auth_token)
{
    name        = controller.GetName();
    vendor      = controller.GetManufacturer();
    description = controller.GetModel();
    version     = controller.GetFirmwareVersion();
    serial      = controller.GetSerial();
    location    = controller.GetLocation();
    type        = DEVICE_TYPE_LIGHT;

    modes.push_back(MakeDirectMode(0));
    if(controller.GetSelectedEffect() == NANOLEAF_DYNAMIC_EFFECT)
    {
        controller.StartExternalControl();
        active_mode = 0;
    }
    for(const std::string& effect : controller.GetEffects())
    {
        mode m;
        m.name           = effect;
        m.flags          = MODE_FLAG_HAS_BRIGHTNESS;
        m.brightness_min = 0;
        m.brightness_max = 100;
        m.brightness     = 100;
        m.color_mode     = MODE_COLORS_NONE;
        modes.push_back(m);
        if(effect == controller.GetSelectedEffect())
        {
            active_mode = static_cast<int>(modes.size()) - 1;
        }
    }
    SetupZones();
}

RGBController_Nanoleaf::~RGBController_Nanoleaf()
{
    Shutdown();
}

void RGBController_Nanoleaf::SetupZones()
{
    std::vector<led> panels;
    for(int32_t id : controller.GetPanelIds())
    {
        panels.push_back({std::to_string(id), 0});
    }
    SetupFixedZones(*this, {{"Nanoleaf Layout", ZONE_TYPE_LINEAR, panels}});
}

void RGBController_Nanoleaf::DeviceUpdateLEDs()
{
    controller.UpdateLEDs(colors);
}

void RGBController_Nanoleaf::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(active_mode == 0)
    {
        controller.StartExternalControl();
        return;
    }
    if(active == nullptr)
    {
        return;
    }
    controller.SelectEffect(active->name);
    controller.SetBrightness(static_cast<int>(active->brightness));
}

namespace
{
constexpr const char* SECTION = "NanoleafDevices";

struct NanoleafEntry
{
    std::string ip;
    int         port;
    std::string token;
};

// The panel of one stored value; nothing for one that is not paired (a key
// missing), one of the wrong type (with a Warning per key) or one whose
// address is unusable.
std::optional<NanoleafEntry> EntryOf(const nlohmann::json& value, std::size_t position)
{
    SettingsEntry entry("Nanoleaf", SettingsEntry::Place(SECTION, position), value);
    if(!entry.IsObject() || !entry.Has("ip") || !entry.Has("port") || !entry.Has("auth_token"))
    {
        return std::nullopt;
    }
    NanoleafEntry panel;
    panel.ip    = entry.Text("ip", "", WrongType::SkipEntry);
    panel.token = entry.Text("auth_token", "", WrongType::SkipEntry);
    entry.Number("port", 0, WrongType::SkipEntry);
    if(entry.Skipped())
    {
        return std::nullopt;
    }
    panel.port = JsonIntValue(value["port"], 0);
    if(!ListedAddressUsable(SECTION, position, panel.ip, panel.port))
    {
        return std::nullopt;
    }
    return panel;
}
}

DetectedControllers DetectNanoleafControllers()
{
    SettingsManagerInterface* settings = DetectionManager::Get()->GetSettingsManager();
    if(!settings)
    {
        return {};
    }
    nlohmann::json section = settings->GetSettings(SECTION);
    if(!section.is_object() || !section.contains("devices"))
    {
        return {};
    }
    const nlohmann::json& devices = section["devices"];
    if(!devices.is_object() && !devices.is_array())
    {
        return {};
    }
    std::vector<NanoleafEntry> panels;
    const std::size_t          count    = ListedEntryCount("Nanoleaf", SECTION, devices.size());
    std::size_t                position = 0;
    for(auto it = devices.begin(); it != devices.end() && position < count; ++it, ++position)
    {
        if(std::optional<NanoleafEntry> panel = EntryOf(*it, position))
        {
            panels.push_back(std::move(*panel));
        }
    }
    // Each panel's exchange has its own deadline; side by side they do not add up.
    return BuildConcurrently("Nanoleaf", panels, LAMP_PROBE_THREADS,
                             [](const NanoleafEntry& panel) -> std::unique_ptr<RGBController> {
                                 try
                                 {
                                     return std::make_unique<RGBController_Nanoleaf>(panel.ip, panel.port, panel.token);
                                 }
                                 catch(const std::exception&)
                                 {
                                     // The token stays out of the line.
                                     LOG_DEBUG("[Nanoleaf] Could not connect to device at %s:%d",
                                               RemoveControlCharacters(panel.ip).c_str(), panel.port);
                                     return nullptr;
                                 }
                             });
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar nanoleaf_registrar("Nanoleaf", SECTION, DetectNanoleafControllers);
}
