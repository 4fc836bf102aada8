// Applying effects, music, video and power from the window, and the
// per-device effect records with their file "kv_last_effect.json".
#include "KervaniWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

#include "KervaniBridge.h"
#include "KervaniChrome.h"
#include "KervaniDashboard.h"
#include "KervaniDevicePage.h"
#include "KervaniDeviceRail.h"
#include "KervaniEffectRouter.h"
#include "KervaniEffectsPage.h"
#include "KervaniJson.h"
#include "KervaniLanguage.h"
#include "KervaniWindowInternal.h"
#include "LogManager.h"
#include "RGBController.h"

namespace
{

// Carries effects, music, video and power changes from the dashboard and pages to the devices, and
// keeps what a device was last given in two places: device_effect_records in memory and a JSON
// file, both keyed by device location. An apply resolves its targets, sets the switched-off ones
// apart, takes video and music off the way, sends the effect through the router or as a direct
// frame, and then updates records, file and settings. Switching on and the reapply after a scan
// read the records back. File access goes through ReadLastEffect and WriteLastEffect, so a
// document still owed by a failed write takes precedence over the disk. While
// apply_without_recording is set, effects are sent but records and file stay as they are.
const char*        LAST_EFFECT_FILE      = "kv_last_effect.json";
// Handed to the file reader as its bound: 4 * 1024 * 1024 = 4194304 bytes.
const std::uintmax_t MAX_LAST_EFFECT_BYTES = 4 * 1024 * 1024;
// Wait between a group's Apply and PersistGroupApplied. The values to store are captured at the
// Apply, so what the user changes during the wait does not get into them.
const int          GROUP_PERSIST_DELAY_MS    = 500;

// Opaque white, the effect a device without a record gets from ApplyDeviceDefault.
const QColor WHITE(255, 255, 255, 255);
// Goes with the "Off" effect in SwitchOff, together with brightness 0.
const QColor BLACK(0, 0, 0, 255);

// A colour list rotated by an LED offset: entry i is colour (i + offset) mod n.
std::vector<QColor> Rotated(const std::vector<QColor>& colors, const QColor& single, std::size_t offset)
{
    // An empty list means the effect has just its single colour, so the result holds at least one
    // entry and callers may index it.
    if(colors.empty())
    {
        return { single };
    }
    std::vector<QColor> result;
    for(std::size_t i = 0; i < colors.size(); i++)
    {
        // The offset is a count of LEDs and may be larger than the list. With 3 colours and offset
        // 4, entry 0 takes colour (0 + 4) % 3 = 1, then 2, then 0.
        result.push_back(colors[(i + offset) % colors.size()]);
    }
    return result;
}

// Writes the colours as "#AARRGGBB" text, alpha included, so opaque white becomes "#ffffffff". The
// order is kept, since a rotated list carries the device's place in its group.
QJsonArray ColorArray(const std::vector<QColor>& colors)
{
    QJsonArray array;
    for(const QColor& color : colors)
    {
        array.append(color.name(QColor::HexArgb));
    }
    return array;
}

// One device's effect as the file keeps it, without its location.
QJsonObject EffectEntry(const QString& mode, int brightness, int speed, int direction, const std::vector<QColor>& colors)
{
    // The callers add "location" and "from_group" themselves. The colours are stored as given, so
    // any rotation has to be done before, or the key overwritten afterwards as a group save does.
    QJsonObject entry;
    entry.insert(QStringLiteral("mode"), mode);
    entry.insert(QStringLiteral("brightness"), brightness);
    entry.insert(QStringLiteral("speed"), speed);
    entry.insert(QStringLiteral("direction"), direction);
    entry.insert(QStringLiteral("colors"), ColorArray(colors));
    return entry;
}

// The file's device entries but those `replaced` holds the location of.
template <typename Replaced>
QJsonArray OtherDevicesEntries(const QJsonObject& root, const Replaced& replaced)
{
    // Used before new entries are appended, so a device that is saved again replaces its entry
    // instead of getting a second one. A missing "devices" key reads as an empty array.
    QJsonArray devices;
    for(const QJsonValue& value : root.value(QStringLiteral("devices")).toArray())
    {
        QJsonValue location = value.toObject().value(QStringLiteral("location"));
        // Values that are no objects are dropped here. An object without a string location cannot
        // be matched to a device and is kept as it is.
        if(value.isObject() && !(location.isString() && replaced(location.toString())))
        {
            devices.append(value);
        }
    }
    return devices;
}

// Searches the tree below the node depth first, so a device in a nested group counts as held by
// the outer one too. The node's own controller is not compared: a device node does not hold
// itself.
bool NodeHolds(const DeviceGroupNode& node, RGBController* controller)
{
    for(const DeviceGroupNode& child : node.children)
    {
        if(child.controller == controller || NodeHolds(child, controller))
        {
            return true;
        }
    }
    return false;
}

// The effect label of the group that holds the device, empty when none does.
QString GroupEffectForController(const KervaniDashboard* dashboard, RGBController* controller)
{
    if(dashboard == nullptr)
    {
        return QString();
    }
    for(const DeviceGroupNode& node : dashboard->GroupModel())
    {
        // Goes through the top level of the model and takes the first group that holds the device.
        // A device in a nested group therefore answers with the outer group's effect.
        if(node.type == NODE_TYPE_GROUP && NodeHolds(node, controller))
        {
            return node.effect;
        }
    }
    return QString();
}

// Takes the device from the router first and sends "Off" second; the other way round, an effect
// the router still runs there could follow the Off. The result says whether the device took the
// mode, and the callers log a refusal.
bool SwitchOff(RGBController* controller)
{
    KervaniEffectRouter::Instance()->StopDevice(controller);
    return ApplyEffectByName(controller, QStringLiteral("Off"), BLACK, 0, 0, 1, {});
}

} // namespace

// Tells a device's own effect from one it shares. A null record is no record, and the music's name
// is compared without case, so "music" and "Music" both answer false.
bool IsPerDeviceRecord(const KervaniDeviceEffectRecord* record)
{
    return record != nullptr && !record->from_group && record->mode.compare(QLatin1String("Music"), Qt::CaseInsensitive) != 0;
}

// Gives the effects page its index for an effect name, compared in lower case: "Multicolor
// CYCLING" and "Cycling" both give 3. Callers ask IsKnownEffectName first, because an unlisted
// name cannot be told from static by the result.
int KervaniWindow::EffectTypeIndex(const QString& effect)
{
    static const std::pair<const char*, int> types[] = {
        { "off", 0 },    { "static", 1 }, { "breathing", 2 }, { "cycling", 3 }, { "multicolor cycling", 3 },
        { "random", 4 }, { "wave", 5 },   { "rainbow", 6 },
    };
    QString lower = effect.toLower();
    for(const auto& [name, index] : types)
    {
        if(lower == QLatin1String(name))
        {
            return index;
        }
    }
    // An unlisted name gets the same index as "static".
    return 1;
}

// A device counts as active when the device page lists it among its active controllers. Before the
// page exists no device is active, so the callers need no check of their own.
bool KervaniWindow::IsActiveDevice(RGBController* controller) const
{
    return controller != nullptr && device_page != nullptr && HasController(device_page->ActiveControllers(), controller);
}

// Needs the dashboard to exist. Switched-off devices may be in the result; ApplyEffect sorts them
// out with IsActiveDevice, because they still have to be recorded and still take up room in a
// group's strip.
std::vector<RGBController*> KervaniWindow::EffectTargets(bool all) const
{
    std::vector<RGBController*> targets = dashboard->UniqueTargetControllers(all);
    // With a selection of groups alone, the selected controllers the target list left out are
    // added behind it. The HasController check keeps a device from being listed twice, which would
    // count its LEDs twice in the offsets.
    if(!all && dashboard->OnlyGroupsSelected())
    {
        for(RGBController* controller : dashboard->SelectedControllers())
        {
            if(!HasController(targets, controller))
            {
                targets.push_back(controller);
            }
        }
    }
    return targets;
}

// ---- Records and the last-effect file

