// The window's settings record (load, save, the group entry of the settings
// file), start at login, and the settings, update and effect-error dialogs.
#include "KervaniWindow.h"

#include <unistd.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "AtomicFile.h"
#include "JsonText.h"
#include "KervaniChrome.h"
#include "KervaniDashboard.h"
#include "KervaniDevicePage.h"
#include "KervaniEffectsPage.h"
#include "KervaniJson.h"
#include "KervaniSettingsDialog.h"
#include "KervaniTray.h"
#include "KervaniUpdateChecker.h"
#include "KervaniWindowInternal.h"
#include "LogManager.h"
#include "ProfileSaveRetry.h"
#include "SettingsManager.h"

namespace
{

const char* SETTINGS_FILE           = "Lumivex.json";
const int   CONFIG_WARNING_DELAY_MS = 1200;
const QColor OPAQUE_WHITE(255, 255, 255, 255);

// "#aarrggbb", lower case.
QJsonArray ColorNames(const std::vector<QColor>& colors)
{
    QJsonArray names;
    for(const QColor& color : colors)
    {
        names.append(color.name(QColor::HexArgb));
    }
    return names;
}

bool DarkThemeProperty()
{
    return qApp->property("kervani_dark_theme").toBool();
}

} // namespace

KervaniSettings KervaniWindow::CurrentSettings() const
{
    KervaniSettings s;
    s.auto_start              = auto_start;
    s.start_minimized         = start_minimized;
    s.minimize_to_tray        = minimize_to_tray;
    s.language                = language;
    s.layout                  = layout;
    s.update_prompted_version = update_prompted_version;
    s.last_effect             = last_effect;
    s.last_color              = last_color;
    s.last_brightness         = last_brightness;
    s.last_speed              = last_speed;
    s.last_direction          = last_direction;
    s.last_interval           = last_interval;
    s.last_colors             = last_colors;
    s.music_enabled           = music_enabled;
    s.music_options           = music_options;
    s.music_targets           = music_targets;
    s.disabled_devices        = disabled_devices;
    s.zone_sizes              = zone_sizes;
    s.canvas                  = dashboard != nullptr ? dashboard->CanvasPresetsJson() : QString();
    s.led_groups              = dashboard != nullptr ? dashboard->LedGroupsJson() : QString();
    s.device_groups           = dashboard != nullptr ? dashboard->DeviceGroupsJson() : QString();
    return s;
}

void KervaniWindow::LoadPersistedState()
{
    KervaniSettings s       = LoadKervaniSettings(services.settings);
    auto_start              = s.auto_start;
    start_minimized         = s.start_minimized;
    minimize_to_tray        = s.minimize_to_tray;
    language                = s.language;
    layout                  = s.layout;
    update_prompted_version = s.update_prompted_version;
    last_effect             = s.last_effect;
    last_non_music_effect   = last_effect == QLatin1String("Music") ? QStringLiteral("Static") : last_effect;
    last_color              = s.last_color;
    last_brightness         = s.last_brightness;
    last_speed              = s.last_speed;
    last_direction          = s.last_direction;
    last_interval           = s.last_interval;
    last_colors             = s.last_colors;
    music_enabled           = s.music_enabled;
    music_restore_pending   = s.music_enabled;
    music_options           = s.music_options;
    music_targets           = s.music_targets;
    music_region            = music_options.region_enabled;
    QByteArray holder;
    LOG_INFO("[EffectRestore] persisted: last_effect=%s music_enabled=%d music_targets=%zu", Utf8(last_effect, holder),
             music_enabled ? 1 : 0, music_targets.size());
    disabled_devices = s.disabled_devices;
    zone_sizes       = s.zone_sizes;
    if(dashboard != nullptr)
    {
        dashboard->LoadCanvasPresets(s.canvas);
        dashboard->LoadLedGroups(s.led_groups);
        dashboard->SetSavedDeviceGroups(s.device_groups);
    }
    if(device_page != nullptr)
    {
        device_page->SetDisabledDeviceLocations(disabled_devices);
        device_page->SetZoneSizes(zone_sizes);
    }
    LoadLastEffectFile();
    LoadVideoState();
    if(!last_color.isValid())
    {
        last_color = OPAQUE_WHITE;
    }

    LoadAutoStartState();

    config_writable = IsConfigWritable();
    if(!config_writable)
    {
        QTimer::singleShot(CONFIG_WARNING_DELAY_MS, this, &KervaniWindow::ShowConfigNotWritableWarning);
    }

    if(effects_page != nullptr)
    {
        effects_page->LoadMusicOptions(music_options);
    }
    if(dashboard != nullptr)
    {
        dashboard->SetMusicOptions(music_options);
    }
    LOG_INFO("[MusicVerify] config load: vu=%d saturation=%d switch=%s", music_options.vu_meter ? 1 : 0,
             music_options.color_saturation, Utf8(music_options.switch_mode, holder));
}

