#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "KervaniControllerPointer.h"

// Device groups of the dashboard: one level of named groups, each holding
// devices; the default group takes every device nobody placed elsewhere.

// One group or one device of the group model. The node never owns its
// controller: the device model replaces those at every scan.
struct DeviceGroupNode
{
    std::int32_t                 type       = 0; // 1 group, 0 device
    QString                      name;
    bool                         is_default = false;
    QString                      effect;
    QColor                       color      = QColor(255, 255, 255);
    std::int32_t                 brightness = 100;
    std::int32_t                 speed      = 60;
    std::int32_t                 direction  = 0;
    std::vector<QColor>          colors;
    std::int32_t                 id         = 0;
    RGBController*               controller = nullptr;
    std::vector<DeviceGroupNode> children;
};

constexpr std::int32_t NODE_TYPE_DEVICE = 0;
constexpr std::int32_t NODE_TYPE_GROUP  = 1;

// One range of LEDs with its own effect; the active fields are what the
// output draws since the range was last applied.
struct LedGroup
{
    int     start             = 1;
    int     end               = 3;
    QString mode              = QStringLiteral("Static");
    QColor  color             = QColor(255, 255, 255);
    int     brightness        = 80;
    int     speed             = 50;
    bool    applied           = false;
    int     active_start      = 1;
    int     active_end        = 3;
    QString active_mode       = QStringLiteral("Static");
    QColor  active_color      = QColor(255, 255, 255);
    int     active_brightness = 80;
    int     active_speed      = 50;
};

using LedGroupList = QList<LedGroup>;

// The edited range and values become the ones the output draws.
inline void MarkLedGroupApplied(LedGroup& group)
{
    group.active_start      = group.start;
    group.active_end        = group.end;
    group.active_mode       = group.mode;
    group.active_color      = group.color;
    group.active_brightness = group.brightness;
    group.active_speed      = group.speed;
    group.applied           = true;
}

// The LED-group editor's live list with its selection and bound flag.
struct LedGroupEditorList
{
    LedGroupList groups;
    int          selected = -1;
    bool         flag     = false;
};

// True when the list holds the controller.
inline bool ContainsPointer(const std::vector<RGBController*>& list, const RGBController* controller)
{
    return std::find(list.begin(), list.end(), controller) != list.end();
}

// A device node for the controller.
inline DeviceGroupNode MakeDeviceNode(RGBController* controller)
{
    DeviceGroupNode node;
    node.controller = controller;
    return node;
}

// What a group keeps besides its node: LED groups, the selected one and
// canvas layout text.
struct DeviceGroupStores
{
    std::map<int, LedGroupList> led_groups;
    std::map<int, QString>      canvas_json;
    std::map<int, int>          selected_led_group; // within its list, or -1
};

// Data roles of the rail's rows (column 0). Offset 10 is not used.
enum DeviceRailRole
{
    RowKindRole         = Qt::UserRole + 0,
    ControllerRole      = Qt::UserRole + 1,
    GroupIdRole         = Qt::UserRole + 2,
    PowerRole           = Qt::UserRole + 3,
    TitleRole           = Qt::UserRole + 4,
    StatusRole          = Qt::UserRole + 5,
    DeviceTypeRole      = Qt::UserRole + 6,
    SearchKeyRole       = Qt::UserRole + 7,
    EffectRole          = Qt::UserRole + 8,
    DefaultGroupRole    = Qt::UserRole + 9,
    PartialPowerRole    = Qt::UserRole + 11,
    DuplicateSuffixRole = Qt::UserRole + 12,
    IconKindRole        = Qt::UserRole + 13, // a DeviceIconKind, set at rebuild
};

// Item flags of the rail's rows: groups take drops, devices do not.
constexpr Qt::ItemFlags GROUP_ROW_FLAGS =
    Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
constexpr Qt::ItemFlags DEVICE_ROW_FLAGS = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;

// The saved text comes from the settings file: every count is bounded.
constexpr int DEVICE_GROUPS_MAX_TEXT_BYTES = 4 * 1024 * 1024;
constexpr int DEVICE_GROUPS_MAX_GROUPS     = 256;
constexpr int DEVICE_GROUPS_MAX_DEVICES    = 1024; // across all groups
constexpr int DEVICE_GROUPS_MAX_COLORS     = 64;   // per group
constexpr int DEVICE_GROUPS_MAX_LED_GROUPS = 256;  // per group
// Largest group id read back; the counter never comes near it in a run.
constexpr int DEVICE_GROUPS_MAX_ID = 1000000000;

// Result of reading a saved device-groups text against the current devices.
struct DeviceGroupsRead
{
    bool                         valid = false; // the text parsed to an object
    std::vector<DeviceGroupNode> groups;        // in saved order, devices matched
    std::vector<RGBController*>  matched;       // controllers placed in a group
    DeviceGroupStores            stores;        // non-empty entries only
    std::uint32_t                next_group_id = 1;
};

// Reads the text. next_group_id is the counter before the read; the result's
// counter ends above every id read. No default group is added here.
DeviceGroupsRead ReadDeviceGroups(const QString& text, const std::vector<RGBController*>& controllers,
                                  std::uint32_t next_group_id);

// The text of a model: top-level groups only, devices with a controller only.
// A group whose LED groups are being edited writes the editor's list
// instead of the stored one.
struct LedGroupsOverride
{
    int                 group_id = -1;
    const LedGroupList* groups   = nullptr;
    int                 selected = -1;
};

QString WriteDeviceGroups(const std::vector<DeviceGroupNode>& model, std::uint32_t next_group_id,
                          const std::map<int, LedGroupList>& led_groups, const std::map<int, QString>& canvas_json,
                          const std::map<int, int>& selected_led_groups, LedGroupsOverride override_groups = {});
inline QString WriteDeviceGroups(const std::vector<DeviceGroupNode>& model, std::uint32_t next_group_id,
                                 const DeviceGroupStores& stores)
{
    return WriteDeviceGroups(model, next_group_id, stores.led_groups, stores.canvas_json, stores.selected_led_group);
}

// One group object read with its defaults (devices not read).
DeviceGroupNode ReadDeviceGroupObject(const QJsonObject& object);
// One LED-group object. The device-groups text reads a missing end as 1 and
// writes colours with alpha; the front end's own LED-group text reads it as 3
// and writes "#rrggbb".
LedGroup    ReadLedGroupObject(const QJsonObject& object, int default_end = 1);
QJsonObject WriteLedGroupObject(const LedGroup& group, QColor::NameFormat color_format = QColor::HexArgb);

// The current device a saved device object stands for, skipping null entries
// and those already matched; null when none.
RGBController* MatchSavedDevice(const QJsonObject& saved, const std::vector<RGBController*>& controllers,
                                const std::vector<RGBController*>& matched);

// True when the group name is the default group's ("默认" or its translation).
bool IsDefaultGroupName(const QString& name);

// A new default group with the given id.
DeviceGroupNode MakeDefaultGroup(std::int32_t id);

// Search helpers over a node list (recursing into groups).
DeviceGroupNode*       FindGroupNode(std::vector<DeviceGroupNode>& nodes, int id);
const DeviceGroupNode* FindGroupNode(const std::vector<DeviceGroupNode>& nodes, int id);
bool             ContainsController(const std::vector<DeviceGroupNode>& nodes, const RGBController* controller);
void             CollectNodeControllers(const DeviceGroupNode& node, std::vector<RGBController*>& out);
// Erases the device nodes whose controller `drop` names, at any depth.
void             EraseDeviceNodes(std::vector<DeviceGroupNode>& nodes, const std::function<bool(const RGBController*)>& drop);