void KervaniWindow::RememberDeviceEffect(RGBController* controller, const QString& mode, const std::vector<QColor>& colors,
                                         const QColor& color, int brightness, int speed, int direction, unsigned int offset)
{
    // Without a device or a mode the existing record stays untouched.
    if(controller == nullptr || mode.isEmpty())
    {
        return;
    }
    // A record of this device alone: nothing of the one before stays.
    const QString location           = LocationOf(controller);
    device_effect_records[location] = KervaniDeviceEffectRecord{};
    // RememberEffectAt leaves the group flag alone, so after the reset above it is false. A caller
    // that records a group's effect has to set the flag after this call.
    RememberEffectAt(location, mode, colors, color, brightness, speed, direction, offset);
}

// Changes the effect fields of a location's record and leaves from_group as it was. A location not
// seen before gets a new record with the defaults.
void KervaniWindow::RememberEffectAt(const QString& location, const QString& mode, const std::vector<QColor>& colors,
                                     const QColor& color, int brightness, int speed, int direction, unsigned int offset)
{
    KervaniDeviceEffectRecord& record = device_effect_records[location];
    record.mode                       = mode;
    record.color                      = color;
    // The offset is baked into the stored list, so whoever replays the record needs no knowledge
    // of the group. The list is not empty afterwards: without colours it holds the single one.
    record.colors                     = Rotated(colors, color, offset);
    record.brightness                 = brightness;
    record.speed                      = speed;
    record.direction                  = direction;
}

// Merges the given devices into the last-effect file: the file is read, their old entries are
// taken out, new ones are appended and the whole document is written back. Entries of devices not
// named here survive.
void KervaniWindow::SaveLastEffectFile(bool group_apply, const QString& mode, const std::vector<QColor>& colors,
                                       const QColor& color, int brightness, int speed, int direction,
                                       const std::vector<RGBController*>& controllers)
{
    if(apply_without_recording || services.config_dir.empty())
    {
        return;
    }
    std::filesystem::path path  = services.config_dir / LAST_EFFECT_FILE;
    FileRead              found = FileRead::Missing;
    QJsonDocument         old   = ReadLastEffect(found);
    // Something other than a regular file has this name, for example a directory. It is left in
    // place and nothing is written.
    if(found == FileRead::NotRegular)
    {
        LOG_ERROR("[EffectSave] %s is not a regular file; last effect not saved", LAST_EFFECT_FILE);
        return;
    }
    QJsonObject root;
    if(old.isObject())
    {
        root = old.object();
    }
    else if(found != FileRead::Missing)
    {
        // An unreadable file is kept aside rather than dropped with every other
        // device's entry; the copies kept before move up one place.
        std::filesystem::path backup;
        std::string           why;
        // If the copy cannot be made, the save is given up, since writing now would destroy the
        // only copy of the other devices' entries.
        if(!KeepAsideWithBackups(path, backup, why))
        {
            LOG_ERROR("[EffectSave] %s did not parse and could not be kept aside (%s); last effect not saved",
                      LAST_EFFECT_FILE, why.c_str());
            return;
        }
        LOG_ERROR("[EffectSave] %s did not parse; kept as %s.bak", LAST_EFFECT_FILE, LAST_EFFECT_FILE);
    }

    // The entry the devices share, with the colours unrotated. A group save replaces the colours
    // per device below.
    const QJsonObject entry = EffectEntry(mode, brightness, speed, direction, Rotated(colors, color, 0));

    QStringList locations;
    for(RGBController* controller : controllers)
    {
        if(controller != nullptr)
        {
            locations.append(LocationOf(controller));
        }
    }
    // Removes the entries of the devices about to be written. The new ones are appended in the
    // order of the given list.
    QJsonArray  devices = OtherDevicesEntries(root, [&](const QString& location) { return locations.contains(location); });
    std::size_t offset  = 0;
    for(RGBController* controller : controllers)
    {
        if(controller == nullptr)
        {
            continue;
        }
        QJsonObject device = entry;
        device.insert(QStringLiteral("location"), LocationOf(controller));
        // The loader reads this flag back into the record, where IsPerDeviceRecord uses it to tell
        // a group's effect from the device's own.
        device.insert(QStringLiteral("from_group"), group_apply);
        if(group_apply)
        {
            // Stores the palette as it falls on this device's part of the group's strip. With 3
            // colours and a first device of 10 LEDs, the second device has offset 10 and its list
            // starts at colour 10 % 3 = 1.
            device.insert(QStringLiteral("colors"), ColorArray(Rotated(colors, color, offset)));
            // Counts the LEDs of the devices before, as ApplyEffect does for its entries. The two
            // agree because ApplyEffect passes the same target list, switched-off devices
            // included.
            offset += controller->GetLEDCount();
        }
        devices.append(device);
    }
    root.insert(QStringLiteral("devices"), devices);
    // The group object is emptied with each save of device entries, which leaves those entries to
    // describe what runs.
    root.insert(QStringLiteral("group"), QJsonObject());
    if(!WriteLastEffect(root, true))
    {
        return;
    }
    QByteArray mode_text;
    LOG_INFO("[EffectSave] normal: mode=%s group=%d colors=%zu brightness=%d speed=%d file=kv_last_effect.json",
             Utf8(mode, mode_text), group_apply ? 1 : 0, colors.size(), brightness, speed);
}

QJsonDocument KervaniWindow::ReadLastEffect(FileRead& found) const
{
    // The owed document is newer than the file. Reading the file instead would base the next merge
    // on old content and lose what the failed write was to store.
    if(owed_last_effect.has_value())
    {
        found = FileRead::Read;
        return QJsonDocument(*owed_last_effect);
    }
    return ReadKervaniJsonFile(services.config_dir / LAST_EFFECT_FILE, MAX_LAST_EFFECT_BYTES, found);
}

// The single place the last-effect file is written. A failure keeps the whole document in
// owed_last_effect and returns false, so callers skip their success log; the next read then starts
// from that document.
bool KervaniWindow::WriteLastEffect(const QJsonObject& root, bool report)
{
    std::string error;
    if(!WriteFileAtomically(services.config_dir / LAST_EFFECT_FILE,
                            QJsonDocument(root).toJson(QJsonDocument::Compact).toStdString(), error))
    {
        // Logged once while it lasts; the later documents replace what is owed.
        if(!owed_last_effect.has_value())
        {
            LOG_ERROR("[EffectSave] %s not written: %s", LAST_EFFECT_FILE, error.c_str());
        }
        // Replacing the earlier owed document loses nothing, because the new one was built on it
        // through ReadLastEffect. It is set before SaveFailed, so the debt is on record when the
        // failure is reported.
        owed_last_effect = root;
        SaveFailed(report);
        return false;
    }
    if(owed_last_effect.has_value())
    {
        LOG_INFO("[EffectSave] %s written; it was owed since a write failed", LAST_EFFECT_FILE);
        // Cleared before SaveDone, which takes the notice away once nothing is owed.
        owed_last_effect.reset();
    }
    SaveDone();
    return true;
}

// Turns the group's effect into the devices' own in memory and in the file. Mode, levels and
// colours stay, so the devices keep the part of the palette they had in the group.
void KervaniWindow::ReleaseFromGroup(const std::vector<RGBController*>& controllers)
{
    QStringList locations;
    for(RGBController* controller : controllers)
    {
        if(controller == nullptr)
        {
            continue;
        }
        locations.append(LocationOf(controller));
        if(auto found = device_effect_records.find(locations.back()); found != device_effect_records.end())
        {
            // The memory records change even when there is no configuration directory; the file
            // part below is a separate step.
            found->second.from_group = false;
        }
    }
    if(locations.isEmpty() || services.config_dir.empty())
    {
        return;
    }
    FileRead            found    = FileRead::Missing;
    const QJsonDocument document = ReadLastEffect(found);
    // With no readable document there are no entries to change, and none are made up. An
    // unreadable file is not moved aside here; SaveLastEffectFile does that.
    if(found != FileRead::Read || !document.isObject())
    {
        return;
    }
    QJsonObject root = document.object();
    QJsonArray  devices;
    for(const QJsonValue& value : root.value(QStringLiteral("devices")).toArray())
    {
        QJsonObject entry = value.toObject();
        // The loop rewrites the array in place of filtering it, so the order of the entries stays
        // and unrelated ones are copied through.
        if(value.isObject() && locations.contains(entry.value(QStringLiteral("location")).toString()))
        {
            entry.insert(QStringLiteral("from_group"), false);
        }
        // A value that is no object goes back unchanged, where the empty object made from it would
        // have replaced it.
        devices.append(value.isObject() ? QJsonValue(entry) : value);
    }
    root.insert(QStringLiteral("devices"), devices);
    if(!WriteLastEffect(root, true))
    {
        return;
    }
    LOG_INFO("[EffectSave] %lld device(s) of a deleted group keep their effect as their own",
             static_cast<long long>(locations.size()));
}

