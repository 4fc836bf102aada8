#include "ProfileManager.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <system_error>

#include "AtomicFile.h"
#include "JsonText.h"
#include "LogManager.h"
#include "ProfileManagerInternal.h"
#include "ProfileSaveRetry.h"
#include "RGBController.h"
#include "RGBControllerJSON.h"
#include "SettingsManager.h"
#include "StringUtils.h"

using json = nlohmann::json;
using namespace ProfileManagerDetail;

namespace
{
thread_local int save_retries = 0;
}

ProfileSaveRetry::ProfileSaveRetry(bool retrying) : retrying(retrying)
{
    save_retries += retrying ? 1 : 0;
}

ProfileSaveRetry::~ProfileSaveRetry()
{
    save_retries -= retrying ? 1 : 0;
}

bool ProfileSaveRetry::Active()
{
    return save_retries > 0;
}

// What a save says of a failure or of the file it read: once, not at each retry.
#define LOG_UNLESS_RETRY(level, ...)                                                \
    do                                                                              \
    {                                                                               \
        if(!ProfileSaveRetry::Active())                                             \
        {                                                                           \
            LogManager::Get()->Append(__FILE__, __LINE__, level, __VA_ARGS__);      \
        }                                                                           \
    } while(0)

namespace
{
struct AutoProfileKey
{
    const char* key;
    const char* title;
    const char* description;
};

// Defaults are added in this order.
const AutoProfileKey AUTO_PROFILE_KEYS[] = {
    { "open_profile",             "Load Profile on Open",             "Profile to load when Lumivex opens" },
    { "exit_profile",             "Load Profile on Exit",             "Profile to load when Lumivex exits" },
    { "resume_profile",           "Load Profile on Resume",           "Profile to load after system resumes from sleep" },
    { "service_shutdown_profile", "Load Profile on Service Shutdown", "Profile to load when the Lumivex background service shuts down" },
    { "service_startup_profile",  "Load Profile on Service Startup",  "Profile to load when the Lumivex background service starts up" },
    { "suspend_profile",          "Load Profile on Suspend",          "Profile to load before system enters sleep mode" },
};

constexpr std::size_t PACKED_HEADER_BYTES = 6;
constexpr std::size_t PACKED_ENTRY_BYTES  = 2;
constexpr uint32_t    ZONE_CONFIGURED_MASK = 0x3F000;
constexpr uint32_t    DEVICE_CONFIGURED_MASK =
    CONTROLLER_FLAG_MANUALLY_CONFIGURED_NAME | CONTROLLER_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC;

uint16_t ReadU16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t ReadU32(const unsigned char* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void PutU16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v & 0xFF));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void PutU32(std::vector<unsigned char>& out, uint32_t v)
{
    for(int shift = 0; shift < 32; shift += 8)
    {
        out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
    }
}

json NewProfile(const std::string& name)
{
    return json{ { "profile_version", ProfileManager::PROFILE_VERSION }, { "profile_name", name } };
}

bool IsConfigured(RGBController* controller)
{
    if(controller->GetFlags() & DEVICE_CONFIGURED_MASK)
    {
        return true;
    }
    std::size_t zone_count = controller->GetZoneCountShared();
    for(uint32_t z = 0; z < zone_count; z++)
    {
        if(controller->GetZoneFlags(z) & ZONE_CONFIGURED_MASK)
        {
            return true;
        }
    }
    return false;
}

bool MatchesAny(RGBController* saved, const std::vector<RGBController*>& live)
{
    return std::any_of(live.begin(), live.end(), [saved](RGBController* c) { return saved->MatchesDescription(c); });
}

}

