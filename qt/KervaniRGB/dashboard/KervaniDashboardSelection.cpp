#include "KervaniDashboard.h"
#include "KervaniDeviceRail.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>

#include <QApplication>
#include <QInputDialog>
#include <QMenu>
#include <QTimer>
#include <QTreeWidgetItem>

#include "LogManager.h"
#include "RGBController.h"

namespace
{

void AppendRows(QTreeWidgetItem* row, QList<QTreeWidgetItem*>& out)
{
    out.append(row);
    for(int i = 0; i < row->childCount(); i++)
    {
        AppendRows(row->child(i), out);
    }
}

QString FirstTextLine(const QTreeWidgetItem* row)
{
    return row->text(0).section(QLatin1Char('\n'), 0, 0).trimmed();
}

enum class GroupErase
{
    NotFound,
    Refused,
    Erased,
};

// Erases the group with the id, collecting its devices; the default group stays.
GroupErase EraseGroup(std::vector<DeviceGroupNode>& nodes, int id, std::vector<RGBController*>& collected)
{
    for(auto it = nodes.begin(); it != nodes.end(); ++it)
    {
        if(it->type != NODE_TYPE_GROUP)
        {
            continue;
        }
        if(it->id == id)
        {
            if(it->is_default)
            {
                return GroupErase::Refused;
            }
            CollectNodeControllers(*it, collected);
            nodes.erase(it);
            return GroupErase::Erased;
        }
        if(GroupErase inner = EraseGroup(it->children, id, collected); inner != GroupErase::NotFound)
        {
            return inner;
        }
    }
    return GroupErase::NotFound;
}

} // namespace

QList<QTreeWidgetItem*> KervaniDashboard::AllRailRows() const
{
    QList<QTreeWidgetItem*> rows;
    if(device_tree == nullptr)
    {
        return rows;
    }
    for(int i = 0; i < device_tree->topLevelItemCount(); i++)
    {
        AppendRows(device_tree->topLevelItem(i), rows);
    }
    return rows;
}

QTreeWidgetItem* KervaniDashboard::FindGroupRow(int id) const
{
    for(QTreeWidgetItem* row : AllRailRows())
    {
        if(IsGroupRow(row) && RowGroupId(row) == id)
        {
            return row;
        }
    }
    return nullptr;
}

void KervaniDashboard::AddDeviceGroup()
{
    DeviceGroupNode group;
    group.type = NODE_TYPE_GROUP;
    group.id   = static_cast<std::int32_t>(next_group_id++);
    group.name = tr("灯效组 %1").arg(group.id);
    const int id = group.id;
    group_model.push_back(std::move(group));
    RebuildDeviceRail();
    if(QTreeWidgetItem* row = FindGroupRow(id); row != nullptr)
    {
        device_tree->clearSelection();
        row->setSelected(true);
        device_tree->setCurrentItem(row);
    }
    emit DeviceGroupsChanged();
}

void KervaniDashboard::ShowRailContextMenu(const QPoint& point)
{
    if(device_tree == nullptr)
    {
        return;
    }
    if(QTreeWidgetItem* row = device_tree->itemAt(point); row != nullptr && !row->isSelected())
    {
        device_tree->clearSelection();
        row->setSelected(true);
        device_tree->setCurrentItem(row);
    }
    QMenu    menu(this);
    QAction* combine = menu.addAction(tr("组合为新组"));
    if(menu.exec(device_tree->viewport()->mapToGlobal(point)) == combine)
    {
        GroupSelectedDevices();
    }
}

// Rows that are selected and have no selected ancestor.
QList<QTreeWidgetItem*> KervaniDashboard::SelectedTopRows() const
{
    QList<QTreeWidgetItem*> kept;
    for(QTreeWidgetItem* row : device_tree->selectedItems())
    {
        bool ancestor_selected = false;
        for(QTreeWidgetItem* up = row->parent(); up != nullptr && !ancestor_selected; up = up->parent())
        {
            ancestor_selected = up->isSelected();
        }
        if(!ancestor_selected)
        {
            kept.append(row);
        }
    }
    return kept;
}

