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

namespace
{

const int SCAN_TIMEOUT_INITIAL_MS = 5000;
const int SCAN_TIMEOUT_MS         = 30000;
const int SCAN_COOLDOWN_MS        = 800;
const int SCAN_END_DELAY_MS       = 400;
const int DEVICE_LIST_DELAY_MS    = 100;
const int MCU_SETTLE_MS           = 1200;
const int MCU_SETTLE_MAX_RECHECKS = 10;
// A pending zone-size file holds a few numbers per device.
const qint64 MAX_ZONE_FILE_BYTES = 1024 * 1024;

std::int64_t NowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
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

void KervaniWindow::WritePendingZoneSizes(const QString& location, const std::vector<int>& sizes)
{
    if(services.config_dir.empty())
    {
        return;
    }
    std::filesystem::path path = services.config_dir / "kv_zone_sizes.json";
    QString               name = QString::fromStdString(path.string());
    QJsonObject           object;
    FileRead              found    = FileRead::Missing;
    QJsonDocument         document = ReadKervaniJsonFile(path, MAX_ZONE_FILE_BYTES, found);
    if(found == FileRead::NotRegular)
    {
        LOG_WARNING("[Kervani] kv_zone_sizes.json is not a regular file; zone sizes not kept");
        return;
    }
    if(document.isObject())
    {
        object = document.object();
    }
    else if(found != FileRead::Missing)
    {
        // Kept aside for the user rather than overwritten.
        QFile::remove(name + QStringLiteral(".bak"));
        QFile::rename(name, name + QStringLiteral(".bak"));
        LOG_WARNING("[Kervani] kv_zone_sizes.json did not parse; kept as kv_zone_sizes.json.bak");
    }
    QJsonArray array;
    for(int size : sizes)
    {
        array.append(size);
    }
    object.insert(location, array);
    std::string error;
    if(!WriteFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString(), error))
    {
        LOG_ERROR("[Kervani] kv_zone_sizes.json not written: %s", error.c_str());
    }
}

void KervaniWindow::ManualRescan()
{
    StartDeviceScan(true);
}

void KervaniWindow::OnDetectClicked()
{
    StartDeviceScan(false);
}

void KervaniWindow::StartDeviceScan(bool reset_attempts)
{
    if(scan_in_progress)
    {
        LOG_INFO("[Kervani] device scan ignored: already running");
        return;
    }
    if(last_scan_end_ms != 0 && NowMs() - last_scan_end_ms < SCAN_COOLDOWN_MS)
    {
        LOG_INFO("[Kervani] device scan ignored: cooldown");
        return;
    }
    scan_in_progress    = true;
    detection_running   = true;
    scan_reset_attempts = reset_attempts;
    mcu_state           = 0;
    if(dashboard != nullptr)
    {
        dashboard->SetMcuState(0);
    }
    if(reset_attempts)
    {
        argb_retry_count = 0;
    }
    if(argb_retry_timer != nullptr)
    {
        argb_retry_timer->stop();
    }
    bool any_saved_size = false;
    for(const auto& [location, sizes] : zone_sizes)
    {
        for(int size : sizes)
        {
            any_saved_size = any_saved_size || size > 0;
        }
    }
    all_led_sizes = !initial_scan_pending || !any_saved_size;
    if(initial_scan_pending && !any_saved_size)
    {
        zone_sizes.clear();
    }
    music_running_at_scan_start = effects_page != nullptr && effects_page->IsMusicRunning();
    video_running_at_scan_start = dashboard != nullptr && dashboard->IsScreenEffectRunning();
    if(video_running_at_scan_start)
    {
        dashboard->ToggleScreenEffect();
    }
    if(music_running_at_scan_start)
    {
        music_targets_at_scan_start = music_targets;
        effects_page->StopMusic(false);
    }

    visible_controllers.clear();
    if(device_page != nullptr)
    {
        device_page->SetControllers({});
        effects_page->SetControllers({});
        dashboard->SetDeviceList({});
    }
    if(device_summary != nullptr)
    {
        device_summary->setText(tr("正在检测设备..."));
    }
    ShowStatus(tr("正在重新检测设备..."));
    UpdateScanUi();
    if(scan_timeout_timer != nullptr)
    {
        scan_timeout_timer->start(initial_scan_pending ? SCAN_TIMEOUT_INITIAL_MS : SCAN_TIMEOUT_MS);
    }
    if(services.request_rescan)
    {
        services.request_rescan();
    }
}

void KervaniWindow::OnResourceUpdated(unsigned int reason)
{
    switch(reason)
    {
    case 0:
        detection_running = true;
        if(argb_retry_timer != nullptr)
        {
            argb_retry_timer->stop();
        }
        restore_done     = false;
        restore_attempts = 0;
        if(dashboard != nullptr)
        {
            dashboard->SetDeviceList({});
        }
        break;
    case 1:
        UpdateScanUi();
        ShowStatus(tr("正在检测设备... %1%").arg(services.detection_percent ? services.detection_percent() : 0));
        break;
    case 2:
        detection_running = false;
        last_scan_end_ms  = NowMs();
        QTimer::singleShot(SCAN_END_DELAY_MS, this, [this]() { FinishDeviceScanNow(true); });
        break;
    case 5:
        if(device_list_timer != nullptr)
        {
            device_list_timer->start(DEVICE_LIST_DELAY_MS);
        }
        if(mcu_settle_timer != nullptr && mcu_settle_timer->isActive())
        {
            if(HasMotherboardDevice())
            {
                mcu_settle_timer->stop();
                OnMcuSettleFinished();
            }
            else if(mcu_settle_rechecks < MCU_SETTLE_MAX_RECHECKS)
            {
                mcu_settle_rechecks++;
                mcu_settle_timer->start(MCU_SETTLE_MS);
            }
        }
        break;
    default:
        break;
    }
}