namespace ProfileManagerDetail
{
bool IsEmptyJson(const json& value)
{
    return value.is_null() || value.is_discarded() || ((value.is_object() || value.is_array()) && value.empty());
}

std::optional<rgb_color> BaseColorOf(const json& profile)
{
    if(!profile.is_object())
    {
        return std::nullopt;
    }
    auto it = profile.find("base_color");
    if(it == profile.end())
    {
        return std::nullopt;
    }
    if(SettingsValueFits<rgb_color>(*it))
    {
        return it->get<rgb_color>();
    }
    LOG_UNLESS_RETRY(LL_WARNING, "[%s] \"base_color\" is not a 32-bit unsigned number (%s), ignored", PM_COMPONENT,
                     it->type_name());
    return std::nullopt;
}

std::string PathText(const std::filesystem::path& path)
{
    return path.string();
}

std::vector<std::filesystem::path> DirectoryEntries(const std::filesystem::path& dir)
{
    std::vector<std::filesystem::path> entries;
    std::error_code                    ec;
    std::filesystem::directory_iterator it(dir, ec);
    if(ec)
    {
        LOG_ERROR("[%s] directory_iterator::directory_iterator %s: %s", PM_COMPONENT, PathText(dir).c_str(),
                  ec.message().c_str());
        return entries;
    }
    for(; it != std::filesystem::directory_iterator(); it.increment(ec))
    {
        entries.push_back(it->path());
    }
    if(ec)
    {
        LOG_ERROR("[%s] directory_iterator::operator++ %s: %s", PM_COMPONENT, PathText(dir).c_str(), ec.message().c_str());
    }
    return entries;
}

std::error_code MoveToBackup(const std::filesystem::path& source, std::filesystem::path& target)
{
    target = source;
    target += ".bak";
    std::error_code ec;
    std::filesystem::rename(source, target, ec);
    return ec;
}

bool KeepUnreadableAside(const std::filesystem::path& path)
{
    std::filesystem::path backup;
    std::string           error;
    if(!KeepAsideWithBackups(path, backup, error))
    {
        LOG_UNLESS_RETRY(LL_ERROR, "[%s] Failed to keep unreadable %s aside: %s", PM_COMPONENT, PathText(path).c_str(),
                         error.c_str());
        return false;
    }
    LOG_ERROR("[%s] Kept unreadable %s aside as %s", PM_COMPONENT, PathText(path).c_str(), PathText(backup).c_str());
    return true;
}

enum class FileText
{
    Ready,
    TooLarge,    // logged here
    Failed,      // `error` says why
};

// Which zone of which device carries the most of a document's text, for the
// Error about a file too large; empty when it has no zones.
std::string HeaviestZone(const json& document)
{
    const json* list = JsonMember(document, "controllers");
    if(list == nullptr || !list->is_array())
    {
        return {};
    }
    std::size_t most = 0;
    std::string device;
    std::string zone_name;
    for(const json& d : *list)
    {
        const json* zones = JsonMember(d, "zones");
        if(zones == nullptr || !zones->is_array())
        {
            continue;
        }
        for(const json& z : *zones)
        {
            const std::size_t bytes = JsonCompactText(z).size();
            if(bytes > most)
            {
                most      = bytes;
                device    = JsonGetString(d, "name", "", true);
                zone_name = JsonGetString(z, "name", "", true);
            }
        }
    }
    if(most == 0)
    {
        return {};
    }
    return "; zone \"" + zone_name + "\" of \"" + device + "\" carries the most, " + std::to_string(most) + " bytes";
}

// The file text of a document, indented by 4 and ending in a newline. A text
// the loader would refuse is never written over a file it reads, and is not
// built past that size.
FileText FileTextOf(const json& document, const std::filesystem::path& path, std::string& text, std::string& error)
{
    try
    {
        if(!JsonIndentedTextWithin(document, 4, MAX_CONFIG_FILE_BYTES - 1, text))
        {
            text.clear();
            LOG_UNLESS_RETRY(LL_ERROR,
                             "[%s] Not written: %s would be larger than the %ju a load reads; the file is left as it was%s",
                             PM_COMPONENT, PathText(path).c_str(), MAX_CONFIG_FILE_BYTES, HeaviestZone(document).c_str());
            return FileText::TooLarge;
        }
    }
    catch(const json::exception& e)
    {
        error = e.what();
        return FileText::Failed;
    }
    text += "\n";
    return FileText::Ready;
}

std::vector<RGBController*> Release(OwnedControllers owned)
{
    std::vector<RGBController*> out;
    out.reserve(owned.size());
    for(auto& c : owned)
    {
        out.push_back(c.release());
    }
    return out;
}

SharedControllers Shared(OwnedControllers owned)
{
    SharedControllers out;
    out.reserve(owned.size());
    for(auto& c : owned)
    {
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<RGBController*> RawList(const SharedControllers& list)
{
    std::vector<RGBController*> out;
    out.reserve(list.size());
    for(const auto& c : list)
    {
        out.push_back(c.get());
    }
    return out;
}

OwnedControllers DevicesFromJson(const json& profile)
{
    OwnedControllers out;
    if(!profile.is_object())
    {
        return out;
    }
    auto list = profile.find("controllers");
    if(list == profile.end())
    {
        return out;
    }
    if(!list->is_array())
    {
        LOG_UNLESS_RETRY(LL_WARNING, "[%s] \"controllers\" is not an array (%s), no devices read", PM_COMPONENT,
                         list->type_name());
        return out;
    }
    for(std::size_t i = 0; i < list->size(); i++)
    {
        auto                     device = std::make_unique<RGBController_Dummy>();
        std::vector<std::string> dropped;
        try
        {
            DeviceFromJson((*list)[i], device.get(), &dropped);
        }
        catch(const json::exception& e)
        {
            LOG_UNLESS_RETRY(LL_WARNING, "[%s] Saved device %zu is malformed, skipped: %s", PM_COMPONENT, i, e.what());
            continue;
        }
        // One Warning for the device, however many of its maps a file lost.
        if(dropped.size() == 1)
        {
            LOG_UNLESS_RETRY(LL_WARNING, "[%s] Saved device %zu (%s): %s", PM_COMPONENT, i, device->GetName().c_str(),
                             dropped[0].c_str());
        }
        else if(dropped.size() > 1)
        {
            LOG_UNLESS_RETRY(LL_WARNING, "[%s] Saved device %zu (%s): %zu matrix maps left out, the first: %s",
                             PM_COMPONENT, i, device->GetName().c_str(), dropped.size(), dropped[0].c_str());
        }
        out.push_back(std::move(device));
    }
    return out;
}
}

/*---------------------------------------------------------*\
| Names and the packed list                                 |
\*---------------------------------------------------------*/

bool IsValidProfileName(const std::string& name)
{
    if(name.empty() || name.find("..") != std::string::npos)
    {
        return false;
    }
    return std::none_of(name.begin(), name.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || u < 0x20 || u == 0x7F;
    });
}

std::vector<unsigned char> PackProfileList(const std::vector<std::string>& names)
{
    std::vector<std::string> kept;
    uint64_t total = PACKED_HEADER_BYTES;
    for(const std::string& full : names)
    {
        // Names are taken up to their first NUL.
        std::string name = full.substr(0, full.find('\0'));
        uint64_t    entry = PACKED_ENTRY_BYTES + uint64_t(name.size()) + 1;
        if(name.size() + 1 > std::numeric_limits<uint16_t>::max() || kept.size() == std::numeric_limits<uint16_t>::max()
           || total + entry > std::numeric_limits<uint32_t>::max())
        {
            LOG_WARNING("[%s] Profile list too large to pack, name left out", PM_COMPONENT);
            continue;
        }
        total += entry;
        kept.push_back(std::move(name));
    }

    std::vector<unsigned char> out;
    out.reserve(static_cast<std::size_t>(total));
    PutU32(out, static_cast<uint32_t>(total));
    PutU16(out, static_cast<uint16_t>(kept.size()));
    for(const std::string& name : kept)
    {
        PutU16(out, static_cast<uint16_t>(name.size() + 1));
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
    }
    return out;
}

std::vector<std::string> UnpackProfileList(const unsigned char* data, uint32_t size, bool* complete)
{
    std::vector<std::string> names;
    bool                     ok = false;
    if(data && size >= PACKED_HEADER_BYTES)
    {
        // The list claims its own size; never read past either bound.
        uint64_t limit = std::min<uint64_t>(size, ReadU32(data));
        uint16_t count = ReadU16(data + 4);
        uint64_t pos   = PACKED_HEADER_BYTES;
        ok             = limit >= PACKED_HEADER_BYTES;
        for(uint32_t i = 0; ok && i < count; i++)
        {
            if(pos + PACKED_ENTRY_BYTES > limit)
            {
                ok = false;
                break;
            }
            uint16_t length = ReadU16(data + pos);
            if(length == 0 || pos + PACKED_ENTRY_BYTES + length > limit)
            {
                ok = false;
                break;
            }
            const char* text = reinterpret_cast<const char*>(data + pos + PACKED_ENTRY_BYTES);
            names.emplace_back(text, strnlen(text, length));
            pos += PACKED_ENTRY_BYTES + length;
        }
    }
    if(complete)
    {
        *complete = ok;
    }
    return names;
}

/*---------------------------------------------------------*\
| Construction, directories and hooks                       |
\*---------------------------------------------------------*/

ProfileManager::ProfileManager(const std::filesystem::path& config_dir, SettingsManager* settings)
    : settings_manager(settings)
{
    SetConfigurationDirectory(config_dir);
    RegisterSettingsSection();
}

ProfileManager::~ProfileManager() = default;

void ProfileManager::SetHooks(ProfileManagerHooks new_hooks)
{
    std::lock_guard<std::mutex> lock(hooks_mutex);
    hooks = std::move(new_hooks);
}

ProfileManagerHooks ProfileManager::Hooks()
{
    std::lock_guard<std::mutex> lock(hooks_mutex);
    return hooks;
}

bool ProfileManager::Forwarding(const ProfileManagerHooks& h)
{
    return h.is_local_client && h.is_local_client() && h.client.server_supports_profiles
        && h.client.server_supports_profiles();
}

std::vector<RGBController*> ProfileManager::LiveControllers(const ProfileManagerHooks& h, std::shared_ptr<void>& hold)
{
    // Taken before the copy, so that the copy is of a generation the hold keeps.
    if(h.hold_controllers)
    {
        hold = h.hold_controllers();
    }
    return h.get_controllers ? h.get_controllers() : std::vector<RGBController*>();
}

bool ProfileManager::PluginsAvailable(const ProfileManagerHooks& h)
{
    return h.plugins.available && h.plugins.available();
}

bool ProfileManager::ServerAvailable(const ProfileManagerHooks& h)
{
    return h.server.available && h.server.available();
}

bool ProfileManager::AcceptName(const std::string& name, const char* operation)
{
    if(IsValidProfileName(name))
    {
        return true;
    }
    LOG_WARNING("[%s] Refused to %s a profile whose name is empty or holds a path separator, \"..\" or a control character",
                PM_COMPONENT, operation);
    return false;
}

std::filesystem::path ProfileManager::GetConfigurationDirectory()
{
    std::lock_guard<std::mutex> lock(state_mutex);
    return configuration_directory;
}

std::filesystem::path ProfileManager::GetProfilesDirectory()
{
    std::lock_guard<std::mutex> lock(state_mutex);
    return profiles_directory;
}

std::filesystem::path ProfileManager::ProfilePath(const std::string& profile_name)
{
    return GetProfilesDirectory() / (RemoveControlCharacters(profile_name) + ".json");
}

void ProfileManager::SetConfigurationDirectory(const std::filesystem::path& directory)
{
    std::filesystem::path profiles = directory / "profiles";
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        configuration_directory = directory;
        profiles_directory      = profiles;
    }

