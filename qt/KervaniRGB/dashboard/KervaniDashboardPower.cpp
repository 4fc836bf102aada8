/*
 * Carries power states and effect labels between the group model, the rows of the device tree and
 * the signals sent out, and plays stored group effects on devices again. Power sits on device rows
 * as PowerRole, and a group row's state is counted from the rows below it. A group's effect and
 * its settings sit in its DeviceGroupNode. An empty EffectRole on a device row means it follows
 * its group, while a filled one holds a label of its own, also kept in single_device_labels.
 * Replays give each device its LED offset within the group, so one pattern runs across the
 * members.
 */
#include "KervaniDashboard.h"
#include "KervaniDeviceRail.h"

#include <algorithm>
#include <initializer_list>
#include <unordered_set>
#include <utility>

#include <QTreeWidgetItem>

#include "KervaniBridge.h"
#include "KervaniEffectRouter.h"
#include "KervaniLanguage.h"
#include "LogManager.h"
#include "RGBController.h"

namespace
{

// Seeds a group's effect so that every device of the group draws the same random pattern.
constexpr std::uint32_t GROUP_EFFECT_SEED_BASE = 0x4b560000u;

// Adds to the caller's count, going down into nested groups and passing over rows that are neither
// group nor device. all_on can only drop from true to false, so it relies on starting out true.
// Devices on, off, on add 3 to total and 2 to on, and leave all_on false.
void CountInto(const QTreeWidgetItem* row, RowPowerCount& count)
{
    for(int i = 0; i < row->childCount(); i++)
    {
        const QTreeWidgetItem* child = row->child(i);
        if(IsGroupRow(child))
        {
            CountInto(child, count);
            continue;
        }
        if(!IsDeviceRow(child))
        {
            continue;
        }
        const bool on = child->data(0, PowerRole).toBool();
        count.total++;
        count.on += on ? 1 : 0;
        count.all_on = count.all_on && on;
    }
}

// A group row shows whether all, some or none of its devices are on.
void ShowGroupPower(QTreeWidgetItem* group)
{
    const RowPowerCount count = CountRowPower(group);
    // A group without devices reads off here; only a rebuild marks it on.
    group->setData(0, PowerRole, count.total > 0 && count.all_on);
    // With 3 devices, 3 on gives PowerRole true and partial false, 2 on gives false and true, and
    // 0 on gives false for both.
    group->setData(0, PartialPowerRole, count.total >= 1 && count.on >= 1 && !count.all_on);
    group->setToolTip(0, PluralForms(KervaniDashboard::tr("组内 %1/%2 台设备已开启"), { -1, count.total }).arg(count.on).arg(count.total));
}

// The group among `nodes` with the controller as a direct member.
template <typename Nodes>
auto DirectGroupHolding(Nodes& nodes, const RGBController* controller) -> decltype(&nodes.front())
{
    // Looks one level deep: a device inside a nested group is not found from the outer list. The
    // result points into `nodes`, const or not as the caller's list is, and is good only until
    // that list changes.
    for(auto& node : nodes)
    {
        if(node.type == NODE_TYPE_GROUP &&
           std::any_of(node.children.begin(), node.children.end(), [&](const DeviceGroupNode& child) {
               return child.type == NODE_TYPE_DEVICE && child.controller == controller;
           }))
        {
            return &node;
        }
    }
    return nullptr;
}

// The group that holds the controller: direct members first, then nested groups.
DeviceGroupNode* GroupHolding(std::vector<DeviceGroupNode>& nodes, const RGBController* controller)
{
    // Each call finishes its own level before going deeper, so a shallow direct member wins over
    // one further down the same branch.
    if(DeviceGroupNode* direct = DirectGroupHolding(nodes, controller))
    {
        return direct;
    }
    for(DeviceGroupNode& node : nodes)
    {
        if(node.type == NODE_TYPE_GROUP)
        {
            if(DeviceGroupNode* found = GroupHolding(node.children, controller))
            {
                return found;
            }
        }
    }
    return nullptr;
}

} // namespace

