#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QJsonObject>
#include <QMainWindow>
#include <QRect>
#include <QStringList>

#include "KervaniPageView.h"
#include "effects/music/KervaniMusicOptions.h"
#include "KervaniSettings.h"
#include "KervaniWindowServices.h"

class KervaniDashboard;
class KervaniDevicePage;
class KervaniEffectsPage;
class KervaniInstanceGuard;
class KervaniSessionEnd;
class KervaniShutdownFilter;
class KervaniTray;
class KervaniUpdateChecker;
class KervaniBackground;
class QAbstractButton;
class QButtonGroup;
class QJsonArray;
class QJsonDocument;
enum class FileRead;
class QDialog;
class QLabel;
class QPushButton;
class QSizeGrip;
class QStackedWidget;
class QTimer;
#include "KervaniControllerPointer.h"

// The effect the window remembers for one device location.
struct KervaniDeviceEffectRecord
{
    QString             mode  = QStringLiteral("Static");
    QColor              color = QColor(255, 255, 255, 255);
    std::vector<QColor> colors;
    int                 brightness = 100;
    int                 speed      = 50;
    int                 direction  = 1;
    // The effect went to a device group rather than to this device alone.
    bool                from_group = false;
};

// A record that belongs to this device alone: not from a group, not the music.
bool IsPerDeviceRecord(const KervaniDeviceEffectRecord* record);

// Where the window opens on a screen's free area: the wanted size bounded by
// the area but never below the minimum, centred on the area; a window larger
// than the area keeps its top-left corner (the title bar) inside it.
QRect InitialWindowGeometry(const QSize& wanted, const QSize& minimum, const QRect& area);

// The branded main window: frameless, with title bar, dashboard, device and
// effects pages, tray icon and the state kept between scans and restarts.
class KervaniWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit KervaniWindow(QWidget* parent = nullptr, KervaniWindowServices services = KervaniWindowServices());
    ~KervaniWindow() override;

    // The session manager's commit request: save, then the exit sequence.
    void OnSessionEnding();
    // The session or the process ends now (SIGTERM): as above, then close and
    // quit. A card or dialog that is up (its own event loop runs) is closed
    // first, and this runs again from the window's own loop.
    void OnSessionEnd();
    void ShowStartMinimizedNotice();
    void OnAutoStartChanged(bool enabled);
    // The settings file in the configuration directory opens for writing, and
    // the directory takes the new file a save puts in its place.
    bool IsConfigWritable();

    void BuildUi();
    QWidget* BuildTitleBar(QWidget* parent);
    void ApplyThemeLayout(const QString& layout);

    void LoadPersistedState();
    void SaveSettings();
    // SaveSettings; a failure is said in the status line when `report` is set
    // (the save timer's retries are quiet).
    void WriteSettings(bool report);
    // Status line and, once per run, a modal message: settings cannot be saved.
    void ShowConfigNotWritableWarning();
    void PrepareExit(bool session_ending);
    // The message; while a failed save is owed, followed by what said so.
    void ShowStatus(const QString& message);
    void ShowStatusLine(const QString& text);
    void SettingsNotSaved(const QString& why, bool report);
    // A write into the configuration directory failed: what it was to write
    // stays owed and the notice says why (in the status line when `report` is set).
    void SaveFailed(bool report);
    // A write succeeded: the notice goes once nothing is owed.
    void SaveDone();
    bool IsSaveOwed() const;
    // What earlier writes left owed besides the settings, written again now.
    void WriteOwedFiles(bool report);
    // The profile "Kervani_Last" with the devices as they are now.
    void SaveLastProfile(bool report);
    void OnUpdateAvailable(const QString& version);
    void SetAutoStart(bool enabled);
    QString DeviceSummaryText() const;

    // Runs one of the window's modal dialogs through the services' seam and
    // returns its result; DIALOG_STOPPED when a stop signal ended one shown
    // before the window took the signals over.
    int RunDialog(QDialog& dialog);
    static constexpr int DIALOG_STOPPED = -1;

    // Whether the second-instance path ended the constructor.
    bool IsSecondInstance() const { return second_instance; }
    KervaniTray* Tray() const { return tray; }
    // The front end's settings record as the window holds it now.
    KervaniSettings CurrentSettings() const;

    // Queues OnResourceUpdated on the GUI thread; registered with the resource manager.
    static void ResourceUpdatedCallback(void* arg, unsigned int update_code);

