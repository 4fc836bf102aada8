#include "SettingsManager.h"

#include "AtomicFile.h"
#include "JsonText.h"
#include "LogManager.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

using json = nlohmann::json;

const char* const LocalSettingsSections[3] = {"Plugins", "Client", "Kervani"};

namespace
{

const char* const COMPONENT = "SettingsManager";

// Stored objects take the new object's keys recursively; every other value is replaced.
void MergeJson(json& target, const json& source)
{
    if(!target.is_object())
    {
        target = json::object();
    }
    for(auto it = source.begin(); it != source.end(); ++it)
    {
        auto existing = target.find(it.key());
        if(existing != target.end() && existing->is_object() && it->is_object())
        {
            MergeJson(*existing, *it);
        }
        else
        {
            target[it.key()] = *it;
        }
    }
}

bool FlagIsSet(const json& object, const char* key)
{
    auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

std::string PathText(const std::filesystem::path& path)
{
    return path.string();
}

}

void SettingsValueTypeWarning(const std::string& key, const char* found)
{
    LOG_WARNING("[%s] Settings key \"%s\" holds a %s of the wrong type or range, using the default", COMPONENT,
                key.c_str(), found);
}

SettingsManager::SettingsManager()  = default;
SettingsManager::~SettingsManager() = default;

/*---------------------------------------------------------*\
| Routing                                                   |
\*---------------------------------------------------------*/

bool SettingsManager::IsLocalSection(const std::string& section)
{
    for(const char* name : LocalSettingsSections)
    {
        if(section == name)
        {
            return true;
        }
    }
    return IsSchemaLocalOnly(section);
}

bool SettingsManager::IsSchemaLocalOnly(const std::string& section)
{
    std::lock_guard<std::mutex> lock(schema_mutex);
    if(!settings_schema.is_object())
    {
        return false;
    }
    auto it = settings_schema.find(section);
    return it != settings_schema.end() && it->is_object() && FlagIsSet(*it, "local_only");
}

SettingsRemoteHooks SettingsManager::Hooks()
{
    std::lock_guard<std::mutex> lock(hooks_mutex);
    return remote_hooks;
}

void SettingsManager::SetRemoteHooks(SettingsRemoteHooks hooks)
{
    std::lock_guard<std::mutex> lock(hooks_mutex);
    remote_hooks = std::move(hooks);
}

bool SettingsManager::ShouldForward(const SettingsRemoteHooks& hooks)
{
    return hooks.forward_to_server && hooks.get_settings && hooks.update_settings && hooks.set_settings
        && hooks.forward_to_server();
}

bool SettingsManager::ForwardWrite(const SettingsRemoteHooks& hooks, const std::string& section, const json& values,
                                   bool replace)
{
    json        document = json::object();
    std::string text;
    document[section] = values;
    try
    {
        text = document.dump(-1, ' ', false, json::error_handler_t::strict);
    }
    catch(const json::exception& e)
    {
        LOG_ERROR("[%s] Cannot send settings for \"%s\" to the server: %s", COMPONENT, section.c_str(), e.what());
        return false;
    }
    if(replace)
    {
        hooks.set_settings(text);
    }
    else
    {
        hooks.update_settings(text);
    }
    return true;
}

/*---------------------------------------------------------*\
| Reading and writing sections                              |
\*---------------------------------------------------------*/

json SettingsManager::GetSettings(std::string section)
{
    if(!IsLocalSection(section))
    {
        SettingsRemoteHooks hooks = Hooks();
        if(ShouldForward(hooks))
        {
            json reply = ParseJsonText(hooks.get_settings(section));
            return reply.is_discarded() ? json() : reply;
        }
    }

    std::lock_guard<std::mutex> lock(settings_mutex);
    if(!settings.is_object())
    {
        return json();
    }
    auto it = settings.find(section);
    return it == settings.end() ? json() : *it;
}

void SettingsManager::WriteSection(const std::string& section, const json& values, bool remote, bool replace)
{
    if(IsLocalSection(section))
    {
        if(remote)
        {
            return;
        }
    }
    else
    {
        SettingsRemoteHooks hooks = Hooks();
        if(ShouldForward(hooks))
        {
            if(ForwardWrite(hooks, section, values, replace))
            {
                SignalSettingsManagerUpdate(SETTINGS_UPDATE_CHANGED);
            }
            return;
        }
    }

    {
        std::lock_guard<std::mutex> lock(settings_mutex);
        json filtered = FilterSettings(section, values);
        if(!settings.is_object())
        {
            settings = json::object();
        }
        if(replace)
        {
            settings[section] = std::move(filtered);
        }
        else if(filtered.is_object())
        {
            MergeJson(settings[section], filtered);
        }
    }
    SignalSettingsManagerUpdate(SETTINGS_UPDATE_CHANGED);
}

void SettingsManager::UpdateSettings(std::string section, json values, bool remote)
{
    WriteSection(section, values, remote, false);
}

void SettingsManager::SetSettings(std::string section, json values, bool remote)
{
    WriteSection(section, values, remote, true);
}

void SettingsManager::WriteFromJsonString(const std::string& text, bool remote, bool replace)
{
    json document = ParseJsonText(text);
    if(!document.is_object())
    {
        return;
    }
    for(auto it = document.begin(); it != document.end(); ++it)
    {
        WriteSection(it.key(), *it, remote, replace);
    }
}

void SettingsManager::UpdateSettingsFromJsonString(const std::string& text, bool remote)
{
    WriteFromJsonString(text, remote, false);
}

void SettingsManager::SetSettingsFromJsonString(const std::string& text, bool remote)
{
    WriteFromJsonString(text, remote, true);
}

/*---------------------------------------------------------*\
| Schemas and filtering                                     |
\*---------------------------------------------------------*/

json SettingsManager::GetSettingsSchema(std::string section)
{
    std::lock_guard<std::mutex> lock(schema_mutex);
    if(section.empty())
    {
        return settings_schema;
    }
    if(!settings_schema.is_object())
    {
        return json();
    }
    auto it = settings_schema.find(section);
    if(it == settings_schema.end() || !it->is_object())
    {
        return json();
    }
    auto properties = it->find("properties");
    return properties == it->end() ? json() : *properties;
}

void SettingsManager::RegisterSettingsSchema(const std::string& section, const std::string& title,
                                             const json& properties, int order, bool local_only, bool ignore_filter)
{
    {
        std::lock_guard<std::mutex> lock(schema_mutex);
        json& entry   = settings_schema[section];
        entry["title"] = title;
        entry["type"]  = "object";
        if(properties.is_object())
        {
            MergeJson(entry["properties"], properties);
        }
        else
        {
            LOG_WARNING("[%s] Schema properties of \"%s\" are not a JSON object, ignored", COMPONENT, section.c_str());
            if(!entry["properties"].is_object())
            {
                entry["properties"] = json::object();
            }
        }
        entry["local_only"]    = local_only;
        entry["ignore_filter"] = ignore_filter;
        if(order >= 0)
        {
            entry["order"] = order;
        }
    }
    SignalSettingsManagerUpdate(SETTINGS_UPDATE_SCHEMA_REGISTERED);
}

void SettingsManager::AddSettingsSchema(const std::string& section, const std::string& title, const json& properties)
{
    RegisterSettingsSchema(section, title, properties, -1, false, false);
}

void SettingsManager::AddUnfilteredSettingsSchema(const std::string& section, const std::string& title,
                                                  const json& properties)
{
    RegisterSettingsSchema(section, title, properties, -1, false, true);
}

void SettingsManager::AddLocalSettingsSchema(const std::string& section, const std::string& title,
                                             const json& properties)
{
    RegisterSettingsSchema(section, title, properties, -1, true, false);
}

void SettingsManager::AddOrderedSettingsSchema(const std::string& section, const std::string& title,
                                               const json& properties, int order)
{
    RegisterSettingsSchema(section, title, properties, order, false, false);
}

bool SettingsManager::CheckSchemaType(const json& value, const std::string& type)
{
    if(type == "bool")
    {
        return value.is_boolean();
    }
    if(type == "integer")
    {
        return value.is_number_integer();
    }
    if(type == "number")
    {
        return value.is_number();
    }
    if(type == "string" || type == "language")
    {
        return value.is_string();
    }
    if(type == "array")
    {
        return value.is_array();
    }
    if(type == "object" || type == "profile")
    {
        return value.is_object();
    }
    LOG_WARNING("[%s] Unknown schema type \"%s\"", COMPONENT, type.c_str());
    return false;
}

// Keys whose description names a type keep only values of that type.
bool SettingsManager::PropertyAccepts(const std::string& key, const json& property, const json& value)
{
    if(!property.is_object())
    {
        return true;
    }
    auto type = property.find("type");
    if(type == property.end())
    {
        return true;
    }
    std::string type_name = type->is_string() ? type->get<std::string>() : type->dump();
    if(CheckSchemaType(value, type_name))
    {
        return true;
    }
    LOG_WARNING("[%s] Settings key \"%s\" has incorrect type (expected %s), skipping", COMPONENT, key.c_str(),
                type_name.c_str());
    return false;
}

json SettingsManager::FilterSettings(const std::string& section, const json& values)
{
    // Null is a section without values: storing it clears the section, which is no fault.
    if(values.is_null())
    {
        return json();
    }
    if(!values.is_object())
    {
        LOG_WARNING("[%s] Settings for key \"%s\" is not a JSON object, nothing will be stored", COMPONENT,
                    section.c_str());
        return json();
    }

    std::lock_guard<std::mutex> lock(schema_mutex);
    if(!settings_schema.is_object())
    {
        return values;
    }
    auto schema = settings_schema.find(section);
    if(schema == settings_schema.end() || !schema->is_object() || FlagIsSet(*schema, "ignore_filter"))
    {
        return values;
    }
    auto properties = schema->find("properties");
    if(properties == schema->end() || !properties->is_object())
    {
        LOG_WARNING("[%s] Schema for settings key \"%s\" missing the properties key, nothing will be stored",
                    COMPONENT, section.c_str());
        return json();
    }

    json result;
    for(auto it = values.begin(); it != values.end(); ++it)
    {
        auto property = properties->find(it.key());
        if(property == properties->end())
        {
            LOG_WARNING("[%s] Settings key \"%s\" not found in schema for \"%s\", skipping", COMPONENT,
                        it.key().c_str(), section.c_str());
            continue;
        }
        if(PropertyAccepts(it.key(), *property, *it))
        {
            result[it.key()] = *it;
        }
    }
    return result;
}

/*---------------------------------------------------------*\
| The settings file                                         |
\*---------------------------------------------------------*/

void SettingsManager::SetUnreadable(const std::string& reason)
{
    LOG_ERROR("[%s] Cannot read settings file %s: %s; it is left as it is and settings will not be saved", COMPONENT,
              PathText(settings_file_path).c_str(), reason.c_str());
    save_blocked = true;
}

void SettingsManager::MoveAsideBroken()
{
    std::filesystem::path backup;
    std::string           error;
    if(!KeepAsideWithBackups(settings_file_path, backup, error))
    {
        SetUnreadable("cannot keep it aside (" + error + ")");
        return;
    }
    std::error_code ec;
    std::filesystem::permissions(backup, static_cast<std::filesystem::perms>(SETTINGS_FILE_MODE),
                                 std::filesystem::perm_options::replace, ec);
    if(ec)
    {
        LOG_WARNING("[%s] Cannot make %s readable by its owner only: %s", COMPONENT, PathText(backup).c_str(),
                    ec.message().c_str());
    }
    LOG_ERROR("[%s] Unreadable settings file kept as %s, starting with empty settings", COMPONENT,
              PathText(backup).c_str());
}

void SettingsManager::LoadSettings(const std::filesystem::path& path)
{
    std::lock_guard<std::mutex> lock(settings_mutex);
    settings           = json();
    settings_file_path = path;
    save_blocked       = false;

    RemoveStaleTemporaryFiles(path.parent_path());

    std::string text;
    std::string error;
    switch(ReadRegularFile(path, MAX_CONFIG_FILE_BYTES, text, error))
    {
    case FileRead::Read:
        break;
    case FileRead::Missing:
        return;
    case FileRead::NotRegular:
        LOG_WARNING("[%s] Settings file %s is not a regular file, skipped; settings will not be saved", COMPONENT,
                    PathText(path).c_str());
        save_blocked = true;
        return;
    default:
        SetUnreadable(error);
        return;
    }

    // One value is read; whatever follows it is ignored.
    json document = ParseJsonText(text, &error, JsonTrailing::Ignored);
    if(document.is_discarded())
    {
        LOG_ERROR("[%s] JSON parsing failed: %s", COMPONENT, error.c_str());
        MoveAsideBroken();
        return;
    }

    if(!document.is_object() && !document.is_null())
    {
        LOG_ERROR("[%s] Settings file holds a JSON %s, not an object of sections", COMPONENT, document.type_name());
        MoveAsideBroken();
        return;
    }
    settings = std::move(document);
}

bool SettingsManager::SaveSettings()
{
    std::lock_guard<std::mutex> lock(settings_mutex);
    if(settings_file_path.empty())
    {
        LOG_ERROR("[%s] Cannot write to file: no settings file was chosen", COMPONENT);
        return false;
    }
    if(save_blocked)
    {
        LOG_ERROR("[%s] Cannot write to file: %s could not be read and is kept as it is", COMPONENT,
                  PathText(settings_file_path).c_str());
        return false;
    }

    std::string text;
    try
    {
        text = settings.dump(4, ' ', false, json::error_handler_t::strict);
    }
    catch(const json::exception& e)
    {
        LOG_ERROR("[%s] Cannot write to file: %s", COMPONENT, e.what());
        return false;
    }

    if(text.size() > MAX_CONFIG_FILE_BYTES)
    {
        LOG_ERROR("[%s] Cannot write to file: %s would be %zu bytes, larger than the %ju a start reads; the file is "
                  "left as it was",
                  COMPONENT, PathText(settings_file_path).c_str(), text.size(), MAX_CONFIG_FILE_BYTES);
        return false;
    }

    std::string error;
    if(!WriteFileAtomically(settings_file_path, text, error, SETTINGS_FILE_MODE))
    {
        LOG_ERROR("[%s] Cannot write to file: %s: %s", COMPONENT, PathText(settings_file_path).c_str(),
                  error.c_str());
        return false;
    }
    return true;
}

/*---------------------------------------------------------*\
| Callbacks                                                 |
\*---------------------------------------------------------*/

void SettingsManager::RegisterSettingsManagerCallback(SettingsManagerCallback callback, void* arg)
{
    bool   duplicate = false;
    size_t count     = 0;
    {
        std::lock_guard<std::mutex> lock(callback_mutex);
        for(size_t i = 0; i < callback_functions.size(); i++)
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
        LOG_TRACE("[%s] Tried to register an already registered SettingsManager callback, skipping.  Total callbacks registered: %d",
                  COMPONENT, static_cast<int>(count));
    }
    else
    {
        LOG_TRACE("[%s] Registered SettingsManager callback.  Total callbacks registered: %d", COMPONENT,
                  static_cast<int>(count));
    }
}

void SettingsManager::UnregisterSettingsManagerCallback(SettingsManagerCallback callback, void* arg)
{
    size_t count = 0;
    {
        std::lock_guard<std::mutex> lock(callback_mutex);
        for(size_t i = callback_functions.size(); i-- > 0;)
        {
            if(callback_functions[i] == callback && callback_args[i] == arg)
            {
                callback_functions.erase(callback_functions.begin() + static_cast<std::ptrdiff_t>(i));
                callback_args.erase(callback_args.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        count = callback_functions.size();
    }
    LOG_TRACE("[%s] Unregistered SettingsManager callback.  Total callbacks registered: %d", COMPONENT,
              static_cast<int>(count));
}

void SettingsManager::SignalSettingsManagerUpdate(unsigned int code)
{
    {
        std::lock_guard<std::mutex> lock(callback_mutex);
        for(size_t i = 0; i < callback_functions.size(); i++)
        {
            callback_functions[i](callback_args[i], code);
        }
    }
    LOG_TRACE("[%s] SettingsManager update signalled: %u", COMPONENT, code);
}
