#include "KervaniDashboard.h"

void KervaniDashboard::SetDeviceList(const std::vector<RGBController*>& controllers)
{
    all_controllers = controllers;
}

QString KervaniDashboard::DeviceGroupsJson() const
{
    return saved_groups_json;
}

void KervaniDashboard::SetSavedDeviceGroups(const QString& text)
{
    saved_groups_json = text;
}

void KervaniDashboard::SetPersistedDeviceGroups(const QString& text)
{
    persisted_groups_json = text;
}

void KervaniDashboard::RestoreDeviceGroups()
{
}
