#include "KervaniWindow.h"

#include <algorithm>
#include <chrono>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "AtomicFile.h"
#include "Clock.h"
#include "KervaniBridge.h"
#include "KervaniChrome.h"
#include "KervaniDashboard.h"
#include "KervaniDevicePage.h"
#include "KervaniEffectRouter.h"
#include "KervaniEffectsPage.h"
#include "KervaniJson.h"
#include "KervaniLanguage.h"
#include "KervaniTray.h"
#include "KervaniWindowInternal.h"
#include "LogManager.h"
#include "RGBController.h"

namespace
{

const int SCAN_TIMEOUT_INITIAL_MS = 5000;
const int SCAN_TIMEOUT_MS         = 30000;
const int SCAN_COOLDOWN_MS        = 800;
// The resource manager's last device-list update lands a little after "complete".
const int SCAN_END_DELAY_MS       = 400;
const int DEVICE_LIST_DELAY_MS    = 100;
// The brand's MCU can enumerate after the rest of the devices.
const int MCU_SETTLE_MS           = 1200;
const int MCU_SETTLE_MAX_RECHECKS = 10;
const int MCU_RECHECK_MS          = 5000;
// Retries while no controller at all was found, indexed by the retry count.
const int ARGB_RETRY_DELAYS_MS[]  = { 5000, 15000, 30000 };
const int ARGB_RETRY_MAX          = 3;
const int RESTORE_CHANGED_MS      = 700;
const int RESTORE_UNCHANGED_MS    = 250;
// After a start at login the desktop and the devices need longer.
const int RESTORE_MINIMIZED_MS    = 2500;
const int RECOVERY_BUSY_MS        = 600;
// The controller takes a new header size over its serial path; give it time.
const int RECOVERY_VERIFY_MS      = 2600;
const int RECOVERY_FINISH_MS      = 700;
const int RECOVERY_MAX_REWRITES   = 2;
const int HEADER_NEXT_MS          = 900;
const int HEADER_REAPPLY_MS       = 1400;
const int AUTO_HEADER_APPLY_MS    = 2600;
// A header with no size yet is given the common 24-LED strip.
const int DEFAULT_HEADER_LEDS     = 24;
const int NOT_READY_TRAY_MS       = 15000;
// A service connected this long without its list does not answer.
const int SERVICE_SILENT_MS       = 10000;
const int SERVICE_SILENT_SLACK_MS = 1000;
const int SCAN_DONE_TRAY_MS       = 8000;
// A pending zone-size file holds a few numbers per device.
const qint64 MAX_ZONE_FILE_BYTES = 1024 * 1024;

std::int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::Now().time_since_epoch()).count();
}

const char* McuStateWord(int state)
{
    return state == 1 ? "connected" : state == 2 ? "disconnected" : "detecting";
}

bool IsResizable(RGBController* controller, std::size_t zone)
{
    return (controller->GetZoneFlags(static_cast<uint32_t>(zone)) & ZONE_FLAG_MANUALLY_CONFIGURABLE_SIZE) != 0;
}

// A saved count comes from a file: kept within what the zone takes, as the device page does.
int BoundedZoneSize(RGBController* controller, std::size_t zone, int wanted)
{
    uint32_t maximum = controller->GetZoneLEDsMax(static_cast<uint32_t>(zone));
    int      limit   = maximum == 0 ? 100 : static_cast<int>(std::min<uint32_t>(maximum, INT32_MAX));
    int      minimum = static_cast<int>(std::min<uint32_t>(controller->GetZoneLEDsMin(static_cast<uint32_t>(zone)), INT32_MAX));
    return KervaniDevicePage::ClampZoneCount(minimum, limit, wanted);
}

// The sizes kept for a device's location, or nullptr.
template<typename Map> auto SizesFor(Map& sizes, RGBController* controller) -> decltype(&sizes.begin()->second)
{
    auto found = sizes.find(controller->GetLocation());
    return found == sizes.end() ? nullptr : &found->second;
}

} // namespace

void KervaniWindow::Defer(int delay_ms, const char* step, std::function<void()> run)
{
    if(services.defer)
    {
        services.defer(delay_ms, step, std::move(run));
        return;
    }
    QTimer::singleShot(delay_ms, this, std::move(run));
}

std::vector<RGBController*> KervaniWindow::AllControllers() const
{
    // After the exit sequence no step reaches a device that it shut down.
    if(devices_released || !services.controllers)
    {
        return {};
    }
    return services.controllers();
}

bool KervaniWindow::IsMotherboard(RGBController* controller) const
{
    if(controller == nullptr)
    {
        return false;
    }
    return services.is_motherboard ? services.is_motherboard(controller) : IsMotherboardController(controller);
}

std::vector<RGBController*> KervaniWindow::MotherboardControllers(const std::vector<RGBController*>& list) const
{
    std::vector<RGBController*> boards;
    for(RGBController* controller : list)
    {
        if(IsMotherboard(controller))
        {
            boards.push_back(controller);
        }
    }
    return boards;
}