    std::error_code ec;
    std::filesystem::create_directories(profiles, ec);
    if(ec)
    {
        LOG_ERROR("[%s] create_directories %s: %s", PM_COMPONENT, PathText(profiles).c_str(), ec.message().c_str());
    }
    for(const std::filesystem::path& dir : {directory, profiles})
    {
        if(std::size_t removed = RemoveStaleTemporaryFiles(dir))
        {
            LOG_INFO("[%s] Removed %zu temporary files of interrupted saves from %s", PM_COMPONENT, removed,
                     PathText(dir).c_str());
        }
    }

    UpdateProfileList();
    ReloadConfigurationControllers();
}

void ProfileManager::ReloadConfigurationControllers()
{
    PlaceholderList loaded = Shared(ReadConfigurationFile());
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        configuration_controllers.swap(loaded);
    }
    // The previous placeholders go here, outside the lock.
}

/*---------------------------------------------------------*\
| Profile list and active profile                           |
\*---------------------------------------------------------*/

std::vector<std::string> ProfileManager::GetProfileList()
{
    std::lock_guard<std::mutex> lock(state_mutex);
    return profile_list;
}

std::string ProfileManager::GetActiveProfile()
{
    std::lock_guard<std::mutex> lock(state_mutex);
    return active_profile;
}

