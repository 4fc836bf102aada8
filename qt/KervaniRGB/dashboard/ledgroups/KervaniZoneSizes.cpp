// Zone LED counts: the user tells an addressable header how many LEDs it
// carries. The count resizes the zone and is remembered in the settings key
// "zone_sizes", the state file and, when it exists, the lighting service's copy.
#include "KervaniDashboard.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QComboBox>
#include <QSpinBox>
#include <QTimer>

#include "AtomicFile.h"
#include "JsonText.h"
#include "KervaniBridge.h"
#include "KervaniLanguage.h"
#include "KervaniSettings.h"
#include "LogManager.h"
#include "RGBController.h"
#include "SettingsManager.h"

using json = nlohmann::json;

namespace
{

// The client's device objects forward the resize to the service; the counts
// are kept once it had time to answer.
constexpr int CLIENT_SAVE_DELAY_MS = 200;

// Lists written by the LED-group panel for the maker's boards are keyed by
// this designation alone, so every board of the model shares them.
constexpr const char* KERVANI_BOARD_DESIGNATION = "KERVANI B650";

// "device:zone" item data of the zone overview card; -1 for a part that is
// missing, empty or no number.
void ParseZoneKey(const QVariant& data, int& device, int& zone)
{
    // value() returns an empty string past the end of the list, so short text needs no length
    // test: "2:0" gives device 2 and zone 0, "2" gives device 2 and zone -1.
    const QStringList parts = data.toString().split(QLatin1Char(':'));
    auto part = [&](qsizetype i) {
        bool      ok    = false;
        const int value = parts.value(i).toInt(&ok);
        return ok ? value : -1;
    };
    device = part(0);
    zone   = part(1);
}

// The zone counts of a device, in zone order.
std::vector<int> ZoneCounts(RGBController* controller)
{
    std::vector<int> sizes;
    for(std::size_t i = 0; i < controller->GetZoneCount(); i++)
    {
        sizes.push_back(static_cast<int>(controller->GetLEDsInZone(static_cast<uint32_t>(i))));
    }
    return sizes;
}

// The lighting service's settings file under the user's data directory.
std::filesystem::path ServiceSettingsPath()
{
    // XDG_DATA_HOME counts only as an absolute path; a relative one is ignored in favour of
    // .local/share under HOME. With neither usable the path is empty, and WriteServiceZoneSizes
    // then does nothing.
    std::filesystem::path base;
    const char*           data = std::getenv("XDG_DATA_HOME");
    if(data != nullptr && data[0] == '/')
    {
        base = data;
    }
    else if(const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
    {
        base = std::filesystem::path(home) / ".local" / "share";
    }
    else
    {
        return {};
    }
    return base / "KervaniRGB" / "service_config" / "Lumivex.json";
}

// The object member `key`, made when absent; null when it holds something else.
json* ObjectMember(json& object, const char* key)
{
    // operator[] inserts a null when the key is absent, so null covers both a new and an empty
    // member. A value of any other type is left untouched. The argument must itself be an object,
    // since operator[] throws on other types such as arrays.
    json& member = object[key];
    if(member.is_null())
    {
        member = json::object();
    }
    return member.is_object() ? &member : nullptr;
}

// Puts the list into the service's copy of "zone_sizes". The file is the
// service's whole settings: it is touched only when it exists and parses,
// and it is replaced in one step.
void WriteServiceZoneSizes(const QString& key, const std::vector<int>& sizes)
{
    const std::filesystem::path path = ServiceSettingsPath();
    if(path.empty())
    {
        return;
    }
    std::string    text;
    std::string    error;
    const FileRead found = ReadRegularFile(path, MAX_CONFIG_FILE_BYTES, text, error);
    // A missing file is normal and passes without a log entry; any other failure to read is
    // logged.
    if(found == FileRead::Missing)
    {
        return;
    }
    if(found != FileRead::Read)
    {
        LOG_ERROR("[Kervani] service zone sizes not written: %s could not be read %s", path.string().c_str(),
                  error.c_str());
        return;
    }
    json root = ParseJsonText(text, &error);
    // Each step runs only if the one before gave an object. section and map point into root, so
    // the list stored through map is part of what is written out below.
    json* section = root.is_object() ? ObjectMember(root, KERVANI_SETTINGS_SECTION) : nullptr;
    json* map     = section != nullptr ? ObjectMember(*section, "zone_sizes") : nullptr;
    if(map == nullptr)
    {
        LOG_ERROR("[Kervani] service zone sizes not written: %s is not a settings object; left as it is",
                  path.string().c_str());
        return;
    }
    (*map)[key.toStdString()] = sizes;
    // The replace handler substitutes invalid UTF-8 bytes in the strings, where the default
    // handler would make dump throw.
    if(!WriteFileAtomically(path, root.dump(4, ' ', false, json::error_handler_t::replace), error))
    {
        LOG_ERROR("[Kervani] service zone sizes not written: %s", error.c_str());
    }
}

} // namespace

// Compares the device location and not the controller pointer, so a typed count still matches
// after a rescan has replaced the device object. A count that waits for a zone carries zone -1 and
// matches no real zone.
bool KervaniDashboard::IsTypedCountOf(RGBController* controller, int zone) const
{
    return typed_zone_count.has_value() && controller != nullptr && typed_zone_count->zone == zone
        && typed_zone_count->location == controller->GetLocation();
}

// Reads the section, changes the one entry for this key and writes the section back, so other
// devices' lists and other settings stay. Without a settings manager only the callback receives
// the list.
void KervaniDashboard::WriteZoneSizesSetting(const QString& key, const std::vector<int>& sizes)
{
    if(services.settings != nullptr)
    {
        json section = services.settings->GetSettings(KERVANI_SETTINGS_SECTION);
        if(!section.is_object())
        {
            section = json::object();
        }
        // A reference into section, so the entry must be set before SetSettings receives the
        // section. A value that is no object is replaced with an empty one.
        json& map = section["zone_sizes"];
        if(!map.is_object())
        {
            map = json::object();
        }
        map[key.toStdString()] = sizes;
        services.settings->SetSettings(KERVANI_SETTINGS_SECTION, section);
        services.settings->SaveSettings();
    }
    // The window's save replaces the whole section with its own record.
    if(services.keep_zone_sizes)
    {
        services.keep_zone_sizes(key, sizes);
    }
}

// Stores the list in the settings and then passes it to the state callback when one is set.
// ApplyPanelZoneSize calls WriteZoneSizesSetting directly and so leaves that callback out.
void KervaniDashboard::SaveZoneSizes(const QString& key, const std::vector<int>& sizes)
{
    WriteZoneSizesSetting(key, sizes);
    LOG_INFO("[Kervani] zone sizes saved: key=%s zones=%u", key.toUtf8().constData(),
             static_cast<unsigned>(sizes.size()));
    if(services.write_zone_state)
    {
        services.write_zone_state(key, sizes);
    }
}

// The lambda holds its own copies of key and sizes because the caller's are gone when it runs.
// With this as context, the call is dropped if the dashboard is destroyed first. The views refresh
// after the delay, when they can read the new counts.
void KervaniDashboard::SaveZoneSizesLater(const QString& key, const std::vector<int>& sizes)
{
    QTimer::singleShot(CLIENT_SAVE_DELAY_MS, this, [this, key, sizes]() {
        SaveZoneSizes(key, sizes);
        UpdateCanvasPanelVisibility();
        RebuildLedGroupPanel();
        UpdateDeviceHeader();
    });
}

// Resizes one zone and saves the counts of all the device's zones under its location. A local
// device is updated, saved and redrawn at once; a client only sends the resize and leaves saving
// to SaveZoneSizesLater.
void KervaniDashboard::ApplyZoneSize(RGBController* controller, int zone, int count)
{
    if(controller == nullptr)
    {
        emit StatusMessage(tr("请先选中设备或灯效组"));
        return;
    }
    if(zone < 0 || static_cast<std::size_t>(zone) >= controller->GetZoneCount())
    {
        return;
    }
    // The typed count is being applied now, so it must no longer stand in for the device's own
    // count.
    if(IsTypedCountOf(controller, zone))
    {
        typed_zone_count.reset();
    }
    const QString    key   = QString::fromStdString(controller->GetLocation());
    // The list is taken before the resize and the new count is put in by hand, so it does not
    // depend on when the device reports the change. Setting zone 1 of 10, 20, 30 to 40 saves 10,
    // 40, 30.
    std::vector<int> sizes = ZoneCounts(controller);
    sizes[static_cast<std::size_t>(zone)] = count;
    const bool client = IsLocalClient();
    LOG_INFO("[Kervani] zone size apply: device=%s zone=%d value=%d service=%d", controller->GetName().c_str(), zone,
             count, client ? 1 : 0);
    controller->ResizeZone(zone, count);
    if(client)
    {
        SaveZoneSizesLater(key, sizes);
        emit StatusMessage(tr("区域灯珠数已应用"));
        return;
    }
    controller->UpdateZoneLEDs(static_cast<uint32_t>(zone));
    LOG_INFO("[Kervani] zone size applied: zone=%d now=%u leds=%u", zone,
             controller->GetLEDsInZone(static_cast<uint32_t>(zone)),
             static_cast<unsigned>(controller->GetLEDCount()));
    SaveZoneSizes(key, sizes);
    RebuildLedGroupPanel();
    UpdateDeviceHeader();
    UpdateLayoutSummary();
    emit StatusMessage(tr("区域灯珠数已应用"));
}

// Applies the count from the panel's zone row. Unlike ApplyZoneSize it keys the list by device
// name and also writes the service's settings file. A client resizes nothing here: it only saves,
// and the message says that the count takes effect after a restart of the lighting service.
void KervaniDashboard::ApplyPanelZoneSize()
{
    if(focused_controller == nullptr || led_group_zone_combo == nullptr || led_group_zone_combo->count() < 1
       || led_group_zone_combo->currentIndex() < 0 || led_group_zone_box == nullptr)
    {
        return;
    }
    RGBController* controller = focused_controller;
    const int      zone       = led_group_zone_combo->currentData().toInt();
    const int      zones      = static_cast<int>(controller->GetZoneCount());
    if(zone < 0 || zone >= zones)
    {
        return;
    }
    // Read into a local early, because RebuildLedGroupPanel below refills both the combo and the
    // box.
    const int  count  = led_group_zone_box->value();
    const bool client = IsLocalClient();
    if(!client)
    {
        controller->ResizeZone(zone, count);
        controller->UpdateZoneLEDs(static_cast<uint32_t>(zone));
    }

    QString key = QString::fromStdString(controller->GetName());
    if(key.contains(QLatin1String(KERVANI_BOARD_DESIGNATION)))
    {
        key = QString::fromLatin1(KERVANI_BOARD_DESIGNATION);
    }
    // The list saved earlier for this key. It stays an empty array when there is none, and the
    // device's own counts are then used.
    json old = json::array();
    if(services.settings != nullptr)
    {
        const json section = services.settings->GetSettings(KERVANI_SETTINGS_SECTION);
        if(const json* map = JsonMember(section, "zone_sizes"))
        {
            if(const json* saved = JsonMember(*map, key.toStdString()))
            {
                old = *saved;
            }
        }
    }
    // The chosen zone takes the new count, the others their saved count, and zones without one
    // what the device reports. With 10, 20 saved, a device reporting 10, 25, 8 and zone 0 set to
    // 30, the result is 30, 20, 8.
    std::vector<int> sizes;
    for(int i = 0; i < zones; i++)
    {
        const int device_count = static_cast<int>(controller->GetLEDsInZone(static_cast<uint32_t>(i)));
        if(i == zone)
        {
            sizes.push_back(count);
        }
        else if(old.is_array() && old.size() > static_cast<std::size_t>(i))
        {
            sizes.push_back(JsonIntValue(old[static_cast<std::size_t>(i)], device_count));
        }
        else
        {
            sizes.push_back(device_count);
        }
    }
    WriteZoneSizesSetting(key, sizes);
    WriteServiceZoneSizes(key, sizes);
    RebuildLedGroupPanel();
    UpdateDeviceHeader();
    emit StatusMessage(client ? tr("已保存区域灯珠数，重启灯控服务后生效") : tr("区域灯珠数已应用"));
}

// Loads the overview box for the entry at index. An entry whose device or zone no longer exists
// leaves the box unchanged.
void KervaniDashboard::ShowZoneOverviewCount(int index)
{
    if(index < 0 || zone_combo == nullptr || zone_led_box == nullptr)
    {
        return;
    }
    int device = -1;
    int zone   = -1;
    ParseZoneKey(zone_combo->itemData(index), device, zone);
    if(device < 0 || device >= static_cast<int>(zone_summary_controllers.size()) || zone < 0)
    {
        return;
    }
    RGBController* controller = zone_summary_controllers[static_cast<std::size_t>(device)];
    if(controller == nullptr || static_cast<std::size_t>(zone) >= controller->GetZoneCount())
    {
        return;
    }
    // Setting the range can clamp the old value and so change it too; the blocker keeps both steps
    // from emitting valueChanged.
    const QSignalBlocker blocker(zone_led_box);
    // The box takes only what the zone takes: a fixed zone keeps its count.
    const ZoneCountRange range = ZoneCountRangeOf(controller, static_cast<uint32_t>(zone));
    zone_led_box->setRange(range.minimum, range.maximum);
    // A count typed for this zone but not yet applied comes before the device's own, so it is
    // shown again when the user returns to the zone.
    zone_led_box->setValue(IsTypedCountOf(controller, zone) ? typed_zone_count->count
                               : static_cast<int>(controller->GetLEDsInZone(static_cast<uint32_t>(zone))));
}

// Keeps one typed count at a time, each call replacing the last, and ties it to the zone chosen in
// the overview card. Without a combo the empty QVariant parses to -1 for both parts, which leads
// to the waiting form.
void KervaniDashboard::RememberTypedCount(int count)
{
    int device = -1;
    int zone   = -1;
    ParseZoneKey(zone_combo != nullptr ? zone_combo->currentData() : QVariant(), device, zone);
    RGBController* controller = device >= 0 && device < static_cast<int>(zone_summary_controllers.size())
                                    ? zone_summary_controllers[static_cast<std::size_t>(device)]
                                    : nullptr;
    // Typed before any zone is listed (the first scan still running), the
    // count waits for the zone the card shows next.
    typed_zone_count = controller != nullptr && zone >= 0 ? TypedZoneCount{ controller->GetLocation(), zone, count }
                                                          : TypedZoneCount{ std::string(), -1, count };
}

// Ties a waiting count to the zone at index by filling in its location and number, after which
// IsTypedCountOf recognises it. False means that nothing was waiting or that the entry names no
// existing zone.
bool KervaniDashboard::PlaceWaitingTypedCount(int index)
{
    if(!typed_zone_count.has_value() || typed_zone_count->zone >= 0 || zone_combo == nullptr || index < 0)
    {
        return false;
    }
    int device = -1;
    int zone   = -1;
    ParseZoneKey(zone_combo->itemData(index), device, zone);
    RGBController* controller = device >= 0 && device < static_cast<int>(zone_summary_controllers.size())
                                    ? zone_summary_controllers[static_cast<std::size_t>(device)]
                                    : nullptr;
    if(controller == nullptr || zone < 0 || static_cast<std::size_t>(zone) >= controller->GetZoneCount())
    {
        return false;
    }
    // A zone that cannot take the count leaves it waiting for the next refill.
    const ZoneCountRange range = ZoneCountRangeOf(controller, static_cast<uint32_t>(zone));
    // True is returned here although nothing was placed: a waiting 60 does not fit a zone of 0 to
    // 40, so it keeps its zone of -1.
    if(typed_zone_count->count < range.minimum || typed_zone_count->count > range.maximum)
    {
        return true;
    }
    typed_zone_count->location = controller->GetLocation();
    typed_zone_count->zone     = zone;
    return true;
}

// Finds the combo entry for the zone the typed count belongs to, or -1. The search goes by device
// location, so it still finds the entry when a refill has changed the order.
int KervaniDashboard::TypedCountEntry() const
{
    // Testing the count and the combo in the loop condition lets both missing cases fall through
    // to the -1 at the end.
    for(int i = 0; typed_zone_count.has_value() && zone_combo != nullptr && i < zone_combo->count(); i++)
    {
        int device = -1;
        int zone   = -1;
        ParseZoneKey(zone_combo->itemData(i), device, zone);
        if(device >= 0 && device < static_cast<int>(zone_summary_controllers.size())
           && IsTypedCountOf(zone_summary_controllers[static_cast<std::size_t>(device)], zone))
        {
            return i;
        }
    }
    return -1;
}

// Applies the overview box to the chosen zone through ApplyZoneSize. If the zone already has that
// count, only a message is sent, with no resize and no save.
void KervaniDashboard::ApplyZoneOverviewSize()
{
    if(zone_combo == nullptr || zone_combo->count() == 0)
    {
        emit StatusMessage(tr("请先选中设备或灯效组"));
        return;
    }
    int device = -1;
    int zone   = -1;
    ParseZoneKey(zone_combo->currentData(), device, zone);
    RGBController* controller = device >= 0 && device < static_cast<int>(zone_summary_controllers.size())
                                    ? zone_summary_controllers[static_cast<std::size_t>(device)]
                                    : nullptr;
    if(controller == nullptr || zone < 0)
    {
        emit StatusMessage(tr("请先选中设备或灯效组"));
        return;
    }
    // The box's count is applied: a typed count still waiting for a zone is over.
    if(typed_zone_count.has_value() && typed_zone_count->zone < 0)
    {
        typed_zone_count.reset();
    }
    const int count = zone_led_box != nullptr ? zone_led_box->value() : 0;
    // The zone index is tested before its count is read. An index beyond the device's zones passes
    // on to ApplyZoneSize, which returns without a change.
    if(static_cast<std::size_t>(zone) < controller->GetZoneCount()
       && static_cast<int>(controller->GetLEDsInZone(static_cast<uint32_t>(zone))) == count)
    {
        // The device already has the typed count, so nothing is left pending for this zone.
        if(IsTypedCountOf(controller, zone))
        {
            typed_zone_count.reset();
        }
        emit StatusMessage(PluralForms(tr("区域 %1 已经是 %2 颗 LED"), { -1, count }).arg(zone + 1).arg(count));
        return;
    }
    ApplyZoneSize(controller, zone, count);
}