bool KervaniWindow::HasMotherboardDevice()
{
    std::vector<RGBController*> all = AllControllers();
    return !MotherboardControllers(all).empty();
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
    // From the window's first scan on, a connection without a list is timed.
    WatchService();
    if(scan_in_progress)
    {
        LOG_INFO("[Kervani] device scan ignored: already running");
        return;
    }
    if(last_scan_end_ms > 0 && NowMs() - last_scan_end_ms < SCAN_COOLDOWN_MS)
    {
        LOG_INFO("[Kervani] device scan ignored: cooldown");
        return;
    }
    if(ServiceAwayOrSilent())
    {
        // Its devices come with it: a scan now cannot find them.
        LOG_INFO("[Kervani] device scan not started: the lighting service is not reachable");
        WaitForServiceList();
        return;
    }
    scan_in_progress    = true;
    detection_running   = true;
    scan_reset_attempts = reset_attempts;
    mcu_state           = 0;
    LOG_INFO("[Kervani] MCU state => %s", McuStateWord(mcu_state));
    if(dashboard != nullptr)
    {
        dashboard->SetMcuState(0);
        dashboard->SetDetecting(true);
        dashboard->SetAwaitingRestore(true);
    }
    if(reset_attempts)
    {
        argb_retry_count       = 0;
        not_ready_prompt_shown = false;
    }
    if(argb_retry_timer != nullptr)
    {
        argb_retry_timer->stop();
    }

    ChooseScanZoneSizes();
    LOG_INFO("[Kervani] device scan start; music_running=%d",
             effects_page != nullptr && effects_page->IsMusicRunning() ? 1 : 0);
    // A list change that waits for its devices has kept the music already.
    if(!list_change_pending)
    {
        KeepForRescan();
    }

    ForgetDevices("scan");
    if(device_summary != nullptr)
    {
        device_summary->setText(tr("正在检测设备..."));
    }
    restore_done     = false;
    restore_attempts = 0;
    ShowStatus(tr("正在重新检测设备..."));
    UpdateScanUi();
    if(scan_timeout_timer != nullptr)
    {
        scan_timeout_timer->start(initial_scan_pending ? SCAN_TIMEOUT_INITIAL_MS : SCAN_TIMEOUT_MS);
    }
    // With local detection the resource manager runs the start-up pass itself:
    // the first scan follows that pass instead of asking for another.
    if(initial_scan_pending && services.detection_enabled && services.detection_enabled())
    {
        if(services.initial_detection_done && services.initial_detection_done())
        {
            LOG_INFO("[Kervani] scan: start-up detection already complete");
            ScheduleScanEnd(true);
        }
        else
        {
            LOG_INFO("[Kervani] scan: waiting for the start-up detection");
        }
        return;
    }
    LOG_INFO("[Kervani] scan: rescan request begin");
    if(services.request_rescan)
    {
        services.request_rescan();
    }
    LOG_INFO("[Kervani] scan: rescan request end");
}

void KervaniWindow::ChooseScanZoneSizes()
{
    bool any_saved_size = false;
    for(const auto& [location, sizes] : zone_sizes)
    {
        for(int size : sizes)
        {
            any_saved_size = any_saved_size || size > 0;
        }
    }
    // The saved sizes stay: every scan puts them back once the devices are listed.
    all_led_sizes = !initial_scan_pending || !any_saved_size;
}

void KervaniWindow::KeepForRescan()
{
    // A change while the resume of an earlier one is still to come adds to
    // what that one kept: the music and the video it stopped stay kept.
    const bool music_running = effects_page != nullptr && effects_page->IsMusicRunning();
    const bool video_running = dashboard != nullptr && dashboard->IsScreenEffectRunning();
    if(music_running)
    {
        music_running_at_scan_start = true;
        for(const KervaniMusicTarget& target : effects_page->MusicTargets())
        {
            const QString location = target.controller != nullptr ? LocationOf(target.controller) : QString();
            const auto    kept     = [&](const KervaniSavedMusicTarget& saved) { return saved.location == location; };
            if(target.controller != nullptr
               && std::none_of(music_targets_at_scan_start.begin(), music_targets_at_scan_start.end(), kept))
            {
                music_targets_at_scan_start.push_back({ location, target.options });
            }
        }
    }
    if(video_running)
    {
        KeepVideoSession();
        if(!video_running_at_scan_start)
        {
            page_at_scan_start = dashboard->CurrentPageView();
        }
        video_running_at_scan_start = true;
        LOG_INFO("[Kervani] scan: stop screen effect");
        dashboard->ToggleScreenEffect();
    }
    if(music_running)
    {
        LOG_INFO("[Kervani] StopMusic caller #6 line-context");
        effects_page->StopMusic(false);
    }
    // The rows selected now are looked up again once the whole list is in.
    if(dashboard != nullptr)
    {
        dashboard->HoldSelectionForList(true);
    }
}

void KervaniWindow::ShowPageKeptOverScan()
{
    if(page_at_scan_start && dashboard != nullptr)
    {
        dashboard->ShowPageView(*page_at_scan_start);
    }
    page_at_scan_start.reset();
}

void KervaniWindow::KeepVideoSession()
{
    // The restore at the list's end plays this session again, on the group or
    // the devices it played on.
    saved_video_group_id    = video_group_id;
    saved_video_targets     = video_targets;
    saved_video_file_source = dashboard->IsVideoFileSource();
    saved_video_path        = dashboard->VideoSourcePath();
    saved_video_mode        = dashboard->VideoPlaybackMode();
    saved_video_volume      = dashboard->VideoVolume();
    video_restore_retries   = 0;
}

bool KervaniWindow::ServiceLost() const
{
    return services.service_lost && services.service_lost();
}

bool KervaniWindow::ServiceAwayOrSilent() const
{
    return ServiceLost() || service_silent;
}

bool KervaniWindow::ServiceListOut() const
{
    return ServiceLost() || (services.service_list_pending && services.service_list_pending());
}

void KervaniWindow::ApplyScanEndList()
{
    // The list is whole unless the service is on its way back: the rows
    // selected before are looked up as it goes in.
    if(dashboard != nullptr && !ServiceListOut())
    {
        dashboard->HoldSelectionForList(false);
    }
    scan_ending = true;
    ApplyDeviceList();
    scan_ending = false;
}