void KervaniDashboard::GroupSelectedDevices()
{
    if(device_tree == nullptr || device_tree->selectedItems().isEmpty())
    {
        return;
    }
    bool          accepted = false;
    const QString name     = QInputDialog::getText(this, tr("组合为灯效组"), tr("组名"), QLineEdit::Normal,
                                                   tr("灯效组 %1").arg(next_group_id), &accepted)
                             .trimmed();
    if(!accepted || name.isEmpty())
    {
        return;
    }
    // The dialog ran an event loop: take the rows as they are now.
    const QList<QTreeWidgetItem*> kept = SelectedTopRows();
    if(kept.isEmpty())
    {
        return;
    }

    // Collect first: nothing changes unless some device moves.
    QList<QTreeWidgetItem*>     moved;
    QList<QTreeWidgetItem*>     emptied;
    std::vector<RGBController*> moved_controllers;
    for(QTreeWidgetItem* row : kept)
    {
        if(IsDeviceRow(row))
        {
            moved.append(row);
        }
        else
        {
            emptied.append(row);
            for(int i = 0; i < row->childCount(); i++)
            {
                moved.append(row->child(i));
            }
        }
    }
    if(moved.isEmpty())
    {
        return;
    }
    for(QTreeWidgetItem* row : moved)
    {
        CollectRowControllers(row, moved_controllers);
    }

    DeviceGroupNode group;
    group.type = NODE_TYPE_GROUP;
    group.id   = static_cast<std::int32_t>(next_group_id++);
    group.name = name;
    KeepWhatCombinedDevicesRun(moved_controllers, group);
    for(RGBController* controller : moved_controllers)
    {
        group.children.push_back(MakeDeviceNode(controller));
    }
    // An emptied group leaves the model, or the sync would keep it; the
    // devices a search hides go with the shown ones.
    for(QTreeWidgetItem* row : emptied)
    {
        const int id = RowGroupId(row);
        for(auto it = group_model.begin(); it != group_model.end();)
        {
            if(it->type != NODE_TYPE_GROUP || it->id != id)
            {
                ++it;
                continue;
            }
            std::vector<RGBController*> members;
            CollectNodeControllers(*it, members);
            for(RGBController* controller : members)
            {
                if(!ContainsPointer(moved_controllers, controller) && !ContainsController(group.children, controller))
                {
                    group.children.push_back(MakeDeviceNode(controller));
                }
            }
            it = group_model.erase(it);
        }
    }

    // The devices are the new group's before the sync reads the rows, so it
    // sends them no power: each keeps its own. Rows exist only once the groups
    // are restored, so the rail rebuild of the sync gives the new row its pill
    // from what its devices have.
    std::vector<RGBController*> members;
    for(const DeviceGroupNode& child : group.children)
    {
        members.push_back(child.controller);
    }
    EraseDeviceNodes(group_model, [&](const RGBController* controller) { return ContainsPointer(members, controller); });

    rail_rebuilding = true;
    selection_order.clear();
    auto* group_row = new QTreeWidgetItem();
    group_row->setText(0, GroupRowMark() + name);
    group_row->setData(0, RowKindRole, NODE_TYPE_GROUP);
    group_row->setData(0, GroupIdRole, group.id);
    group_row->setData(0, EffectRole, group.effect);
    group_row->setFlags(GROUP_ROW_FLAGS);
    QFont bold = group_row->font(0);
    bold.setWeight(QFont::Bold);
    group_row->setFont(0, bold);
    device_tree->addTopLevelItem(group_row);
    group_model.push_back(std::move(group));

    for(QTreeWidgetItem* row : moved)
    {
        if(QTreeWidgetItem* parent = row->parent(); parent != nullptr)
        {
            parent->removeChild(row);
        }
        else if(int index = device_tree->indexOfTopLevelItem(row); index >= 0)
        {
            device_tree->takeTopLevelItem(index);
        }
        group_row->addChild(row);
    }
    qDeleteAll(emptied);
    group_row->setExpanded(true);
    rail_rebuilding = false;
    SyncDeviceTreeModelFromWidgets();
}

