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