void KervaniWindow::LoadAutoStartState()
{
    // Without a start-at-login module the record's values stand.
    if(services.auto_start == nullptr)
    {
        return;
    }
    bool entry   = !services.auto_start->EntryText().empty();
    bool service = !entry && services.auto_start->ServiceInstalled() && services.auto_start->ServiceAutoStart();
    if(entry || service)
    {
        auto_start      = true;
        start_minimized = true;
        SetAutoStart(true);
        return;
    }
    auto_start = false;
}

void KervaniWindow::SaveSettings()
{
    WriteSettings(true);
}

void KervaniWindow::SettingsNotSaved(const QString& why, bool report)
{
    unsaved_notice = why;
    if(report)
    {
        ShowStatusLine(why);
    }
}

void KervaniWindow::SaveFailed(bool report)
{
    if(!IsConfigWritable())
    {
        SettingsNotSaved(config_writable ? tr("配置保存失败：配置目录不可写") : tr("配置目录不可写，设置未保存"), report);
        config_writable = false;
        return;
    }
    SettingsNotSaved(tr("配置保存失败"), report);
}

void KervaniWindow::SaveDone()
{
    if(!IsSaveOwed())
    {
        unsaved_notice.clear();
    }
}

bool KervaniWindow::IsSaveOwed() const
{
    return settings_owed || owed_last_effect.has_value() || profile_owed || video_state_owed || !owed_zone_sizes.empty();
}

void KervaniWindow::WriteSettings(bool report)
{
    // The exit sequence saved before it shut the devices down; the pages have let
    // go of them since, so a save now would read nothing or drop what they held.
    if(devices_released)
    {
        return;
    }
    // What is owed goes to a directory made writable again.
    if(!config_writable && IsConfigWritable())
    {
        config_writable = true;
    }
    WriteSettingsRecord(report);
    if(config_writable)
    {
        WriteOwedFiles(report);
    }
}

void KervaniWindow::WriteOwedFiles(bool report)
{
    if(owed_last_effect.has_value())
    {
        const QJsonObject root = *owed_last_effect;
        WriteLastEffect(root, report);
    }
    if(video_state_owed)
    {
        SaveVideoState(report);
    }
    if(!owed_zone_sizes.empty())
    {
        const std::map<QString, std::vector<int>> entries = owed_zone_sizes;
        WriteZoneSizes(entries, report);
    }
    // The devices are saved as they are between scans, not while a scan remakes them.
    if(profile_owed && !scan_in_progress && !detection_running)
    {
        SaveLastProfile(report);
    }
}

void KervaniWindow::SaveLastProfile(bool report)
{
    if(!services.save_profile)
    {
        return;
    }
    // Retried at every save while it is owed: its failure is logged by the first try.
    const bool owed = profile_owed;
    {
        ProfileSaveRetry retry(owed);
        profile_owed = !services.save_profile("Kervani_Last");
    }
    if(profile_owed)
    {
        SaveFailed(report);
        return;
    }
    if(owed)
    {
        LOG_INFO("[Kervani] profile Kervani_Last saved; it was owed since a save failed");
    }
    user_zone_sizes.clear();
    SaveDone();
}

