#include "KervaniDashboard.h"
#include "KervaniDeviceRail.h"

#include <QTreeWidgetItem>

QWidget* KervaniDashboard::BuildDeviceRail()
{
    return new QWidget(this);
}

void KervaniDashboard::RebuildDeviceRail()
{
}

QString KervaniDashboard::DeviceDisplayName(const RGBController* controller) const
{
    return QString();
}

QIcon DeviceRowIcon(const RGBController* controller, bool light_theme)
{
    return QIcon();
}

void KervaniDashboard::StyleRowHandle(QTreeWidgetItem* row)
{
}

void KervaniDashboard::UpdateDeviceTreeRowStyles()
{
}

void KervaniDashboard::OnRailItemClicked(QTreeWidgetItem* row, int column)
{
}

void KervaniDashboard::OnRailMoveCheck()
{
}