void ProfileManager::UpdateProfileList()
{
    ProfileManagerHooks h = Hooks();
    if(Forwarding(h))
    {
        if(h.client.request_profile_list)
        {
            h.client.request_profile_list();
        }
        std::string active = h.client.request_active_profile ? StripTrailingNulls(h.client.request_active_profile()) : "";
        {
            std::lock_guard<std::mutex> lock(state_mutex);
            active_profile = std::move(active);
        }
        SignalProfileManagerUpdate(PROFILEMANAGER_UPDATE_PROFILE_LIST);
        return;
    }

    std::filesystem::path    dir = GetProfilesDirectory();
    std::vector<std::string> names;
    for(const std::filesystem::path& path : DirectoryEntries(dir))
    {
        std::string file = path.filename().string();
        if(!file.ends_with(".json"))
        {
            continue;
        }
        LOG_INFO("[%s] Found file: %s attempting to validate header", PM_COMPONENT, file.c_str());
        json profile = ReadJsonFile(path);
        if(!profile.is_object() || !profile.contains("profile_name"))
        {
            continue;
        }
        const json& name = profile["profile_name"];
        if(!name.is_string() || !IsValidProfileName(name.get<std::string>()))
        {
            LOG_WARNING("[%s] %s: \"profile_name\" is not a usable profile name, not listed", PM_COMPONENT, file.c_str());
            continue;
        }
        names.push_back(name.get<std::string>());
    }

    std::sort(names.begin(), names.end());
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        profile_list = std::move(names);
    }
    SignalProfileManagerUpdate(PROFILEMANAGER_UPDATE_PROFILE_LIST);
}

void ProfileManager::DeleteProfile(std::string profile_name)
{
    if(!AcceptName(profile_name, "delete"))
    {
        return;
    }
    ProfileManagerHooks h = Hooks();
    if(Forwarding(h))
    {
        if(h.client.request_delete_profile)
        {
            h.client.request_delete_profile(profile_name);
        }
    }
    else
    {
        std::filesystem::path path = ProfilePath(profile_name);
        std::error_code       ec;
        std::filesystem::remove(path, ec);
        if(ec)
        {
            LOG_ERROR("[%s] remove %s: %s", PM_COMPONENT, PathText(path).c_str(), ec.message().c_str());
        }
    }
    UpdateProfileList();
}

