// The device configuration document: a compact JSON object with the device's
// settings ("schema", "configuration") and one such pair per zone ("zones").
#include "RGBController.h"
#include "JsonText.h"
#include "LogManager.h"
#include "RGBControllerBounds.h"

#include <climits>
#include <mutex>
#include <shared_mutex>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
// Text that does not parse counts as a null document.
json ParseDocument(const std::string& text)
{
    // A discarded value is how nlohmann reports a failed parse that does not throw. As null it
    // fails the is_object checks further down, so broken text behaves like a document without
    // settings.
    json doc = ParseJsonText(text);
    return doc.is_discarded() ? json(nullptr) : doc;
}

// Parses under the shared lock; the caller works on its own copy afterwards.
json ParseShared(std::shared_mutex& access_mutex, const std::string& text)
{
    // The text is a reference to the controller's own member, so the lock has to be held before
    // the parse starts and until it ends.
    std::shared_lock<std::shared_mutex> lock(access_mutex);
    return ParseDocument(text);
}

// Element zone_idx of the document's "zones", or null.
json* ZoneElement(json& doc, int zone_idx)
{
    if(!doc.is_object())
    {
        return nullptr;
    }
    auto zones = doc.find("zones");
    // With three zones, indexes 0 to 2 pass, while -1 and 3 give null. The array test comes first
    // because size() also counts the members of an object.
    if(zones == doc.end() || !zones->is_array() || zone_idx < 0 || static_cast<size_t>(zone_idx) >= zones->size())
    {
        return nullptr;
    }
    // Points into doc, so a merge through it edits the document in place. It is valid only while
    // doc lives and its array is not resized.
    return &(*zones)[static_cast<size_t>(zone_idx)];
}

// Returns a copy because the getters' documents are locals that end with the call. A null object
// and a missing member both come back as JSON null.
json MemberCopy(const json* object, const char* key)
{
    const json* m = object != nullptr ? JsonMember(*object, key) : nullptr;
    return m != nullptr ? *m : json(nullptr);
}

// A setting can be changed only when the schema describes it with both a
// title and a type.
bool Describes(const json* schema, const std::string& key)
{
    const json* entry = schema != nullptr ? JsonMember(*schema, key.c_str()) : nullptr;
    return entry != nullptr && entry->is_object() && entry->contains("title") && entry->contains("type");
}

// Merges the described values into holder's "configuration" member.
void MergeValues(json& holder, const json& values)
{
    if(!holder.is_object() || !values.is_object())
    {
        return;
    }
    auto configuration = holder.find("configuration");
    // A null configuration is accepted because nlohmann turns null into an object on the first
    // keyed write. On a string, number or array that write would throw, so those are left alone,
    // and a missing member is not created.
    if(configuration == holder.end() || !(configuration->is_object() || configuration->is_null()))
    {
        return;
    }
    const json* schema = JsonMember(holder, "schema");
    // The merge is one level deep: a nested object replaces the old value whole. Keys the schema
    // does not describe are skipped silently here; SettingsLeftOut is what names them.
    for(const auto& [key, value] : values.items())
    {
        if(Describes(schema, key))
        {
            (*configuration)[key] = value;
        }
    }
}

}

json RGBController::GetConfigurationSchema()
{
    json doc = ParseShared(access_mutex, configuration);
    return MemberCopy(&doc, "schema");
}

json RGBController::GetConfiguration()
{
    json doc = ParseShared(access_mutex, configuration);
    return MemberCopy(&doc, "configuration");
}

json RGBController::GetZoneConfigurationSchema(int zone_idx)
{
    json doc = ParseShared(access_mutex, configuration);
    return MemberCopy(ZoneElement(doc, zone_idx), "schema");
}

json RGBController::GetZoneConfiguration(int zone_idx)
{
    json doc = ParseShared(access_mutex, configuration);
    return MemberCopy(ZoneElement(doc, zone_idx), "configuration");
}

namespace
{
constexpr int DEVICE_SETTINGS = -1;

// The configuration text with the values merged in, or false (and why) when
// it would pass the bound and grow. A device that ships a larger document
// itself still takes changes that do not grow it.
bool MergeConfiguration(const std::string& configuration, int zone_idx, const json& values, std::string& text, std::string* why)
{
    json doc = ParseDocument(configuration);
    if(zone_idx == DEVICE_SETTINGS)
    {
        MergeValues(doc, values);
    }
    else if(json* element = ZoneElement(doc, zone_idx))
    {
        MergeValues(*element, values);
    }
    // An index without a zone element has merged nothing by now, and the call still succeeds with
    // the document as it was parsed. The text is filled in on refusal too, so callers use it only
    // after true.
    text = JsonCompactText(doc);
    // Both tests must hold to refuse. The bound is 65536 bytes: a stored text of 70000 may become
    // 69000 or stay at 70000, but not reach 70001, while one of 60000 may grow up to 65536.
    if(text.size() > RGBCONTROLLER_MAX_CONFIGURATION_BYTES && text.size() > configuration.size())
    {
        if(why != nullptr)
        {
            *why = "the configuration would be " + std::to_string(text.size()) + " bytes, more than "
                 + std::to_string(RGBCONTROLLER_MAX_CONFIGURATION_BYTES);
        }
        return false;
    }
    return true;
}

// The schema of the device's (DEVICE_SETTINGS) or the zone's settings when
// the document has settings there that a setter can change, else null.
const json* ChangeableSchema(json& doc, int zone_idx)
{
    json*       holder = zone_idx == DEVICE_SETTINGS ? &doc : ZoneElement(doc, zone_idx);
    const json* schema = holder != nullptr && holder->is_object() ? JsonMember(*holder, "schema") : nullptr;
    const json* kept   = holder != nullptr && holder->is_object() ? JsonMember(*holder, "configuration") : nullptr;
    // Follows the conditions of MergeValues, so a holder whose configuration could not be written
    // counts as having no settings. An empty schema counts the same, as it describes nothing.
    if(schema == nullptr || !schema->is_object() || schema->empty() || kept == nullptr
       || !(kept->is_object() || kept->is_null()))
    {
        return nullptr;
    }
    return schema;
}
}

