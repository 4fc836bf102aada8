#include "YeelightControllerDetect.h"

#include "Controllers/Common/LampDevices.h"
#include "RGBController_Yeelight.h"

#include <memory>

namespace
{
constexpr const char* SECTION = "YeelightDevices";
}

DetectedControllers DetectYeelightControllers()
{
    nlohmann::json entries = ListedDevices("Yeelight", SECTION);
    for(std::size_t i = 0; i < entries.size(); i++)
    {
        // The address the lamp is told to call back goes through the same check as its own.
        const nlohmann::json* host_ip = entries[i].is_object() ? JsonMember(entries[i], "host_ip") : nullptr;
        if(host_ip && host_ip->is_string() && !host_ip->get_ref<const std::string&>().empty()
           && !ListedAddressUsable(SECTION, i, host_ip->get<std::string>()))
        {
            entries[i] = nullptr;
        }
    }
    return DetectListedLamps("Yeelight", SECTION, entries, [](SettingsEntry& entry) -> std::unique_ptr<RGBController> {
        std::string ip      = entry.RequiredText("ip");
        std::string host_ip = entry.Text("host_ip", "");
        bool        music   = entry.Flag("music_mode", false);
        if(entry.Skipped())
        {
            return nullptr;
        }
        return std::make_unique<RGBController_Yeelight>(std::make_unique<YeelightController>(ip, host_ip, music));
    });
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar yeelight_registrar("Yeelight", SECTION, DetectYeelightControllers);
}