void ProfileManager::ClearActiveProfile()
{
    PlaceholderList taken;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        taken.swap(profile_controllers);
        base_color_present = false;
        base_color         = 0;
    }
    taken.clear();

    ProfileManagerHooks h = Hooks();
    if(Forwarding(h) && h.client.request_clear_profile)
    {
        h.client.request_clear_profile();
    }
    SetActiveProfile("");
}

void ProfileManager::SetActiveProfile(std::string profile_name)
{
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        active_profile = profile_name;
    }
    ProfileManagerHooks h = Hooks();
    if(ServerAvailable(h) && h.server.send_active_profile_changed)
    {
        h.server.send_active_profile_changed(profile_name);
    }
    SignalProfileManagerUpdate(PROFILEMANAGER_UPDATE_ACTIVE_PROFILE);
}

unsigned char* ProfileManager::GetProfileListDescription()
{
    std::vector<unsigned char> packed = PackProfileList(GetProfileList());
    unsigned char*             buffer = new unsigned char[packed.size()];
    std::memcpy(buffer, packed.data(), packed.size());
    return buffer;
}

void ProfileManager::SetProfileListFromDescription(uint32_t data_size, const unsigned char* data)
{
    bool                     complete = false;
    std::vector<std::string> names    = UnpackProfileList(data, data_size, &complete);
    if(!complete)
    {
        LOG_WARNING("[%s] Received profile list is malformed, kept the %zu names before the bad entry", PM_COMPONENT,
                    names.size());
    }
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        profile_list = std::move(names);
    }
    SignalProfileManagerUpdate(PROFILEMANAGER_UPDATE_PROFILE_LIST);
}

/*---------------------------------------------------------*\
| Callbacks                                                 |
\*---------------------------------------------------------*/

void ProfileManager::RegisterProfileManagerCallback(ProfileManagerCallback callback, void* arg)
{
    bool        duplicate = false;
    std::size_t count     = 0;
    {
        std::lock_guard<std::mutex> lock(callback_mutex);
        for(std::size_t i = 0; i < callback_functions.size(); i++)
        {
            duplicate = duplicate || (callback_functions[i] == callback && callback_args[i] == arg);
        }
        if(!duplicate)
        {
            callback_functions.push_back(callback);
            callback_args.push_back(arg);
        }
        count = callback_functions.size();
    }
    if(duplicate)
    {
        LOG_TRACE("[%s] Tried to register an already registered ProfileManager callback, skipping.  Total callbacks registered: %d",
                  PM_COMPONENT, static_cast<int>(count));
        return;
    }
    LOG_TRACE("[%s] Registered ProfileManager callback.  Total callbacks registered: %d", PM_COMPONENT,
              static_cast<int>(count));
}

