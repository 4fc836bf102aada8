/*
 * Stores the controller list handed to the page and returns copies of it; the change signal
 * follows the assignment, so its slots read the new list.
 */
#include "KervaniDevicePage.h"

#include <QVBoxLayout>

KervaniDevicePage::KervaniDevicePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("devicePage"));
    new QVBoxLayout(this);
}

void KervaniDevicePage::SetControllers(const std::vector<RGBController*>& list)
{
    controllers = list;
    emit ActiveDevicesChanged();
}

std::vector<RGBController*> KervaniDevicePage::ActiveControllers() const
{
    return controllers;
}

std::map<std::string, std::vector<int>> KervaniDevicePage::ZoneSizes() const
{
    return {};
}
