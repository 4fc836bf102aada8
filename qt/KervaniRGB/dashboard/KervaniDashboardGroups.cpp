/*
 * Keeps the dashboard's tree of device groups in step with the controller list, and turns that
 * tree into saved text and back. A new list enters through SetDeviceList, which drops state tied
 * to vanished controllers, syncs the tree and picks a focus. RestoreDeviceGroups then builds the
 * groups from the saved text, or one default group when the text yields none. Until
 * groups_restored is set the saved text stands for the groups; afterwards group_model does.
 */
#include "KervaniDashboard.h"

#include <algorithm>

#include <QFrame>
#include <QLabel>
#include <QTimer>

#include "KervaniBridge.h"
#include "LogManager.h"

void KervaniDashboard::SetDeviceList(const std::vector<RGBController*>& controllers)
{
    CloseLedPreview();
    RGBController* previous_focus = focused_controller;
    if(selection_timer != nullptr)
    {
        selection_timer->stop();
    }
    // A rescan starts with an empty list: keep the groups made since the last
    // restore so the restore after the scan rebuilds them.
    if(controllers.empty())
    {
        SaveGroupsForRescan();
        RememberSelectionForScan();
        single_device_labels.clear();
    }
    // The list is replaced before the pruning below, because each of those steps tests pointers
    // against all_controllers.
    all_controllers = controllers;
    // A device object that left the list may be reused for another one.
    device_runs.removeIf([this](const auto& run) { return !ContainsPointer(all_controllers, run.key()); });
    std::erase_if(selected_controllers,
                  [&](RGBController* c) { return c == nullptr || !ContainsPointer(all_controllers, c); });
    SyncDeviceTreeModel();

    focused_controller = nullptr;
    // The earlier focus is only compared by address here, never dereferenced, as it may have left
    // the list.
    if(previous_focus != nullptr && ContainsPointer(all_controllers, previous_focus))
    {
        focused_controller = previous_focus;
    }
    // Two passes pick a new focus: the first takes a device that IsKervaniDevice accepts, the
    // second the first non-null entry. With { null, A, B } and only B accepted the focus is B;
    // with neither accepted it is A.
    for(auto it = all_controllers.begin(); focused_controller == nullptr && it != all_controllers.end(); ++it)
    {
        if(*it != nullptr && IsKervaniDevice(*it))
        {
            focused_controller = *it;
        }
    }
    for(auto it = all_controllers.begin(); focused_controller == nullptr && it != all_controllers.end(); ++it)
    {
        focused_controller = *it;
    }

    RebuildDeviceRail();
    RefreshDeviceDetailPageIfShown();
    if(focused_controller == nullptr)
    {
        current_effect.clear();
        current_colors.clear();
    }
    if(focused_controller == nullptr)
    {
        SetEffectStatus(EffectStatus::NoDevice, tr("●  连接设备后生效"));
    }
    else
    {
        SetEffectStatus(EffectStatus::Pending, tr("●  待应用"));
    }
    LoadFocusedDeviceEffect();
    ShowLoadedColors();
    RefreshEffectView();
    UpdateDeviceHeader();
    if(group_panel != nullptr)
    {
        group_panel->hide();
        RebuildLedGroupPanel();
        StartLedGroupOutput();
    }
    if(!pending_canvas_layout.isEmpty())
    {
        ApplyCanvasConfig();
    }
}

// Searches the top level only and makes the group when it is absent, which uses up one id. The
// reference points into group_model, so it must not be kept across an insert or erase there.
DeviceGroupNode& KervaniDashboard::DefaultGroup()
{
    for(DeviceGroupNode& node : group_model)
    {
        if(node.type == NODE_TYPE_GROUP && node.is_default)
        {
            return node;
        }
    }
    group_model.insert(group_model.begin(), MakeDefaultGroup(static_cast<std::int32_t>(next_group_id++)));
    return group_model.front();
}

void KervaniDashboard::SyncDeviceTreeModel()
{
    // Device nodes whose controller left the device list go.
    EraseDeviceNodes(group_model, [this](const RGBController* controller) {
        return controller != nullptr && !ContainsPointer(all_controllers, controller);
    });
    // Until the first restore the model is built from the saved text; placing
    // devices now would only use up group ids.
    if(!groups_restored)
    {
        return;
    }

    // Device nodes at the top level are moved out first and placed after the loop: DefaultGroup
    // may insert into group_model, which would invalidate the iterator.
    std::vector<DeviceGroupNode> strays;
    for(auto it = group_model.begin(); it != group_model.end();)
    {
        if(it->type == NODE_TYPE_DEVICE && it->controller != nullptr)
        {
            strays.push_back(std::move(*it));
            it = group_model.erase(it);
            continue;
        }
        ++it;
    }
    if(!strays.empty())
    {
        DeviceGroupNode& group = DefaultGroup();
        std::move(strays.begin(), strays.end(), std::back_inserter(group.children));
    }
    for(RGBController* controller : all_controllers)
    {
        if(controller != nullptr && !ContainsController(group_model, controller))
        {
            DefaultGroup().children.push_back(MakeDeviceNode(controller));
        }
    }
}

