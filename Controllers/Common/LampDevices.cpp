#include "LampDevices.h"

#include "SettingsManager.h"

using nlohmann::json;

json ListedLampEntries(const char* section)
{
    SettingsManagerInterface* settings = DetectionManager::Get()->GetSettingsManager();
    if(!settings)
    {
        return json();
    }
    json values = settings->GetSettings(section);
    if(!values.is_object() || !values.contains("devices"))
    {
        return json();
    }
    return values["devices"];
}