bool ConfigurationFits(RGBController& controller, int zone_idx, const json& values, std::string* why)
{
    // Runs the same merge as the setters and throws the text away. The answer holds only until the
    // lock is released, which is why the setters test the bound again under their exclusive lock.
    std::shared_lock<std::shared_mutex> lock(controller.access_mutex);
    std::string                         text;
    return MergeConfiguration(controller.configuration, zone_idx, values, text, why);
}

std::string SettingsLeftOut(RGBController& controller, int zone_idx, const json& values)
{
    if(!values.is_object() || values.empty())
    {
        return {};
    }
    const char* whose  = zone_idx == DEVICE_SETTINGS ? " of the device" : " of the zone";
    // The schema pointer below points into this copy, so the copy has to stay alive until the
    // names are collected.
    json        doc    = ParseShared(controller.access_mutex, controller.configuration);
    const json* schema = ChangeableSchema(doc, zone_idx);
    if(schema == nullptr)
    {
        return std::string("there are no settings") + whose;
    }
    constexpr std::size_t NAMED = 4;
    std::string           names;
    std::size_t           left  = 0;
    for(const auto& item : values.items())
    {
        if(Describes(schema, item.key()))
        {
            continue;
        }
        // Counts every undescribed key but names only the first four. Six of them in a zone give
        // four quoted names followed by "and 2 more are not settings of the zone".
        if(left++ < NAMED)
        {
            names += (names.empty() ? "\"" : ", \"") + item.key() + "\"";
        }
    }
    if(left == 0)
    {
        return {};
    }
    if(left > NAMED)
    {
        names += " and " + std::to_string(left - NAMED) + " more";
    }
    return names + (left == 1 ? " is not a setting" : " are not settings") + whose;
}

void MarkSettingsConfigured(RGBController& controller, int zone_idx, const json& values)
{
    if(!values.is_object() || values.empty())
    {
        return;
    }
    // Exclusive because flags are written below. The text is parsed directly, since ParseShared
    // would lock the same mutex again on this thread and could deadlock.
    std::unique_lock<std::shared_mutex> lock(controller.access_mutex);
    json        doc    = ParseDocument(controller.configuration);
    const json* schema = ChangeableSchema(doc, zone_idx);
    bool        takes  = false;
    for(const auto& item : values.items())
    {
        // One described key is enough to set the mark, even when the others are unknown.
        takes = takes || (schema != nullptr && Describes(schema, item.key()));
    }
    if(!takes)
    {
        return;
    }
    if(zone_idx == DEVICE_SETTINGS)
    {
        if(controller.flags & CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC)
        {
            controller.flags |= CONTROLLER_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC;
        }
    }
    else if(zone_idx >= 0 && static_cast<std::size_t>(zone_idx) < controller.zones.size())
    {
        // The controller's zone list is checked apart from the document's "zones" array, as the
        // two need not have the same length.
        controller.zones[static_cast<std::size_t>(zone_idx)].flags |= ZONE_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC;
    }
}

void RGBController::SetConfiguration(const json& values)
{
    {
        std::unique_lock<std::shared_mutex> lock(access_mutex);
        std::string                         text;
        std::string                         why;
        if(!MergeConfiguration(configuration, DEVICE_SETTINGS, values, text, &why))
        {
            lock.unlock();
            LOG_WARNING("[RGBController] %s: configuration not changed: %s", name.c_str(), why.c_str());
            return;
        }
        configuration = std::move(text);

        // Taken after access_mutex, and both stay held during the device call.
        // DeviceSetConfiguration therefore must not call the getters or setters here, because
        // access_mutex is not recursive.
        std::lock_guard<std::mutex> device_lock(device_mutex);
        // A retired controller still keeps the new text and signals the update; only the device
        // call is left out.
        if(!IsRetired())
        {
            DeviceSetConfiguration();
        }
    }
    // Signalled once the block has released both locks, so a listener can read the configuration
    // back. A refused change returns earlier and signals nothing.
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_SETCONFIGURATION);
}

void RGBController::SetZoneConfiguration(int zone_idx, const json& values)
{
    {
        // Held from the merge to the store, so no other change can slip in between and be
        // overwritten. INT_MAX below lies past the end of the zones array, so ZoneElement finds
        // nothing, whereas -1 passed on would equal DEVICE_SETTINGS.
        std::unique_lock<std::shared_mutex> lock(access_mutex);
        std::string                         text;
        std::string                         why;
        // A negative index names no zone element: it must not reach the device's own settings.
        if(!MergeConfiguration(configuration, zone_idx < 0 ? INT_MAX : zone_idx, values, text, &why))
        {
            lock.unlock();
            LOG_WARNING("[RGBController] %s: configuration of zone %d not changed: %s", name.c_str(), zone_idx, why.c_str());
            return;
        }
        configuration = std::move(text);

        // Same lock order as in SetConfiguration; taking the two the other way round in one place
        // could deadlock.
        std::lock_guard<std::mutex> device_lock(device_mutex);
        if(!IsRetired())
        {
            DeviceSetZoneConfiguration(static_cast<uint32_t>(zone_idx));
        }
    }
    SignalUpdate(RGBCONTROLLER_UPDATE_REASON_SETZONECONFIGURATION);
}