void KervaniDashboard::DeleteDeviceGroup(int id)
{
    const DeviceGroupNode* deleted = FindGroupNode(std::as_const(group_model), id);
    const QString          ran     = deleted != nullptr ? deleted->effect : QString();
    std::vector<RGBController*> collected;
    if(EraseGroup(group_model, id, collected) != GroupErase::Erased)
    {
        return;
    }
    if(!collected.empty())
    {
        DeviceGroupNode& target = DefaultGroup();
        for(RGBController* controller : collected)
        {
            if(!ContainsController(target.children, controller))
            {
                target.children.push_back(MakeDeviceNode(controller));
            }
            // The devices go on running the deleted group's effect: their rows say so,
            // not the default group's.
            if(controller != nullptr && !ran.isEmpty() && !single_device_labels.contains(controller))
            {
                single_device_labels.insert(controller, EffectLabel(ran));
            }
        }
    }
    RebuildDeviceRail();
    if(!ran.isEmpty() && !collected.empty())
    {
        emit GroupDevicesReleased(collected);
    }
    emit DeviceGroupsChanged();
}

void KervaniDashboard::RenameDeviceGroup(int id)
{
    const DeviceGroupNode* group = FindGroupNode(group_model, id);
    if(group == nullptr)
    {
        return;
    }
    bool          accepted = false;
    const QString name = QInputDialog::getText(this, tr("重命名灯效组"), tr("组名"), QLineEdit::Normal, group->name,
                                               &accepted)
                             .trimmed();
    // The model may have changed while the dialog ran: look the group up again.
    DeviceGroupNode* renamed = FindGroupNode(group_model, id);
    if(!accepted || name.isEmpty() || renamed == nullptr)
    {
        return;
    }
    renamed->name = name;
    RebuildDeviceRail();
    emit DeviceGroupsChanged();
}

void KervaniDashboard::OnRailItemPressed(QTreeWidgetItem* row, int column)
{
    Q_UNUSED(column);
    if(row == nullptr)
    {
        return;
    }
    const Qt::KeyboardModifiers modifiers = QApplication::keyboardModifiers();
    multi_select_modifier                 = (modifiers & (Qt::ShiftModifier | Qt::ControlModifier)) != 0;
    if(!multi_select_modifier && IsDeviceRow(row) && row->parent() != nullptr && row->parent()->isSelected())
    {
        programmatic_selection = true;
        row->parent()->setSelected(false);
        programmatic_selection = false;
    }
    if(!multi_select_modifier)
    {
        selection_order.clear();
        selection_order.append(row);
    }
    else if((modifiers & Qt::ControlModifier) && row->isSelected())
    {
        selection_order.removeAll(row);
    }
    else
    {
        selection_order.append(row);
    }
}

void KervaniDashboard::OnRailSelectionChanged()
{
    if(rail_rebuilding || programmatic_selection || device_tree == nullptr)
    {
        return;
    }
    if(device_tree->selectedItems().isEmpty() && !all_controllers.empty())
    {
        QTimer::singleShot(0, this, [this]() { ReselectAfterEmptySelection(); });
        return;
    }
    BindLedGroupEditor();
    UpdateDeviceTreeRowStyles();
    CollectSelectedControllers();
    FollowSelectionInStatusLine();
    // The music panel names what its Apply would reach.
    UpdateMusicTargetText();
    // The scope's list and the focused device's zones.
    RebuildLedGroupPanel();
    RefreshZonePage();
    emit SelectionTargetsChanged();
}

void KervaniDashboard::ReselectAfterEmptySelection()
{
    if(device_tree == nullptr || !device_tree->selectedItems().isEmpty() || all_controllers.empty()
       || IsDeviceRow(device_tree->currentItem()))
    {
        return;
    }
    const QList<QTreeWidgetItem*> rows = AllRailRows();
    auto is_default = [](QTreeWidgetItem* row) { return IsGroupRow(row) && row->data(0, DefaultGroupRole).toBool(); };
    auto found      = std::find_if(rows.begin(), rows.end(), is_default);
    QTreeWidgetItem* row = found != rows.end() ? *found : (rows.isEmpty() ? nullptr : rows.front());
    if(row == nullptr)
    {
        return;
    }
    programmatic_selection = true;
    row->setSelected(true);
    programmatic_selection = false;
    // The targets follow the row now shown selected.
    OnRailSelectionChanged();
}