void KervaniWindow::WriteSettingsRecord(bool report)
{
    if(!config_writable)
    {
        settings_owed = true;
        SettingsNotSaved(tr("配置目录不可写，设置未保存"), report);
        return;
    }
    if(device_page != nullptr)
    {
        disabled_devices = device_page->DisabledDeviceLocations();
        if(all_led_sizes)
        {
            LOG_INFO("[Kervani] save: keep all-LED zone sizes after manual scan");
        }
        else
        {
            MergeZoneSizes(device_page->ZoneSizes());
        }
    }

    KervaniSettings record = CurrentSettings();
    std::string     text   = KervaniSettingsToText(record);
    if(text == last_saved_settings_text)
    {
        settings_owed = false;
        SaveDone();
        return;
    }
    bool saved = SaveKervaniSettings(services.settings, record);
    // A write that failed keeps the old text, so the next save tries again.
    settings_owed = !saved;
    if(saved)
    {
        last_saved_settings_text = text;
        save_failure_reported    = false;
        SaveDone();
        QByteArray holder;
        LOG_INFO("[EffectSave] settings saved: last_effect=%s music_enabled=%d music_targets=%zu dir=%s",
                 Utf8(last_effect, holder), music_enabled ? 1 : 0, music_targets.size(),
                 services.config_dir.string().c_str());
    }
    else if(!save_failure_reported)
    {
        // Said at every failure, logged once while it lasts.
        save_failure_reported = true;
        LOG_ERROR("[Settings] front-end settings not saved");
    }
    if(!saved || !IsConfigWritable())
    {
        SaveFailed(report);
    }
}

void KervaniWindow::MergeZoneSizes(const std::map<std::string, std::vector<int>>& shown)
{
    // While a scan runs, or before one has listed a device, the page shows
    // only part of the hardware: the saved sizes stand as they are.
    if(detection_running || scan_in_progress || shown.empty())
    {
        return;
    }
    std::map<std::string, std::vector<int>> merged = shown;
    for(auto& [location, sizes] : merged)
    {
        auto saved = zone_sizes.find(location);
        if(saved == zone_sizes.end())
        {
            continue;
        }
        for(std::size_t i = 0; i < sizes.size() && i < saved->second.size(); i++)
        {
            if(sizes[i] == 0 && saved->second[i] > 0)
            {
                sizes[i] = saved->second[i];
            }
        }
    }
    zone_sizes = std::move(merged);
}

bool KervaniWindow::IsConfigWritable()
{
    if(services.config_dir.empty())
    {
        return false;
    }
    QFile file(QString::fromStdString((services.config_dir / SETTINGS_FILE).string()));
    if(!file.open(QIODevice::ReadWrite) && !file.open(QIODevice::WriteOnly | QIODevice::Append))
    {
        return false;
    }
    file.close();
    // A save writes a new file beside the old one and renames it over it: a
    // directory that takes no new file keeps the old one.
    return ::access(services.config_dir.c_str(), W_OK | X_OK) == 0;
}

void KervaniWindow::ShowConfigNotWritableWarning()
{
    ShowStatusLine(tr("配置目录不可写，设置将无法保存"));
    if(config_warning_shown)
    {
        return;
    }
    config_warning_shown = true;
    LOG_WARNING("[Kervani] configuration directory not writable: %s", services.config_dir.string().c_str());
    const QString text = QStringLiteral("<p>%1</p><p>%2</p>")
                             .arg(tr("KervaniRGB 配置目录不可写，灯效设置和区域灯珠数量将无法保存。"),
                                  tr("请从普通的可写目录运行程序，或用 --config 参数指定一个可写的配置目录，例如 "
                                     "--config ~/.config/KervaniRGB。"));
    QMessageBox box(QMessageBox::Warning, tr("配置无法保存"), text, QMessageBox::Ok, this);
    box.setTextFormat(Qt::RichText);
    RunDialog(box);
}

void KervaniWindow::PersistGroupApplied(int id, const QString& effect, const std::vector<QColor>& colors, int brightness,
                                        int speed, int direction)
{
    if(dashboard == nullptr || services.settings == nullptr || id < 0)
    {
        return;
    }
    nlohmann::json        section = services.settings->GetSettings(KERVANI_SETTINGS_SECTION);
    const nlohmann::json* stored  = JsonMember(section, "device_groups");
    if(stored == nullptr || !stored->is_string())
    {
        return;
    }
    const QJsonDocument document = ParseKervaniJson(QByteArray::fromStdString(stored->get<std::string>()));
    if(!document.isObject())
    {
        return;
    }
    const QJsonArray names  = ColorNames(colors);
    QJsonObject      root   = document.object();
    QJsonArray       groups = root.value(QStringLiteral("groups")).toArray();
    for(qsizetype i = 0; i < groups.size(); i++)
    {
        QJsonObject group = groups[i].toObject();
        if(group.value(QStringLiteral("id")).toInt(0) != id)
        {
            continue;
        }
        group[QStringLiteral("effect")]     = effect;
        group[QStringLiteral("brightness")] = brightness;
        group[QStringLiteral("speed")]      = speed;
        group[QStringLiteral("direction")]  = direction;
        if(!names.isEmpty())
        {
            group[QStringLiteral("colors")] = names;
            group[QStringLiteral("color")]  = names.first();
        }
        groups[i] = group;
        break;
    }
    root[QStringLiteral("groups")] = groups;
    const QString text = QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));

    section["device_groups"] = text.toStdString();
    services.settings->SetSettings(KERVANI_SETTINGS_SECTION, section);
    // A store that refused its own file (one it could not read) keeps that
    // file as it is: it is not patched either.
    if(services.settings->SaveSettings())
    {
        PatchSettingsFile(text, effect, names);
    }
    else
    {
        // Owed with the settings: their next write holds the group as applied.
        LOG_WARNING("[Kervani] group applied: settings file not written, left as it was");
        settings_owed = true;
        SaveFailed(false);
    }
    dashboard->SetPersistedDeviceGroups(text);
    QByteArray holder;
    LOG_INFO("[Kervani] group applied persisted: id=%d mode=%s colors=%zu", id, Utf8(effect, holder), colors.size());
}