// A null row gives the untouched default count rather than an error.
RowPowerCount CountRowPower(const QTreeWidgetItem* group)
{
    RowPowerCount count;
    if(group != nullptr)
    {
        CountInto(group, count);
    }
    return count;
}

// ---- Power

void KervaniDashboard::SetGroupPower(int id, bool enabled)
{
    // An unknown id is ignored without a signal. Only row data is changed here, not
    // enabled_controllers. RefreshRowStatus takes a row's power from that list, so the rows keep
    // the new state only once the list agrees with it.
    const DeviceGroupNode* group = FindGroupNode(group_model, id);
    if(group == nullptr)
    {
        return;
    }
    std::vector<RGBController*> members;
    CollectNodeControllers(*group, members);
    // Counts the members that have a controller, whatever their power was before.
    const auto present = std::count_if(members.begin(), members.end(), [](RGBController* c) { return c != nullptr; });
    LOG_INFO("[Kervani] group power request: id=%d enabled=%d members=%zu changed=%zu", id, enabled ? 1 : 0,
             members.size(), static_cast<std::size_t>(present));
    // The rows are updated before the signal goes out, so a directly connected slot that reads
    // them finds the new state.
    UpdateGroupPowerTooltips(members, enabled);
    if(!members.empty())
    {
        emit GroupPowerChanged(members, enabled);
    }
}

void KervaniDashboard::SetDevicePowerInRail(RGBController* controller, bool enabled)
{
    UpdateGroupPowerTooltips(controller, enabled);
}

void KervaniDashboard::UpdateGroupPowerTooltips(RGBController* controller, bool enabled)
{
    UpdateGroupPowerTooltips(std::vector<RGBController*>{ controller }, enabled);
}

// Sets PowerRole on the matching device rows that sit directly under top-level groups, then
// recounts just the groups in which a row matched. The two overloads for a single device end up
// here as well.
void KervaniDashboard::UpdateGroupPowerTooltips(const std::vector<RGBController*>& controllers, bool enabled)
{
    std::unordered_set<const RGBController*> switched(controllers.begin(), controllers.end());
    // Without this a null in the input would match device rows that carry no controller.
    switched.erase(nullptr);
    if(device_tree == nullptr || switched.empty())
    {
        return;
    }
    for(int i = 0; i < device_tree->topLevelItemCount(); i++)
    {
        QTreeWidgetItem* group = device_tree->topLevelItem(i);
        if(!IsGroupRow(group))
        {
            continue;
        }
        bool member = false;
        for(int j = 0; j < group->childCount(); j++)
        {
            QTreeWidgetItem* row = group->child(j);
            if(IsDeviceRow(row) && switched.count(RowController(row)) != 0)
            {
                row->setData(0, PowerRole, enabled);
                member = true;
            }
        }
        if(member)
        {
            ShowGroupPower(group);
        }
    }
    device_tree->viewport()->update();
}

// A missing tree does not use up the one run, but a tree without any group rows does.
void KervaniDashboard::ApplyStoredGroupPowerOnce()
{
    if(group_power_applied_once || device_tree == nullptr)
    {
        return;
    }
    group_power_applied_once = true;
    // The states are collected before the first SetGroupPower, which rewrites rows and emits a
    // signal, so the loop reads what was there at the start.
    std::vector<std::pair<int, bool>> powers;
    for(int i = 0; i < device_tree->topLevelItemCount(); i++)
    {
        QTreeWidgetItem* group = device_tree->topLevelItem(i);
        const RowPowerCount count = IsGroupRow(group) ? CountRowPower(group) : RowPowerCount();
        // A group only partly on keeps each member's own power.
        if(count.total > 0 && (count.all_on || count.on == 0))
        {
            // With three devices, 3 on sends true and 0 on sends false; 2 on sends nothing, and
            // neither does a group without devices.
            powers.emplace_back(RowGroupId(group), count.all_on);
        }
    }
    for(const auto& [id, power] : powers)
    {
        SetGroupPower(id, power);
    }
}

