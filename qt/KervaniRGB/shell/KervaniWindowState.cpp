#include "KervaniWindow.h"

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "AtomicFile.h"
#include "KervaniChrome.h"
#include "KervaniDashboard.h"
#include "KervaniDevicePage.h"
#include "KervaniEffectsPage.h"
#include "KervaniJson.h"
#include "KervaniSettingsDialog.h"
#include "KervaniTray.h"
#include "KervaniUpdateChecker.h"
#include "LogManager.h"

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
    last_color              = s.last_color;
    last_brightness         = s.last_brightness;
    last_speed              = s.last_speed;
    last_direction          = s.last_direction;
    last_interval           = s.last_interval;
    last_colors             = s.last_colors;
    music_enabled           = s.music_enabled;
    music_options           = s.music_options;
    music_targets           = s.music_targets;
    disabled_devices        = s.disabled_devices;
    zone_sizes              = s.zone_sizes;
    music_region            = music_options.region_enabled;
    if(device_page != nullptr)
    {
        device_page->SetDisabledDeviceLocations(disabled_devices);
        device_page->SetZoneSizes(zone_sizes);
    }
    LoadLastEffectFile();
    if(dashboard != nullptr)
    {
        dashboard->SetSavedDeviceGroups(s.device_groups);
        dashboard->LoadCanvasPresets(s.canvas);
        dashboard->LoadLedGroups(s.led_groups);
        // The dashboard's own form of what was read.
        s.led_groups = dashboard->LedGroupsJson();
    }
    if(last_effect != QLatin1String("Music") && last_effect != QLatin1String("Video"))
    {
        last_normal_effect = last_effect;
    }
    // What was saved is what is on disk: no write until something changes.
    last_saved_settings_text = KervaniSettingsToText(s);

    if(services.auto_start != nullptr && !services.auto_start->EntryText().empty())
    {
        auto_start      = true;
        start_minimized = true;
        SetAutoStart(true);
    }
    settings_writable = CanWriteSettingsFile();

    if(effects_page != nullptr)
    {
        effects_page->LoadMusicOptions(music_options);
    }
    if(dashboard != nullptr)
    {
        dashboard->SetMusicOptions(music_options);
    }
}

void KervaniWindow::SaveSettings()
{
    if(!settings_writable)
    {
        ShowStatus(tr("配置目录不可写，设置未保存"));
        return;
    }
    if(device_page != nullptr && !all_led_sizes)
    {
        for(const auto& [location, sizes] : device_page->ZoneSizes())
        {
            std::vector<int> merged = sizes;
            auto             saved  = zone_sizes.find(location);
            for(std::size_t i = 0; saved != zone_sizes.end() && i < merged.size() && i < saved->second.size(); i++)
            {
                if(merged[i] == 0)
                {
                    merged[i] = saved->second[i];
                }
            }
            zone_sizes[location] = merged;
        }
    }
    else if(all_led_sizes)
    {
        LOG_INFO("[Kervani] save: keep all-LED zone sizes after manual scan");
    }

    KervaniSettings record = CurrentSettings();
    std::string     text   = KervaniSettingsToText(record);
    if(text == last_saved_settings_text)
    {
        return;
    }
    if(SaveKervaniSettings(services.settings, record))
    {
        last_saved_settings_text = text;
        save_failure_reported    = false;
        LOG_INFO("[EffectSave] settings saved: last_effect=%s music_enabled=%d music_targets=%zu dir=%s",
                 last_effect.toUtf8().constData(), music_enabled ? 1 : 0, music_targets.size(),
                 services.config_dir.string().c_str());
        return;
    }
    // The text stays unsaved, so the periodic save tries again.
    if(!CanWriteSettingsFile())
    {
        settings_writable = false;
        ShowStatus(tr("配置保存失败：配置目录不可写"));
        return;
    }
    if(!save_failure_reported)
    {
        save_failure_reported = true;
        LOG_ERROR("[Settings] front-end settings not saved");
        ShowStatus(tr("配置保存失败"));
    }
}

void KervaniWindow::OnUpdateAvailable(const QString& version)
{
    if(version.isEmpty() || version == update_prompted_version)
    {
        return;
    }
    update_prompted_version = version;
    SaveSettings();
    KervaniMessageDialog dialog(this, tr("发现新版本"), tr("KervaniRGB %1 已发布。").arg(version),
                                tr("点击「确认」在浏览器中打开下载页面。"), IsDarkTheme());
    dialog.exec();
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

void KervaniWindow::OnSettingsClicked()
{
    KervaniSettingsDialog dialog(CurrentSettings(), this, IsDarkTheme(), services.server_port);
    connect(&dialog, &KervaniSettingsDialog::AutoStartChanged, this, &KervaniWindow::OnAutoStartChanged);
    dialog.exec();
    KervaniSettings chosen = dialog.Settings();
    auto_start             = chosen.auto_start;
    start_minimized        = chosen.start_minimized;
    minimize_to_tray       = chosen.minimize_to_tray;
    language               = chosen.language;
    layout                 = chosen.layout;
    ApplyThemeLayout(layout);
    SaveSettings();
}

void KervaniWindow::OnInfoClicked()
{
    KervaniAboutDialog about(IsDarkTheme(), this);
    about.exec();
}

void KervaniWindow::OnZoneSizesChanged()
{
    for(const auto& [location, sizes] : device_page->ZoneSizes())
    {
        zone_sizes[location] = sizes;
    }
    if(device_summary != nullptr)
    {
        device_summary->setText(DeviceSummaryText());
    }
    SaveSettings();
}

void KervaniWindow::OnMusicStopped()
{
    music_enabled = false;
}