void KervaniWindow::PatchSettingsFile(const QString& groups_text, const QString& effect, const QJsonArray& names)
{
    const std::filesystem::path path = services.config_dir / SETTINGS_FILE;
    std::string                 text;
    std::string                 error;
    if(services.config_dir.empty() || ReadRegularFile(path, MAX_CONFIG_FILE_BYTES, text, error) != FileRead::Read)
    {
        return;
    }
    nlohmann::json document = ParseJsonText(text, &error, JsonTrailing::Ignored);
    if(!document.is_object())
    {
        LOG_ERROR("[Kervani] %s did not parse; group effect not patched in", SETTINGS_FILE);
        return;
    }
    nlohmann::json& kervani = document[KERVANI_SETTINGS_SECTION];
    if(!kervani.is_object())
    {
        kervani = nlohmann::json::object();
    }
    kervani["device_groups"] = groups_text.toStdString();
    kervani["last_effect"]   = effect.toStdString();
    kervani["last_color"]    = names.isEmpty() ? std::string("#FFFFFFFF") : names.first().toString().toStdString();
    if(!names.isEmpty())
    {
        nlohmann::json list = nlohmann::json::array();
        for(const QJsonValue& name : names)
        {
            list.push_back(name.toString().toStdString());
        }
        kervani["last_colors"] = list;
    }
    std::string out;
    try
    {
        out = document.dump(4, ' ', false, nlohmann::json::error_handler_t::strict);
    }
    catch(const nlohmann::json::exception& e)
    {
        LOG_ERROR("[Kervani] %s not patched: %s", SETTINGS_FILE, e.what());
        return;
    }
    if(!WriteFileAtomically(path, out, error))
    {
        LOG_ERROR("[Kervani] %s not patched: %s", SETTINGS_FILE, error.c_str());
    }
}

void KervaniWindow::OnAutoStartChanged(bool enabled)
{
    std::string before = services.auto_start ? services.auto_start->EntryText() : std::string();
    LOG_INFO("[Settings] auto-start requested=%d registry_before=%s start_minimized=%d", enabled ? 1 : 0, before.c_str(),
             start_minimized ? 1 : 0);
    auto_start      = enabled;
    start_minimized = enabled;
    SetAutoStart(enabled);
    SaveSettings();
    std::string after = services.auto_start ? services.auto_start->EntryText() : std::string();
    LOG_INFO("[Settings] auto-start applied=%d registry_after=%s start_minimized=%d", enabled ? 1 : 0, after.c_str(),
             start_minimized ? 1 : 0);
    ShowStatus(enabled ? tr("开机自启已开启") : tr("开机自启已关闭"));
    if(enabled)
    {
        return;
    }
    QTimer::singleShot(0, this, [this]() {
        ShowStatus(tr("已关闭开机自启；若灯效异常，请关机并拔掉电源，长按开机键 10 秒后再通电开机"));
        if(tray != nullptr)
        {
            tray->ShowMessage(tr("已关闭开机自启"), tr("若灯效异常，请关机并拔掉电源，长按开机键 10 秒后再通电开机运行软件。"), 15000);
        }
        LOG_INFO("[Settings] auto-start off: non-modal MCU recovery hint shown");
    });
}