// Handles the first default group row it finds and then returns: brings its rows in line with
// enabled_controllers, announces the members that are on, and selects the row.
void KervaniDashboard::EnableDefaultGroupOnce()
{
    if(default_group_enabled_once || device_tree == nullptr)
    {
        return;
    }
    for(int i = 0; i < device_tree->topLevelItemCount(); i++)
    {
        QTreeWidgetItem* group = device_tree->topLevelItem(i);
        if(!IsGroupRow(group) || !group->data(0, DefaultGroupRole).toBool())
        {
            continue;
        }
        // Set only once a default group row is found, so calls made before the tree has one leave
        // the run for later.
        default_group_enabled_once = true;
        // Members the user switched off stay off.
        std::vector<RGBController*> members;
        if(const DeviceGroupNode* node = FindGroupNode(group_model, RowGroupId(group)))
        {
            CollectNodeControllers(*node, members);
        }
        const std::size_t listed = members.size();
        // The size before the filter is kept for the log: with 4 listed and 1 not in
        // enabled_controllers, 3 members are sent on and 1 is reported as kept off.
        members.erase(std::remove_if(members.begin(), members.end(),
                                     [this](RGBController* c) { return c == nullptr || !ContainsPointer(enabled_controllers, c); }),
                      members.end());
        // The device rows must be right before ShowGroupPower, which counts their PowerRole.
        for(int j = 0; j < group->childCount(); j++)
        {
            if(IsDeviceRow(group->child(j)))
            {
                group->child(j)->setData(0, PowerRole, ContainsPointer(enabled_controllers, RowController(group->child(j))));
            }
        }
        ShowGroupPower(group);
        device_tree->viewport()->update();
        LOG_INFO("[Kervani] default group on: id=%d members=%zu kept off=%zu", RowGroupId(group), members.size(),
                 listed - members.size());
        if(!members.empty())
        {
            emit GroupPowerChanged(members, true);
        }
        device_tree->setCurrentItem(group);
        group->setSelected(true);
        return;
    }
}

// ---- Row status

void KervaniDashboard::UpdateDeviceTreeStatus()
{
    if(device_tree == nullptr)
    {
        return;
    }
    for(int i = 0; i < device_tree->topLevelItemCount(); i++)
    {
        RefreshRowStatus(device_tree->topLevelItem(i));
    }
    device_tree->viewport()->update();
}

// Refreshes a row and everything below it. Children come before the group's own power, because
// ShowGroupPower counts the PowerRole values that the recursion has just written.
void KervaniDashboard::RefreshRowStatus(QTreeWidgetItem* row)
{
    if(row == nullptr)
    {
        return;
    }
    RGBController* controller = IsDeviceRow(row) ? RowController(row) : nullptr;
    if(controller != nullptr)
    {
        // The focused device shows the effect the window holds for it; the others show the mode
        // read from the controller.
        const QString mode         = controller == focused_controller ? FocusedEffectName() : ActiveModeName(controller);
        const QString group_effect = IsGroupRow(row->parent()) ? row->parent()->data(0, EffectRole).toString() : QString();
        row->setData(0, TitleRole, DeviceDisplayName(controller));
        // A filled EffectRole means the row has its own label, set by MarkSingleDeviceEffect,
        // which a refresh must not overwrite. Otherwise the parent's effect decides: "Static" on
        // the group shows the group-controlled label for Static, and no group effect shows the
        // device's mode.
        if(row->data(0, EffectRole).toString().isEmpty())
        {
            row->setData(0, StatusRole, group_effect.isEmpty() ? EffectLabel(mode) : GroupControlledLabel(group_effect));
        }
        // enabled_controllers is the source here, so a PowerRole written by another method is
        // replaced if the two differ.
        const bool on = ContainsPointer(enabled_controllers, controller);
        row->setData(0, PowerRole, on);
        row->setToolTip(0, DeviceRowToolTip(row->data(0, TitleRole).toString() + row->data(0, DuplicateSuffixRole).toString(), on));
    }
    for(int i = 0; i < row->childCount(); i++)
    {
        RefreshRowStatus(row->child(i));
    }
    if(IsGroupRow(row))
    {
        ShowGroupPower(row);
    }
}