// Copies memory records to the file without an effect being sent. ApplyMusic uses it, since the
// music does not pass through ApplyEffect and its save.
void KervaniWindow::SaveDeviceRecords(const QStringList& locations)
{
    if(apply_without_recording || services.config_dir.empty())
    {
        return;
    }
    // Keyed by location, so a location named twice gives one entry.
    std::map<QString, QJsonObject> written;
    for(const QString& location : locations)
    {
        const auto record = device_effect_records.find(location);
        if(record == device_effect_records.end())
        {
            continue;
        }
        const KervaniDeviceEffectRecord& r = record->second;
        // The record's list was rotated when it was remembered, hence offset 0 here. The call is
        // still needed for a record without a list, such as a new one made by ApplyMusic, which
        // then stores its single colour.
        QJsonObject entry = EffectEntry(r.mode, r.brightness, r.speed, r.direction, Rotated(r.colors, r.color, 0));
        entry.insert(QStringLiteral("location"), location);
        entry.insert(QStringLiteral("from_group"), r.from_group);
        written[location] = entry;
    }
    FileRead            found    = FileRead::Missing;
    const QJsonDocument document = ReadLastEffect(found);
    // A file that is there but does not read is left for the next apply to keep aside.
    if(written.empty() || (found != FileRead::Missing && !(found == FileRead::Read && document.isObject())))
    {
        return;
    }
    // For a missing file the document is empty and this gives an empty object, so the save creates
    // the file.
    QJsonObject root    = document.object();
    QJsonArray  devices = OtherDevicesEntries(root, [&](const QString& location) { return written.count(location) > 0; });
    for(const auto& [location, entry] : written)
    {
        devices.append(entry);
    }
    root.insert(QStringLiteral("devices"), devices);
    root.insert(QStringLiteral("group"), QJsonObject());
    if(!WriteLastEffect(root, true))
    {
        return;
    }
    LOG_INFO("[EffectSave] device records: count=%zu file=kv_last_effect.json", written.size());
}

// Fills the memory records from the file, or from the document still owed. Fields that are missing
// get defaults, so entries with fewer keys still load.
void KervaniWindow::LoadLastEffectFile()
{
    if(services.config_dir.empty())
    {
        return;
    }
    FileRead      found    = FileRead::Missing;
    QJsonDocument document = ReadLastEffect(found);
    // The records are cleared after this check, so a missing or unreadable file does not wipe what
    // memory holds.
    if(found != FileRead::Read)
    {
        return;
    }
    device_effect_records.clear();
    for(const QJsonValue& value : document.object().value(QStringLiteral("devices")).toArray())
    {
        QJsonObject entry    = value.toObject();
        QString     location = entry.value(QStringLiteral("location")).toString();
        // Without a location the entry cannot be matched to a device.
        if(location.isEmpty())
        {
            continue;
        }
        KervaniDeviceEffectRecord record;
        // A missing mode loads as an empty name, which ApplyRecordToDevice refuses to send.
        record.mode       = entry.value(QStringLiteral("mode")).toString();
        record.brightness = ReadJsonInt(entry, "brightness", 100);
        record.speed      = ReadJsonInt(entry, "speed", 50);
        record.direction  = ReadJsonInt(entry, "direction", 1);
        QJsonValue group  = entry.value(QStringLiteral("from_group"));
        // An entry that does not say whose effect it was counts as a group's. IsPerDeviceRecord is
        // then false for it, and the per-device restore leaves the device out.
        record.from_group = group.isBool() ? group.toBool() : true;
        record.colors     = ReadColorList(entry);
        // Relies on ReadColorList returning at least one colour, since front() of an empty list is
        // undefined.
        record.color                    = record.colors.front();
        // When a location occurs twice in the file, the later entry wins.
        device_effect_records[location] = record;
    }
    LOG_INFO("[Kervani] device effect records loaded: count=%zu", device_effect_records.size());
}

// Replays a record on one device. The offset is the device's first LED in a longer strip; the
// result is true when the device took the effect by one of the ways tried.
bool KervaniWindow::ApplyRecordToDevice(RGBController* controller, const KervaniDeviceEffectRecord& record, uint32_t offset)
{
    if(controller == nullptr || record.mode.isEmpty())
    {
        return false;
    }
    // A record may have a colour and no list, as a new one made by ApplyMusic does. After this
    // line the list has at least one entry, which the fallback to front() below depends on.
    std::vector<QColor> colors = record.colors.empty() ? std::vector<QColor>{ record.color } : record.colors;
    QColor              color  = record.color.isValid() ? record.color : colors.front();
    KervaniEffectRouter* router = KervaniEffectRouter::Instance();
    // The router lets go of the device before a new effect is sent, the same order as in SwitchOff
    // and ApplyEffect.
    router->StopDevice(controller);
    bool applied = false;
    // Only the exact name is a direct frame; any other spelling goes through the router.
    if(record.mode == QLatin1String("Static"))
    {
        // Tries the colours as a frame for the device's LEDs first and falls back to its mode by
        // name when the frame is not taken. The || stops after a success, so the device does not
        // get both.
        applied = ApplyDirectColors(controller, StripFrame(colors, controller->GetLEDCount(), offset), record.brightness)
               || ApplyEffectByName(controller, record.mode, color, record.brightness, record.speed,
                                    static_cast<unsigned int>(record.direction), colors);
    }
    else
    {
        KervaniEffectRequest request;
        request.effect     = record.mode;
        request.color      = color;
        request.brightness = record.brightness;
        request.speed      = record.speed;
        request.direction  = record.direction;
        request.colors     = colors;
        request.start      = offset;
        // The record does not know which devices follow, so the strip is taken to end with this
        // one: offset 30 and 20 LEDs give a total of 50.
        request.total      = offset + static_cast<uint32_t>(controller->GetLEDCount());
        applied            = router->Apply(controller, request, true);
    }
    // A refused effect is not reported as running, so the dashboard's status keeps telling what
    // the device shows.
    if(applied)
    {
        NoteDeviceRuns(controller, record.mode, colors, record.brightness, record.speed, record.direction);
    }
    return applied;
}

void KervaniWindow::NoteDeviceRuns(RGBController* controller, const QString& mode, const std::vector<QColor>& colors,
                                   int brightness, int speed, int direction)
{
    if(dashboard != nullptr)
    {
        dashboard->NoteDeviceRuns(controller, mode, colors, brightness, speed, direction);
    }
}

// ---- Applying the dashboard's effect