void KervaniDashboard::RememberSelectionForScan()
{
    selection_kept_over_scan = false;
    // A second start before the rail was rebuilt keeps what the first
    // remembered; so does a list that comes again while the selection is
    // held: the rows selected then stand in for the user's.
    if(device_tree == nullptr || device_tree->selectedItems().isEmpty() || (selection_held && !scan_selection.empty()))
    {
        return;
    }
    scan_selection.clear();
    for(QTreeWidgetItem* row : device_tree->selectedItems())
    {
        RGBController* controller = IsDeviceRow(row) ? RowController(row) : nullptr;
        if(IsGroupRow(row))
        {
            scan_selection.push_back({ RowGroupId(row), {}, {} });
        }
        else if(controller != nullptr && ContainsPointer(all_controllers, controller))
        {
            scan_selection.push_back({ -1, controller->GetLocation(), controller->GetName() });
        }
    }
}

void KervaniDashboard::HoldSelectionForList(bool hold)
{
    const bool released = selection_held && !hold;
    selection_held      = hold;
    if(released && !scan_selection.empty() && groups_restored && !all_controllers.empty())
    {
        RebuildDeviceRail();
    }
}

bool KervaniDashboard::ReselectAfterScan(const QList<QTreeWidgetItem*>& rows)
{
    if(selection_held || scan_selection.empty() || !groups_restored || all_controllers.empty())
    {
        return false;
    }
    auto remembered = [this](QTreeWidgetItem* row) {
        RGBController* controller = IsDeviceRow(row) ? RowController(row) : nullptr;
        return std::any_of(scan_selection.begin(), scan_selection.end(), [&](const RailSelectionKey& key) {
            if(IsGroupRow(row))
            {
                return key.group_id >= 0 && key.group_id == RowGroupId(row);
            }
            return key.group_id < 0 && controller != nullptr && controller->GetLocation() == key.location
                && controller->GetName() == key.name;
        });
    };
    QList<QTreeWidgetItem*> found;
    std::copy_if(rows.begin(), rows.end(), std::back_inserter(found), remembered);
    scan_selection.clear();
    if(found.isEmpty())
    {
        return false;
    }
    for(QTreeWidgetItem* row : rows)
    {
        row->setSelected(found.contains(row));
    }
    selection_order = found;
    device_tree->setCurrentItem(found.front(), 0, QItemSelectionModel::NoUpdate);
    selection_kept_over_scan = true;
    return true;
}

void KervaniDashboard::CollectSelectedControllers()
{
    if(device_tree == nullptr)
    {
        return;
    }
    const QList<QTreeWidgetItem*> selected = device_tree->selectedItems();
    QList<QTreeWidgetItem*>       ordered;
    for(QTreeWidgetItem* row : selection_order)
    {
        if(selected.contains(row) && !ordered.contains(row))
        {
            ordered.append(row);
        }
    }
    for(QTreeWidgetItem* row : selected)
    {
        if(!ordered.contains(row))
        {
            ordered.append(row);
        }
    }
    selected_controllers.clear();
    for(QTreeWidgetItem* row : ordered)
    {
        CollectSelectedRow(row, selected_controllers);
    }
    if(!selected_controllers.empty() && selected_controllers.front() != focused_controller)
    {
        focused_controller = selected_controllers.front();
        RefreshDeviceDetailPageIfShown();
        OnFocusedDeviceChanged();
    }
    else
    {
        // Another group with the same first device: the page names the new group.
        RefreshDeviceDetailPageIfShown();
    }
    UpdateDeviceHeader();
}

std::vector<RGBController*> KervaniDashboard::TargetControllers(bool all) const
{
    std::vector<RGBController*> targets;
    for(RGBController* controller : all ? enabled_controllers : selected_controllers)
    {
        if(all || ContainsPointer(enabled_controllers, controller))
        {
            AppendUnique(targets, controller);
        }
    }
    return targets;
}