public slots:
    void OnResourceUpdated(unsigned int reason);
    void OnDetectClicked();
    void ManualRescan();
    void StartDeviceScan(bool reset_attempts);
    void FinishDeviceScan(bool announce);
    void FinishDeviceScanNow(bool announce);
    void BeginSerialScanRecovery();
    bool ScanZoneSizesRestored();
    void OnScanTimeout();
    void OnMcuSettleFinished();
    void StartMcuSettle(const QString& reason);
    void FinishScanTail(bool announce);
    void AutoConfigureArgbHeaders();
    void RestoreHeaderSizesAfterScan();
    void ResumeMusicAfterScan();
    void WritePendingZoneSizes(const QString& location, const std::vector<int>& sizes);
    bool HasMotherboardDevice();
    void UpdateScanUi();
    QString McuStatusText() const;
    void ShowDeviceNotReadyPrompt();
    // The retry timer's step: one more scan while nothing was found.
    void OnArgbRetry();
    // Decides what a disconnected MCU leads to: the power-cycle prompt, or a re-check 5 s later.
    void RecheckMcuState(bool prompt_now);
    bool IsRestoreReady() const;
    // The start-up restore after a scan: one attempt, its guard and its next attempt.
    void RestoreLastEffect();
    void RestoreLastEffectGuarded();
    void ScheduleRestore(int delay_ms);
    // The saved group object or device entries of "kv_last_effect.json" on the
    // visible devices. A device whose entry is its group's, while the group runs
    // an effect, is left to the group: it goes into `to_group` when given.
    bool RestoreRuntimeEffects(std::vector<RGBController*>* to_group = nullptr);
    // At a start, after the saved effects: `to_group` and every switched-on
    // device without a record get what their group runs, or the first start's
    // white where the group runs nothing. With `groups_played` the groups'
    // effects went out already; `skip` holds locations the music restores.
    // The devices that took an effect.
    int RestoreGroupControlledDevices(std::vector<RGBController*> to_group, bool groups_played,
                                      const QStringList& skip = QStringList());
    // The music stopped: the last normal effect on the active devices.
    void RestoreEffectAfterMusic();
    // The normal effect that follows the music, and the devices' "Music"
    // records rewritten to it, whether the stop restores it or not.
    QString EffectAfterMusic() const;
    void    RememberEffectAfterMusic();
    // The saved music effect on its devices once they are back and switched on.
    void MaybeRestoreMusic();
    void OnSettingsClicked();
    void OnInfoClicked();
    void OnActiveDevicesChanged();
    void OnDisabledDevicesChanged();
    void OnZoneSizesChanged();
    void OnEffectApplied(QString effect, QColor color, int brightness, int speed);
    void OnDeviceEffectApplied(RGBController* controller, QString effect, QColor color, int brightness, int speed);
    void ShowFromTray();
    void QuitApplication();
    void LightsOff();
    void ApplyDeviceList();
    void DropLeavingDevices(const std::vector<RGBController*>& list);
    // Every page and the window let go of the device pointers (before a scan, after the exit sequence).
    void ForgetDevices(const char* context);
    void ClearStatus();
    void PlaceStatusNotice();

    // Effect, music, video and power application from the window.
    void ApplyEffect(bool all);
    void ApplyMusic();
    void ApplyVideo();
    void OnSelectionTargetsChanged();
    void OnDevicePowerChanged(RGBController* controller, bool enabled);
    void OnGroupPowerChanged(std::vector<RGBController*> controllers, bool enabled);
    void OnMusicStateChanged(bool running);
    void OnMusicStopped();

    // Effect bookkeeping: the per-device records and "kv_last_effect.json".
    // The devices of a deleted group keep their effect as their own, in the
    // records and in the last-effect file, so the next start says so too.
    void ReleaseFromGroup(const std::vector<RGBController*>& controllers);
    void SaveLastEffectFile(bool group_apply, const QString& mode, const std::vector<QColor>& colors, const QColor& color,
                            int brightness, int speed, int direction, const std::vector<RGBController*>& controllers);
    // Writes the in-memory records of these device locations to the last-effect
    // file, so an effect started without the panel (the music) is what a restart finds.
    void SaveDeviceRecords(const QStringList& locations);
    void LoadLastEffectFile();
    void RememberDeviceEffect(RGBController* controller, const QString& mode, const std::vector<QColor>& colors,
                              const QColor& color, int brightness, int speed, int direction, unsigned int offset);
    // The same for a device location, keeping the record's group flag.
    void RememberEffectAt(const QString& location, const QString& mode, const std::vector<QColor>& colors,
                          const QColor& color, int brightness, int speed, int direction, unsigned int offset = 0);
    bool ApplyRecordToDevice(RGBController* controller, const KervaniDeviceEffectRecord& record, uint32_t offset);
    bool RestoreDeviceEffect(RGBController* controller);
    bool ApplyDeviceDefault(RGBController* controller);
    // Tells the dashboard what a device runs now, so its status line can
    // compare the effects panel with it.
    void NoteDeviceRuns(RGBController* controller, const QString& mode, const std::vector<QColor>& colors, int brightness,
                        int speed, int direction);
    void SwitchOnDevices(const std::vector<RGBController*>& controllers, const char* scope);
    bool IsActiveDevice(RGBController* controller) const;
    // The devices an effect of the panel goes to: every device, or the rail's selection.
    std::vector<RGBController*> EffectTargets(bool all) const;
    void StopVideoSession();
    void StopRouterScope(const std::vector<RGBController*>& controllers, const char* tag);
    void RefreshMusicGroupLabels();
    void ReapplyAfterScan();
    void RestoreDeviceEffectsWhileMusic();
    void RestorePerDeviceEffects();
    // Every switched-on device gets again what it runs, the restore's effect or
    // its group's; an effect only picked on the panel goes nowhere.
    void ReapplyWhatRuns();
    void RestoreVideo();
    void RestoreVideoGuarded();
    // Reads "kv_video_state.json"; a running session becomes a pending restore.
    void LoadVideoState();
    void ScheduleVideoRestoreRetry(const QString& reason);
    // The one chain of video restore steps a start has.
    void QueueVideoRestore(int delay_ms);
    // The video restore ends without a video: the start goes on as without one.
    void RestoreWithoutVideo(const QString& notice);
    void AbortVideoRestore(const QString& reason);
    void SaveVideoState(bool report = true);
    void ShowEffectError(const QString& message);
    // Writes group `id`'s applied effect; the id is the group applied to, taken then.
    void PersistGroupApplied(int id, const QString& effect, const std::vector<QColor>& colors, int brightness, int speed,
                             int direction);
    static int EffectTypeIndex(const QString& effect);

    // Inspection, for tests.
    const std::map<QString, KervaniDeviceEffectRecord>& DeviceEffectRecords() const { return device_effect_records; }
    KervaniDevicePage*  DevicePage() const { return device_page; }
    KervaniDashboard*   Dashboard() const { return dashboard; }
    KervaniEffectsPage* EffectsPage() const { return effects_page; }
    int                 VideoRestoreRetries() const { return video_restore_retries; }
    bool                IsRestoreDone() const { return restore_done; }
    int                 RestoreAttempts() const { return restore_attempts; }
    bool                VideoRestorePending() const { return video_restore_pending; }
    void                SetVideoRestorePending(bool pending) { video_restore_pending = pending; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& event_type, void* message, qintptr* result) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The window's last-effect fields after an apply (the colour list only when given).
    void RememberLastEffect(const QString& effect, const QColor& color, int brightness, int speed, int direction,
                            const std::vector<QColor>& colors);
    void OnMusicOptionsReported(const KervaniMusicOptions& options);
    bool IsDarkTheme() const;
    QString TitleBarStyleSheet(bool light) const;
    void GrabWindowForDebugging();
    bool IsTrayAvailable() const;
    // Both session ends: flags, watchdog, music and screen effect off, save, exit sequence.
    void StartSessionEnd(const char* reason, const char* stop_music_line);
    // While an event loop of a card, dialog or menu runs inside the window's:
    // closes them, queues OnSessionEnd again and says true (a bounded number of times).
    bool CloseNestedLoopsFirst();
    // Every timer whose step reads devices, stopped before the exit sequence.
    void StopDeviceTimers();
    // Start at login as the system has it at start: an entry or the service's start type.
    void LoadAutoStartState();
    // The zone sizes the device page shows, over the saved ones.
    void MergeZoneSizes(const std::map<std::string, std::vector<int>>& shown);
    void PatchSettingsFile(const QString& groups_text, const QString& effect, const QJsonArray& names);
    // The settings record written, when it changed.
    void WriteSettingsRecord(bool report);
    // The last-effect file as the window means it: the document a failed write
    // owes, else the file. The write; one that fails owes its document.
    QJsonDocument ReadLastEffect(FileRead& found) const;
    bool WriteLastEffect(const QJsonObject& root, bool report);
    // The zone-size file with `entries` over what it holds; a write that fails
    // owes them.
    void WriteZoneSizes(const std::map<QString, std::vector<int>>& entries, bool report);

    KervaniWindowServices services;

    int                  music_restore_retries = 0;
    bool                 video_restore_pending = false;
    QStringList          video_targets;
    int                  video_group_id = -1;
    int                  saved_video_group_id = -1;
    QString              saved_video_path;
    QString              saved_video_mode;
    bool                 saved_video_file_source = true;
    QStringList          saved_video_targets;
    int                  saved_video_volume = 100;
    int                  video_restore_retries = 0;
    unsigned int         video_restore_chain   = 0;
    // The last-effect restore gave way to the video restore.
    bool                 restore_left_to_video = false;

    KervaniDevicePage*   device_page    = nullptr;
    KervaniEffectsPage*  effects_page   = nullptr;
    KervaniDashboard*    dashboard      = nullptr;
    QStackedWidget*      page_stack     = nullptr;
    QPushButton*         tab_devices    = nullptr;
    QPushButton*         tab_advanced   = nullptr;
    QButtonGroup*        tab_group      = nullptr;
    QLabel*              status_label   = nullptr;
    // The status texts where the user looks: the footer is hidden.
    QLabel*              status_notice  = nullptr;
    QLabel*              device_summary = nullptr;

    QTimer*              status_clear_timer = nullptr;
    QTimer*              argb_retry_timer   = nullptr;
    QPushButton*         rescan_button      = nullptr;
    QTimer*              scan_timeout_timer = nullptr;
    QTimer*              device_list_timer  = nullptr;
    QTimer*              mcu_settle_timer   = nullptr;
    QTimer*              save_timer         = nullptr;

    int                  mcu_settle_rechecks = 0;
    bool                 announce_pending    = false;
    bool                 scan_in_progress    = false;
    // Steps of an older recovery stop once a newer one has started.
    int                  serial_recovery_run = 0;
    // The header chain's next step is queued: one chain at a time.
    bool                 header_chain_pending = false;

    // Scan end: one timed step on the GUI thread (or the test's queue), the
    // retry arming, the recovery phases, the MCU re-check and prompt.
    void Defer(int delay_ms, const char* step, std::function<void()> run);
    void ScheduleScanEnd(bool announce);
    void ArmArgbRetry();
    // The serial recovery's phases: apply, verify, finish.
    void ApplyRecoveryZoneSizes();
    // Puts back the counts the user set since the last profile save on zones a
    // restore step changed since.
    void KeepUserZoneSizes();
    void VerifyRecoveryZoneSizes();
    void FinishSerialScanRecovery();
    // The recovery's next step, dropped when a newer recovery has started.
    void DeferRecoveryStep(int delay_ms, int phase);
    void RunMcuRecheck();
    // The mirrored service: its connection is lost; or that, or its list is not all in.
    bool ServiceLost() const;
    // Lost, or connected and giving no list: its devices cannot come now.
    bool ServiceAwayOrSilent() const;
    bool ServiceListOut() const;
    // What a scan keeps over a new list: the music (by location), the video
    // and the selection; the music and the video stop until the list's end.
    void KeepForRescan();
    // The running video session becomes the one the restore plays again.
    void KeepVideoSession();
    // The page the user had before a list change stopped the video, once it plays again.
    void ShowPageKeptOverScan();
    // The music plays again, or the user ended it: no list change resumes it.
    void ForgetKeptMusic();
    // The devices the running music drives; none while it is stopped.
    std::vector<RGBController*> MusicDevices() const;
    // Whether the scan's end sizes every header (every scan but the first with saved sizes).
    void ChooseScanZoneSizes();
    // A list change the window did not ask for keeps what a scan keeps.
    void BeginListChange(const char* why);
    // The list copied at a scan's end or its MCU re-check; a whole one
    // selects the rows selected before the scan.
    void ApplyScanEndList();
    // No MCU state, restore or scan end until the service's list is in.
    void WaitForServiceList();
    void ShowServiceAway();
    // The mirrored service connected but giving no list for 10 s does not
    // answer: the window waits for it as for one that is away, and says so.
    void WatchService(bool deadline = false);
    QString ServiceNoticeText() const;
    // The scan's list is whole: the rail gets its groups back.
    void ShowWholeList();
    // The list is in after a change the window waited on: the scan's end runs.
    void EndListChangeWhenIn();
    void ShowRecoveryPrompt();
    void SetMcuConnected();
    // The resource manager's list, hidden devices included.
    std::vector<RGBController*> AllControllers() const;
    bool IsMotherboard(RGBController* controller) const;
    std::vector<RGBController*> MotherboardControllers(const std::vector<RGBController*>& list) const;

    QWidget*             title_bar       = nullptr;
    QPushButton*         maximize_button = nullptr;
    QSizeGrip*           size_grip       = nullptr;
    KervaniBackground*   background      = nullptr;
    QWidget*             side_bar        = nullptr;
    QWidget*             top_bar         = nullptr;
    QWidget*             footer          = nullptr;

    int                  argb_retry_count        = 0;
    bool                 not_ready_prompt_shown  = false;

    KervaniTray*         tray = nullptr;

    bool                 auto_start              = false;
    bool                 start_minimized         = false;
    bool                 minimize_to_tray        = true;
    QString              language                = QStringLiteral("zh");
    QString              layout                  = QStringLiteral("dashboard");
    QString              update_prompted_version;

    std::string          last_saved_settings_text;
    bool                 save_failure_reported = false;
    // Why the settings are not saved, while a save is owed; empty otherwise.
    QString              unsaved_notice;
    // What failed writes owe, written by the save timer (and the next save)
    // once the directory takes them: each holds what is to be written last.
    bool                       settings_owed    = false;
    std::optional<QJsonObject> owed_last_effect;
    bool                       profile_owed     = false;
    bool                       video_state_owed = false;
    // Zone sizes by location, merged into the zone-size file when it is written.
    std::map<QString, std::vector<int>> owed_zone_sizes;
    bool                 config_warning_shown  = false;

    KervaniUpdateChecker* update_checker = nullptr;

    std::vector<RGBController*> visible_controllers;

    bool                 restore_done      = false;
    bool                 restore_scheduled = false;
    // Set while the restore sends the groups' stored power: a device switched
    // on then gets its saved record, and no default that would pass for one.
    bool                 restoring_group_power = false;
    bool                 detection_running = false;
    int                  restore_attempts  = 0;

    bool                 quitting       = false;
    bool                 session_ending = false;
    int                  session_end_deferrals = 0;
    // The exit sequence has saved and shut the devices down: nothing reads or saves them again.
    bool                 devices_released = false;

    QString              last_effect        = QStringLiteral("Static");
    QString              last_non_music_effect = QStringLiteral("Static");

    bool                 apply_without_recording = false;
    bool                 music_enabled           = false;
    bool                 music_restore_pending   = false;
    bool                 music_region            = true;

    std::unique_ptr<KervaniShutdownFilter> shutdown_filter;
    std::unique_ptr<KervaniInstanceGuard>  instance_guard;
    KervaniSessionEnd*   session_end = nullptr;
    bool                 started_minimized          = false;
    bool                 music_delayed_restore_armed = false;
    bool                 music_delayed_restore_done  = false;
    bool                 mcu_prompt_shown           = false;
    bool                 scan_reset_attempts        = false;
    bool                 mcu_recheck_scheduled      = false;
    // The list changed without the window asking (a service restart or
    // outage, another client's rescan), or a scan's list is not all in: what a
    // scan keeps waits, and the list's end runs the scan's end.
    bool                 list_change_pending        = false;
    // A scan end is queued; a second list update queues none.
    bool                 scan_end_queued            = false;
    // A scan's end takes the list: what it finds is the scan's, no change to wait on.
    bool                 scan_ending                = false;
    // The mirrored service is not reachable, and the window said so.
    bool                 service_away               = false;
    // Since when the service is connected without giving its list, since
    // when it is lost, and whether it gave no list for 10 s; all end once its
    // list is in.
    std::optional<std::chrono::steady_clock::time_point> service_pending_since;
    std::optional<std::chrono::steady_clock::time_point> service_lost_at;
    bool                 service_silent             = false;
    QString              service_notice_shown;

    int                  mcu_state = 0;

    KervaniMusicOptions                  music_options;
    std::vector<KervaniSavedMusicTarget> music_targets;

    QColor               last_color      = QColor(255, 255, 255);
    int                  last_brightness = 100;
    int                  last_speed      = 50;
    int                  last_direction  = 1;
    int                  last_interval   = 2;
    std::vector<QColor>  last_colors;

    std::map<QString, KervaniDeviceEffectRecord> device_effect_records;

    QStringList          defaulted_devices;
    QStringList          disabled_devices;

    std::map<std::string, std::vector<int>> zone_sizes;

    bool                 config_writable     = true;
    bool                 initial_scan_pending = false;
    bool                 all_led_sizes        = false;

    std::map<std::string, std::vector<int>> recovery_zone_sizes;
    // Zone counts the user applied since the profile "Kervani_Last" was last saved.
    std::map<std::string, std::vector<int>> user_zone_sizes;

    int                  serial_recovery_phase = 0;
    int                  zone_size_retries     = 0;
    std::int64_t         last_scan_end_ms      = 0;

    bool                 argb_auto_config_done        = false;
    // What the first of a run of list changes stopped, kept until it plays again.
    bool                 music_running_at_scan_start  = false;
    bool                 video_running_at_scan_start  = false;
    // The page the user had when the first of them stopped the video.
    std::optional<KervaniPageView> page_at_scan_start;

    std::vector<KervaniSavedMusicTarget> music_targets_at_scan_start;

    bool                 second_instance = false;
};