// Recounts top-level group rows from the PowerRole the device rows already carry; unlike
// UpdateDeviceTreeStatus it does not consult enabled_controllers.
void KervaniDashboard::RefreshGroupRowsPower()
{
    if(device_tree == nullptr)
    {
        return;
    }
    for(int i = 0; i < device_tree->topLevelItemCount(); i++)
    {
        if(IsGroupRow(device_tree->topLevelItem(i)))
        {
            ShowGroupPower(device_tree->topLevelItem(i));
        }
    }
}

// ---- Effect labels

void KervaniDashboard::RelabelGroupRow(QTreeWidgetItem* row, const QString& effect)
{
    // On a group row EffectRole holds the plain effect name, from which RefreshRowStatus builds
    // the children's labels, while StatusRole holds the text to show. Neither the model nor
    // single_device_labels is touched, so callers that need those changed do it themselves.
    row->setData(0, StatusRole, EffectLabel(effect));
    row->setData(0, EffectRole, effect);
    for(int i = 0; i < row->childCount(); i++)
    {
        QTreeWidgetItem* child = row->child(i);
        if(IsDeviceRow(child))
        {
            child->setData(0, StatusRole, GroupControlledLabel(effect));
            // Emptying the role puts the device back under its group, so later refreshes follow
            // the group's effect.
            child->setData(0, EffectRole, QString());
        }
    }
}

// Changes only the effect name in the model; colours, brightness, speed and direction stay. It
// works for a direct member of a top-level group and does nothing for a device in a nested one.
void KervaniDashboard::MarkControllerGroupEffect(RGBController* controller, const QString& effect)
{
    if(controller == nullptr || device_tree == nullptr || effect.isEmpty())
    {
        return;
    }
    if(DeviceGroupNode* group = DirectGroupHolding(group_model, controller))
    {
        group->effect = effect;
        if(QTreeWidgetItem* row = FindGroupRow(group->id))
        {
            RelabelGroupRow(row, effect);
        }
    }
}

// Decides what a new group made from `devices` starts with. It looks up each device's present
// group in group_model, so it has to run before the devices are moved. Either the new group
// inherits the settings of the one group they all followed, or each device keeps a label of what
// it ran. An empty list changes nothing.
void KervaniDashboard::KeepWhatCombinedDevicesRun(const std::vector<RGBController*>& devices, DeviceGroupNode& group)
{
    const DeviceGroupNode* followed = nullptr;
    bool                   shared   = !devices.empty();
    for(RGBController* controller : devices)
    {
        const DeviceGroupNode* from = DirectGroupHolding(group_model, controller);
        // Stays true only while every device comes from the same group, that group has an effect
        // and no device has a label of its own. A and B both from group 2 qualify; A from group 2
        // with B from group 3 does not.
        shared = shared && from != nullptr && !from->effect.isEmpty() && !single_device_labels.contains(controller)
                 && (followed == nullptr || followed == from);
        followed = from;
    }
    if(shared)
    {
        group.effect     = followed->effect;
        group.color      = followed->color;
        group.colors     = followed->colors;
        group.brightness = followed->brightness;
        group.speed      = followed->speed;
        group.direction  = followed->direction;
        return;
    }
    for(RGBController* controller : devices)
    {
        const DeviceGroupNode* from = DirectGroupHolding(group_model, controller);
        const DeviceRun*       run  = RunOf(controller);
        // The old group's effect comes first, then the effect recorded for the device itself; with
        // neither the string stays empty and no label is made.
        const QString          ran  = from != nullptr && !from->effect.isEmpty() ? from->effect
                                      : run != nullptr                          ? run->effect
                                                                                : QString();
        // A label that already exists is kept, since it says more exactly what the device runs
        // than its old group does.
        if(controller != nullptr && !ran.isEmpty() && !single_device_labels.contains(controller))
        {
            single_device_labels.insert(controller, EffectLabel(ran));
        }
    }
}