// The result points at the live list in bound_led_groups, so it has to be used before that list
// changes.
LedGroupsOverride KervaniDashboard::WrittenLedGroupsOverride() const
{
    if(bound_led_groups.flag && bound_group_id >= 0)
    {
        return { bound_group_id, &bound_led_groups.groups, bound_led_groups.selected };
    }
    return {};
}

QString KervaniDashboard::ModelGroupsJson() const
{
    return WriteDeviceGroups(group_model, next_group_id, group_led_groups, group_canvas_json,
                             group_selected_led_group, WrittenLedGroupsOverride());
}

QString KervaniDashboard::DeviceGroupsJson() const
{
    // The text the window wrote holds the groups as they were then; any
    // change since (a deleted group, a move) is in the model alone.
    const QString model = ModelGroupsJson();
    if(!persisted_groups_json.isEmpty() && model == persisted_groups_model)
    {
        return persisted_groups_json;
    }
    // Before a restore the model lacks the saved devices: the text stands.
    if(!groups_restored && !saved_groups_json.isEmpty())
    {
        return saved_groups_json;
    }
    return model;
}

// Only stores the text. Clearing the flag and the count makes the next RestoreDeviceGroups with a
// non-empty device list parse it.
void KervaniDashboard::SetSavedDeviceGroups(const QString& text)
{
    saved_groups_json     = text;
    groups_restored       = false;
    restored_device_count = 0;
}

void KervaniDashboard::SetPersistedDeviceGroups(const QString& text)
{
    persisted_groups_json  = text;
    // Snapshot of the model at the moment the text arrives; DeviceGroupsJson returns that text
    // only while the model still writes out the same.
    persisted_groups_model = ModelGroupsJson();
}

void KervaniDashboard::RestoreDeviceGroups()
{
    // Compares counts, not devices: after a restore with 3 devices another list of 3 returns here,
    // while a list of 4 restores again.
    if(all_controllers.empty() || (groups_restored && restored_device_count == all_controllers.size()))
    {
        return;
    }
    // A changed device count restores from the groups as they are now, so
    // edits made since the last restore are not lost.
    if(groups_restored && !group_model.empty())
    {
        saved_groups_json = DeviceGroupsJson();
    }
    LOG_INFO("[Kervani] restoring device groups: devices=%zu saved=%d", all_controllers.size(),
             saved_groups_json.isEmpty() ? 0 : 1);
    ParseDeviceGroupsJson();
}

void KervaniDashboard::ParseDeviceGroupsJson()
{
    // These are set before the closing DeviceGroupsJson call, which would otherwise hand back the
    // old saved text instead of the new model.
    persisted_groups_json.clear();
    groups_restored       = true;
    restored_device_count = all_controllers.size();

    DeviceGroupsRead read = ReadDeviceGroups(saved_groups_json, all_controllers, next_group_id);
    if(!read.valid && !saved_groups_json.isEmpty())
    {
        LOG_WARNING("[Kervani] saved device groups dropped: not a JSON object or over %d bytes",
                    DEVICE_GROUPS_MAX_TEXT_BYTES);
    }
    if(!read.valid || read.groups.empty())
    {
        BuildDefaultDeviceGroups();
        return;
    }
    // Taken over before a default group may be made below, so that group is numbered from the
    // restored counter.
    next_group_id = read.next_group_id;
    // The stores are merged by id: entries from the text replace those with the same id, and the
    // rest stay.
    for(auto& [id, list] : read.stores.led_groups)
    {
        group_led_groups[id] = std::move(list);
    }
    for(auto& [id, text] : read.stores.canvas_json)
    {
        group_canvas_json[id] = std::move(text);
    }
    for(const auto& [id, selected] : read.stores.selected_led_group)
    {
        group_selected_led_group[id] = selected;
    }

    auto is_default = [](const DeviceGroupNode& group) { return group.is_default; };
    if(std::none_of(read.groups.begin(), read.groups.end(), is_default))
    {
        read.groups.insert(read.groups.begin(), MakeDefaultGroup(static_cast<std::int32_t>(next_group_id++)));
    }
    // The search cannot miss, since a default group was just ensured, and the reference is taken
    // after the insert that would have invalidated it.
    DeviceGroupNode& default_group = *std::find_if(read.groups.begin(), read.groups.end(), is_default);
    for(RGBController* controller : all_controllers)
    {
        if(controller != nullptr && !ContainsPointer(read.matched, controller))
        {
            default_group.children.push_back(MakeDeviceNode(controller));
        }
    }
    group_model = std::move(read.groups);
    RebuildDeviceRail();
    // Written again from the new model, so the text now includes devices that were just added to
    // the default group.
    saved_groups_json = DeviceGroupsJson();
}

// Replaces the whole model with one group holding the non-null controllers. The maps kept per
// group id are left as they are.
void KervaniDashboard::BuildDefaultDeviceGroups()
{
    DeviceGroupNode group = MakeDefaultGroup(static_cast<std::int32_t>(next_group_id++));
    for(RGBController* controller : all_controllers)
    {
        if(controller != nullptr)
        {
            group.children.push_back(MakeDeviceNode(controller));
        }
    }
    group_model.clear();
    group_model.push_back(std::move(group));
    RebuildDeviceRail();
    saved_groups_json = DeviceGroupsJson();
}
