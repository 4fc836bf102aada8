#include "PhilipsHueControllerDetect.h"

#include "Controllers/Common/ListedDevices.h"
#include "HueBridge.h"
#include "JsonText.h"
#include "LogManager.h"
#include "RGBController_PhilipsHue.h"
#include "RGBController_PhilipsHueEntertainment.h"
#include "SettingsManager.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
const char* const SECTION = "PhilipsHueDevices";

// What lives for the whole process: the bridge found first (never looked up
// again) and the credentials the settings gave for each MAC address.
struct HueProcessState
{
    std::mutex                         lock;
    std::shared_ptr<HueBridge>         bridge;
    std::map<std::string, std::string> usernames;
    std::map<std::string, std::string> clientkeys;
};

HueProcessState& State()
{
    static HueProcessState state;
    return state;
}

std::string Member(const json& entry, const char* key)
{
    return ListedText(entry, key, "");
}

std::shared_ptr<HueBridge> BridgeFor(const std::string& ip, const std::string& mac)
{
    HueProcessState&            state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    if(!state.bridge)
    {
        auto user = state.usernames.find(mac);
        if(user != state.usernames.end())
        {
            auto key     = state.clientkeys.find(mac);
            state.bridge = std::make_shared<HueBridge>(ip, HueBridgePort(), user->second,
                                                       key != state.clientkeys.end() ? key->second : std::string());
        }
        else
        {
            state.bridge = std::make_shared<HueBridge>(HueBridge::Pair(ip, HueBridgePort()));
        }
    }
    return state.bridge;
}

// Writes the bridge's credentials into element 0 when they are new; the
// returned copy holds them.
void WriteBackCredentials(json& section, const HueBridge& bridge)
{
    json&       entry           = section["bridges"][0];
    bool        has_user        = entry.contains("username");
    bool        username_changed = !has_user || entry["username"].get<std::string>() != bridge.Username();
    bool        entertainment;
    if(entry.contains("clientkey"))
    {
        if(entry["clientkey"].get<std::string>() != bridge.ClientKey())
        {
            entertainment = true;
        }
        else if(username_changed)
        {
            entertainment = false;
        }
        else
        {
            return;
        }
    }
    else
    {
        entertainment = false;
    }
    entry["username"]      = bridge.Username();
    entry["clientkey"]     = bridge.ClientKey();
    entry["entertainment"] = entertainment;
    entry["autoconnect"]   = false;

    SettingsManagerInterface* settings = DetectionManager::Get()->GetSettingsManager();
    settings->SetSettings(SECTION, section, false);
    settings->SaveSettings();
}

void BuildDevices(const json& entry, const std::shared_ptr<HueBridge>& bridge, DetectedControllers& result)
{
    // A bridge may list a thousand lights or groups; the devices built are
    // capped as any list is, and only they count against the lamp total.
    if(entry.value("entertainment", false))
    {
        std::vector<HueGroup> groups = bridge->Groups();
        std::erase_if(groups, [](const HueGroup& group) { return group.type != "Entertainment"; });
        const std::size_t count = ListedEntryCount("PhilipsHue", SECTION, groups.size());
        for(std::size_t i = 0; i < count; i++)
        {
            auto controller = std::make_unique<PhilipsHueEntertainmentController>(bridge, groups[i]);
            result.push_back(new RGBController_PhilipsHueEntertainment(std::move(controller)));
        }
        return;
    }
    std::vector<HueLight> lights = bridge->Lights();
    std::erase_if(lights, [](const HueLight& light) { return !light.HasColorControl(); });
    const std::size_t count = ListedEntryCount("PhilipsHue", SECTION, lights.size());
    for(std::size_t i = 0; i < count; i++)
    {
        auto controller = std::make_unique<PhilipsHueController>(lights[i], bridge);
        result.push_back(new RGBController_PhilipsHue(std::move(controller)));
    }
}

// What a paired bridge may ask of the lamp total before it answers: as much
// as any list.
std::size_t HueDemand(const json& section)
{
    const json* bridges = JsonMember(section, "bridges");
    return bridges && bridges->is_array() && !bridges->empty() && (*bridges)[0].is_object() ? LISTED_MAX_ENTRIES : 0;
}

// The exception's text with any credential of the entry or the bridge masked.
std::string Scrubbed(const std::string& text, const std::string& username, const std::string& clientkey,
                     const std::shared_ptr<HueBridge>& bridge)
{
    std::string scrubbed = MaskHueCredentials(text, username, clientkey);
    return bridge ? bridge->Scrub(scrubbed) : scrubbed;
}
}

DetectedControllers DetectPhilipsHueControllers()
{
    DetectedControllers       result;
    SettingsManagerInterface* settings = DetectionManager::Get()->GetSettingsManager();
    if(!settings)
    {
        return result;
    }
    json        section = settings->GetSettings(SECTION);
    const json* bridges = JsonMember(section, "bridges");
    if(!bridges || !bridges->is_array() || bridges->empty() || !(*bridges)[0].is_object())
    {
        return result;
    }

    std::string                username;
    std::string                clientkey;
    std::shared_ptr<HueBridge> bridge;
    try
    {
        const json& entry = (*bridges)[0];
        std::string ip    = Member(entry, "ip");
        std::string mac   = Member(entry, "mac");
        if(!ListedAddressUsable(SECTION, 0, ip))
        {
            return result;
        }
        username          = Member(entry, "username");
        clientkey         = Member(entry, "clientkey");
        {
            HueProcessState&            state = State();
            std::lock_guard<std::mutex> lock(state.lock);
            if(entry.contains("username"))
            {
                state.usernames[mac] = username;
            }
            if(entry.contains("clientkey"))
            {
                state.clientkeys[mac] = clientkey;
            }
        }

        bridge = BridgeFor(ip, mac);
        bridge->Refresh();
        WriteBackCredentials(section, *bridge);
        BuildDevices(section["bridges"][0], bridge, result);
    }
    catch(const std::exception& e)
    {
        LOG_INFO("Exception occurred in Philips Hue detection: %s", Scrubbed(e.what(), username, clientkey, bridge).c_str());
    }
    return result;
}

void ForgetPhilipsHueBridge()
{
    HueProcessState&            state = State();
    std::lock_guard<std::mutex> lock(state.lock);
    state.bridge.reset();
    state.usernames.clear();
    state.clientkeys.clear();
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar philips_hue_registrar("Philips Hue", SECTION, DetectPhilipsHueControllers, HueDemand);
}
