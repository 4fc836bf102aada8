#include "KervaniDashboard.h"

void KervaniDashboard::AddDeviceGroup() {}
void KervaniDashboard::GroupSelectedDevices() {}
void KervaniDashboard::DeleteDeviceGroup(int id) {}
void KervaniDashboard::RenameDeviceGroup(int id) {}
void KervaniDashboard::OnRailSelectionChanged() {}
void KervaniDashboard::CollectSelectedControllers() {}
std::vector<RGBController*> KervaniDashboard::TargetControllers(bool all) const { return {}; }
std::vector<RGBController*> KervaniDashboard::UniqueTargetControllers(bool all) const { return {}; }
std::vector<RGBController*> KervaniDashboard::SelectedControllers() const { return {}; }
QString KervaniDashboard::GroupNameForController(const RGBController* controller) const { return QString(); }
bool KervaniDashboard::OnlyGroupsSelected() const { return false; }
bool KervaniDashboard::HasSelectedControllers() const { return !selected_controllers.empty(); }
int KervaniDashboard::SelectedGroupId() const { return -1; }
int KervaniDashboard::SelectedItemCount() const { return 0; }
QStringList KervaniDashboard::SelectedDeviceLocations() const { return {}; }
QString KervaniDashboard::SelectionTitle() const { return QString(); }
void KervaniDashboard::SelectGroupsOfSelection() {}
void KervaniDashboard::SelectDefaultGroup() {}
bool KervaniDashboard::SelectGroupById(int id) { return false; }
bool KervaniDashboard::SelectDevicesByLocation(const QStringList& locations) { return false; }
void KervaniDashboard::SetEnabledControllers(const std::vector<RGBController*>& controllers)
{
    enabled_controllers = controllers;
}
void KervaniDashboard::OnRailItemPressed(QTreeWidgetItem* row, int column) {}
void KervaniDashboard::ShowRailContextMenu(const QPoint& point) {}
