#include "RGBController_Nanoleaf.h"

#include "LogManager.h"
#include "RGBControllerHelpers.h"
#include "SettingsManager.h"
#include "JsonText.h"
#include "StringUtils.h"

#include <map>
#include <memory>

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

DetectedControllers DetectNanoleafControllers()
{
    SettingsManagerInterface* settings = DetectionManager::Get()->GetSettingsManager();
    if(!settings)
    {
        return {};
    }
    nlohmann::json section = settings->GetSettings("NanoleafDevices");
    if(!section.is_object() || !section.contains("devices"))
    {
        return {};
    }
    const nlohmann::json& devices = section["devices"];
    if(!devices.is_object() && !devices.is_array())
    {
        return {};
    }
    std::vector<std::unique_ptr<RGBController>> built;
    std::size_t                                 index = 0;
    for(const nlohmann::json& entry : devices)
    {
        const std::size_t position = index++;
        if(!entry.is_object() || !entry.contains("ip") || !entry.contains("port") || !entry.contains("auth_token")
           || !entry["ip"].is_string() || !entry["port"].is_number() || !entry["auth_token"].is_string())
        {
            continue;
        }
        const std::string ip   = entry["ip"].get<std::string>();
        const int         port = JsonIntValue(entry["port"], 0);
        if(!ListedAddressUsable("NanoleafDevices", position, ip, port))
        {
            continue;
        }
        try
        {
            built.push_back(std::make_unique<RGBController_Nanoleaf>(ip, port, entry["auth_token"].get<std::string>()));
        }
        catch(const std::exception&)
        {
            // The token stays out of the line.
            LOG_DEBUG("[Nanoleaf] Could not connect to device at %s:%d", RemoveControlCharacters(ip).c_str(), port);
        }
    }
    return ReleaseDevices(built);
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar nanoleaf_registrar("Nanoleaf", DetectNanoleafControllers, true);
}