std::vector<RGBController*> KervaniDashboard::UniqueTargetControllers(bool all) const
{
    std::vector<RGBController*> targets;
    for(RGBController* controller : all ? all_controllers : selected_controllers)
    {
        AppendUnique(targets, controller);
    }
    return targets;
}

std::vector<RGBController*> KervaniDashboard::SelectedControllers() const
{
    std::vector<RGBController*> controllers;
    if(device_tree == nullptr)
    {
        return controllers;
    }
    for(QTreeWidgetItem* row : device_tree->selectedItems())
    {
        if(IsGroupRow(row))
        {
            CollectSelectedRow(row, controllers);
        }
    }
    return controllers;
}

void KervaniDashboard::CollectSelectedRow(const QTreeWidgetItem* row, std::vector<RGBController*>& out) const
{
    const DeviceGroupNode* group = IsGroupRow(row) ? FindGroupNode(group_model, RowGroupId(row)) : nullptr;
    if(group == nullptr)
    {
        CollectRowControllers(row, out);
        return;
    }
    std::vector<RGBController*> members;
    CollectNodeControllers(*group, members);
    for(RGBController* controller : members)
    {
        // Only devices the rail can show: the present ones.
        if(ContainsPointer(all_controllers, controller))
        {
            AppendUnique(out, controller);
        }
    }
}

QString KervaniDashboard::GroupNameForController(const RGBController* controller) const
{
    if(controller == nullptr)
    {
        return QString();
    }
    for(const DeviceGroupNode& node : group_model)
    {
        if(node.type == NODE_TYPE_GROUP && ContainsController(node.children, controller))
        {
            return node.name;
        }
    }
    return QString();
}

bool KervaniDashboard::OnlyGroupsSelected() const
{
    if(device_tree == nullptr)
    {
        return false;
    }
    const QList<QTreeWidgetItem*> selected = device_tree->selectedItems();
    return !selected.isEmpty() && std::all_of(selected.begin(), selected.end(), IsGroupRow);
}

bool KervaniDashboard::HasSelectedControllers() const
{
    return !selected_controllers.empty();
}

int KervaniDashboard::SelectedGroupId() const
{
    if(device_tree == nullptr)
    {
        return -1;
    }
    for(QTreeWidgetItem* row : device_tree->selectedItems())
    {
        QTreeWidgetItem* stands_for = IsDeviceRow(row) && row->parent() != nullptr ? row->parent() : row;
        if(IsGroupRow(stands_for))
        {
            return RowGroupId(stands_for);
        }
    }
    return -1;
}

int KervaniDashboard::SelectedItemCount() const
{
    return device_tree == nullptr ? 0 : static_cast<int>(device_tree->selectedItems().size());
}

QStringList KervaniDashboard::SelectedDeviceLocations() const
{
    QStringList locations;
    for(RGBController* controller : selected_controllers)
    {
        if(controller != nullptr && ContainsPointer(enabled_controllers, controller))
        {
            locations.append(QString::fromStdString(controller->GetLocation()));
        }
    }
    return locations;
}

QString KervaniDashboard::SelectionTitle() const
{
    if(device_tree == nullptr)
    {
        return tr("未选择");
    }
    QStringList groups;
    QStringList devices;
    for(QTreeWidgetItem* row : device_tree->selectedItems())
    {
        QStringList& titles = IsGroupRow(row) ? groups : devices;
        if(const QString title = FirstTextLine(row); !titles.contains(title))
        {
            titles.append(title);
        }
    }
    QStringList parts;
    for(const QString& title : groups)
    {
        parts.append(tr("组「%1」").arg(title));
    }
    for(const QString& title : devices)
    {
        parts.append(tr("设备「%1」").arg(title));
    }
    return parts.isEmpty() ? tr("未选择") : parts.join(tr("、"));
}

