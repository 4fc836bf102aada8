/*
 * Turns the device groups into JSON text and back, and searches or prunes the tree they form. On
 * reading, ReadDeviceGroups parses the text, rebuilds each group, settles its id, files LED
 * groups, selection and canvas under that id, and ties saved devices to live controllers through
 * MatchSavedDevice. WriteDeviceGroups goes the other way, so a key changed on one side has to
 * change on the other. Controllers are only pointed to and never freed here, so nodes must be
 * dropped with EraseDeviceNodes before their controllers go away.
 */
#include "KervaniDeviceGroups.h"

#include <algorithm>
#include <string>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include "KervaniJson.h"
#include "KervaniLanguage.h"
#include "RGBController.h"

namespace
{

// The untranslated name, kept so that a group saved under it is still recognised when the
// interface runs in another language.
const QString DEFAULT_GROUP_NAME = QStringLiteral("默认");

// Colours the Wave effect falls back to when fewer than two were saved.
const QColor WAVE_FALLBACK_COLORS[] = { QColor(0x00, 0x1F, 0x3F), QColor(0x00, 0xB4, 0xD8) };

// Falls back when the key is missing, the value is not a number, or the number is not whole or
// does not fit an int. With a fallback of 80, both "80" as a string and 80.5 give 80 by way of the
// fallback.
int ReadInt(const QJsonObject& object, const char* key, int fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? value.toInt(fallback) : fallback;
}

// A missing key and a value of another type both give an empty string, so callers treat the two
// like an empty value.
QString ReadString(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toString();
}

// Text that does not parse as a colour gives an invalid QColor, which ends in the fallback just
// like a missing key.
QColor ReadColor(const QJsonObject& object, const char* key, const QColor& fallback)
{
    const QJsonValue value = object.value(QLatin1String(key));
    const QColor color = value.isString() ? QColor::fromString(value.toString()) : QColor();
    return color.isValid() ? color : fallback;
}

// Keeps the alpha channel, first in the text: opaque 00B4D8 becomes "#ff00b4d8", a form ReadColor
// parses back.
QString ColorText(const QColor& color)
{
    return color.name(QColor::HexArgb);
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// Saves what identifies a device, since a pointer means nothing in the next run. The controller
// must not be null.
QJsonObject WriteDeviceObject(RGBController* controller)
{
    QJsonObject device;
    device.insert(QStringLiteral("name"), Text(controller->GetName()));
    device.insert(QStringLiteral("vendor"), Text(controller->GetVendor()));
    device.insert(QStringLiteral("location"), Text(controller->GetLocation()));
    device.insert(QStringLiteral("serial"), Text(controller->GetSerial()));
    device.insert(QStringLiteral("type"), static_cast<int>(controller->GetDeviceType()));
    return device;
}

} // namespace

// Accepts both the untranslated name and the one in the current language.
bool IsDefaultGroupName(const QString& name)
{
    return name == DEFAULT_GROUP_NAME || name == QCoreApplication::translate("KervaniDashboard", "默认");
}

// The name is translated at the time of the call. The caller picks the id and has to keep it
// unique.
DeviceGroupNode MakeDefaultGroup(std::int32_t id)
{
    DeviceGroupNode group;
    group.type       = NODE_TYPE_GROUP;
    group.is_default = true;
    group.id         = id;
    group.name       = QCoreApplication::translate("KervaniDashboard", "默认");
    return group;
}

// Reads the edited settings first, because each active_ value falls back to its edited twin. A
// text with start 5 and end 10 but no active_ keys gives active_start 5 and active_end 10.
LedGroup ReadLedGroupObject(const QJsonObject& object, int default_end)
{
    LedGroup group;
    group.start             = ReadInt(object, "start", 1);
    group.end               = ReadInt(object, "end", default_end);
    group.mode              = object.value(QLatin1String("mode")).toString(QStringLiteral("Static"));
    group.color             = ReadColor(object, "color", QColor(255, 255, 255));
    group.brightness        = ReadInt(object, "brightness", 80);
    group.speed             = ReadInt(object, "speed", 50);
    group.applied           = object.value(QLatin1String("applied")).toBool(false);
    group.active_start      = ReadInt(object, "active_start", group.start);
    group.active_end        = ReadInt(object, "active_end", group.end);
    group.active_mode       = object.value(QLatin1String("active_mode")).toString(group.mode);
    group.active_color      = ReadColor(object, "active_color", group.color);
    group.active_brightness = ReadInt(object, "active_brightness", group.brightness);
    group.active_speed      = ReadInt(object, "active_speed", group.speed);
    return group;
}

// Uses the same keys as ReadLedGroupObject. The colour format decides whether alpha survives:
// HexArgb keeps it, HexRgb drops it.
QJsonObject WriteLedGroupObject(const LedGroup& group, QColor::NameFormat color_format)
{
    QJsonObject object;
    object.insert(QStringLiteral("start"), group.start);
    object.insert(QStringLiteral("end"), group.end);
    object.insert(QStringLiteral("mode"), group.mode);
    object.insert(QStringLiteral("color"), group.color.name(color_format));
    object.insert(QStringLiteral("brightness"), group.brightness);
    object.insert(QStringLiteral("speed"), group.speed);
    object.insert(QStringLiteral("applied"), group.applied);
    object.insert(QStringLiteral("active_start"), group.active_start);
    object.insert(QStringLiteral("active_end"), group.active_end);
    object.insert(QStringLiteral("active_mode"), group.active_mode);
    object.insert(QStringLiteral("active_color"), group.active_color.name(color_format));
    object.insert(QStringLiteral("active_brightness"), group.active_brightness);
    object.insert(QStringLiteral("active_speed"), group.active_speed);
    return object;
}

// Rebuilds only the group's own settings; LED groups, canvas and devices are left to
// ReadDeviceGroups. A missing id becomes 0, which that caller replaces.
DeviceGroupNode ReadDeviceGroupObject(const QJsonObject& object)
{
    DeviceGroupNode group;
    group.type       = NODE_TYPE_GROUP;
    group.id         = ReadInt(object, "id", 0);
    group.name       = DefaultNameInUiLanguage(ReadString(object, "name"), QStringLiteral("灯效组 %1"));
    // Tested on the converted name, so a default group is recognised by its name even if the flag
    // is absent.
    group.is_default = object.value(QLatin1String("default")).toBool(false) || IsDefaultGroupName(group.name);
    group.effect     = ReadString(object, "effect");
    group.color      = ReadColor(object, "color", QColor(255, 255, 255));
    // Clamped after the fallback: 150 becomes 100, -5 becomes 0, and a missing value is 100.
    group.brightness = std::clamp(ReadInt(object, "brightness", 100), 0, 100);
    group.speed      = std::clamp(ReadInt(object, "speed", 60), 0, 100);
    group.direction  = ReadInt(object, "direction", 0);
    const QJsonArray colors = object.value(QLatin1String("colors")).toArray();
    // The limit counts entries looked at, not colours kept, so unreadable entries use it up as
    // well.
    for(qsizetype i = 0; i < colors.size() && i < DEVICE_GROUPS_MAX_COLORS; i++)
    {
        const QColor color = colors.at(i).isString() ? QColor::fromString(colors.at(i).toString()) : QColor();
        if(color.isValid())
        {
            group.colors.push_back(color);
        }
    }
    if(group.effect.compare(QLatin1String("Wave"), Qt::CaseInsensitive) == 0 && group.colors.size() < 2)
    {
        // Replaces the list instead of topping it up: with one readable colour saved, that colour
        // goes and both fallback colours take its place.
        group.colors.assign(std::begin(WAVE_FALLBACK_COLORS), std::end(WAVE_FALLBACK_COLORS));
    }
    return group;
}

// Tries four tests from strict to loose and returns the first hit, or null. Each test runs over
// all controllers before a looser one is tried, so an exact match late in the list beats a vague
// one early on. Controllers in matched are left out: of two identical devices, the first saved
// entry takes one and the second takes the other, provided the caller records each hit.
RGBController* MatchSavedDevice(const QJsonObject& saved, const std::vector<RGBController*>& controllers,
                                const std::vector<RGBController*>& matched)
{
    const std::string name     = ReadString(saved, "name").toStdString();
    const std::string vendor   = ReadString(saved, "vendor").toStdString();
    const std::string location = ReadString(saved, "location").toStdString();
    // -1 marks a missing type and switches the last test off.
    const int         type     = ReadInt(saved, "type", -1);

    // Checks for null before calling the test, so the tests below can use the controller directly.
    auto first = [&](auto&& test) -> RGBController* {
        for(RGBController* controller : controllers)
        {
            if(controller != nullptr && !ContainsPointer(matched, controller) && test(controller))
            {
                return controller;
            }
        }
        return nullptr;
    };

    RGBController* found = nullptr;
    // Skipped without a saved location, as an empty one would otherwise match any controller of
    // that name that reports none.
    if(!location.empty())
    {
        found = first([&](RGBController* c) { return c->GetLocation() == location && c->GetName() == name; });
    }
    if(found == nullptr)
    {
        // Finds a device whose location has changed, for example after it was plugged in
        // elsewhere.
        found = first([&](RGBController* c) { return c->GetName() == name && c->GetVendor() == vendor; });
    }
    if(found == nullptr)
    {
        found = first([&](RGBController* c) { return c->GetName() == name; });
    }
    if(found == nullptr && type >= 0)
    {
        // Copes with a name that grew or shrank: "Strip" and "Strip V2" match in either direction,
        // but only if the device type is the same.
        found = first([&](RGBController* c) {
            const std::string current = c->GetName();
            return static_cast<int>(c->GetDeviceType()) == type
                && (current.find(name) != std::string::npos || name.find(current) != std::string::npos);
        });
    }
    return found;
}

// Empty, oversized or non-object text returns with valid unset, no groups and the id counter as
// passed in. An object without a groups array is valid and simply yields no groups.
DeviceGroupsRead ReadDeviceGroups(const QString& text, const std::vector<RGBController*>& controllers,
                                  std::uint32_t next_group_id)
{
    DeviceGroupsRead read;
    read.next_group_id = next_group_id;
    const QByteArray bytes = text.toUtf8();
    // The limit is in UTF-8 bytes, not characters, so "默认" counts as six. It is checked before
    // parsing to bound the parser's work.
    if(bytes.isEmpty() || bytes.size() > DEVICE_GROUPS_MAX_TEXT_BYTES)
    {
        return read;
    }
    const QJsonDocument document = ParseKervaniJson(bytes);
    if(!document.isObject())
    {
        return read;
    }
    read.valid = true;
    // Null entries can never be matched, so they are left out; counting them would keep the stop
    // condition below from being reached.
    const std::size_t matchable =
        static_cast<std::size_t>(std::count_if(controllers.begin(), controllers.end(),
                                               [](const RGBController* c) { return c != nullptr; }));
    // Shared by all groups, so the limit applies to the whole text and not to each group.
    int              devices_read = 0;
    const QJsonArray groups = document.object().value(QLatin1String("groups")).toArray();
    for(qsizetype g = 0; g < groups.size() && g < DEVICE_GROUPS_MAX_GROUPS; g++)
    {
        const QJsonObject object = groups.at(g).toObject();
        DeviceGroupNode   group  = ReadDeviceGroupObject(object);
        // Ids are positive and unique; one missing or outside the range a run
        // hands out would collide or wrap the counter, so it takes a fresh id.
        if(group.id <= 0 || group.id > DEVICE_GROUPS_MAX_ID)
        {
            // The counter moves on at the end of this pass. With next_group_id at 4, this group
            // takes 4 and the counter becomes 5; a later group saved as 9 raises it to 10.
            group.id = static_cast<std::int32_t>(read.next_group_id);
        }

        const QJsonArray led_groups = object.value(QLatin1String("led_groups")).toArray();
        LedGroupList     list;
        for(qsizetype i = 0; i < led_groups.size() && i < DEVICE_GROUPS_MAX_LED_GROUPS; i++)
        {
            list.append(ReadLedGroupObject(led_groups.at(i).toObject()));
        }
        // Filed under the id settled above, so the id must not change after this point. An empty
        // list gets no entry. The selection is held within the list: with three LED groups a saved
        // 7 becomes 2.
        if(!list.isEmpty())
        {
            // Older texts have no selection: none.
            read.stores.selected_led_group[group.id] =
                std::clamp(ReadInt(object, "selected_led_group", -1), -1, static_cast<int>(list.size()) - 1);
            read.stores.led_groups[group.id] = list;
        }
        const QString canvas = ReadString(object, "canvas");
        if(!canvas.isEmpty())
        {
            read.stores.canvas_json[group.id] = canvas;
        }

        // Matching stops once every device is placed or the read budget is spent.
        const QJsonArray devices = object.value(QLatin1String("devices")).toArray();
        for(qsizetype d = 0; d < devices.size() && devices_read < DEVICE_GROUPS_MAX_DEVICES
                             && read.matched.size() < matchable;
            d++)
        {
            // Counted before matching, so devices that are not connected use up the budget too.
            devices_read++;
            RGBController* controller = MatchSavedDevice(devices.at(d).toObject(), controllers, read.matched);
            // A device without a live controller leaves no node in the group.
            if(controller == nullptr)
            {
                continue;
            }
            group.children.push_back(MakeDeviceNode(controller));
            // Recorded at once, so the next saved device, in this group or a later one, cannot
            // claim the same controller.
            read.matched.push_back(controller);
        }

        // The counter only ever rises, staying above the ids seen so far.
        if(static_cast<std::uint32_t>(group.id) >= read.next_group_id)
        {
            read.next_group_id = static_cast<std::uint32_t>(group.id) + 1;
        }
        read.groups.push_back(std::move(group));
    }
    return read;
}

// Saves top-level groups only; device nodes that stand outside a group are passed over. The
// override swaps in another LED group list and selection for one group id without touching the
// stored maps.
QString WriteDeviceGroups(const std::vector<DeviceGroupNode>& model, std::uint32_t next_group_id,
                          const std::map<int, LedGroupList>& led_groups_by_id,
                          const std::map<int, QString>& canvas_json, const std::map<int, int>& selected_led_groups,
                          LedGroupsOverride override_groups)
{
    QJsonArray groups;
    for(const DeviceGroupNode& node : model)
    {
        if(node.type != NODE_TYPE_GROUP)
        {
            continue;
        }
        QJsonObject group;
        group.insert(QStringLiteral("id"), node.id);
        group.insert(QStringLiteral("name"), node.name);
        group.insert(QStringLiteral("default"), node.is_default);
        group.insert(QStringLiteral("effect"), node.effect);
        group.insert(QStringLiteral("color"), ColorText(node.color));
        group.insert(QStringLiteral("brightness"), node.brightness);
        group.insert(QStringLiteral("speed"), node.speed);
        group.insert(QStringLiteral("direction"), node.direction);
        QJsonArray colors;
        for(const QColor& color : node.colors)
        {
            colors.append(ColorText(color));
        }
        // A group with no colour list is saved with its single colour as the list, so it reads
        // back with one entry.
        if(node.colors.empty() && node.color.isValid())
        {
            colors.append(ColorText(node.color));
        }
        group.insert(QStringLiteral("colors"), colors);

        QJsonArray          led_groups;
        // Points at the caller's list and copies nothing; null means the group has no LED groups.
        const LedGroupList* list     = nullptr;
        int                 selected = -1;
        // An override wins even when its list is empty, which saves the group as having none.
        if(override_groups.groups != nullptr && override_groups.group_id == node.id)
        {
            list     = override_groups.groups;
            selected = override_groups.selected;
        }
        else if(auto it = led_groups_by_id.find(node.id); it != led_groups_by_id.end())
        {
            list = &it->second;
            if(auto index = selected_led_groups.find(node.id); index != selected_led_groups.end())
            {
                selected = index->second;
            }
        }
        // A null list ends the loop at once, leaving an empty array and a selection of -1.
        for(qsizetype i = 0; list != nullptr && i < list->size(); i++)
        {
            led_groups.append(WriteLedGroupObject(list->at(i)));
        }
        group.insert(QStringLiteral("led_groups"), led_groups);
        group.insert(QStringLiteral("selected_led_group"), selected);
        auto canvas = canvas_json.find(node.id);
        // A group without a canvas gets an empty string, which ReadDeviceGroups takes as no
        // canvas.
        group.insert(QStringLiteral("canvas"), canvas != canvas_json.end() ? canvas->second : QString());

        QJsonArray devices;
        for(const DeviceGroupNode& child : node.children)
        {
            // The controller check is needed because WriteDeviceObject uses the pointer without
            // testing it.
            if(child.type == NODE_TYPE_DEVICE && child.controller != nullptr)
            {
                devices.append(WriteDeviceObject(child.controller));
            }
        }
        group.insert(QStringLiteral("devices"), devices);
        groups.append(group);
    }
    QJsonObject root;
    // Widened to 64 bits so that a counter above the int range stays positive.
    root.insert(QStringLiteral("next_id"), static_cast<qint64>(next_group_id));
    root.insert(QStringLiteral("groups"), groups);
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

// Searches depth first and returns the first group with this id, or null. Device nodes are
// skipped, so an id they carry cannot match. The result points into the vector and goes stale once
// that vector is resized or reordered.
DeviceGroupNode* FindGroupNode(std::vector<DeviceGroupNode>& nodes, int id)
{
    for(DeviceGroupNode& node : nodes)
    {
        if(node.type != NODE_TYPE_GROUP)
        {
            continue;
        }
        if(node.id == id)
        {
            return &node;
        }
        if(DeviceGroupNode* inner = FindGroupNode(node.children, id); inner != nullptr)
        {
            return inner;
        }
    }
    return nullptr;
}

const DeviceGroupNode* FindGroupNode(const std::vector<DeviceGroupNode>& nodes, int id)
{
    // Removing const here selects the other overload instead of calling this one again. That
    // search changes nothing, and the result is const once more.
    return FindGroupNode(const_cast<std::vector<DeviceGroupNode>&>(nodes), id);
}

// Compares pointers, not names, at any depth of the tree.
bool ContainsController(const std::vector<DeviceGroupNode>& nodes, const RGBController* controller)
{
    for(const DeviceGroupNode& node : nodes)
    {
        if((node.type == NODE_TYPE_DEVICE && node.controller == controller) || ContainsController(node.children, controller))
        {
            return true;
        }
    }
    return false;
}

// Removes devices at this level first, then goes down into the nodes that remain. Groups stay even
// when they end up empty. The test receives each device's pointer as stored, so it has to cope
// with null if such nodes exist.
void EraseDeviceNodes(std::vector<DeviceGroupNode>& nodes, const std::function<bool(const RGBController*)>& drop)
{
    std::erase_if(nodes, [&](const DeviceGroupNode& node) { return node.type == NODE_TYPE_DEVICE && drop(node.controller); });
    for(DeviceGroupNode& node : nodes)
    {
        EraseDeviceNodes(node.children, drop);
    }
}

// Adds to out without clearing it, so several calls can gather into one list. A controller already
// in it is not added twice, and the order of the tree is kept.
void CollectNodeControllers(const DeviceGroupNode& node, std::vector<RGBController*>& out)
{
    if(node.type == NODE_TYPE_DEVICE)
    {
        if(node.controller != nullptr && !ContainsPointer(out, node.controller))
        {
            out.push_back(node.controller);
        }
        return;
    }
    for(const DeviceGroupNode& child : node.children)
    {
        CollectNodeControllers(child, out);
    }
}