// True means a group holds the controller, even when that group already had an effect and nothing
// was changed. False means a null controller, no tree or no group. Nested groups are searched too.
bool KervaniDashboard::MarkGroupStaticDefault(RGBController* controller, const QColor& color, int brightness_value,
                                              int speed_value, int direction_value)
{
    if(controller == nullptr || device_tree == nullptr)
    {
        return false;
    }
    DeviceGroupNode* group = GroupHolding(group_model, controller);
    if(group == nullptr)
    {
        return false;
    }
    // Fills in only a group without an effect, so a stored choice is never replaced by the
    // default.
    if(group->effect.isEmpty())
    {
        group->effect     = QStringLiteral("Static");
        group->color      = color;
        group->colors     = { color };
        group->brightness = brightness_value;
        group->speed      = speed_value;
        // The direction the devices were sent: the next start replays it.
        group->direction  = direction_value;
        const int id      = group->id;
        MarkControllerGroupEffect(controller, QStringLiteral("Static"));
        device_tree->viewport()->update();
        LOG_INFO("[Kervani] group default: id=%d mode=Static controlled-by-group", id);
    }
    return true;
}

// Stores an applied effect in each group touched by the selection or the current row, then in the
// bound LED groups, then on the rows. The signal comes last, when model and rows have both been
// updated.
void KervaniDashboard::MarkSelectedGroupEffect(const QString& effect, const QColor& color, int brightness_value,
                                               int speed_value, int direction_value, const std::vector<QColor>& colors)
{
    if(device_tree == nullptr || effect.isEmpty())
    {
        return;
    }
    std::vector<int> ids;
    // A device row stands for its parent group and each id is kept once: selecting group 4 and two
    // of its devices gives just { 4 }.
    auto touch = [&](QTreeWidgetItem* row) {
        QTreeWidgetItem* group = IsGroupRow(row) ? row : (IsDeviceRow(row) && IsGroupRow(row->parent()) ? row->parent() : nullptr);
        if(group != nullptr && std::find(ids.begin(), ids.end(), RowGroupId(group)) == ids.end())
        {
            ids.push_back(RowGroupId(group));
        }
    };
    const QList<QTreeWidgetItem*> selected = device_tree->selectedItems();
    for(QTreeWidgetItem* row : selected)
    {
        touch(row);
    }
    // The current row need not be part of the selection, so it is looked at separately.
    touch(device_tree->currentItem());

    for(int id : ids)
    {
        if(DeviceGroupNode* group = FindGroupNode(group_model, id))
        {
            group->effect     = effect;
            group->color      = color;
            group->brightness = brightness_value;
            group->speed      = speed_value;
            group->direction  = direction_value;
            group->colors     = colors;
        }
    }
    // bound_led_groups is a working copy for one group. When that group is among those touched,
    // the copy takes the effect first and is then written back to group_led_groups, so the two
    // agree before the panel is rebuilt.
    if(bound_led_groups.flag && std::find(ids.begin(), ids.end(), bound_group_id) != ids.end())
    {
        for(LedGroup& led_group : bound_led_groups.groups)
        {
            led_group.mode              = effect;
            led_group.color             = color;
            led_group.brightness        = brightness_value;
            led_group.speed             = speed_value;
            MarkLedGroupApplied(led_group);
        }
        group_led_groups[bound_group_id] = bound_led_groups.groups;
        RebuildLedGroupPanel();
    }
    // Only group rows that were selected themselves are relabelled. A selected device row has
    // updated its group's stored effect above, but the labels of the rows stay.
    for(QTreeWidgetItem* row : selected)
    {
        if(!IsGroupRow(row))
        {
            continue;
        }
        RelabelGroupRow(row, effect);
        for(int i = 0; i < row->childCount(); i++)
        {
            // The group has taken over these devices. With the entries left in place,
            // KeepWhatCombinedDevicesRun would go on treating them as running effects of their
            // own.
            single_device_labels.remove(RowController(row->child(i)));
        }
    }
    device_tree->viewport()->update();
    emit DeviceGroupsChanged();
}