void KervaniWindow::ApplyEffect(bool all)
{
    if(dashboard == nullptr || device_page == nullptr)
    {
        return;
    }
    const QString effect = dashboard->CurrentEffect();
    if(effect.isEmpty())
    {
        return;
    }
    // These two need a running session, which ApplyMusic and ApplyVideo start. Here the choice on
    // the panel is saved and no device is touched.
    if(effect == QLatin1String("Video") || effect == QLatin1String("Music"))
    {
        SaveSettings();
        return;
    }
    if(!all && !dashboard->HasSelectedControllers())
    {
        ShowEffectError(tr("请先选择要应用灯效的设备。"));
        return;
    }
    const bool recording = !apply_without_recording;
    // An apply that is not recorded leaves the video's saved state and its pending restore alone.
    if(recording)
    {
        StopVideoSession();
    }
    const std::vector<RGBController*> targets = EffectTargets(all);
    // With all set, the selection does not matter, so an effect for every device is no group's
    // effect even while a group is selected.
    const bool                        group   = !all && dashboard->OnlyGroupsSelected();
    if(targets.empty())
    {
        ShowEffectError(tr("请先选择要应用灯效的设备。"));
        return;
    }
    std::vector<RGBController*> active;
    for(RGBController* controller : targets)
    {
        if(IsActiveDevice(controller))
        {
            active.push_back(controller);
        }
    }
    // With every target switched off the method still goes on when it records: the devices then
    // show the effect once they are switched on. Without recording there is nothing left to do.
    const bool all_off = active.empty();
    if(all_off && !recording)
    {
        return;
    }
    const bool music_running = effects_page != nullptr && effects_page->IsMusicRunning();
    QByteArray text;
    dashboard->SuspendLedGroupOutput();
    LOG_INFO("[Kervani] apply normal effect: mode=%s targets=%zu off_targets=%zu all=%d music_running=%d", Utf8(effect, text),
             active.size(), targets.size() - active.size(), all ? 1 : 0, music_running ? 1 : 0);
    // Catches a video that still runs here, as it does when the stop above was skipped because
    // nothing is recorded.
    if(dashboard->IsScreenEffectRunning())
    {
        LOG_INFO("[Kervani] stop video for other effect: video_running=%d", 1);
        StopVideoSession();
    }
    if(music_running)
    {
        LOG_INFO("[Kervani] music lanes replaced for %zu target(s)", active.size());
        // Takes the music off the devices this effect goes to before they are sent anything; music
        // on other devices goes on.
        effects_page->RemoveMusicTargets(active);
    }
    for(RGBController* controller : active)
    {
        LOG_INFO("[Kervani] apply normal target: name=%s group=%d music_running=%d video_running=%d",
                 controller->GetName().c_str(), dashboard->OnlyGroupsSelected() ? 1 : 0, music_running ? 1 : 0,
                 dashboard->IsScreenEffectRunning() ? 1 : 0);
    }
    const QColor        color      = dashboard->CurrentColor();
    const int           brightness = dashboard->CurrentBrightness();
    const int           speed      = dashboard->CurrentSpeed();
    const int           direction  = dashboard->CurrentDirection();
    // Not const, because Static and Random may fill the list in below. The filled list is then
    // what is sent, recorded and saved.
    std::vector<QColor> colors     = dashboard->CurrentColors();

    // The canvas and LED groups divide one device, so they are considered when exactly one
    // switched-on device is the target.
    if(active.size() == 1)
    {
        // With the canvas on, the dashboard draws the frame itself. The effect becomes the
        // window's last one, while the device's record and the last-effect file stay as they were.
        if(dashboard->IsCanvasEnabled())
        {
            RememberLastEffect(effect, color, brightness, speed, direction, colors);
            dashboard->RefreshCanvasFrame();
            dashboard->RefreshEffectPreview();
            SaveSettings();
            device_page->UpdateStatusLabel();
            ShowStatus(tr("画布灯效已应用到选中设备"));
            return;
        }
        QString reason;
        // A group of LEDs that cannot take the effect ends the apply with its reason; going on
        // would paint the whole device instead.
        if(dashboard->HasSelectedLedGroup() && !dashboard->CanApplyToLedGroup(&reason))
        {
            ShowStatus(reason);
            return;
        }
        // False means that no LED group took the effect, and the whole device gets it below.
        if(dashboard->ApplySelectedLedGroup())
        {
            dashboard->RefreshEffectPreview();
            SaveSettings();
            device_page->UpdateStatusLabel();
            // Saved with the group flag set, so after a restart this entry does not count as the
            // device's own effect.
            SaveLastEffectFile(true, effect, colors, color, brightness, speed, direction, active);
            ShowStatus(tr("灯效已应用到选中分组"));
            return;
        }
    }

    if(effect == QLatin1String("Static") && colors.empty())
    {
        colors = { color };
    }
    // Random needs something to choose from: with fewer than two colours a fixed palette of six
    // takes over.
    if(effect == QLatin1String("Random") && colors.size() < 2)
    {
        colors = { QColor("#FF3B30"), QColor("#2ECC71"), QColor("#3B82F6"),
                   QColor("#FACC15"), QColor("#D946EF"), QColor("#22D3EE") };
    }
    KervaniEffectRequest request;
    request.effect     = effect;
    request.color      = color;
    request.brightness = brightness;
    request.speed      = speed;
    request.direction  = direction;
    request.colors     = colors;

    const bool is_static  = effect == QLatin1String("Static");
    // One seed, clock and strip are shared by the devices of a group, or by two and more devices.
    // A single device outside a group selection runs on its own, and Static has no motion to keep
    // in step.
    const bool group_sync = !is_static && (group || active.size() >= 2);
    LOG_INFO("[Kervani] apply context: selected=%d group=%d targets=%zu", dashboard->SelectedItemCount(), group ? 1 : 0,
             active.size());

    struct Entry
    {
        RGBController* controller;
        uint32_t       offset;
        bool           active;
    };
    // The low 32 bits of the time in milliseconds. Taken once before the loop, so the devices of a
    // synced apply get the same seed.
    const uint32_t     seed = static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch());
    std::vector<Entry> entries;
    uint32_t           total = 0;
    for(RGBController* controller : targets)
    {
        if(controller == nullptr)
        {
            continue;
        }
        // Switched-off devices keep their place in the strip. With 10, 20 and 30 LEDs the offsets
        // are 0, 10 and 30 and the total is 60; if the second device is off, the third still
        // starts at 30 and the second fits in when it comes back.
        entries.push_back({ controller, total, IsActiveDevice(controller) });
        total += static_cast<uint32_t>(controller->GetLEDCount());
    }
    KervaniEffectRouter* router = KervaniEffectRouter::Instance();
    if(group_sync)
    {
        // Before the first Apply, so the synced devices start from the same moment.
        router->RestartClock();
    }
    if(group)
    {
        QStringList palette;
        for(const QColor& c : colors)
        {
            palette.append(c.name(QColor::HexArgb));
        }
        KervaniEffectRouter::WriteGroupEffectAudit(
            QStringLiteral("group apply mode=%1 targets=%2 leds=%3 seed=%4 brightness=%5 speed=%6 direction=%7 colors=%8 palette=[%9]")
                .arg(effect)
                .arg(active.size())
                .arg(total)
                .arg(seed)
                .arg(brightness)
                .arg(speed)
                .arg(direction)
                .arg(colors.size())
                .arg(palette.join(QLatin1Char(' '))));
    }

    const bool water     = KervaniEffectRouter::IsWaterEffect(effect);
    // Two counts: successes are devices that took the effect, switched those a water effect turned
    // dark. They lead to different messages when nothing took the effect.
    int        successes = 0;
    int        switched  = 0;
    // The record a group's Apply leaves is the group's, as the file keeps it:
    // a rescan then replays what the group runs, as a restart does.
    const auto remember = [&](RGBController* k, unsigned int record_offset) {
        RememberDeviceEffect(k, effect, colors, color, brightness, speed, direction, record_offset);
        // RememberDeviceEffect has just reset the flag to false, so it is set after the call.
        device_effect_records[LocationOf(k)].from_group = group;
    };
    for(const Entry& e : entries)
    {
        RGBController* k = e.controller;
        // A water effect is not sent to such a device. If it is on, it goes dark and counts in
        // switched; if it is off, it is passed over.
        if(water && !IsKervaniDevice(k))
        {
            if(e.active)
            {
                // Dark is how water runs on a device without the maker's frames.
                SwitchOff(k);
                NoteDeviceRuns(k, effect, colors, brightness, speed, direction);
                switched++;
            }
            continue;
        }
        // Only a group's record keeps the device's place in the strip. For devices selected one by
        // one the recorded palette starts at its first colour.
        const unsigned int record_offset = group ? e.offset : 0;
        if(!e.active)
        {
            // Switched on again later, the device shows this effect.
            if(recording)
            {
                remember(k, record_offset);
            }
            continue;
        }
        const QString name = QString::fromStdString(k->GetName());
        if(group)
        {
            KervaniEffectRouter::WriteGroupEffectAudit(QStringLiteral("group target name=%1 type=%2 leds=%3 offset=%4")
                                                           .arg(name)
                                                           .arg(static_cast<int>(k->GetDeviceType()))
                                                           .arg(k->GetLEDCount())
                                                           .arg(e.offset));
        }
        bool success = false;
        if(!is_static)
        {
            if(group_sync)
            {
                // A copy per device: the effect is the same, while start and total tell the router
                // which part of the strip this device shows.
                KervaniEffectRequest synced = request;
                synced.seed                 = seed;
                synced.start                = e.offset;
                synced.total                = total;
                success                     = router->Apply(k, synced, true);
            }
            else if(IsKervaniDevice(k))
            {
                // A lone device of this kind has a second way: if the router does not take the
                // effect, the mode is set by name.
                router->StopDevice(k);
                success = router->Apply(k, request, true)
                          || ApplyEffectByName(k, effect, color, brightness, speed, static_cast<unsigned int>(direction), colors);
            }
            else
            {
                success = router->Apply(k, request, true);
            }
        }
        else
        {
            // Static is sent as one frame and not as a running effect, so the router has to let go
            // first. In a group the frame starts at the device's offset, which continues the
            // palette across devices.
            router->StopDevice(k);
            success = ApplyDirectColors(k, StripFrame(colors, k->GetLEDCount(), group ? e.offset : 0), brightness)
                      || ApplyEffectByName(k, effect, color, brightness, speed, static_cast<unsigned int>(direction), colors);
        }
        if(group)
        {
            KervaniEffectRouter::WriteGroupEffectAudit(QStringLiteral("group target result name=%1 success=%2 colors=%3")
                                                           .arg(name)
                                                           .arg(success ? 1 : 0)
                                                           .arg(colors.size()));
        }
        if(success)
        {
            successes++;
            NoteDeviceRuns(k, effect, colors, brightness, speed, direction);
            if(recording)
            {
                remember(k, record_offset);
            }
        }
    }
    if(is_static)
    {
        dashboard->SetCustomColors(colors);
    }
    // Zero successes with every target off is no failure; the code goes on to record. In the other
    // cases it returns here, before the file, the profile and the settings are written.
    if(successes == 0)
    {
        if(switched > 0)
        {
            ShowStatus(tr("灯效「%1」仅支持主板设备").arg(EffectLabel(effect)));
            return;
        }
        if(!all_off)
        {
            ShowEffectError(tr("灯效「%1」应用失败，请检查设备连接或 MCU 状态。").arg(EffectLabel(effect)));
            return;
        }
    }
    if(dashboard->OnlyGroupsSelected())
    {
        dashboard->MarkSelectedGroupEffect(effect, color, brightness, speed, direction, colors);
        dashboard->ForceSelectedGroupLabel(effect);
        dashboard->RememberSelectedGroupApplied(effect, colors, brightness, speed, direction);
    }
    if(group)
    {
        dashboard->SelectGroupsOfSelection();
        dashboard->RefreshGroupLabels();
        // Set a second time because the selection and the labels have just been refreshed; the
        // group's mark and label are to show the effect applied now.
        dashboard->MarkSelectedGroupEffect(effect, color, brightness, speed, direction, colors);
        dashboard->ForceSelectedGroupLabel(effect);
    }
    else
    {
        if(successes > 0 || all_off)
        {
            // Goes over all targets, so devices that are off show the effect they will come back
            // with.
            for(RGBController* controller : targets)
            {
                dashboard->MarkSingleDeviceEffect(controller, effect);
            }
        }
        dashboard->RefreshGroupLabels();
    }
    // A partial success is logged and then handled like a full one; the status line gives the
    // number that took the effect.
    if(successes > 0 && static_cast<std::size_t>(successes) < active.size())
    {
        LOG_WARNING("[Kervani] partial effect apply: %d/%zu", successes, active.size());
    }
    if(recording)
    {
        // Gets targets and not active: switched-off devices need their entries too, and leaving
        // them out would shift the offsets the save works out for a group.
        SaveLastEffectFile(group, effect, colors, color, brightness, speed, direction, targets);
        SaveLastProfile(true);
    }
    RememberLastEffect(effect, color, brightness, speed, direction, colors);
    SaveSettings();
    if(group)
    {
        // The group applied to now: by then the rail may show another one.
        const int group_id = dashboard->SelectedGroupId();
        // The window is the timer's context object, so the step is dropped if the window is
        // destroyed first. The values are captured by copy, as the panel may show others when it
        // runs.
        QTimer::singleShot(GROUP_PERSIST_DELAY_MS, this, [this, group_id, effect, colors, brightness, speed, direction]() {
            PersistGroupApplied(group_id, effect, colors, brightness, speed, direction);
        });
    }
    // EffectTypeIndex gives an unlisted name the index of static, so the page is not told about
    // effects it does not know.
    if(effects_page != nullptr && IsKnownEffectName(effect))
    {
        effects_page->ShowEffect(EffectTypeIndex(effect), color, brightness, speed, direction, colors, last_interval);
    }
    dashboard->RefreshEffectPreview();
    device_page->UpdateStatusLabel();

    const std::size_t off   = targets.size() - active.size();
    // The effect as its card names it in this language.
    const QString     label = EffectLabel(effect);
    // Three endings: all targets off, none off, or a mixture. With 5 targets of which 2 are off
    // and 3 successes, the last one reports 3 applied and 2 to follow.
    if(all_off)
    {
        dashboard->ShowSyncedSelection(0, targets.size());
        // The -1 stands at the place of %1, which is a name and no number to form a plural by.
        ShowStatus(PluralForms(tr("已记录灯效「%1」· %2 台设备当前关闭，开启后恢复"), { -1, static_cast<qlonglong>(targets.size()) })
                       .arg(label)
                       .arg(targets.size()));
    }
    else if(off < 1)
    {
        ShowStatus(PluralForms(tr("已应用「%1」· %2 台设备"), { -1, successes }).arg(label).arg(successes));
    }
    else
    {
        dashboard->ShowSyncedSelection(static_cast<std::size_t>(successes), off);
        ShowStatus(PluralForms(tr("已应用「%1」· %2 台设备（另有 %3 台关闭，开启后恢复）"), { -1, successes })
                       .arg(label)
                       .arg(successes)
                       .arg(off));
    }
}