void KervaniDashboard::SelectGroupsOfSelection()
{
    if(device_tree == nullptr)
    {
        return;
    }
    std::vector<int> ids;
    for(QTreeWidgetItem* row : device_tree->selectedItems())
    {
        QTreeWidgetItem* group = IsGroupRow(row) ? row : row->parent();
        if(IsGroupRow(group) && std::find(ids.begin(), ids.end(), RowGroupId(group)) == ids.end())
        {
            ids.push_back(RowGroupId(group));
        }
    }
    if(ids.empty())
    {
        return;
    }
    auto deselect_children = [this]() {
        for(QTreeWidgetItem* row : device_tree->selectedItems())
        {
            for(int i = 0; IsGroupRow(row) && i < row->childCount(); i++)
            {
                row->child(i)->setSelected(false);
            }
        }
        device_tree->viewport()->update();
    };
    device_tree->clearSelection();
    for(int i = 0; i < device_tree->topLevelItemCount(); i++)
    {
        QTreeWidgetItem* row = device_tree->topLevelItem(i);
        if(IsGroupRow(row) && std::find(ids.begin(), ids.end(), RowGroupId(row)) != ids.end())
        {
            row->setSelected(true);
            device_tree->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
        }
    }
    deselect_children();
    QTimer::singleShot(0, this, [this, deselect_children]() {
        if(device_tree != nullptr)
        {
            deselect_children();
        }
    });
}

void KervaniDashboard::SelectDefaultGroup()
{
    if(device_tree == nullptr)
    {
        return;
    }
    for(int i = 0; i < device_tree->topLevelItemCount(); i++)
    {
        QTreeWidgetItem* row = device_tree->topLevelItem(i);
        if(IsGroupRow(row) && row->data(0, DefaultGroupRole).toBool())
        {
            LOG_INFO("[Kervani] SelectDefaultGroup: selecting group index=%d title=%s", i,
                     row->text(0).toStdString().c_str());
            device_tree->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
            row->setSelected(true);
            return;
        }
    }
}

// Selects the rows as one change, runs the selection handler once, then
// takes the model from the rail.
void KervaniDashboard::SelectRowsAndSync(const QList<QTreeWidgetItem*>& rows)
{
    programmatic_selection = true;
    device_tree->clearSelection();
    for(QTreeWidgetItem* row : rows)
    {
        row->setSelected(true);
        device_tree->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    }
    programmatic_selection = false;
    OnRailSelectionChanged();
    SyncDeviceTreeModelFromWidgets();
}

bool KervaniDashboard::SelectGroupById(int id)
{
    if(device_tree == nullptr || id < 0)
    {
        return false;
    }
    QTreeWidgetItem* found = nullptr;
    for(int i = 0; i < device_tree->topLevelItemCount() && found == nullptr; i++)
    {
        QTreeWidgetItem* row = device_tree->topLevelItem(i);
        found                = IsGroupRow(row) && RowGroupId(row) == id ? row : nullptr;
    }
    if(found == nullptr)
    {
        return false;
    }
    SelectRowsAndSync({ found });
    return true;
}

bool KervaniDashboard::SelectDevicesByLocation(const QStringList& locations)
{
    if(device_tree == nullptr || locations.isEmpty())
    {
        return false;
    }
    QList<QTreeWidgetItem*> rows;
    for(int i = 0; i < device_tree->topLevelItemCount(); i++)
    {
        QTreeWidgetItem* top = device_tree->topLevelItem(i);
        for(int c = 0; c < top->childCount(); c++)
        {
            QTreeWidgetItem* row = top->child(c);
            RGBController*   controller = IsDeviceRow(row) ? RowController(row) : nullptr;
            if(controller != nullptr && ContainsPointer(all_controllers, controller)
               && locations.contains(QString::fromStdString(controller->GetLocation())))
            {
                rows.append(row);
            }
        }
    }
    if(rows.isEmpty())
    {
        return false;
    }
    SelectRowsAndSync(rows);
    return true;
}

void KervaniDashboard::SetEnabledControllers(const std::vector<RGBController*>& controllers)
{
    enabled_controllers = controllers;
    RefreshDeviceDetailPageIfShown();
    if(!rail_rebuild_queued)
    {
        rail_rebuild_queued = true;
        QTimer::singleShot(0, this, [this]() {
            rail_rebuild_queued = false;
            RebuildDeviceRail();
        });
    }
}