void KervaniDashboard::MarkSingleDeviceEffect(RGBController* controller, const QString& effect)
{
    if(device_tree == nullptr || controller == nullptr || effect.isEmpty())
    {
        return;
    }
    const QString label = EffectLabel(effect);
    // Stored before the row is looked up, so the label is kept even when the device has no row at
    // the moment.
    single_device_labels.insert(controller, label);
    for(QTreeWidgetItem* row : AllRailRows())
    {
        if(IsDeviceRow(row) && RowController(row) == controller)
        {
            // Holds the display label here, not the plain effect name as on a group row. For a
            // device row it matters that the role is filled, which stops RefreshRowStatus from
            // replacing the status.
            row->setData(0, EffectRole, label);
            row->setData(0, StatusRole, label);
            LOG_INFO("[Kervani] single device label: %s => %s", controller->GetName().c_str(), label.toStdString().c_str());
            device_tree->viewport()->update();
            return;
        }
    }
}

// Changes row labels only; the effect in group_model and the entries in single_device_labels stay
// as they were. A selected device row relabels its whole parent group.
void KervaniDashboard::ForceSelectedGroupLabel(const QString& effect)
{
    if(device_tree == nullptr || effect.isEmpty())
    {
        return;
    }
    for(QTreeWidgetItem* row : device_tree->selectedItems())
    {
        QTreeWidgetItem* group = IsGroupRow(row) ? row : (IsGroupRow(row->parent()) ? row->parent() : nullptr);
        if(group != nullptr)
        {
            RelabelGroupRow(group, effect);
            LOG_INFO("[Kervani] forced group label: id=%d mode=%s", RowGroupId(group), effect.toStdString().c_str());
        }
    }
    // Covers a current group row outside the selection. One that is also selected is simply
    // relabelled twice with the same result.
    if(QTreeWidgetItem* current = device_tree->currentItem(); IsGroupRow(current))
    {
        RelabelGroupRow(current, effect);
    }
    device_tree->viewport()->update();
}

// Writes the applied settings to the model of the selected group and leaves the rows alone.
// Without a selected group, or with an id the model does not know, nothing is stored and no signal
// is sent.
void KervaniDashboard::RememberSelectedGroupApplied(const QString& effect, const std::vector<QColor>& colors,
                                                    int brightness_value, int speed_value, int direction_value)
{
    const int id = SelectedGroupId();
    if(id == -1)
    {
        return;
    }
    DeviceGroupNode* group = FindGroupNode(group_model, id);
    if(group == nullptr)
    {
        return;
    }
    group->effect     = effect;
    group->brightness = brightness_value;
    group->speed      = speed_value;
    group->direction  = direction_value;
    // An empty list leaves the earlier colours in place. Otherwise the single colour follows the
    // first entry, so { red, blue } stores red as color.
    if(!colors.empty())
    {
        group->colors = colors;
        group->color  = colors.front();
    }
    LOG_INFO("[Kervani] group applied state saved: id=%d mode=%s colors=%zu", id, effect.toStdString().c_str(),
             group->colors.size());
    emit GroupConfigChanged();
}

void KervaniDashboard::RefreshGroupLabels()
{
    // Runs first so that the log below shows the refreshed labels.
    UpdateDeviceTreeStatus();
    if(device_tree == nullptr)
    {
        return;
    }
    for(int i = 0; i < device_tree->topLevelItemCount(); i++)
    {
        QTreeWidgetItem* group = device_tree->topLevelItem(i);
        if(!IsGroupRow(group))
        {
            continue;
        }
        QStringList children;
        for(int j = 0; j < group->childCount(); j++)
        {
            const QTreeWidgetItem* child = group->child(j);
            children.append(child->data(0, TitleRole).toString() + QStringLiteral(" => ") +
                            child->data(0, StatusRole).toString() + QStringLiteral(" [override=") +
                            child->data(0, EffectRole).toString() + QStringLiteral("]"));
        }
        LOG_INFO("[Kervani] group labels id=%d title=%s effect=%s children=[%s]", RowGroupId(group),
                 group->data(0, StatusRole).toString().toStdString().c_str(),
                 group->data(0, EffectRole).toString().toStdString().c_str(),
                 children.join(QStringLiteral(" | ")).toStdString().c_str());
    }
    device_tree->viewport()->update();
}

