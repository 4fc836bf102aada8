/*
 * Turns drag and drop in the device rail into changes of the group model, and passes those changes
 * on as power and effect updates. A finished drop is handled once control is back in the event
 * loop, where the tree rows are read back into group_model. That sync compares who owned each
 * device before with who owns it now, and groups that gained a device hand it their power state
 * and effect. Because the old state is the baseline, row power and previous owners must be
 * captured before the model is replaced. ValidateRailStructure reaches the same sync after first
 * refusing nested groups.
 */
#include "KervaniDashboard.h"
#include "KervaniDeviceRail.h"

#include <algorithm>
#include <map>
#include <utility>

#include <QLineEdit>
#include <QTimer>
#include <QTreeWidgetItem>

#include "KervaniEffectRouter.h"
#include "LogManager.h"
#include "RGBController.h"

void KervaniDashboard::ConnectRailDrops()
{
    device_tree->on_group_dragged = [this]() { emit StatusMessage(tr("无法进行组嵌套")); };
    device_tree->on_wrong_target  = [this]() { emit StatusMessage(tr("只能把设备拖到已有分组上")); };
    // The zero delay queues the sync until the drop handler has returned, so rows are not read, or
    // the rail rebuilt, in the middle of the tree's own move. With this as context object, the
    // call is dropped if the dashboard is destroyed first.
    device_tree->on_dropped       = [this]() { QTimer::singleShot(0, this, &KervaniDashboard::OnRailDropDeferred); };
}

void KervaniDashboard::OnRailDropDeferred()
{
    if(rail_rebuilding || device_tree == nullptr)
    {
        return;
    }
    SyncDeviceTreeModelFromWidgets();
    RefreshGroupRowsPower();
    device_tree->viewport()->update();
}

void KervaniDashboard::ValidateRailStructure()
{
    if(device_tree == nullptr || rail_rebuilding)
    {
        return;
    }
    bool nested = false;
    for(int i = 0; i < device_tree->topLevelItemCount() && !nested; i++)
    {
        const QTreeWidgetItem* top = device_tree->topLevelItem(i);
        for(int j = 0; j < top->childCount() && !nested; j++)
        {
            nested = IsGroupRow(top->child(j));
        }
    }
    // The rows are not synced here, so group_model still holds the arrangement from before the
    // nesting when the rail is rebuilt.
    if(nested)
    {
        emit StatusMessage(tr("灯效组只支持一层"));
        RebuildDeviceRail();
        return;
    }
    SyncDeviceTreeModelFromWidgets();
    device_tree->expandAll();
    RefreshGroupRowsPower();
    device_tree->viewport()->update();
}