void KervaniWindow::RememberLastEffect(const QString& effect, const QColor& color, int brightness, int speed, int direction,
                                       const std::vector<QColor>& colors)
{
    last_effect        = effect;
    // ApplyEffect turns Music and Video away before it gets here, so both fields can take the same
    // name. The music sets last_effect alone, which leaves this one as the effect to return to.
    last_non_music_effect = effect;
    last_color         = color;
    last_brightness    = brightness;
    last_speed         = speed;
    last_direction     = direction;
    if(!colors.empty())
    {
        last_colors = colors;
    }
}

// Ends the video for good, whether it runs, waits for its restore or was stopped by a scan. The
// other effects call this first, so the video does not come back over them.
void KervaniWindow::StopVideoSession()
{
    if(dashboard == nullptr)
    {
        return;
    }
    // The call is a toggle: without this check it would start a video that is not running.
    if(dashboard->IsScreenEffectRunning())
    {
        dashboard->ToggleScreenEffect();
    }
    dashboard->CloseCanvasForOtherEffect();
    video_targets.clear();
    video_group_id              = -1;
    video_restore_pending       = false;
    video_restore_retries       = 0;
    // Without these two resets the end of a list change would play the video again or go back to
    // its page.
    video_running_at_scan_start = false;
    page_at_scan_start.reset();
    // Last, so the file gets the cleared state and a restart finds no session to restore.
    SaveVideoState();
}

// Frees the devices from the router before music or video drives them, so that two sources do not
// write to one device. The tag names the caller in the log.
void KervaniWindow::StopRouterScope(const std::vector<RGBController*>& controllers, const char* tag)
{
    for(RGBController* controller : controllers)
    {
        if(controller == nullptr)
        {
            continue;
        }
        KervaniEffectRouter::Instance()->StopDevice(controller);
        LOG_INFO("[KervaniAdvanced] %s: router stop scope name=%s", tag, controller->GetName().c_str());
    }
}

// ---- Music and video