void KervaniWindow::BeginListChange(const char* why)
{
    if(scan_in_progress || scan_ending || list_change_pending || quitting || devices_released)
    {
        return;
    }
    LOG_INFO("[Kervani] device list changed without a scan (%s): music, selection and effects kept until the list is in", why);
    list_change_pending = true;
    restore_done        = false;
    restore_attempts    = 0;
    KeepForRescan();
    if(dashboard != nullptr)
    {
        dashboard->SetAwaitingRestore(true);
    }
}

void KervaniWindow::WaitForServiceList()
{
    // A scan that ran has kept the music and the selection already.
    const bool keep     = !list_change_pending && !scan_in_progress;
    list_change_pending = true;
    if(keep)
    {
        KeepForRescan();
    }
    scan_in_progress    = false;
    announce_pending    = false;
    if(scan_timeout_timer != nullptr)
    {
        scan_timeout_timer->stop();
    }
    if(mcu_settle_timer != nullptr)
    {
        mcu_settle_timer->stop();
    }
    if(dashboard != nullptr)
    {
        dashboard->SetDetecting(false);
        dashboard->SetAwaitingRestore(true);
    }
    UpdateScanUi();
    if(ServiceAwayOrSilent())
    {
        ShowServiceAway();
    }
}

QString KervaniWindow::ServiceNoticeText() const
{
    return service_silent ? tr("灯控服务无响应，恢复后自动显示设备") : tr("灯控服务未连接，恢复后自动显示设备");
}

void KervaniWindow::ShowServiceAway()
{
    const QString notice = ServiceNoticeText();
    const bool    first  = !service_away;
    const bool    again  = !first && notice == service_notice_shown;
    service_away         = true;
    service_notice_shown = notice;
    if(device_summary != nullptr && visible_controllers.empty())
    {
        device_summary->setText(DeviceSummaryText());
    }
    // Its devices are away with it: the MCU line claims nothing of the board.
    if(mcu_state != 0)
    {
        mcu_state = 0;
        LOG_INFO("[Kervani] MCU state => %s", McuStateWord(mcu_state));
    }
    if(dashboard != nullptr)
    {
        dashboard->SetMcuState(0);
        dashboard->SetServiceNotice(notice);
    }
    if(again)
    {
        return;
    }
    if(service_silent)
    {
        LOG_INFO("[Kervani] MCU not decided: the lighting service gives no device list; waiting for it, no scan until then");
    }
    else
    {
        LOG_INFO("[Kervani] MCU not decided: the lighting service is not reachable; waiting for its devices, no scan until then");
    }
    ShowStatus(notice);
    // The notice stays until the service is back.
    if(status_clear_timer != nullptr)
    {
        status_clear_timer->stop();
    }
}

void KervaniWindow::WatchService(bool deadline)
{
    if(!ServiceListOut() || quitting || devices_released)
    {
        service_pending_since.reset();
        service_lost_at.reset();
        return;
    }
    const Clock::time_point now  = Clock::Now();
    const bool              lost = ServiceLost();
    if(!lost)
    {
        service_lost_at.reset();
    }
    else if(!service_lost_at)
    {
        service_lost_at = now;
    }
    if(service_silent)
    {
        return;
    }
    if(!service_pending_since)
    {
        if(!lost)
        {
            service_pending_since = now;
            Defer(SERVICE_SILENT_MS, "service silent", [this]() { WatchService(true); });
        }
        return;
    }
    // A timer may fire a little early; an older one finds a newer start.
    if(!deadline || Clock::ElapsedMs(*service_pending_since) < SERVICE_SILENT_MS - SERVICE_SILENT_SLACK_MS)
    {
        return;
    }
    // The client gives up on a connection that brings no list: lost then, it
    // was silent; lost soon after it connected, it is away.
    if(lost && *service_lost_at - *service_pending_since < std::chrono::milliseconds(SERVICE_SILENT_MS / 2))
    {
        service_pending_since.reset();
        return;
    }
    service_silent = true;
    LOG_WARNING("[Kervani] the lighting service is connected but has given no device list for %d s", SERVICE_SILENT_MS / 1000);
    BeginListChange("the lighting service does not answer");
    WaitForServiceList();
}

void KervaniWindow::ShowWholeList()
{
    if(dashboard == nullptr)
    {
        return;
    }
    LOG_INFO("[Kervani] rail: the whole list is in (%zu device(s))", visible_controllers.size());
    // Groups the scan's updates left for its end come back on the whole list.
    if(!visible_controllers.empty())
    {
        dashboard->RestoreDeviceGroups();
    }
}

void KervaniWindow::EndListChangeWhenIn()
{
    if(!list_change_pending || scan_end_queued || scan_in_progress || detection_running || ServiceListOut())
    {
        return;
    }
    service_pending_since.reset();
    service_lost_at.reset();
    service_silent = false;
    if(service_away)
    {
        service_away = false;
        service_notice_shown.clear();
        LOG_INFO("[Kervani] the lighting service is back: its devices decide, as at a scan's end");
        ClearStatus();
        if(dashboard != nullptr)
        {
            dashboard->SetServiceNotice(QString());
        }
    }
    LOG_INFO("[Kervani] device list is in: ending as a scan does");
    ChooseScanZoneSizes();
    ScheduleScanEnd(false);
}