// ---- Group effects played again

int KervaniDashboard::ReplayGroupEffect(const DeviceGroupNode& group, const char* audit_prefix,
                                        const std::vector<RGBController*>* only)
{
    // Plays the group's stored effect on its direct device members and returns how many took it.
    // With `only` null all of them are played; otherwise just the listed ones, each at the place
    // it has in the full group.
    KervaniEffectRequest request;
    request.effect     = group.effect;
    request.color      = group.color;
    request.brightness = group.brightness;
    request.speed      = group.speed;
    request.direction  = group.direction;
    request.colors     = group.colors;
    // The id is mixed into the constant, so group 5 gets 0x4b560005 each time it is played and a
    // group with another id gets another seed.
    request.seed       = static_cast<std::uint32_t>(group.id) ^ GROUP_EFFECT_SEED_BASE;
    std::vector<RGBController*> devices;
    for(const DeviceGroupNode& child : group.children)
    {
        if(child.type == NODE_TYPE_DEVICE && child.controller != nullptr)
        {
            devices.push_back(child.controller);
        }
    }
    // Counts the LEDs of all members, including those that `only` leaves out, as the offsets below
    // refer to the whole group.
    std::size_t total = 0;
    for(RGBController* device : devices)
    {
        total += device->GetLEDCount();
    }
    request.total = static_cast<std::uint32_t>(total);
    const QString prefix = QString::fromLatin1(audit_prefix);
    KervaniEffectRouter::WriteGroupEffectAudit(
        QStringLiteral("%1 group id=%2 mode=%3 leds=%4")
            .arg(prefix, QString::number(group.id), group.effect, QString::number(total)));

    KervaniEffectRouter* router   = KervaniEffectRouter::Instance();
    const bool           water    = KervaniEffectRouter::IsWaterEffect(group.effect);
    const bool           static_  = group.effect.compare(QLatin1String("Static"), Qt::CaseInsensitive) == 0;
    int                  accepted = 0;
    std::size_t          offset   = 0;
    for(RGBController* device : devices)
    {
        const std::size_t leds = device->GetLEDCount();
        // Devices with 10, 20 and 30 LEDs start at 0, 10 and 30 of a total of 60.
        request.start          = static_cast<std::uint32_t>(offset);
        if(only != nullptr && !ContainsPointer(*only, device))
        {
            // A skipped device still takes up its stretch: when only the third of those devices is
            // played, it starts at 30 as it would in a full run.
            offset += leds;
            continue;
        }
        KervaniEffectRouter::WriteGroupEffectAudit(QStringLiteral("%1 target name=%2 type=%3 leds=%4 offset=%5")
                                                       .arg(prefix, QString::fromStdString(device->GetName()),
                                                            QString::number(static_cast<int>(device->GetDeviceType())),
                                                            QString::number(leds), QString::number(offset)));
        if(water && !IsKervaniDevice(device))
        {
            // Water needs the maker's own frames; other devices stay dark.
            router->StopDevice(device);
            ApplyEffectByName(device, QStringLiteral("Off"), QColor(0, 0, 0, 255), 0, 0, 1, {});
            // The record names the group's effect, not Off, and the device is not counted as
            // accepted.
            NoteDeviceRuns(device, group.effect, group.colors, group.brightness, group.speed, group.direction);
        }
        else
        {
            if(static_)
            {
                // Static is sent straight to the device and not through the router, so the router
                // has to let go of the device first.
                router->StopDevice(device);
            }
            // A restore sends the colour pattern the group's Apply sent, from the device's offset on.
            const bool pattern = static_ && only != nullptr && ApplyDirectColors(device, StripFrame(group.colors, leds, offset),
                                                                                  group.brightness);
            // When the pattern was taken, the short circuit keeps ApplyEffectByName from
            // overwriting it. When it was refused, or when the whole group is played and no
            // pattern was tried, Static goes out by name. Other effects go to the router with the
            // shared request.
            const bool taken   = pattern
                              || (static_ ? ApplyEffectByName(device, group.effect, group.color, group.brightness, group.speed,
                                                              static_cast<unsigned int>(group.direction), group.colors)
                                          : router->Apply(device, request, true));
            if(taken)
            {
                accepted++;
                NoteDeviceRuns(device, group.effect, group.colors, group.brightness, group.speed, group.direction);
            }
        }
        offset += leds;
    }
    return accepted;
}