void KervaniWindow::ApplyMusic()
{
    if(dashboard == nullptr || effects_page == nullptr)
    {
        return;
    }
    const bool region       = dashboard->MusicRegionEnabled();
    const bool canvas       = dashboard->IsCanvasEnabled();
    // The canvas takes precedence: with it on, a selection of groups is no group target.
    const bool group_target = dashboard->OnlyGroupsSelected() && !canvas;
    std::vector<RGBController*> targets = dashboard->TargetControllers(false);
    LOG_INFO("[KervaniAdvanced] music apply: targets=%zu group_target=%d canvas=%d running=%d", targets.size(),
             group_target ? 1 : 0, canvas ? 1 : 0, effects_page->IsMusicRunning() ? 1 : 0);
    // Comes before the check for targets, so the video session ends even when nothing is selected.
    StopVideoSession();
    if(targets.empty())
    {
        dashboard->SetMusicHintText(tr("●  未选择目标"));
        ShowStatus(tr("请先选中要应用的组或设备"));
        return;
    }
    KervaniMusicOptions options = dashboard->MusicOptions();
    effects_page->LoadMusicOptions(options);
    if(!region)
    {
        dashboard->SetLedGroupMusic(false);
    }
    effects_page->SetActiveDevices(targets);
    if(dashboard->IsScreenEffectRunning())
    {
        dashboard->ToggleScreenEffect();
    }
    StopRouterScope(targets, "music apply");
    // The output to whole devices is off when the region is on and a group or the canvas shows the
    // music in its place. With the region off it is on, whatever is selected.
    effects_page->SetMusicDeviceOutput(!(region && (group_target || canvas)));
    effects_page->ApplyMusicToTargets(targets, options);
    QStringList locations;
    for(RGBController* controller : targets)
    {
        if(controller == nullptr)
        {
            continue;
        }
        locations.append(LocationOf(controller));
        KervaniDeviceEffectRecord& record = device_effect_records[locations.back()];
        // Only the mode and the group flag change. Colours, brightness, speed and direction of the
        // effect before stay in the record.
        record.mode                       = QStringLiteral("Music");
        record.from_group                 = group_target;
        LOG_DEBUG("[Kervani] music record: device=%s from_group=%d", controller->GetLocation().c_str(), group_target ? 1 : 0);
    }
    const bool running = effects_page->IsMusicRunning();
    // The LED group did not take the music. Since group_target already rules out the canvas, the
    // call below turns the whole-device output on and the devices are not left without music.
    if(group_target && running && !dashboard->ApplyModeToLedGroup(QStringLiteral("Music")))
    {
        LOG_WARNING("[KervaniAdvanced] group music apply failed; falling back to whole-device output");
        effects_page->SetMusicDeviceOutput(!canvas);
    }
    // The music did not start: the file and the saved targets stay as they were.
    if(!running)
    {
        return;
    }
    // The music's records go to the file too: the restart finds its devices in the music.
    SaveDeviceRecords(locations);
    RefreshMusicGroupLabels();
    dashboard->SetMusicHintText(dashboard->SyncedTargetText());
    music_options = options;
    // Rebuilt from the lanes that run, not from the request. The targets are kept by location,
    // because a rescan makes new device objects and pointers would no longer fit.
    music_targets.clear();
    for(const KervaniMusicTarget& target : effects_page->MusicTargets())
    {
        if(target.controller != nullptr)
        {
            music_targets.push_back({ LocationOf(target.controller), target.options });
        }
    }
    SaveSettings();
    QByteArray palette;
    LOG_INFO("[EffectSave] music: targets=%zu palette=%s file=Lumivex.json", targets.size(), Utf8(options.palette, palette));
}

// Starts the screen effect on the selected targets and stores the session for the next start.
// Nothing that runs is stopped until it is clear that there is a target.
void KervaniWindow::ApplyVideo()
{
    if(dashboard == nullptr)
    {
        return;
    }
    std::vector<RGBController*> targets = dashboard->TargetControllers(false);
    const bool                  groups  = dashboard->OnlyGroupsSelected();
    if(groups)
    {
        for(RGBController* controller : dashboard->SelectedControllers())
        {
            // Unlike EffectTargets, this adds switched-on devices alone: a video has no effect to
            // record for a device that is off.
            if(!HasController(targets, controller) && IsActiveDevice(controller))
            {
                targets.push_back(controller);
            }
        }
    }
    if(targets.empty())
    {
        ShowStatus(tr("请先选中要应用的组或设备"));
        return;
    }
    if(effects_page != nullptr && effects_page->IsMusicRunning())
    {
        LOG_INFO("[Kervani] music lanes replaced for video on %zu target(s)", targets.size());
        effects_page->RemoveMusicTargets(targets);
    }
    const bool canvas       = dashboard->IsCanvasEnabled();
    const bool group_target = dashboard->HasSelectedLedGroup() && !canvas;
    LOG_INFO("[KervaniAdvanced] video apply: targets=%zu group_target=%d canvas=%d", targets.size(), group_target ? 1 : 0,
             canvas ? 1 : 0);
    // A running session is ended first, because the start below is the same toggle and would
    // otherwise switch it off.
    if(dashboard->IsScreenEffectRunning())
    {
        dashboard->ToggleScreenEffect();
    }
    // Locations and the group's id, which still mean something after a rescan or restart. Taken
    // before the start, so SaveVideoState finds them set.
    video_targets  = dashboard->SelectedDeviceLocations();
    video_group_id = groups ? dashboard->SelectedGroupId() : -1;
    if(group_target && !dashboard->ApplyModeToLedGroup(QStringLiteral("Video")))
    {
        LOG_WARNING("[KervaniAdvanced] group video apply failed; falling back to whole-device output");
    }
    if(groups)
    {
        dashboard->MarkSelectedGroupEffect(QStringLiteral("Video"), dashboard->CurrentColor(), dashboard->CurrentBrightness(),
                                           dashboard->CurrentSpeed(), dashboard->CurrentDirection(), dashboard->CurrentColors());
    }
    StopRouterScope(targets, "video apply");
    dashboard->ToggleScreenEffect();
    // The start failed. Targets and group are cleared and that state is saved, so the next start
    // does not try to restore a video that never ran.
    if(!dashboard->IsScreenEffectRunning())
    {
        video_targets.clear();
        video_group_id = -1;
        SaveVideoState();
        return;
    }
    SaveSettings();
    SaveVideoState();
    ShowStatus(tr("视频灯效已应用，重启后自动恢复"));
}

// Keeps the effects page's targets in line with the rail's selection, and tells the dashboard
// whether the selected devices run the music with differing settings. Without music there is
// nothing to differ.
void KervaniWindow::OnSelectionTargetsChanged()
{
    if(effects_page == nullptr || dashboard == nullptr)
    {
        return;
    }
    std::vector<RGBController*> targets = dashboard->TargetControllers(false);
    effects_page->SetActiveDevices(targets);
    if(!effects_page->IsMusicRunning())
    {
        dashboard->SetMusicSettingsMixed(false);
        return;
    }
    // Of the probe's results, 2 alone is shown as mixed.
    dashboard->SetMusicSettingsMixed(effects_page->ProbeMusicLanes(targets) == 2);
}

// Gives the devices their effects back after a scan. While music runs or a device has an effect of
// its own, just those own effects are sent, so the music is not painted over; otherwise everything
// that runs is sent again.
void KervaniWindow::ReapplyAfterScan()
{
    // A scan still under way may change the list again, so nothing is sent yet.
    if(detection_running || scan_in_progress)
    {
        return;
    }
    if(device_page != nullptr)
    {
        // A header still at 0 keeps its saved count: the header chain may not have reached it yet.
        MergeZoneSizes(device_page->ZoneSizes());
    }
    // After the merge, so the zone sizes just taken over are saved with the rest.
    SaveSettings();
    bool per_device = false;
    for(const auto& [location, record] : device_effect_records)
    {
        // A single record of this kind is enough. Group and music records do not count.
        per_device = per_device || IsPerDeviceRecord(&record);
    }
    if((effects_page != nullptr && effects_page->IsMusicRunning()) || per_device)
    {
        LOG_INFO("[Kervani] lightweight reapply after scan: keep music/per-device");
        RestorePerDeviceEffects();
        return;
    }
    ReapplyWhatRuns();
}

// The same restore as after a scan, limited to the time the music runs; without music the call
// does nothing.
void KervaniWindow::RestoreDeviceEffectsWhileMusic()
{
    if(effects_page != nullptr && effects_page->IsMusicRunning())
    {
        RestorePerDeviceEffects();
    }
}

