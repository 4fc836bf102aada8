#include "SettingsEntry.h"

#include "JsonText.h"
#include "LogManager.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
const json NO_OBJECT;
}

SettingsEntry::SettingsEntry(const char* component_in, std::string place_in, const json& entry_in)
    : component(component_in), place(std::move(place_in)), entry(entry_in)
{
}

std::string SettingsEntry::Place(const char* section, std::size_t index)
{
    return std::string(section) + " entry " + std::to_string(index);
}

bool SettingsEntry::IsObject() const
{
    return entry.is_object();
}

const json* SettingsEntry::Present(const char* key) const
{
    const json* value = JsonMember(entry, key);
    return value && !value->is_null() ? value : nullptr;
}

bool SettingsEntry::Has(const char* key) const
{
    return Present(key) != nullptr;
}

void SettingsEntry::Wrong(const char* key, const json& value, const char* expected, WrongType wrong)
{
    const bool skip = wrong == WrongType::SkipEntry;
    LOG_WARNING("[%s] %s: \"%s\" is %s, not %s; %s", component, place.c_str(), key, value.type_name(), expected,
                skip ? "the entry is skipped" : "its default is used");
    skipped = skipped || skip;
}

void SettingsEntry::Missing(const char* key)
{
    LOG_WARNING("[%s] %s: \"%s\" is missing; the entry is skipped", component, place.c_str(), key);
    skipped = true;
}

std::string SettingsEntry::Text(const char* key, const std::string& fallback, WrongType wrong)
{
    const json* value = Present(key);
    if(!value)
    {
        return fallback;
    }
    if(!value->is_string())
    {
        Wrong(key, *value, "string", wrong);
        return fallback;
    }
    return value->get<std::string>();
}

bool SettingsEntry::Flag(const char* key, bool fallback, WrongType wrong)
{
    const json* value = Present(key);
    if(!value)
    {
        return fallback;
    }
    if(!value->is_boolean())
    {
        Wrong(key, *value, "boolean", wrong);
        return fallback;
    }
    return value->get<bool>();
}

uint32_t SettingsEntry::Number(const char* key, uint32_t fallback, WrongType wrong)
{
    const json* value = Present(key);
    if(!value)
    {
        return fallback;
    }
    if(value->is_boolean())
    {
        return value->get<bool>() ? 1 : 0;
    }
    if(!value->is_number())
    {
        Wrong(key, *value, "number", wrong);
        return fallback;
    }
    if(value->is_number_float())
    {
        // A cast of a value outside the range would be undefined.
        double number = value->get<double>();
        if(std::isnan(number))
        {
            return 0;
        }
        return static_cast<uint32_t>(std::clamp(std::trunc(number), 0.0, 4294967295.0));
    }
    return value->get<uint32_t>();
}

std::string SettingsEntry::RequiredText(const char* key)
{
    if(!Has(key))
    {
        Missing(key);
        return "";
    }
    return Text(key, "", WrongType::SkipEntry);
}

bool SettingsEntry::RequiredFlag(const char* key)
{
    if(!Has(key))
    {
        Missing(key);
        return false;
    }
    return Flag(key, false, WrongType::SkipEntry);
}

const json& SettingsEntry::RequiredObject(const char* key)
{
    const json* value = Present(key);
    if(!value)
    {
        Missing(key);
        return NO_OBJECT;
    }
    if(!value->is_object())
    {
        Wrong(key, *value, "object", WrongType::SkipEntry);
        return NO_OBJECT;
    }
    return *value;
}

json ListedEntries(const char* component, const char* section, const json& values, const char* key)
{
    const json* list = JsonMember(values, key);
    if(!list || list->is_null() || (list->is_object() && list->empty()))
    {
        return json::array();
    }
    if(!list->is_array())
    {
        LOG_WARNING("[%s] %s: \"%s\" is %s, not array; no entry is read", component, section, key, list->type_name());
        return json::array();
    }
    return *list;
}