// An empty result can mean a null controller, one that is no direct member of a top-level group,
// or a group without an effect.
QString KervaniDashboard::GroupEffectOf(const RGBController* controller) const
{
    const DeviceGroupNode* group = controller != nullptr ? DirectGroupHolding(group_model, controller) : nullptr;
    return group != nullptr ? group->effect : QString();
}

// Sorts the given devices by the group that holds them and replays each group's effect on just
// those. Null entries and devices whose group has nothing to replay are passed over. The result is
// the number of devices that took the effect.
int KervaniDashboard::PlayGroupEffectOn(const std::vector<RGBController*>& devices)
{
    int accepted = 0;
    for(const DeviceGroupNode& group : group_model)
    {
        if(group.type != NODE_TYPE_GROUP || !GroupEffectReplays(group.effect))
        {
            continue;
        }
        std::vector<RGBController*> members;
        for(RGBController* device : devices)
        {
            // Comparing addresses works because DirectGroupHolding returns a pointer into
            // group_model, the same vector this loop walks.
            if(device != nullptr && DirectGroupHolding(group_model, device) == &group)
            {
                members.push_back(device);
            }
        }
        if(members.empty())
        {
            continue;
        }
        accepted += ReplayGroupEffect(group, "restore", &members);
        // Their rows say the group controls them; the others keep their labels.
        for(RGBController* device : members)
        {
            single_device_labels.remove(device);
        }
        if(QTreeWidgetItem* row = FindGroupRow(group.id))
        {
            // RelabelGroupRow is not used here, as it would reset every device row of the group,
            // including those that were not played.
            row->setData(0, StatusRole, EffectLabel(group.effect));
            row->setData(0, EffectRole, group.effect);
            for(int i = 0; i < row->childCount(); i++)
            {
                QTreeWidgetItem* child = row->child(i);
                if(IsDeviceRow(child) && ContainsPointer(members, RowController(child)))
                {
                    child->setData(0, StatusRole, GroupControlledLabel(group.effect));
                    child->setData(0, EffectRole, QString());
                }
            }
        }
    }
    if(device_tree != nullptr)
    {
        device_tree->viewport()->update();
    }
    return accepted;
}

// Plays the stored effect of each top-level group whose row is on and returns whether at least one
// device took it.
bool KervaniDashboard::ApplyRestoredGroupEffects()
{
    if(group_model.empty())
    {
        return false;
    }
    int  accepted      = 0;
    bool clock_started = false;
    for(const DeviceGroupNode& group : group_model)
    {
        if(group.type != NODE_TYPE_GROUP || !GroupEffectReplays(group.effect))
        {
            continue;
        }
        // A group that is only partly on has PowerRole false and is skipped like one that is off.
        // A group without a row is still played.
        if(QTreeWidgetItem* row = FindGroupRow(group.id); row != nullptr && !row->data(0, PowerRole).toBool())
        {
            continue;
        }
        // Restarted once, before the first replay, so the groups played in this pass share one
        // start. The clock is left alone when no group qualifies.
        if(!clock_started)
        {
            clock_started = true;
            KervaniEffectRouter::Instance()->RestartClock();
        }
        accepted += ReplayGroupEffect(group, "startup");
    }
    if(accepted > 0)
    {
        LOG_INFO("[Kervani] restored group effects applied to %d device(s)", accepted);
    }
    return accepted > 0;
}