// Every active device with a per-device record gets it back.
void KervaniWindow::RestorePerDeviceEffects()
{
    if(device_page == nullptr)
    {
        return;
    }
    for(RGBController* controller : device_page->ActiveControllers())
    {
        // A null controller gets the end iterator, so the one test below covers both a missing
        // device and a missing record.
        auto found = controller == nullptr ? device_effect_records.end() : device_effect_records.find(LocationOf(controller));
        if(found != device_effect_records.end() && IsPerDeviceRecord(&found->second))
        {
            RestoreDeviceEffect(controller);
        }
    }
    RefreshMusicGroupLabels();
}

// ---- Power

bool KervaniWindow::ApplyDeviceDefault(RGBController* controller)
{
    if(controller == nullptr)
    {
        return false;
    }
    QString location = LocationOf(controller);
    if(defaulted_devices.contains(location))
    {
        // A device object a rescan made anew still runs the white it got.
        NoteDeviceRuns(controller, QStringLiteral("Static"), { WHITE }, 100, 50, 1);
        return true;
    }
    bool result = ApplyEffectByName(controller, QStringLiteral("Static"), WHITE, 100, 50, 1, { WHITE });
    // The location is noted after a success alone, so a device that refused the white is tried
    // again next time.
    if(result)
    {
        NoteDeviceRuns(controller, QStringLiteral("Static"), { WHITE }, 100, 50, 1);
        defaulted_devices.append(location);
        // Marks the default at the device's group if that takes it, else at the device itself.
        if(dashboard != nullptr && !dashboard->MarkGroupStaticDefault(controller, WHITE, 100, 50, 1))
        {
            dashboard->MarkSingleDeviceEffect(controller, QStringLiteral("Static"));
        }
    }
    QByteArray text;
    LOG_INFO("[Kervani] unset device default: %s mode=Static color=#ffffffff result=%d", Utf8(location, text), result ? 1 : 0);
    return result;
}

// Decides what a device shows when it is switched on. Without music it is its record, else the
// white default; with music it rejoins the lanes, with its saved options or those its group runs.
void KervaniWindow::SwitchOnDevices(const std::vector<RGBController*>& controllers, const char* scope)
{
    if(controllers.empty())
    {
        return;
    }
    // Read once before the loop, so the devices of one call are treated alike.
    const bool music_running = effects_page != nullptr && effects_page->IsMusicRunning();
    bool       applied       = false;
    for(RGBController* k : controllers)
    {
        if(k == nullptr)
        {
            continue;
        }
        KervaniEffectRouter::Instance()->StopDevice(k);
        const std::string name = k->GetName();
        if(!music_running)
        {
            if(RestoreDeviceEffect(k))
            {
                applied = true;
                continue;
            }
            if(restoring_group_power)
            {
                LOG_INFO("[Kervani] switch on (%s): %s has no record; the restore decides its effect", scope, name.c_str());
                continue;
            }
            LOG_INFO("[Kervani] switch on (%s): %s has no record, using static white", scope, name.c_str());
            // The call stands left of the || on purpose: the other way round, an earlier success
            // would skip it and the device would get no default.
            applied = ApplyDeviceDefault(k) || applied;
            continue;
        }
        const QString       location = LocationOf(k);
        KervaniMusicOptions options;
        bool                found = false;
        // The device's own saved options come first, found by location.
        for(const KervaniSavedMusicTarget& saved : music_targets)
        {
            if(saved.location == location)
            {
                options = saved.options;
                found   = true;
                break;
            }
        }
        // A device whose group runs the music may have no saved options, for instance when it was
        // off at the time. It takes those of the first running lane.
        if(!found && GroupEffectForController(dashboard, k) == QLatin1String("Music"))
        {
            std::vector<KervaniMusicTarget> running = effects_page->MusicTargets();
            if(!running.empty())
            {
                options = running.front().options;
                found   = true;
            }
        }
        if(!found)
        {
            LOG_INFO("[Kervani] switch on (%s): %s keeps the music lane", scope, name.c_str());
            continue;
        }
        effects_page->ApplyMusicToTargets({ k }, options);
        // Updates the device's saved target or adds one, so the list keeps one entry per location.
        auto saved = std::find_if(music_targets.begin(), music_targets.end(),
                                  [&location](const KervaniSavedMusicTarget& t) { return t.location == location; });
        if(saved == music_targets.end())
        {
            music_targets.push_back({ location, options });
        }
        else
        {
            saved->options = options;
        }
        LOG_INFO("[Kervani] switch on (%s): %s rejoins the music lane", scope, name.c_str());
        SaveSettings();
        applied = true;
    }
    if(applied && dashboard != nullptr)
    {
        dashboard->ShowSyncedSelection();
    }
}

void KervaniWindow::OnDevicePowerChanged(RGBController* controller, bool enabled)
{
    if(controller == nullptr || device_page == nullptr)
    {
        return;
    }
    const QString name = QString::fromStdString(controller->GetName());
    LOG_INFO("[Kervani] device power changed: %s enabled=%d", controller->GetName().c_str(), enabled ? 1 : 0);
    // The page's state changes first, since IsActiveDevice reads it and the steps below should see
    // the device as it now is.
    device_page->SetDeviceEnabled(controller, enabled);
    if(dashboard != nullptr)
    {
        dashboard->UpdateGroupPowerTooltips(controller, enabled);
    }
    if(!enabled)
    {
        // A refused Off is logged and no more: the device stays switched off for the page and gets
        // no effects from ApplyEffect.
        if(!SwitchOff(controller))
        {
            LOG_WARNING("[Kervani] device power: %s refused the Off mode", controller->GetName().c_str());
        }
        ShowStatus(tr("已关闭设备「%1」").arg(name));
        return;
    }
    SwitchOnDevices({ controller }, "device");
    ShowStatus(tr("已开启设备「%1」").arg(name));
}

// The list comes by value, so it stays whole even if the calls below change the selection it was
// taken from.
void KervaniWindow::OnGroupPowerChanged(std::vector<RGBController*> controllers, bool enabled)
{
    if(device_page == nullptr || controllers.empty())
    {
        return;
    }
    LOG_INFO("[Kervani] group power apply: controllers=%zu enabled=%d", controllers.size(), enabled ? 1 : 0);
    // One call for the whole group, before the devices are sent anything, as with a single device.
    device_page->SetDevicesEnabled(controllers, enabled);
    if(dashboard != nullptr)
    {
        dashboard->UpdateGroupPowerTooltips(controllers, enabled);
    }
    std::size_t switched_off = 0;
    if(enabled)
    {
        SwitchOnDevices(controllers, "group");
    }
    else
    {
        for(RGBController* controller : controllers)
        {
            if(controller == nullptr)
            {
                continue;
            }
            bool applied = SwitchOff(controller);
            LOG_INFO("[Kervani] group power device: %s enabled=0 applied=%d", controller->GetName().c_str(), applied ? 1 : 0);
            if(applied)
            {
                switched_off++;
            }
            else
            {
                LOG_WARNING("[Kervani] group power: %s refused the Off mode", controller->GetName().c_str());
            }
        }
    }
    if(dashboard != nullptr && dashboard->OnlyGroupsSelected())
    {
        dashboard->SetGroupOutputEnabled(enabled);
    }
    // Switching on names the devices of the request, switching off those that took the Off mode:
    // of 3 devices with one refusal, 2 are reported.
    ShowStatus(enabled ? PluralForms(tr("已开启组内 %1 台设备"), { static_cast<qlonglong>(controllers.size()) }).arg(controllers.size())
                       : PluralForms(tr("已关闭组内 %1 台设备"), { static_cast<qlonglong>(switched_off) }).arg(switched_off));
}

// ---- Page relays