void KervaniWindow::OnScanTimeout()
{
    if(!scan_in_progress)
    {
        return;
    }
    bool initial         = initial_scan_pending;
    detection_running    = false;
    initial_scan_pending = false;
    LOG_WARNING("[Kervani] device scan timed out (%s)", initial ? "startup 5s" : "30s");
    ShowStatus(initial ? tr("启动扫描超时，请检查设备连接") : tr("检测超时，可重试"));
    if(!initial)
    {
        announce_pending = false;
        StartMcuSettle(QStringLiteral("scan timed out"));
        return;
    }
    scan_in_progress = false;
    UpdateScanUi();
    LOG_WARNING("[Kervani] startup scan: still detecting, MCU state waits for detection complete");
}

void KervaniWindow::StartMcuSettle(const QString& reason)
{
    mcu_settle_rechecks = 0;
    LOG_INFO("[Kervani] MCU settle start (%s)", reason.toUtf8().constData());
    if(mcu_settle_timer == nullptr)
    {
        OnMcuSettleFinished();
        return;
    }
    mcu_settle_timer->start(MCU_SETTLE_MS);
}

void KervaniWindow::OnMcuSettleFinished()
{
    ApplyDeviceList();
    scan_in_progress = false;
    bool motherboard = HasMotherboardDevice();
    mcu_state        = motherboard ? 1 : 2;
    LOG_INFO("%s", motherboard ? "[Kervani] MCU settle done: motherboard present" : "[Kervani] MCU settle done: no motherboard");
    LOG_INFO("[Kervani] MCU state => %s", McuStatusText().toUtf8().constData());
    if(dashboard != nullptr)
    {
        dashboard->SetMcuState(mcu_state);
    }
    UpdateScanUi();
    FinishScanTail(announce_pending);
    announce_pending = false;
}

void KervaniWindow::FinishDeviceScan(bool announce)
{
    FinishDeviceScanNow(announce);
}

void KervaniWindow::FinishDeviceScanNow(bool announce)
{
    if(scan_timeout_timer != nullptr)
    {
        scan_timeout_timer->stop();
    }
    initial_scan_pending = false;
    announce_pending     = announce;
    StartMcuSettle(QStringLiteral("scan complete"));
}

void KervaniWindow::BeginSerialScanRecovery()
{
}

bool KervaniWindow::ScanZoneSizesRestored()
{
    return true;
}

void KervaniWindow::FinishScanTail(bool announce)
{
    if(announce && device_summary != nullptr)
    {
        ShowStatus(DeviceSummaryText());
    }
}

void KervaniWindow::AutoConfigureArgbHeaders()
{
}

void KervaniWindow::RestoreHeaderSizesAfterScan()
{
}

void KervaniWindow::ResumeMusicAfterScan()
{
}

bool KervaniWindow::HasMotherboardDevice()
{
    if(!services.is_motherboard)
    {
        return false;
    }
    for(RGBController* controller : visible_controllers)
    {
        if(services.is_motherboard(controller))
        {
            return true;
        }
    }
    return false;
}

void KervaniWindow::UpdateScanUi()
{
    if(rescan_button == nullptr)
    {
        return;
    }
    rescan_button->setEnabled(!scan_in_progress);
    if(!scan_in_progress)
    {
        rescan_button->setText(tr("重新扫描设备"));
        return;
    }
    unsigned int percent = services.detection_percent ? services.detection_percent() : 0;
    rescan_button->setText(percent > 0 ? tr("正在扫描... %1%").arg(percent) : tr("正在扫描..."));
}

QString KervaniWindow::McuStatusText() const
{
    switch(mcu_state)
    {
    case 1:
        return QStringLiteral("connected");
    case 2:
        return QStringLiteral("disconnected");
    default:
        return QStringLiteral("detecting");
    }
}

QString KervaniWindow::DeviceSummaryText() const
{
    if(visible_controllers.empty())
    {
        return tr("未检测到设备");
    }
    // LED counts come with the device model; until then only devices are counted.
    return tr("已连接 %1 台设备 · %2 颗 LED").arg(visible_controllers.size()).arg(0);
}

void KervaniWindow::ShowDeviceNotReadyPrompt()
{
    if(not_ready_prompt_shown)
    {
        return;
    }
    not_ready_prompt_shown = true;
    ShowStatus(tr("设备未就绪，请关机断电后启动"));
    if(tray != nullptr)
    {
        tray->ShowMessage(tr("设备未就绪"), tr("设备未就绪，请关机断电后启动"), 15000);
    }
    LOG_WARNING("[Kervani] device not ready after %d rescan attempts; waiting for a full power cycle", argb_retry_count);
}

void KervaniWindow::ApplyDeviceList()
{
    visible_controllers = services.controllers ? services.controllers() : std::vector<RGBController*>();
    if(device_page != nullptr)
    {
        device_page->SetControllers(visible_controllers);
        device_page->SetZoneSizes(zone_sizes);
        device_page->RestoreSavedZoneSizes();
        effects_page->SetControllers(visible_controllers);
        dashboard->SetDeviceList(visible_controllers);
        dashboard->RestoreDeviceGroups();
    }
    if(device_summary != nullptr)
    {
        device_summary->setText(DeviceSummaryText());
    }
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