void KervaniWindow::OnResourceUpdated(unsigned int reason)
{
    // A connection made or lost tells whether the service answers.
    WatchService();
    switch(reason)
    {
    case 0:
        BeginListChange("a detection pass it did not start");
        detection_running = true;
        if(argb_retry_timer != nullptr)
        {
            argb_retry_timer->stop();
        }
        restore_done     = false;
        restore_attempts = 0;
        KervaniEffectRouter::Instance()->StopAll();
        if(dashboard != nullptr)
        {
            dashboard->SetDetecting(true);
            dashboard->SetAwaitingRestore(true);
            dashboard->ClearDevices();
        }
        break;
    case 1:
        UpdateScanUi();
        ShowStatus(tr("正在检测设备... %1%").arg(services.detection_percent ? services.detection_percent() : 0));
        break;
    case 2:
        ScheduleScanEnd(true);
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
                Defer(0, "mcu settle", [this]() { OnMcuSettleFinished(); });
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

void KervaniWindow::ScheduleScanEnd(bool announce)
{
    detection_running = false;
    last_scan_end_ms  = NowMs();
    scan_end_queued   = true;
    Defer(SCAN_END_DELAY_MS, "scan end", [this, announce]() { FinishDeviceScanNow(announce); });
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
    if(dashboard != nullptr)
    {
        dashboard->SetDetecting(false);
        dashboard->SetAwaitingRestore(false);
    }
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
    // A direct call ends the wait as well.
    if(mcu_settle_timer != nullptr)
    {
        mcu_settle_timer->stop();
    }
    ApplyScanEndList();
    if(ServiceListOut())
    {
        // An empty or partial list of a service on its way back says nothing of the board.
        WaitForServiceList();
        return;
    }
    scan_in_progress = false;
    ShowWholeList();
    if(HasMotherboardDevice())
    {
        LOG_INFO("[Kervani] MCU settle done: motherboard present");
        mcu_state = 1;
    }
    else
    {
        LOG_WARNING("[Kervani] MCU settle done: no motherboard");
        mcu_state = 2;
    }
    LOG_INFO("[Kervani] MCU state => %s", McuStateWord(mcu_state));
    if(dashboard != nullptr)
    {
        dashboard->SetMcuState(mcu_state);
    }
    RecheckMcuState(announce_pending && scan_reset_attempts);
    UpdateScanUi();
    bool announce    = announce_pending;
    announce_pending = false;
    FinishScanTail(announce);
}

void KervaniWindow::SetMcuConnected()
{
    mcu_state = 1;
    LOG_INFO("[Kervani] MCU state => %s", McuStateWord(mcu_state));
    if(dashboard != nullptr)
    {
        dashboard->SetMcuState(1);
    }
}

void KervaniWindow::RecheckMcuState(bool prompt_now)
{
    if(mcu_prompt_shown || mcu_state != 2)
    {
        return;
    }
    if(ServiceListOut())
    {
        // Its devices are away with it, not the board: no power-cycle prompt.
        WaitForServiceList();
        return;
    }
    if(prompt_now)
    {
        mcu_prompt_shown = true;
        LOG_WARNING("[Kervani] MCU state=disconnected after device load; showing power-cycle recovery prompt");
        Defer(0, "recovery prompt", [this]() { ShowRecoveryPrompt(); });
        return;
    }
    if(mcu_recheck_scheduled)
    {
        return;
    }
    mcu_recheck_scheduled = true;
    LOG_INFO("[Kervani] MCU disconnected during automatic scan; re-checking in 5s before showing the prompt");
    Defer(MCU_RECHECK_MS, "mcu recheck", [this]() { RunMcuRecheck(); });
}

void KervaniWindow::RunMcuRecheck()
{
    mcu_recheck_scheduled = false;
    ApplyScanEndList();
    if(HasMotherboardDevice())
    {
        LOG_INFO("[Kervani] MCU re-check: motherboard present; recovery prompt suppressed");
        SetMcuConnected();
        return;
    }
    RecheckMcuState(true);
}

void KervaniWindow::ShowRecoveryPrompt()
{
    LOG_WARNING("[Kervani] MCU recovery prompt: power cycle required (software will not shut down the PC)");
    QWidget* parent = QApplication::activeWindow();
    KervaniMessageDialog dialog(parent != nullptr ? parent : this, tr("需要关机断电恢复灯控"),
                                tr("检测到软件启动异常，请尝试关机并拔掉电源，长按开机键 10 秒后再通电开机运行软件。"),
                                tr("此提示只说明恢复方法，软件不会自动关机。"),
                                qApp->property("kervani_dark_theme").toBool());
    RunDialog(dialog);
    LOG_INFO("[Kervani] MCU prompt dismissed; current view kept");
}

void KervaniWindow::FinishDeviceScan(bool announce)
{
    ScheduleScanEnd(announce);
}

void KervaniWindow::FinishDeviceScanNow(bool announce)
{
    scan_end_queued = false;
    if(ServiceListOut())
    {
        // The service's devices are not all in: the scan ends once they are.
        WaitForServiceList();
        return;
    }
    list_change_pending  = false;
    initial_scan_pending = false;
    if(scan_timeout_timer != nullptr)
    {
        scan_timeout_timer->stop();
    }
    if(music_running_at_scan_start)
    {
        music_enabled         = true;
        music_restore_pending = true;
        if(!music_targets_at_scan_start.empty())
        {
            music_targets = music_targets_at_scan_start;
        }
    }
    if(video_running_at_scan_start)
    {
        video_restore_pending = true;
    }
    ApplyScanEndList();
    if(dashboard != nullptr)
    {
        // The cards wait for the restore the list scheduled, when it did.
        dashboard->SetAwaitingRestore(restore_scheduled && !restore_done);
        dashboard->SetDetecting(false);
    }
    ShowWholeList();
    if(!HasMotherboardDevice())
    {
        announce_pending = announce;
        StartMcuSettle(QStringLiteral("no motherboard at scan end"));
        return;
    }
    scan_in_progress = false;
    if(mcu_settle_timer != nullptr)
    {
        mcu_settle_timer->stop();
    }
    SetMcuConnected();
    UpdateScanUi();
    FinishScanTail(announce);
    serial_recovery_phase = 0;
    zone_size_retries     = 0;
    serial_recovery_run++;
    BeginSerialScanRecovery();
}

void KervaniWindow::FinishScanTail(bool announce)
{
    Defer(0, "scan tail", [this]() { ArmArgbRetry(); });
    LOG_INFO("[Kervani] device scan finished: devices=%zu mcu=%d announce=%d", visible_controllers.size(), mcu_state,
             announce ? 1 : 0);
    if(visible_controllers.empty())
    {
        ShowStatus(tr("未检测到设备，可重试"));
    }
    if(announce && tray != nullptr)
    {
        tray->ShowMessage(tr("扫描完成"), PluralForms(tr("发现 %1 台设备 · %2"), { static_cast<qlonglong>(visible_controllers.size()) })
                                                  .arg(visible_controllers.size()).arg(McuStatusText()),
                          SCAN_DONE_TRAY_MS);
    }
}

void KervaniWindow::ArmArgbRetry()
{
    if(argb_retry_timer == nullptr || detection_running || !visible_controllers.empty() || ServiceAwayOrSilent())
    {
        return;
    }
    if(argb_retry_count >= ARGB_RETRY_MAX)
    {
        ShowDeviceNotReadyPrompt();
        return;
    }
    argb_retry_timer->start(ARGB_RETRY_DELAYS_MS[argb_retry_count]);
}

void KervaniWindow::OnArgbRetry()
{
    if(!visible_controllers.empty() || detection_running)
    {
        return;
    }
    if(ServiceAwayOrSilent())
    {
        WaitForServiceList();
        return;
    }
    if(argb_retry_count >= ARGB_RETRY_MAX)
    {
        ShowDeviceNotReadyPrompt();
        return;
    }
    argb_retry_count++;
    ShowStatus(tr("未检测到 ARGB 控制器，正在重试 %1/%2...").arg(argb_retry_count).arg(ARGB_RETRY_MAX));
    StartDeviceScan(false);
}

void KervaniWindow::ShowDeviceNotReadyPrompt()
{
    if(not_ready_prompt_shown)
    {
        return;
    }
    not_ready_prompt_shown = true;
    ShowStatus(tr("设备未就绪，请关机断电后启动"));
    // The notice stays until another status replaces it.
    if(status_clear_timer != nullptr)
    {
        status_clear_timer->stop();
    }
    if(tray != nullptr)
    {
        tray->ShowMessage(tr("设备未就绪"), tr("设备未就绪，请关机断电后启动"), NOT_READY_TRAY_MS);
    }
    LOG_WARNING("[Kervani] device not ready after %d rescan attempts; waiting for a full power cycle", argb_retry_count);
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
        return tr("MCU 已连接");
    case 2:
        return tr("MCU 未连接");
    default:
        return tr("MCU 检测中");
    }
}

QString KervaniWindow::DeviceSummaryText() const
{
    if(visible_controllers.empty())
    {
        return service_away ? ServiceNoticeText() : tr("未检测到设备");
    }
    std::size_t leds = 0;
    for(RGBController* controller : visible_controllers)
    {
        leds += controller != nullptr ? controller->GetLEDCount() : 0;
    }
    return PluralForms(tr("已连接 %1 台设备 · %2 颗 LED"),
                       { static_cast<qlonglong>(visible_controllers.size()), static_cast<qlonglong>(leds) })
        .arg(visible_controllers.size())
        .arg(leds);
}

// Every page and the window let go of the device pointers.
void KervaniWindow::ForgetDevices(const char* context)
{
    LOG_INFO("[Kervani] %s: clearing device pointers", context);
    visible_controllers.clear();
    if(device_page != nullptr)
    {
        LOG_INFO("[Kervani] %s: clearing devices_page", context);
        device_page->SetControllers({});
    }
    if(effects_page != nullptr)
    {
        LOG_INFO("[Kervani] %s: clearing effects_page", context);
        effects_page->SetControllers({});
        LOG_INFO("[Kervani] %s: clearing effects_page active", context);
        effects_page->SetActiveDevices({});
    }
    if(dashboard != nullptr)
    {
        LOG_INFO("[Kervani] %s: clearing dashboard", context);
        dashboard->SetDeviceList({});
        LOG_INFO("[Kervani] %s: clearing dashboard active", context);
        dashboard->SetEnabledControllers({});
    }
    LOG_INFO("[Kervani] %s: device pointers cleared", context);
}

// A device of the old list is missing from `list`: every page, the
// dashboard (its groups saved from the old devices first) and the music let
// go of the old devices before the new list goes in.
void KervaniWindow::DropLeavingDevices(const std::vector<RGBController*>& list)
{
    const bool leaving = std::any_of(visible_controllers.begin(), visible_controllers.end(), [&list](RGBController* c) {
        return std::find(list.begin(), list.end(), c) == list.end();
    });
    if(!leaving)
    {
        return;
    }
    LOG_INFO("[Kervani] device list: devices left; pages let go of them");
    BeginListChange("devices left the list");
    if(dashboard != nullptr)
    {
        dashboard->ClearDevices();
    }
    if(effects_page != nullptr)
    {
        effects_page->KeepOnlyDevices(list);
    }
}

void KervaniWindow::ApplyDeviceList()
{
    // The exit sequence has shut the devices down: no page takes them again.
    if(quitting)
    {
        return;
    }
    WatchService();
    // A list the window did not ask for keeps what a scan keeps until it is in.
    if(!scan_in_progress && ServiceListOut())
    {
        const bool lost = ServiceLost();
        BeginListChange(lost ? "the lighting service is not reachable" : "the lighting service's list is not all in");
        if(lost)
        {
            WaitForServiceList();
        }
    }
    // Read before the copy: the copy is of this generation or a later one.
    const uint64_t              generation = services.device_generation ? services.device_generation() : 0;
    std::vector<RGBController*> all        = AllControllers();
    std::vector<RGBController*> list;
    for(RGBController* controller : all)
    {
        if(controller != nullptr && !controller->GetHidden())
        {
            list.push_back(controller);
        }
    }
    if(!list.empty())
    {
        argb_retry_count       = 0;
        not_ready_prompt_shown = false;
        if(argb_retry_timer != nullptr)
        {
            argb_retry_timer->stop();
        }
    }
    const bool changed = list != visible_controllers;
    if(changed)
    {
        DropLeavingDevices(list);
        visible_controllers = list;
        restore_done        = false;
        restore_attempts    = 0;
        KervaniEffectRouter::Instance()->RetainDevices(visible_controllers);
        if(device_summary != nullptr)
        {
            device_summary->setText(DeviceSummaryText());
        }
        if(device_page != nullptr)
        {
            device_page->SetControllers(visible_controllers);
        }
        if(effects_page != nullptr)
        {
            effects_page->SetControllers(visible_controllers);
            if(device_page != nullptr && !effects_page->IsMusicRunning())
            {
                effects_page->SetActiveDevices(device_page->ActiveControllers());
            }
        }
        if(dashboard != nullptr)
        {
            dashboard->SetDeviceList(visible_controllers);
            if(device_page != nullptr)
            {
                dashboard->SetEnabledControllers(device_page->ActiveControllers());
            }
            if(!detection_running && !visible_controllers.empty())
            {
                dashboard->RestoreDeviceGroups();
            }
        }
        if(!visible_controllers.empty() && device_page != nullptr)
        {
            device_page->SetZoneSizes(zone_sizes);
            device_page->RestoreSavedZoneSizes();
            if(device_summary != nullptr)
            {
                device_summary->setText(DeviceSummaryText());
            }
        }
    }

    // The router may still hold a device it played on that left the list.
    KervaniEffectRouter::Instance()->RetainDevices(all);
    // Nothing in the window holds a device from an older list now.
    if(services.devices_released && !quitting && !devices_released)
    {
        services.devices_released(generation);
    }

    const bool enabled        = services.detection_enabled ? services.detection_enabled() : true;
    const bool first_detected = services.initial_detection_done ? services.initial_detection_done() : false;
    if(visible_controllers.empty())
    {
        restore_done = false;
        EndListChangeWhenIn();
        return;
    }
    const bool ready = IsRestoreReady();
    if(ready && !restore_done)
    {
        int delay = changed ? RESTORE_CHANGED_MS : RESTORE_UNCHANGED_MS;
        if(started_minimized && restore_attempts == 0)
        {
            delay = RESTORE_MINIMIZED_MS;
        }
        if(!restore_scheduled)
        {
            restore_scheduled = true;
            Defer(delay, "restore", [this]() {
                restore_scheduled = false;
                RestoreLastEffectGuarded();
            });
        }
    }
    LOG_INFO("[Restore] refresh: visible=%zu changed=%d ready=%d done=%d first_detection=%d detection_running=%d enabled=%d",
             visible_controllers.size(), changed ? 1 : 0, ready ? 1 : 0, restore_done ? 1 : 0, first_detected ? 1 : 0,
             detection_running ? 1 : 0, enabled ? 1 : 0);
    EndListChangeWhenIn();
}

bool KervaniWindow::IsRestoreReady() const
{
    // The restore follows the list's end, not a part of it.
    if(list_change_pending)
    {
        return false;
    }
    if(services.detection_enabled && !services.detection_enabled())
    {
        return true;
    }
    if(detection_running)
    {
        return false;
    }
    bool first_detected = services.initial_detection_done && services.initial_detection_done();
    return first_detected || !visible_controllers.empty();
}

void KervaniWindow::DeferRecoveryStep(int delay_ms, int phase)
{
    Defer(delay_ms, "serial recovery", [this, phase, run = serial_recovery_run]() {
        if(run == serial_recovery_run)
        {
            serial_recovery_phase = phase;
            BeginSerialScanRecovery();
        }
    });
}

void KervaniWindow::BeginSerialScanRecovery()
{
    if(detection_running || scan_in_progress)
    {
        DeferRecoveryStep(RECOVERY_BUSY_MS, serial_recovery_phase);
        return;
    }
    if(serial_recovery_phase == 0)
    {
        ApplyRecoveryZoneSizes();
    }
    else if(serial_recovery_phase == 1)
    {
        VerifyRecoveryZoneSizes();
    }
    else
    {
        FinishSerialScanRecovery();
    }
}

void KervaniWindow::ApplyRecoveryZoneSizes()
{
    recovery_zone_sizes = zone_sizes;
    if(all_led_sizes)
    {
        // Headers without a saved size get the default strip; saved sizes stand.
        for(RGBController* controller : MotherboardControllers(visible_controllers))
        {
            const std::vector<int>* saved = SizesFor(zone_sizes, controller);
            std::vector<int>        sizes;
            for(std::size_t zone = 0; zone < controller->GetZoneCount(); zone++)
            {
                int kept = saved != nullptr && zone < saved->size() ? (*saved)[zone] : 0;
                sizes.push_back(!IsResizable(controller, zone) ? static_cast<int>(controller->GetLEDsInZone(static_cast<uint32_t>(zone)))
                                : kept > 0                     ? kept
                                                               : DEFAULT_HEADER_LEDS);
            }
            recovery_zone_sizes[controller->GetLocation()] = sizes;
        }
    }
    for(RGBController* controller : visible_controllers)
    {
        std::vector<int>* pending = SizesFor(recovery_zone_sizes, controller);
        for(std::size_t zone = 0; pending != nullptr && zone < pending->size() && zone < controller->GetZoneCount(); zone++)
        {
            std::vector<int>& sizes = *pending;
            if(sizes[zone] <= 0 || !IsResizable(controller, zone))
            {
                continue;
            }
            sizes[zone] = BoundedZoneSize(controller, zone, sizes[zone]);
            if(static_cast<int>(controller->GetLEDsInZone(static_cast<uint32_t>(zone))) == sizes[zone])
            {
                continue;
            }
            LOG_INFO("[Kervani] serial recovery: resize %s zone=%zu -> %d", controller->GetName().c_str(), zone, sizes[zone]);
            controller->ResizeZone(static_cast<int>(zone), sizes[zone]);
        }
    }
    zone_sizes = recovery_zone_sizes;
    SaveSettings();
    LOG_INFO("[Kervani] serial recovery: zone sizes applied by client (%zu device(s), all_leds=%d)",
             recovery_zone_sizes.size(), all_led_sizes ? 1 : 0);
    DeferRecoveryStep(RECOVERY_VERIFY_MS, 1);
}

void KervaniWindow::VerifyRecoveryZoneSizes()
{
    bool restored = ScanZoneSizesRestored();
    if(restored || zone_size_retries >= RECOVERY_MAX_REWRITES)
    {
        LOG_INFO("[Kervani] serial recovery: zone sizes restored=%d", restored ? 1 : 0);
        if(dashboard != nullptr && !visible_controllers.empty())
        {
            dashboard->RestoreDeviceGroups();
        }
        DeferRecoveryStep(RECOVERY_FINISH_MS, 2);
        return;
    }
    zone_size_retries++;
    for(const auto& [location, sizes] : recovery_zone_sizes)
    {
        WritePendingZoneSizes(QString::fromStdString(location), sizes);
    }
    LOG_INFO("[Kervani] serial recovery: zone sizes not restored, retry %d", zone_size_retries);
    DeferRecoveryStep(RECOVERY_VERIFY_MS, 1);
}

void KervaniWindow::FinishSerialScanRecovery()
{
    if(music_running_at_scan_start && !music_targets_at_scan_start.empty())
    {
        music_running_at_scan_start = false;
        ResumeMusicAfterScan();
    }
    // The restore at the list's end has played the video again unless it
    // could not: then it plays on what is selected.
    if(video_running_at_scan_start)
    {
        video_running_at_scan_start = false;
        if(dashboard != nullptr && !dashboard->IsScreenEffectRunning())
        {
            LOG_INFO("[Kervani] serial recovery: resume video");
            dashboard->ToggleScreenEffect();
            ShowPageKeptOverScan();
        }
        page_at_scan_start.reset();
    }
    bool per_device = false;
    if(device_page != nullptr)
    {
        for(RGBController* controller : device_page->ActiveControllers())
        {
            auto found = controller == nullptr ? device_effect_records.end() : device_effect_records.find(LocationOf(controller));
            if(found != device_effect_records.end() && IsPerDeviceRecord(&found->second))
            {
                per_device = true;
                RestoreDeviceEffect(controller);
            }
        }
    }
    if(!per_device && (effects_page == nullptr || !effects_page->IsMusicRunning()))
    {
        ReapplyWhatRuns();
    }
    // The header and the big card name what the selected device runs now.
    if(dashboard != nullptr)
    {
        dashboard->UpdateDeviceHeader();
    }
    all_led_sizes = false;
    LOG_INFO("[Kervani] serial recovery: done");
    // Headers that came back empty after the recovery get their saved size, one per step.
    RestoreHeaderSizesAfterScan();
}

void KervaniWindow::KeepUserZoneSizes()
{
    for(RGBController* controller : AllControllers())
    {
        const std::vector<int>* wanted = controller != nullptr ? SizesFor(user_zone_sizes, controller) : nullptr;
        for(std::size_t zone = 0; wanted != nullptr && zone < wanted->size() && zone < controller->GetZoneCount(); zone++)
        {
            if(!IsResizable(controller, zone))
            {
                continue;
            }
            int size = BoundedZoneSize(controller, zone, (*wanted)[zone]);
            if(static_cast<int>(controller->GetLEDsInZone(static_cast<uint32_t>(zone))) == size)
            {
                continue;
            }
            LOG_INFO("[Restore] zone keeps the user's count: device=%s zone=%zu -> %d", controller->GetName().c_str(), zone,
                     size);
            controller->ResizeZone(static_cast<int>(zone), size);
        }
    }
}

bool KervaniWindow::ScanZoneSizesRestored()
{
    for(RGBController* controller : MotherboardControllers(visible_controllers))
    {
        const std::vector<int>* pending = SizesFor(recovery_zone_sizes, controller);
        for(std::size_t zone = 0; pending != nullptr && zone < pending->size() && zone < controller->GetZoneCount(); zone++)
        {
            const std::vector<int>& sizes = *pending;
            if(sizes[zone] > 0 && static_cast<int>(controller->GetLEDsInZone(static_cast<uint32_t>(zone))) != sizes[zone])
            {
                return false;
            }
        }
    }
    return true;
}

void KervaniWindow::RestoreHeaderSizesAfterScan()
{
    if(detection_running || scan_in_progress || header_chain_pending)
    {
        return;
    }
    std::vector<RGBController*> all = AllControllers();
    for(RGBController* controller : MotherboardControllers(all))
    {
        const std::vector<int>* saved = SizesFor(zone_sizes, controller);
        for(std::size_t zone = 0; saved != nullptr && zone < saved->size() && zone < controller->GetZoneCount(); zone++)
        {
            const std::vector<int>& sizes = *saved;
            if(sizes[zone] < 1 || controller->GetLEDsInZone(static_cast<uint32_t>(zone)) != 0 || !IsResizable(controller, zone))
            {
                continue;
            }
            int size = BoundedZoneSize(controller, zone, sizes[zone]);
            LOG_INFO("[Kervani] header size restored after scan: device=%s zone=%u -> %d", controller->GetName().c_str(),
                     static_cast<unsigned int>(zone), size);
            controller->ResizeZone(static_cast<int>(zone), size);
            header_chain_pending = true;
            Defer(HEADER_NEXT_MS, "header sizes", [this]() {
                header_chain_pending = false;
                RestoreHeaderSizesAfterScan();
            });
            Defer(HEADER_REAPPLY_MS, "reapply", [this]() { ReapplyAfterScan(); });
            return;
        }
    }
}

void KervaniWindow::AutoConfigureArgbHeaders()
{
    if(detection_running || scan_in_progress || argb_auto_config_done)
    {
        return;
    }
    bool                        queued = false;
    std::vector<RGBController*> all    = AllControllers();
    for(RGBController* controller : MotherboardControllers(all))
    {
        std::vector<int> sizes;
        bool             sized = false;
        for(std::size_t zone = 0; zone < controller->GetZoneCount(); zone++)
        {
            int count = static_cast<int>(controller->GetLEDsInZone(static_cast<uint32_t>(zone)));
            if(IsResizable(controller, zone) && count < 1)
            {
                count = DEFAULT_HEADER_LEDS;
                sized = true;
            }
            sizes.push_back(count);
        }
        std::string             location = controller->GetLocation();
        const std::vector<int>* saved    = SizesFor(zone_sizes, controller);
        bool                    has_size = saved != nullptr && std::any_of(saved->begin(), saved->end(), [](int n) { return n > 0; });
        if(!sized || has_size)
        {
            continue;
        }
        LOG_INFO("[Kervani] auto ARGB header size queued: device=%s", controller->GetName().c_str());
        zone_sizes[location] = sizes;
        WritePendingZoneSizes(QString::fromStdString(location), sizes);
        queued = true;
    }
    if(queued)
    {
        SaveSettings();
        Defer(AUTO_HEADER_APPLY_MS, "auto apply", [this]() {
            if(!detection_running && !scan_in_progress)
            {
                ApplyEffect(true);
            }
        });
    }
    argb_auto_config_done = true;
}

void KervaniWindow::WritePendingZoneSizes(const QString& location, const std::vector<int>& sizes)
{
    if(services.config_dir.empty())
    {
        return;
    }
    // What earlier writes owe goes along; the newest sizes of a location win.
    std::map<QString, std::vector<int>> entries = owed_zone_sizes;
    entries[location]                           = sizes;
    WriteZoneSizes(entries, true);
}

void KervaniWindow::WriteZoneSizes(const std::map<QString, std::vector<int>>& entries, bool report)
{
    std::filesystem::path path = services.config_dir / "kv_zone_sizes.json";
    QString               name = QString::fromStdString(path.string());
    QJsonObject           object;
    FileRead              found    = FileRead::Missing;
    QJsonDocument         document = ReadKervaniJsonFile(path, MAX_ZONE_FILE_BYTES, found);
    if(found == FileRead::NotRegular)
    {
        // Never followed: neither these sizes nor those owed are kept.
        LOG_ERROR("[Kervani] kv_zone_sizes.json is not a regular file; zone sizes not kept");
        owed_zone_sizes.clear();
        return;
    }
    // Logged once while it lasts; the later sizes join what is owed.
    const auto failed = [&](const std::string& why) {
        if(owed_zone_sizes.empty())
        {
            LOG_ERROR("[Kervani] kv_zone_sizes.json not written: %s", why.c_str());
        }
        owed_zone_sizes = entries;
        SaveFailed(report);
    };
    if(document.isObject())
    {
        object = document.object();
    }
    else if(found != FileRead::Missing)
    {
        // Kept aside for the user rather than overwritten.
        QFile::remove(name + QStringLiteral(".bak"));
        if(!QFile::rename(name, name + QStringLiteral(".bak")))
        {
            failed("it did not parse and could not be kept aside");
            return;
        }
        LOG_ERROR("[Kervani] kv_zone_sizes.json did not parse; kept as kv_zone_sizes.json.bak");
    }
    for(const auto& [location, sizes] : entries)
    {
        QJsonArray array;
        for(int size : sizes)
        {
            array.append(size);
        }
        object.insert(location, array);
    }
    std::string error;
    if(!WriteFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Indented).toStdString(), error))
    {
        failed(error);
        return;
    }
    if(!owed_zone_sizes.empty())
    {
        LOG_INFO("[Kervani] kv_zone_sizes.json written; it was owed since a write failed");
        owed_zone_sizes.clear();
    }
    SaveDone();
}