void KervaniWindow::OnActiveDevicesChanged()
{
    if(device_page == nullptr)
    {
        return;
    }
    std::vector<RGBController*> active = device_page->ActiveControllers();
    if(effects_page != nullptr)
    {
        // Running music only loses devices here. One that was switched on joins it through
        // SwitchOnDevices, which knows the options it needs.
        if(effects_page->IsMusicRunning())
        {
            std::vector<RGBController*> removed;
            for(const KervaniMusicTarget& target : effects_page->MusicTargets())
            {
                if(target.controller != nullptr && !HasController(active, target.controller))
                {
                    removed.push_back(target.controller);
                }
            }
            if(!removed.empty())
            {
                // The lanes are collected first and removed in one call, so the list of targets is
                // not changed while it is read.
                LOG_INFO("[Kervani] music: removing %zu disabled target(s)", removed.size());
                effects_page->RemoveMusicTargets(removed);
            }
        }
        else
        {
            effects_page->SetActiveDevices(active);
        }
    }
    if(dashboard != nullptr)
    {
        LOG_INFO("[Kervani] active: dashboard set begin");
        dashboard->SetEnabledControllers(active);
        LOG_INFO("[Kervani] active: dashboard set end");
    }
    // Until the start-up restore is done, the restore itself decides when the music comes back.
    if(restore_done)
    {
        LOG_INFO("[Kervani] active: maybe restore music begin");
        MaybeRestoreMusic();
        LOG_INFO("[Kervani] active: maybe restore music end");
    }
}

void KervaniWindow::OnDisabledDevicesChanged()
{
    if(device_page != nullptr)
    {
        disabled_devices = device_page->DisabledDeviceLocations();
    }
    // Runs after the list of switched-off devices is taken over, so the settings hold the new one.
    SaveSettings();
}

// Follows an effect that was applied to one device elsewhere. Colours and direction do not come
// with the call, so they are read back from the mode the device now has active.
void KervaniWindow::OnDeviceEffectApplied(RGBController* controller, QString effect, QColor color, int brightness, int speed)
{
    if(dashboard != nullptr && !apply_without_recording)
    {
        StopVideoSession();
    }
    last_effect        = effect;
    last_non_music_effect = effect;
    last_color         = color;
    last_brightness    = brightness;
    last_speed         = speed;
    last_colors.clear();
    // -1 stands for no device; then the direction stays as it was and the colour list is empty.
    int mode = controller != nullptr ? controller->GetActiveMode() : -1;
    if(mode >= 0)
    {
        uint32_t index = static_cast<uint32_t>(mode);
        last_direction = static_cast<int>(controller->GetModeDirection(index));
        for(std::size_t i = 0; i < controller->GetModeColorsCount(index); i++)
        {
            last_colors.push_back(FromDeviceColor(controller->GetModeColor(index, static_cast<uint32_t>(i))));
        }
    }
    if(effect == QLatin1String("Multicolor CYCLING"))
    {
        last_interval = effects_page != nullptr ? effects_page->Interval() : last_interval;
        // The device's mode may hold no colours; the ones chosen on the effects page take their
        // place.
        if(last_colors.empty() && effects_page != nullptr)
        {
            last_colors = effects_page->SelectedColors();
        }
        // Turns the interval into a speed, longer being slower, with 8 as the floor: interval 2
        // gives 106 - 12 = 94, interval 17 gives 4 and is raised to 8.
        last_speed = std::max(8, 106 - 6 * last_interval);
    }
    if(device_page != nullptr)
    {
        device_page->UpdateStatusLabel();
    }
    if(effects_page != nullptr && IsKnownEffectName(effect))
    {
        effects_page->ShowEffect(EffectTypeIndex(effect), color, brightness, speed, last_direction, last_colors, last_interval);
    }
    SaveSettings();
    if(dashboard != nullptr)
    {
        dashboard->SetCurrentEffect(last_effect, last_color, last_brightness, last_speed, last_direction, last_colors);
    }
}

void KervaniWindow::OnEffectApplied(QString effect, QColor color, int brightness, int speed)
{
    QByteArray text;
    LOG_INFO("[Kervani] normal effect applied from effects page: %s music_running=%d", Utf8(effect, text),
             effects_page != nullptr && effects_page->IsMusicRunning() ? 1 : 0);
    if(dashboard != nullptr && !apply_without_recording)
    {
        StopVideoSession();
    }
    // A normal effect from the page ends the music for good. The flags and the music kept over a
    // scan are cleared before SaveSettings, so neither a restart nor a list change brings it back.
    music_enabled         = false;
    music_restore_pending = false;
    ForgetKeptMusic();
    last_effect           = effect;
    last_non_music_effect    = effect;
    last_color            = color;
    last_brightness       = brightness;
    last_speed            = speed;
    if(effects_page != nullptr)
    {
        last_direction = effects_page->Direction();
    }
    if(effect == QLatin1String("Multicolor CYCLING") && effects_page != nullptr)
    {
        last_interval = effects_page->Interval();
        last_colors   = effects_page->SelectedColors();
        // The same conversion as in OnDeviceEffectApplied, so both ways to this effect save the
        // same speed for an interval.
        last_speed    = std::max(8, 106 - 6 * last_interval);
    }
    else
    {
        // The other effects report no list here; the one from an earlier effect must not be saved
        // with them.
        last_colors.clear();
    }
    if(device_page != nullptr)
    {
        device_page->UpdateStatusLabel();
    }
    SaveSettings();
    if(dashboard != nullptr)
    {
        dashboard->SetCurrentEffect(last_effect, last_color, last_brightness, last_speed, last_direction, last_colors);
    }
}

std::vector<RGBController*> KervaniWindow::MusicDevices() const
{
    std::vector<RGBController*> devices;
    // Stopped music gives an empty list, even if the page still holds targets.
    if(effects_page == nullptr || !effects_page->IsMusicRunning())
    {
        return devices;
    }
    for(const KervaniMusicTarget& target : effects_page->MusicTargets())
    {
        if(target.controller != nullptr)
        {
            devices.push_back(target.controller);
        }
    }
    return devices;
}

void KervaniWindow::ForgetKeptMusic()
{
    music_running_at_scan_start = false;
    music_targets_at_scan_start.clear();
}

void KervaniWindow::OnMusicStateChanged(bool running)
{
    LOG_INFO("[Kervani] music state changed: running=%d quitting=%d session=%d", running ? 1 : 0, quitting ? 1 : 0,
             session_ending ? 1 : 0);
    if(!running)
    {
        // Music stopped by the exit keeps its saved state for the next start;
        // stopped by a scan or a list change, for the music their end resumes.
        if(quitting || session_ending || scan_in_progress || list_change_pending)
        {
            // Returning before the fields are cleared leaves music_targets and music_enabled as
            // they were while the music played.
            return;
        }
        music_enabled         = false;
        music_restore_pending = false;
        music_targets.clear();
        // The user or another effect ended the music, so a later list change has nothing to
        // resume.
        ForgetKeptMusic();
        // A stop that restores nothing (the last device switched off, another
        // effect applied over it) leaves no device on a "Music" record.
        RememberEffectAfterMusic();
        SaveSettings();
        return;
    }
    music_enabled         = true;
    music_restore_pending = false;
    // last_non_music_effect is left alone, which is how the window still knows the normal effect
    // from before the music.
    last_effect           = QStringLiteral("Music");
    // Played again after the list changes that stopped it: nothing of theirs is left to resume.
    if(!scan_in_progress && !list_change_pending)
    {
        ForgetKeptMusic();
    }
    if(effects_page != nullptr)
    {
        music_options                           = effects_page->CurrentMusicOptions();
        std::vector<KervaniMusicTarget> running_targets = effects_page->MusicTargets();
        // Without a running target the saved ones stay; an empty list would forget the devices of
        // the music.
        if(!running_targets.empty())
        {
            music_targets.clear();
            for(const KervaniMusicTarget& target : running_targets)
            {
                if(target.controller != nullptr)
                {
                    music_targets.push_back({ LocationOf(target.controller), target.options });
                }
            }
        }
    }
    // With the region on, an LED group selected and no canvas, the music plays in that group. The
    // whole-device output goes off first, so it does not cover the group; in the other cases it
    // goes on.
    if(dashboard != nullptr && dashboard->MusicRegionEnabled() && dashboard->HasSelectedLedGroup() && !dashboard->IsCanvasEnabled())
    {
        if(effects_page != nullptr)
        {
            effects_page->SetMusicDeviceOutput(false);
        }
        dashboard->ApplyModeToLedGroup(QStringLiteral("Music"));
    }
    else if(effects_page != nullptr)
    {
        effects_page->SetMusicDeviceOutput(true);
    }
    if(dashboard != nullptr)
    {
        dashboard->RefreshGroupLabels();
    }
    // At the end, so options, targets and the last effect are saved together.
    SaveSettings();
}