void KervaniWindow::SetAutoStart(bool enabled)
{
    KervaniAutoStartInterface* entry = services.auto_start;
    if(entry == nullptr)
    {
        LOG_WARNING("[Settings] start at login not available; auto_start=%d kept in the settings only", enabled ? 1 : 0);
        return;
    }
    const bool service = entry->ServiceInstalled();
    bool       done    = true;
    if(enabled)
    {
        LOG_INFO("[Kervani] SetAutoStart(%d) command=%s registry=%s", 1, entry->Command().c_str(), entry->EntryFile().c_str());
        // The service does not start the window in the user's session here:
        // the entry stays, beside the service's start type.
        done = entry->SetEnabled(true);
        if(service)
        {
            bool ok = entry->SetServiceAutoStart(true);
            LOG_INFO("[Kervani] SetAutoStart(1) service start type -> auto ok=%d", ok ? 1 : 0);
        }
    }
    else
    {
        LOG_INFO("[Kervani] SetAutoStart(0) removing registry entry and shortcut");
        done = entry->SetEnabled(false);
        if(service)
        {
            bool ok = entry->SetServiceAutoStart(false);
            LOG_INFO("[Kervani] SetAutoStart(0) service start type -> demand ok=%d", ok ? 1 : 0);
        }
    }
    const char* service_start = !service ? "no-service" : entry->ServiceAutoStart() ? "auto" : "demand";
    LOG_INFO("[Kervani] SetAutoStart done status=%d value=%s service_start=%s", done ? 0 : 1, entry->EntryText().c_str(),
             service_start);
}

void KervaniWindow::OnSettingsClicked()
{
    const QString language_before = language;
    KervaniSettingsDialog dialog(CurrentSettings(), this, layout != QLatin1String("legacy"), services.server_port);
    connect(&dialog, &KervaniSettingsDialog::AutoStartChanged, this, &KervaniWindow::OnAutoStartChanged);
    // Whatever closes the dialog, the values it shows are taken.
    RunDialog(dialog);
    KervaniSettings chosen = dialog.Settings();
    auto_start             = chosen.auto_start;
    start_minimized        = chosen.start_minimized;
    minimize_to_tray       = chosen.minimize_to_tray;
    language               = chosen.language;
    layout                 = chosen.layout;
    SetAutoStart(auto_start);
    SaveSettings();
    if(language != language_before)
    {
        QMessageBox notice(QMessageBox::Information, tr("语言"), tr("语言设置将在重新启动程序后生效。"), QMessageBox::Ok, this);
        RunDialog(notice);
    }
    ApplyThemeLayout(layout);
    SaveSettings();
    showNormal();
    raise();
    activateWindow();
}

void KervaniWindow::OnInfoClicked()
{
    KervaniAboutDialog about(IsDarkTheme(), this);
    RunDialog(about);
}

void KervaniWindow::OnUpdateAvailable(const QString& version)
{
    if(version.isEmpty())
    {
        return;
    }
    QByteArray holder;
    if(version == update_prompted_version)
    {
        LOG_INFO("[Update] already prompted for %s", Utf8(version, holder));
        return;
    }
    update_prompted_version = version;
    SaveSettings();
    QByteArray current_holder;
    LOG_INFO("[Update] prompting for %s (current %s)", Utf8(version, holder), Utf8(CurrentVersion(), current_holder));
    KervaniMessageDialog dialog(this, tr("发现新版本 %1").arg(version),
                                tr("当前版本 %1，最新版本 %2 已发布。\n\n点击「确认」下载最新版本安装包。").arg(CurrentVersion(), version),
                                QString(), DarkThemeProperty());
    RunDialog(dialog);
    if(!dialog.ConfirmClicked())
    {
        return;
    }
    QUrl url = ReleasesPageUrl();
    if(url.scheme() != QLatin1String("https"))
    {
        LOG_WARNING("[Update] download page not opened: not an https address");
        return;
    }
    QDesktopServices::openUrl(url);
}

void KervaniWindow::ShowEffectError(const QString& message)
{
    QByteArray holder;
    LOG_WARNING("[Kervani] effect error: %s", Utf8(message, holder));
    QWidget* parent = QApplication::activeWindow() != nullptr ? QApplication::activeWindow() : this;
    KervaniMessageDialog dialog(parent, tr("灯效应用异常"), message, tr("将跳转到当前硬件灯效的选中状态和设置区域。"),
                                DarkThemeProperty());
    RunDialog(dialog);
    ApplyThemeLayout(layout);
    showNormal();
    raise();
    activateWindow();
    if(dashboard != nullptr)
    {
        dashboard->ShowPanelForCurrentEffect();
    }
}