void ProfileManager::UnregisterProfileManagerCallback(ProfileManagerCallback callback, void* arg)
{
    std::size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(callback_mutex);
        for(std::size_t i = 0; i < callback_functions.size(); i++)
        {
            if(callback_functions[i] == callback && callback_args[i] == arg)
            {
                callback_functions.erase(callback_functions.begin() + static_cast<std::ptrdiff_t>(i));
                callback_args.erase(callback_args.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        count = callback_functions.size();
    }
    LOG_TRACE("[%s] Unregistered ProfileManager callback.  Total callbacks registered: %d", PM_COMPONENT,
              static_cast<int>(count));
}

void ProfileManager::SignalProfileManagerUpdate(unsigned int update_code)
{
    ProfileManagerHooks h = Hooks();
    if(ServerAvailable(h) && h.server.profile_manager_updated)
    {
        h.server.profile_manager_updated(update_code);
    }
    {
        std::lock_guard<std::mutex> lock(callback_mutex);
        for(std::size_t i = 0; i < callback_functions.size(); i++)
        {
            callback_functions[i](callback_args[i], update_code);
        }
    }
    LOG_TRACE("[%s] ProfileManager update signalled: %d", PM_COMPONENT, static_cast<int>(update_code));
}

/*---------------------------------------------------------*\
| Profile files and "Configuration.json"                    |
\*---------------------------------------------------------*/

json ProfileManager::ReadJsonFile(const std::filesystem::path& path)
{
    bool parse_failed = false;
    return ReadJson(path, parse_failed);
}

json ProfileManager::ReadJson(const std::filesystem::path& path, bool& parse_failed)
{
    parse_failed = false;
    std::string text;
    std::string error;
    switch(ReadRegularFile(path, MAX_CONFIG_FILE_BYTES, text, error))
    {
    case FileRead::Read:
        break;
    case FileRead::Missing:
        return json();
    default:
        LOG_UNLESS_RETRY(LL_WARNING, "[%s] Skipped %s: %s", PM_COMPONENT, PathText(path).c_str(), error.c_str());
        return json();
    }
    // Parses one value from the start; what follows it is not examined.
    json result = ParseJsonText(text, &error, JsonTrailing::Ignored);
    if(result.is_discarded())
    {
        LOG_UNLESS_RETRY(LL_ERROR, "[%s] JSON parsing failed: %s: %s", PM_COMPONENT, PathText(path).c_str(), error.c_str());
        parse_failed = true;
        return json();
    }
    return result;
}

OwnedControllers ProfileManager::ReadConfigurationFile()
{
    std::filesystem::path path         = GetConfigurationDirectory() / CONFIGURATION_FILE;
    bool                  parse_failed = false;
    json                  document     = ReadJson(path, parse_failed);
    if(parse_failed)
    {
        // The next save would replace it with what little we hold; keep the user's file aside.
        KeepUnreadableAside(path);
    }
    return DevicesFromJson(document);
}

json ProfileManager::ReadProfileJson(std::string profile_name)
{
    if(!AcceptName(profile_name, "read"))
    {
        return json();
    }
    ProfileManagerHooks h = Hooks();
    if(Forwarding(h))
    {
        std::string text = h.client.request_download_profile ? h.client.request_download_profile(profile_name) : "";
        json        value = ParseJsonText(StripTrailingNulls(text));
        return value.is_discarded() ? json() : value;
    }
    return ReadJsonFile(ProfilePath(profile_name));
}

bool ProfileManager::WriteProfileJson(json profile_json)
{
    if(!profile_json.is_object() || !profile_json.contains("profile_name"))
    {
        return false;
    }
    const json& name_value = profile_json["profile_name"];
    if(!name_value.is_string())
    {
        LOG_WARNING("[%s] \"profile_name\" is not a string (%s), profile not written", PM_COMPONENT, name_value.type_name());
        return false;
    }
    std::string name = name_value.get<std::string>();
    if(!AcceptName(name, "write"))
    {
        return false;
    }

    std::filesystem::path path = ProfilePath(name);
    std::string           text;
    std::string           error;
    switch(FileTextOf(profile_json, path, text, error))
    {
    case FileText::Ready:
        break;
    case FileText::TooLarge:
        return false;
    case FileText::Failed:
        LOG_UNLESS_RETRY(LL_ERROR, "[%s] Profile cannot be written as JSON: %s", PM_COMPONENT, error.c_str());
        return false;
    }
    if(!TargetFreeFor(path, name))
    {
        return false;
    }
    // A folder that could not be made at the start (its parent was read-only then) is made now.
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    if(!WriteFileAtomically(path, text, error))
    {
        LOG_UNLESS_RETRY(LL_ERROR, "[%s] Failed to write profile %s: %s", PM_COMPONENT, PathText(path).c_str(),
                         error.c_str());
        return false;
    }
    UpdateProfileList();
    return true;
}

// Names that differ only in what a file name drops share one file; a save
// never replaces the file of another profile.
bool ProfileManager::TargetFreeFor(const std::filesystem::path& path, const std::string& profile_name)
{
    bool parse_failed = false;
    json existing     = ReadJson(path, parse_failed);
    if(parse_failed)
    {
        // The user may still mend it: a save keeps it aside rather than replace it.
        return KeepUnreadableAside(path);
    }
    auto stored   = existing.is_object() ? existing.find("profile_name") : existing.end();
    if(!existing.is_object() || stored == existing.end() || !stored->is_string()
       || stored->get<std::string>() == profile_name)
    {
        return true;
    }
    LOG_UNLESS_RETRY(LL_ERROR, "[%s] Profile \"%s\" not saved: its file %s holds the profile \"%s\"", PM_COMPONENT,
                     profile_name.c_str(), PathText(path).c_str(), stored->get<std::string>().c_str());
    return false;
}

std::vector<RGBController*> ProfileManager::ControllersFromJson(json profile_json)
{
    return Release(DevicesFromJson(profile_json));
}

std::vector<RGBController*> ProfileManager::LoadProfileControllers(std::string profile_name)
{
    return ControllersFromJson(ReadProfileJson(profile_name));
}

std::vector<RGBController*> ProfileManager::LoadConfigurationControllers()
{
    return Release(ReadConfigurationFile());
}

bool ProfileManager::StoreProfile(const ProfileManagerHooks& h, const json& profile)
{
    if(Forwarding(h))
    {
        if(h.client.request_upload_profile)
        {
            h.client.request_upload_profile(JsonCompactText(profile));
        }
        return true;
    }
    return WriteProfileJson(profile);
}

void ProfileManager::AddPluginData(const ProfileManagerHooks& h, const json& existing, json& profile)
{
    bool has_plugins = existing.is_object() && existing.contains("plugins");
    if(has_plugins)
    {
        profile["plugins"] = existing["plugins"];
    }
    if(!PluginsAvailable(h))
    {
        return;
    }
    if(IsEmptyJson(existing))
    {
        profile["plugins"] = h.plugins.get_all_profile_data ? h.plugins.get_all_profile_data() : json();
        return;
    }
    if(!has_plugins)
    {
        return;
    }
    const json&              stored = existing["plugins"];
    std::vector<std::string> names;
    std::size_t              count  = h.plugins.get_plugin_count ? h.plugins.get_plugin_count() : 0;
    for(std::size_t i = 0; i < count && h.plugins.get_plugin_name; i++)
    {
        std::string name = h.plugins.get_plugin_name(i);
        if(!name.empty() && stored.is_object() && stored.contains(name))
        {
            names.push_back(name);
        }
    }
    profile["plugins"] = h.plugins.get_profile_data ? h.plugins.get_profile_data(names) : json();
}

bool ProfileManager::SaveProfile(std::string profile_name)
{
    if(!AcceptName(profile_name, "save"))
    {
        return false;
    }
    ProfileManagerHooks h = Hooks();

    json                     existing       = ReadProfileJson(profile_name);
    std::optional<rgb_color> existing_color = BaseColorOf(existing);
    OwnedControllers         saved          = DevicesFromJson(existing);
    // A profile that exists without devices (plug-in data only) stays without them.
    bool                     write_devices  = IsEmptyJson(existing) || !saved.empty();

    std::shared_ptr<void>       hold;
    std::vector<RGBController*> live    = LiveControllers(h, hold);
    json                        profile = NewProfile(profile_name);
    if(existing_color)
    {
        profile["base_color"] = *existing_color;
    }
    if(write_devices)
    {
        json list = json::array();
        for(RGBController* c : live)
        {
            list.push_back(DeviceToJson(c));
        }
        // Saved entries of devices that are absent now stay in the profile.
        for(auto& s : saved)
        {
            if(!MatchesAny(s.get(), live))
            {
                list.push_back(DeviceToJson(s.get()));
            }
        }
        if(!list.empty())
        {
            profile["controllers"] = std::move(list);
        }
    }
    AddPluginData(h, existing, profile);
    return StoreProfile(h, profile);
}

bool ProfileManager::SaveProfileFromControllers(std::string profile_name, std::vector<RGBController*> controllers,
                                                rgb_color color, bool store_base_color, std::vector<std::string> plugin_names)
{
    if(!AcceptName(profile_name, "save"))
    {
        return false;
    }
    ProfileManagerHooks h       = Hooks();
    json                profile = NewProfile(profile_name);
    if(store_base_color)
    {
        profile["base_color"] = color;
    }
    for(RGBController* c : controllers)
    {
        if(c)
        {
            profile["controllers"].push_back(DeviceToJson(c));
        }
    }
    if(!plugin_names.empty() && PluginsAvailable(h))
    {
        profile["plugins"] = h.plugins.get_profile_data ? h.plugins.get_profile_data(plugin_names) : json();
    }
    return StoreProfile(h, profile);
}

bool ProfileManager::SaveConfiguration()
{
    return SaveConfiguration(nullptr);
}

bool ProfileManager::SaveConfiguration(const std::function<void()>& devices_read)
{
    ProfileManagerHooks h = Hooks();
    if(h.is_local_client && h.is_local_client())
    {
        return true;
    }

    std::shared_ptr<void>       hold;
    std::vector<RGBController*> live = LiveControllers(h, hold);
    PlaceholderList             current;
    std::filesystem::path       path;
    {
        std::lock_guard<std::mutex> lock(state_mutex);
        current = configuration_controllers;
        path    = configuration_directory / CONFIGURATION_FILE;
    }

    std::vector<RGBController*> candidates;
    for(RGBController* c : live)
    {
        if(c && !(c->GetFlags() & (CONTROLLER_FLAG_REMOTE | CONTROLLER_FLAG_VIRTUAL)))
        {
            candidates.push_back(c);
        }
    }

    json list = json::array();
    for(RGBController* c : candidates)
    {
        if(IsConfigured(c))
        {
            list.push_back(DeviceToJson(c));
        }
    }
    // Entries of absent devices stay; present ones no longer configured are dropped.
    for(auto& s : current)
    {
        if(!MatchesAny(s.get(), candidates))
        {
            list.push_back(DeviceToJson(s.get()));
        }
    }

    json document = NewProfile(CONFIGURATION_NAME);
    if(!list.empty())
    {
        document["controllers"] = std::move(list);
    }
    if(devices_read)
    {
        devices_read();
    }

    {
        std::lock_guard<std::mutex> lock(configuration_mutex);
        std::string                 text;
        std::string                 error;
        FileText                    built = FileTextOf(document, path, text, error);
        if(built == FileText::TooLarge)
        {
            return false;
        }
        if(built == FileText::Failed || !WriteFileAtomically(path, text, error))
        {
            LOG_ERROR("[%s] Failed to write %s: %s", PM_COMPONENT, PathText(path).c_str(), error.c_str());
            return false;
        }
    }
    ReloadConfigurationControllers();
    return true;
}

/*---------------------------------------------------------*\
| Automatic profiles                                        |
\*---------------------------------------------------------*/

void ProfileManager::RegisterSettingsSection()
{
    if(!settings_manager)
    {
        return;
    }
    json properties = json::object();
    for(const AutoProfileKey& k : AUTO_PROFILE_KEYS)
    {
        properties[k.key] = { { "title", k.title }, { "type", "profile" }, { "description", k.description } };
    }
    settings_manager->AddOrderedSettingsSchema(SETTINGS_SECTION, "Profile Manager", properties, 1);

    json section = settings_manager->GetSettings(SETTINGS_SECTION);
    if(!section.is_object())
    {
        section = json::object();
    }
    bool added = false;
    for(const AutoProfileKey& k : AUTO_PROFILE_KEYS)
    {
        if(!section.contains(k.key))
        {
            section[k.key] = { { "enabled", false }, { "name", "" } };
            added          = true;
        }
    }
    if(added)
    {
        settings_manager->SetSettings(SETTINGS_SECTION, section, false);
        settings_manager->SaveSettings();
    }
}

bool ProfileManager::LoadAutoProfile(const std::string& setting_key)
{
    if(!settings_manager)
    {
        return false;
    }
    json section = settings_manager->GetSettings(SETTINGS_SECTION);
    if(!section.is_object() || !section.contains(setting_key))
    {
        return false;
    }
    const json& entry = section[setting_key];
    if(!entry.is_object() || !entry.contains("name") || !entry.contains("enabled"))
    {
        return false;
    }
    // Only the boolean true enables a moment.
    if(!entry["enabled"].is_boolean() || !entry["enabled"].get<bool>())
    {
        return false;
    }
    if(!entry["name"].is_string())
    {
        LOG_WARNING("[%s] %s has a \"name\" that is not a string, nothing loaded", PM_COMPONENT, setting_key.c_str());
        return false;
    }
    std::string name = entry["name"].get<std::string>();
    if(name.empty())
    {
        return false;
    }
    LOG_INFO("[%s] Loading %s: %s", PM_COMPONENT, setting_key.c_str(), name.c_str());
    return LoadProfile(name);
}

bool ProfileManager::LoadOpenProfile()            { return LoadAutoProfile("open_profile"); }
bool ProfileManager::LoadExitProfile()            { return LoadAutoProfile("exit_profile"); }
bool ProfileManager::LoadSuspendProfile()         { return LoadAutoProfile("suspend_profile"); }
bool ProfileManager::LoadResumeProfile()          { return LoadAutoProfile("resume_profile"); }
bool ProfileManager::LoadServiceStartupProfile()  { return LoadAutoProfile("service_startup_profile"); }
bool ProfileManager::LoadServiceShutdownProfile() { return LoadAutoProfile("service_shutdown_profile"); }

/*---------------------------------------------------------*\
| Plug-in data                                              |
\*---------------------------------------------------------*/

bool ProfileManager::SetPluginProfileData(std::string profile_name, std::string plugin_name, json data)
{
    if(!AcceptName(profile_name, "save"))
    {
        return false;
    }
    json profile       = NewProfile(profile_name);
    profile["plugins"] = json::object();
    profile["plugins"][plugin_name] = std::move(data);
    return StoreProfile(Hooks(), profile);
}

void ProfileManager::DistributePluginData(std::string profile_text)
{
    ProfileManagerHooks h = Hooks();
    if(!PluginsAvailable(h) || !h.plugins.load_profile_data)
    {
        return;
    }
    json profile = ParseJsonText(StripTrailingNulls(std::move(profile_text)));
    if(profile.is_object() && profile.contains("plugins"))
    {
        h.plugins.load_profile_data(profile["plugins"]);
    }
}

void ProfileManager::OnRemoteProfileLoading()
{
    ProfileManagerHooks h = Hooks();
    if(PluginsAvailable(h) && h.plugins.on_profile_about_to_load)
    {
        h.plugins.on_profile_about_to_load();
    }
    SignalProfileManagerUpdate(PROFILEMANAGER_UPDATE_REMOTE_LOADING);
}

void ProfileManager::ReadActiveProfilePluginData()
{
    ProfileManagerHooks h      = Hooks();
    std::string         active = GetActiveProfile();
    if(active.empty() || !Forwarding(h))
    {
        return;
    }
    LOG_DEBUG("[%s] Reading active profile for plugin data: %s", PM_COMPONENT, active.c_str());
    DistributePluginData(h.client.request_download_profile ? h.client.request_download_profile(active) : "");
}
