/*
 * Gathers edits into one pending JSON object and has the profile manager write the configuration;
 * saving is skipped when either manager is null.
 */
#include "EditorConfiguration.h"

#include "ProfileManager.h"
#include "ResourceManager.h"

void MergePendingConfiguration(nlohmann::json& pending, const nlohmann::json& value)
{
    if(pending.is_null())
    {
        pending = nlohmann::json::object();
    }
    if(value.is_object())
    {
        // The true argument merges nested objects too, so an earlier edit in a sibling key
        // survives.
        pending.update(value, true);
    }
}

void SaveControllerConfiguration()
{
    ResourceManager* resources = ResourceManager::Get();
    ProfileManager*  profiles  = resources != nullptr ? resources->GetProfileManager() : nullptr;
    if(profiles != nullptr)
    {
        profiles->SaveConfiguration();
    }
}