// Neither caller gets here while rail_rebuilding is set; this method checks only for a null tree,
// so a new caller must keep that guard itself.
void KervaniDashboard::SyncDeviceTreeModelFromWidgets()
{
    if(device_tree == nullptr)
    {
        return;
    }
    // What the rows and the model say before anything changes.
    std::map<int, bool> group_power;
    for(int i = 0; i < device_tree->topLevelItemCount(); i++)
    {
        QTreeWidgetItem* top = device_tree->topLevelItem(i);
        if(IsGroupRow(top))
        {
            // A group that held no device switches nothing off: its pill reads off.
            const DeviceGroupNode* node  = FindGroupNode(std::as_const(group_model), RowGroupId(top));
            // Emptiness is judged from group_model, which still describes the state before the
            // drop, while the row may already hold the new device. The first device dropped into
            // an empty group is therefore treated as joining a group that is on.
            const bool             empty = node != nullptr && std::none_of(node->children.begin(), node->children.end(),
                                                                  [](const DeviceGroupNode& child) {
                                                                      return child.type == NODE_TYPE_DEVICE && child.controller != nullptr;
                                                                  });
            group_power[RowGroupId(top)] = empty || top->data(0, PowerRole).toBool();
        }
    }
    std::map<const RGBController*, int> previous_owner;
    for(const DeviceGroupNode& node : group_model)
    {
        if(node.type == NODE_TYPE_DEVICE && node.controller != nullptr)
        {
            // Owner 0 means no group. A device that sat at the top level thus counts as moved once
            // it lands in a group with a positive id.
            previous_owner.emplace(node.controller, 0);
            continue;
        }
        for(const DeviceGroupNode& child : node.children)
        {
            if(child.type == NODE_TYPE_DEVICE && child.controller != nullptr)
            {
                previous_owner.emplace(child.controller, node.id);
            }
        }
    }

    // Rows the search hides are not in the rail: their groups and devices
    // keep their place in the model.
    std::vector<RGBController*>  placed;
    std::vector<DeviceGroupNode> from_rows;
    std::vector<DeviceGroupNode> strays;
    // Gives each controller one place: the first call wins and later ones do nothing. Rows go
    // first, so when the old members are walked below, a device dragged from one group to another
    // is already placed and drops out of its old group.
    auto place = [&](std::vector<DeviceGroupNode>& children, RGBController* controller) {
        if(!ContainsPointer(placed, controller))
        {
            placed.push_back(controller);
            children.push_back(MakeDeviceNode(controller));
        }
    };
    for(int i = 0; i < device_tree->topLevelItemCount(); i++)
    {
        QTreeWidgetItem*            top = device_tree->topLevelItem(i);
        std::vector<RGBController*> members;
        CollectRowControllers(top, members);
        if(!IsGroupRow(top))
        {
            for(RGBController* controller : members)
            {
                place(strays, controller);
            }
            continue;
        }
        // The new id is written to the row before it is copied into the group, so both agree. It
        // comes after group_power was filled, which therefore has no entry made for this group
        // under that id.
        if(RowGroupId(top) <= 0)
        {
            top->setData(0, GroupIdRole, static_cast<int>(next_group_id++));
        }
        DeviceGroupNode group;
        group.type       = NODE_TYPE_GROUP;
        group.id         = RowGroupId(top);
        group.name       = top->text(0).remove(GroupRowMark()).trimmed();
        group.is_default = top->data(0, DefaultGroupRole).toBool();
        group.effect     = top->data(0, EffectRole).toString();
        for(RGBController* controller : members)
        {
            place(group.children, controller);
        }
        from_rows.push_back(std::move(group));
    }

    // Each row stands for one group, even where saved groups share an id.
    const bool searching = rail_search != nullptr && !rail_search->text().trimmed().isEmpty();
    std::vector<bool>            used(from_rows.size(), false);
    std::vector<DeviceGroupNode> model;
    // Walking the old model keeps existing groups in their saved order, whatever order their rows
    // have. Rows that match no old group are appended afterwards.
    for(const DeviceGroupNode& old : group_model)
    {
        if(old.type != NODE_TYPE_GROUP)
        {
            continue;
        }
        // The group keeps its colours and levels; its row gives it its name,
        // effect and devices, and a group the search hides keeps its own.
        DeviceGroupNode group = old;
        group.children.clear();
        std::vector<DeviceGroupNode> shown;
        bool                         has_row = false;
        for(std::size_t i = 0; i < from_rows.size(); i++)
        {
            if(!used[i] && from_rows[i].id == old.id)
            {
                used[i]          = true;
                has_row          = true;
                // The stock default name shows translated: the model keeps its own.
                if(from_rows[i].name != GroupRowTitle(old))
                {
                    group.name = from_rows[i].name;
                }
                group.is_default = from_rows[i].is_default;
                group.effect     = from_rows[i].effect;
                shown            = std::move(from_rows[i].children);
                break;
            }
        }
        // Without a search every group has its row: one without is gone.
        if(!has_row && !searching)
        {
            continue;
        }
        // Hidden devices keep their slots; shown ones fill the other slots
        // in rail order, and those new to the group come last.
        std::vector<RGBController*> shown_controllers;
        for(const DeviceGroupNode& device : shown)
        {
            shown_controllers.push_back(device.controller);
        }
        std::vector<RGBController*> members;
        CollectNodeControllers(old, members);
        std::size_t next_shown = 0;
        // For example, with old members A, B, C, where B is hidden and the rows read C, A: A's
        // slot takes C, B stays, and C's slot takes A, giving C, B, A.
        for(RGBController* controller : members)
        {
            if(ContainsPointer(shown_controllers, controller))
            {
                group.children.push_back(std::move(shown[next_shown++]));
            }
            else
            {
                place(group.children, controller);
            }
        }
        for(; next_shown < shown.size(); next_shown++)
        {
            group.children.push_back(std::move(shown[next_shown]));
        }
        model.push_back(std::move(group));
    }
    for(std::size_t i = 0; i < from_rows.size(); i++)
    {
        if(!used[i])
        {
            model.push_back(std::move(from_rows[i]));
        }
    }
    group_model = std::move(model);
    // Strays were already marked as placed, so a device dragged out of a group is not also kept
    // there by the merge above.
    for(DeviceGroupNode& device : strays)
    {
        DefaultGroup().children.push_back(device);
    }
    const int default_id = DefaultGroup().id;

    // Devices that now sit in another group than before.
    std::vector<int>                                changed_ids;
    std::map<int, std::vector<RGBController*>>      moved;
    for(const DeviceGroupNode& group : group_model)
    {
        for(const DeviceGroupNode& child : group.children)
        {
            if(child.type != NODE_TYPE_DEVICE || child.controller == nullptr)
            {
                continue;
            }
            const auto owner = previous_owner.find(child.controller);
            // Only the receiving group is recorded. A device going from group 2 to group 5 has
            // owner 2, so it is listed under moved[5]; group 2 merely lost a device and needs no
            // update.
            if(owner == previous_owner.end() || owner->second != group.id)
            {
                moved[group.id].push_back(child.controller);
            }
        }
        if(moved.count(group.id) != 0)
        {
            changed_ids.push_back(group.id);
        }
    }
    // A stray that came from the default group has not changed owner, so the loop above misses it.
    // Adding the id still gets the group's effect replayed.
    if(!strays.empty() && std::find(changed_ids.begin(), changed_ids.end(), default_id) == changed_ids.end())
    {
        changed_ids.push_back(default_id);
    }

    if(groups_restored)
    {
        RebuildDeviceRail();
    }

    // Moved devices take their new group's power and effect.
    bool clock_started = false;
    for(int id : changed_ids)
    {
        const DeviceGroupNode* group = FindGroupNode(std::as_const(group_model), id);
        if(group == nullptr)
        {
            continue;
        }
        const auto power   = group_power.find(id);
        const bool enabled = power == group_power.end() || power->second;
        // A group without a recorded power state counts as on and announces no power change, but
        // still goes on to the effect step. A group recorded as off stops after switching its
        // newcomers off, so no effect is started on it.
        if(power != group_power.end())
        {
            if(const auto devices = moved.find(id); devices != moved.end())
            {
                // Per device: the group row's mark then follows from all its device rows, a partly-on group included.
                UpdateGroupPowerTooltips(devices->second, enabled);
                emit GroupPowerChanged(devices->second, enabled);
            }
            if(!enabled)
            {
                continue;
            }
        }
        const QString effect = group->effect;
        if(effect.isEmpty() || IsOneOf(effect, { "Music", "Video" }))
        {
            continue;
        }
        // One restart serves the whole sync: it happens before the first replay and is not
        // repeated, so later groups do not reset the clock under those already replayed.
        if(!clock_started)
        {
            clock_started = true;
            KervaniEffectRouter::Instance()->RestartClock();
        }
        ReplayGroupEffect(*group, "structure");
        // Rows are looked up again by id because the rail may have been rebuilt since they were
        // read. Labels of single devices are cleared for every device row in the group, not just
        // the newcomers, as the whole group was replayed.
        for(int i = 0; i < device_tree->topLevelItemCount(); i++)
        {
            QTreeWidgetItem* top = device_tree->topLevelItem(i);
            if(!IsGroupRow(top) || RowGroupId(top) != id)
            {
                continue;
            }
            RelabelGroupRow(top, effect);
            for(int j = 0; j < top->childCount(); j++)
            {
                single_device_labels.remove(RowController(top->child(j)));
            }
        }
    }
    // Sent after every completed sync, even when no device changed groups, since a name or other
    // group field may differ.
    emit DeviceGroupsChanged();
}
