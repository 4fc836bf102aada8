#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "effects/music/KervaniMusicOptions.h"
#include "music/KervaniMusicPanelWidgets.h"

#include "KervaniControllerPointer.h"
#include "KervaniDeviceGroups.h"
#include "KervaniEffectStatus.h"
#include "KervaniPageView.h"

class CanvasDeviceList;
class ColorWheel;
class KervaniCanvasWidget;
class KervaniVideoPanel;
class QComboBox;
class QListWidgetItem;
class DeviceTreeWidget;
class EffectCard;
class PreviewCanvas;
struct EffectRouterDeviceState;
class QButtonGroup;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
class QScrollArea;
class QSlider;
class QStackedWidget;
class QTimer;
class QTreeWidgetItem;
class QVBoxLayout;
class LedPreviewDialog;
class SettingsManagerInterface;
class KervaniFrameSource;

// A zone LED count the user typed into a count box and has not applied yet.
struct TypedZoneCount
{
    std::string location;
    int         zone  = -1;
    int         count = 0;
};

// What the dashboard needs of the window for the zone LED counts and the
// LED-group output. Every member may be left empty.
struct KervaniDashboardServices
{
    // The settings store holding the front end's section "Kervani".
    SettingsManagerInterface* settings = nullptr;
    // True while the program is a client of the local lighting service.
    std::function<bool()> is_local_client;
    // The window keeps a zone-size list in its own settings record, so that
    // its next save of the section keeps it too.
    std::function<void(const QString& key, const std::vector<int>& sizes)> keep_zone_sizes;
    // Writes a zone-size list into the state file "kv_zone_sizes.json".
    std::function<void(const QString& key, const std::vector<int>& sizes)> write_zone_state;
};

// Size presets of the canvas for an aspect label ("16:9" ...); none for
// any other label.
std::vector<QSize> CanvasResolutionPresets(const QString& label);

// "mm:ss" of a play time, two digits each; negative times count as 0.
QString FormatPlayTime(std::int64_t milliseconds);

// Dashboard page: device rail with its groups, centre column with the
// preview and effect cards, right column with the effect, music and video panels.
class KervaniDashboard : public QWidget
{
    Q_OBJECT
public:
    using DeviceGroupNode = ::DeviceGroupNode;
    using LedGroup        = ::LedGroup;

    explicit KervaniDashboard(QWidget* parent = nullptr);
    ~KervaniDashboard() override;

    // Theme, controller state and music.
    void    ApplyThemeStyles(bool light);
    bool    IsLightTheme() const { return light_theme; }
    void    SetMcuState(int state);
    // While the lighting service is away or does not answer, its line (empty:
    // none): without devices the header and the big card show it.
    void    SetServiceNotice(const QString& text);
    QString ServiceNotice() const { return service_notice; }
    int     McuState() const { return mcu_state; }
    void    SetMusicOptions(const KervaniMusicOptions& options);
    void    UpdateMusicUiState(bool running);
    // The devices the music engine drives; the page and the big card show the
    // music only where it plays. Unknown (empty) while it runs: everywhere.
    void    SetMusicDevices(const std::vector<RGBController*>& devices);
    void    SetMusicLevel(int percent);
    void    SetMusicBeat(int beat_index);
    void    SetMusicPitch(int note, int brightness);
    void    SetMusicEngineStatus(const QString& status);
    void    SetMusicHintText(const QString& text);
    QString SyncedTargetText() const;
    // The status line's text, and the state it and the preview card tell.
    void    SetEffectStatus(EffectStatus status, const QString& text);
    EffectStatus CurrentEffectStatus() const { return effect_status; }
    // While the first detection pass runs, a waiting status says so.
    void    SetDetecting(bool running);
    // From a scan until the restore has put the devices' effects back, the
    // cards take no pick either.
    void    SetAwaitingRestore(bool waiting);
    // While the device list is not all in (a scan, a service coming back one
    // device at a time), the rows selected before it are not looked up yet;
    // the release looks them up on the whole list.
    void    HoldSelectionForList(bool hold);
    KervaniPageView CurrentPageView() const;
    void            ShowPageView(const KervaniPageView& view);
    // The status line once the selection runs its effect: where it is synced
    // while every selected device is on, else the synced ones with the
    // switched-off ones counted apart.
    void    ShowSyncedSelection(std::size_t synced, std::size_t off);
    // The same counted on the selection and the switched-on devices.
    void    ShowSyncedSelection();
    QString SyncedSelectionText(std::size_t synced, std::size_t off) const;
    // How many selected devices are switched on.
    std::size_t SelectedSwitchedOn() const;
    // What the window put on a device to run: the panel's effect, colours and
    // settings it sent. The status line says "synced" only while the panel
    // shows what every switched-on selected device runs.
    struct DeviceRun
    {
        QString             effect;
        std::vector<QColor> colors;
        int                 brightness = 100;
        int                 speed      = 50;
        int                 direction  = 1;
    };
    // What the window noted the device runs, or null.
    const DeviceRun* RunOf(const RGBController* device) const;
    void    NoteDeviceRuns(RGBController* device, const QString& effect, const std::vector<QColor>& colors,
                           int brightness, int speed, int direction);
    // The devices the music drives run "Music" from now on; the line follows.
    void    NoteMusicRuns(const std::vector<RGBController*>& devices);
    bool    PanelRunsOnSelection() const;
    // The line after a change of the panel or of the selection: synced when
    // the panel shows what the selection runs, else waiting to be applied.
    void    ShowSelectionSyncState();
    // The panel takes what the focused device runs, when the window noted it.
    bool    ShowWhatFocusedDeviceRuns();
    void    RefreshMusicPanel();
    void    ShowMusicPanel();
    void    UpdateMusicTargetText();

    // Music panel: the stored options and their editing.
    KervaniMusicOptions MusicOptions() const { return music_options; }
    bool                MusicRegionEnabled() const;
    KervaniMusicOptions CollectMusicOptions() const;
    void                CommitMusicOptions();
    void                AddMusicCustomColor();
    void                RebuildMusicCustomColorSwatches();
    QString             MusicSwatchStyle(const QColor& color) const;
    void                RebuildMusicPaletteSwatches();
    void                UpdateMusicSectionVisibility();
    void                UpdateMusicFixedColorButton();
    bool    IsCanvasEnabled() const;
    bool    HasSelectedLedGroup() const;
    void    SetLedGroupMusic(bool enabled);
    void    SetServices(KervaniDashboardServices dashboard_services) { services = std::move(dashboard_services); }

    // LED groups: the editor's scope (one device or one device group), the
    // 50 ms output and the hooks of the LED-group editor.
    void BindLedGroupEditor();
    void StartLedGroupOutput();
    void LedGroupOutputTick();
    void SuspendLedGroupOutput();

    // Zone LED counts: the zone overview card's and the LED-group panel's editors.
    void ApplyZoneSize(RGBController* controller, int zone, int count);
    void SaveZoneSizes(const QString& key, const std::vector<int>& sizes);
    void ApplyPanelZoneSize();
    void ShowZoneOverviewCount(int index);
    void ApplyZoneOverviewSize();
    bool    IsScreenEffectRunning() const { return screen_effect_running; }
    void    ToggleScreenEffect();
    void    ScreenEffectTick();
    void    WriteScreenFrame(const QImage& frame, const std::vector<RGBController*>& targets);
    void    StopScreenEffectOutput();
    void    SetScreenFrameSource(std::unique_ptr<KervaniFrameSource> source);
    void    SetVideoVolume(int volume);
    QString VideoSourcePath() const;
    bool    IsVideoFileSource() const;
    QString VideoPlaybackMode() const;
    int     VideoVolume() const;
    void    SetGroupOutputEnabled(bool enabled);

    // LED groups: ranges of the focused device, or of the bound device group's
    // LED chain, each with an effect of its own.
    QString LedGroupsJson() const;
    void    LoadLedGroups(const QString& text);
    bool    ValidateLedGroups(QString* reason) const;
    bool    CanApplyToLedGroup(QString* reason) const;
    bool    ApplySelectedLedGroup();
    bool    ApplyModeToLedGroup(const QString& mode);
    void    ApplyLedGroupEffect();
    void    LoadSelectedLedGroupEffect();
    void    AddLedGroup();
    void    AddLedGroupForZone(int index);
    void    RebuildLedGroupPanel();
    void    UpdateLedGroupSummary();
    void    OnLedGroupStartChanged(int index, QLabel* count_label, int value);
    void    OnLedGroupEndChanged(int index, QLabel* count_label, int value);
    void    DeleteLedGroup(int index);

    // Effect canvas: presets, switch and output.
    QString CanvasPresetsJson();
    void    LoadCanvasPresets(const QString& text);
    void    AddCanvasPreset();
    void    DeleteCanvasPreset();
    void    SwitchCanvasPreset(int index);
    void    ApplyCanvasConfig();
    void    OnCanvasToggled();
    void    CloseCanvasForOtherEffect();
    void    RefreshCanvasFrame();
    void    StartCanvasOutput();
    void    CanvasOutputTick();
    void    WriteCanvasFrame();
    void    RebuildCanvasDeviceList();
    KervaniCanvasWidget* CanvasWidget() const { return canvas_widget; }

    // Zones page: resolution, visibility, layout summary and preview.
    void ApplyCanvasResolution();
    void OnCanvasAspectChanged(int index);
    void OnCanvasResolutionPresetChanged(int index);
    void RebuildCanvasResolutionPresets();
    void SelectCanvasResolutionPreset();
    void SyncCanvasResolutionControls();
    void ShowCanvasFullScreenPreview();
    void RefreshZonePage();
    void UpdateCanvasPanelVisibility();
    void UpdateLayoutSummary();

    // Device lists.
    void SetDeviceList(const std::vector<RGBController*>& controllers);
    void SetEnabledControllers(const std::vector<RGBController*>& controllers);

    // Device-group model and its text.
    QString DeviceGroupsJson() const;
    void    SetSavedDeviceGroups(const QString& text);
    void    SetPersistedDeviceGroups(const QString& text);
    // The model's groups as text, whatever was handed over.
    QString ModelGroupsJson() const;
    void    RestoreDeviceGroups();
    const std::vector<DeviceGroupNode>& GroupModel() const { return group_model; }
    std::uint32_t                       NextGroupId() const { return next_group_id; }
    RGBController*                      FocusedController() const { return focused_controller; }

    // Rail.
    void    RebuildDeviceRail();
    QString DeviceDisplayName(const RGBController* controller) const;

    // Group editing.
    void AddDeviceGroup();
    void GroupSelectedDevices();
    void DeleteDeviceGroup(int id);
    void RenameDeviceGroup(int id);

    // Selection.
    void                        OnRailSelectionChanged();
    void                        CollectSelectedControllers();
    std::vector<RGBController*> TargetControllers(bool all) const;
    std::vector<RGBController*> UniqueTargetControllers(bool all) const;
    std::vector<RGBController*> SelectedControllers() const;
    // The devices a selected row stands for: a device row its own, a group
    // row every device of the group, those a search hides from the rail too.
    void                        CollectSelectedRow(const QTreeWidgetItem* row, std::vector<RGBController*>& out) const;
    QString                     GroupNameForController(const RGBController* controller) const;
    bool                        OnlyGroupsSelected() const;
    bool                        HasSelectedControllers() const;
    int                         SelectedGroupId() const;
    int                         SelectedItemCount() const;
    QStringList                 SelectedDeviceLocations() const;
    QString                     SelectionTitle() const;
    void                        SelectGroupsOfSelection();
    void                        SelectDefaultGroup();
    // True when the rows selected as the last detection started were selected
    // again once the rail held the new devices.
    bool                        SelectionKeptOverScan() const { return selection_kept_over_scan; }
    bool                        SelectGroupById(int id);
    bool                        SelectDevicesByLocation(const QStringList& locations);

    // Theme, mascot, controller line and the supported-devices dialog.
    void ShowSupportedDevicesDialog();

    // Information page of the focused device, or of the group the header names.
    void RebuildDeviceDetailPage();
    void AddDetailRow(const QString& title, const QString& value);
    void RefreshDeviceDetailPageIfShown();

    // The group the device header stands for: the first group row of the
    // selection, its shown name and its devices of the current scan with
    // their zone and LED totals. No row when no group is selected.
    struct HeaderGroup
    {
        QTreeWidgetItem*            row = nullptr;
        QString                     name;
        std::vector<RGBController*> devices;
        qulonglong                  zones = 0;
        qulonglong                  leds  = 0;
    };
    HeaderGroup SelectedHeaderGroup() const;
    void        AddGroupDetailRows(const HeaderGroup& group);

    // Power of devices and groups in the rail, the rows' status, the effect
    // labels and the start-up re-apply of the groups' effects.
    bool ApplyRestoredGroupEffects();
    // The effect of the group the device is a member of, empty when none holds it.
    QString GroupEffectOf(const RGBController* controller) const;
    // Each of these devices gets what its group runs, at its place in the
    // group's LED strip; the group's other devices are left as they run.
    // Groups that run nothing, "Music", "Video" or "Canvas" play nothing here.
    // The devices that took it.
    int PlayGroupEffectOn(const std::vector<RGBController*>& devices);
    void ApplyStoredGroupPowerOnce();
    void EnableDefaultGroupOnce();
    void SetGroupPower(int id, bool enabled);
    void SetDevicePowerInRail(RGBController* controller, bool enabled);
    void UpdateGroupPowerTooltips(RGBController* controller, bool enabled);
    // Every listed device's rows at once: each group row holding one is recounted once.
    void UpdateGroupPowerTooltips(const std::vector<RGBController*>& controllers, bool enabled);
    void UpdateDeviceTreeStatus();
    void RefreshRowStatus(QTreeWidgetItem* row);
    void MarkControllerGroupEffect(RGBController* controller, const QString& effect);
    bool MarkGroupStaticDefault(RGBController* controller, const QColor& color, int brightness, int speed,
                                int direction);
    void MarkSelectedGroupEffect(const QString& effect, const QColor& color, int brightness, int speed, int direction,
                                 const std::vector<QColor>& colors);
    void MarkSingleDeviceEffect(RGBController* controller, const QString& effect);
    void ForceSelectedGroupLabel(const QString& effect);
    void RememberSelectedGroupApplied(const QString& effect, const std::vector<QColor>& colors, int brightness, int speed,
                                      int direction);
    void RefreshGroupLabels();

    // Rail drops: the structure check after rows moved, and the model read
    // back from the rows.
    void ValidateRailStructure();

    // Current effect: what the effects panel edits and the window applies.
    QString             CurrentEffect() const { return current_effect; }
    QColor              CurrentColor() const { return current_color; }
    std::vector<QColor> CurrentColors() const;
    int                 CurrentBrightness() const { return brightness; }
    int                 CurrentSpeed() const { return speed; }
    int                 CurrentDirection() const { return direction; }
    void                SetCustomColors(const std::vector<QColor>& colors);
    int                 EffectColorCount() const;
    int                 CurrentEffectModeIndex() const;

    // Forgets every device pointer before the device objects are replaced.
    void ClearDevices();
    void SelectVideoScreenSource();
    void SetVideoSource(const QString& path, const QString& mode);

    // Software colours of the previews, the canvas and the LED groups.
    QColor PreviewLedColor(const QString& effect, unsigned x, int y, int columns, int rows) const;
    // PreviewLedColor of every cell of a columns x rows grid, row by row, appended to grid.
    void   AppendPreviewGrid(const QString& effect, int columns, int rows, QList<QColor>& grid) const;
    QColor LedGroupPreviewColor(const LedGroup& group, unsigned i, int count) const;
    QColor MusicPreviewColor(double position, double t) const;

    // LED strip preview of the rail's devices.
    void OpenLedPreview();

    // Effects panel: current effect, colour slots and status line.
    void                SetCurrentEffect(const QString& name, const QColor& color, int brightness, int speed,
                                         int direction, const std::vector<QColor>& colors);
    void                SetSelectedColor(const QColor& color, bool from_wheel);
    void                RebuildColorList();
    void                UpdateColorInfo();
    void                UpdateSpeedRowVisibility(const QString& name);
    void                ShowColorAreaForEffect();
    QColor              PreviewColor() const;
    std::vector<QColor> PreviewColors() const;
    QString             PreviewEffectName() const;
    // The software effect the router plays on the device, where the preview
    // shows the device's own effect (no music, screen, canvas or LED group).
    const EffectRouterDeviceState* RunningSoftwareEffect(RGBController* device) const;
    void                RefreshEffectPreview();
    void                UpdateCurrentEffectLabel();
    void                MarkEffectPending();
    void                ApplyPendingEffect(bool force);

    // Effect view, header and the card grid.
    void RefreshEffectView();
    void ShowPanelForCurrentEffect();
    void ShowVideoPanel();
    void LoadFocusedDeviceEffect();
    void UpdateDeviceHeader();
    void SetMusicSettingsMixed(bool mixed);
    void RebuildEffectCards();
    void SelectEffectCard(const QString& key, const QString& label, const QString& description);
    void FitEffectCardArea();
    void FitEffectCardHeights();
    int  EffectCardColumns() const { return effect_card_columns; }

signals:
    void ApplyRequested(bool explicit_apply = false);
    void ApplyAllRequested();
    void EffectViewChanged(bool advanced);
    void SelectionTargetsChanged();
    void RefreshRequested();
    void SettingsRequested();
    void MusicToggleRequested();
    void MusicOptionsChanged(KervaniMusicOptions options);
    void MusicConfigRequested();
    void VideoEffectToggleRequested();
    void VideoApplyRequested();
    void ScreenEffectRunningChanged(bool running);
    void CanvasEnabledChanged(bool enabled);
    void CanvasConfigChanged();
    void GroupConfigChanged();
    void StatusMessage(QString message);
    void DevicePowerChanged(RGBController* controller, bool enabled);
    void GroupPowerChanged(std::vector<RGBController*> controllers, bool enabled);
    void DeviceGroupsChanged();
    // A deleted group ran an effect: its devices go on running it on their own.
    void GroupDevicesReleased(const std::vector<RGBController*>& devices);

private:
    // A combine keeps what the devices run: the new group takes the effect of
    // the one group they all followed, else each device's row names its own.
    void KeepWhatCombinedDevicesRun(const std::vector<RGBController*>& devices, DeviceGroupNode& group);
    // Page construction.
    QWidget* BuildDeviceRail();
    void     BuildZonesPage();
    QWidget* BuildCanvasPanel(QWidget* parent);
    QFrame*  BuildZoneOverviewCard(QWidget* parent);
    void     ConnectCanvasWidget();
    void     OnCanvasSelectionChanged(int index);
    void     OnCanvasTrayDoubleClicked(QListWidgetItem* item);
    void     SetCanvasSwitchState(bool on);
    void     ShowLoadedCanvasState(bool on);
    void     SelectCanvasPresetInCombo(int index, bool refill);
    void     RetargetCanvasWidget(KervaniCanvasWidget* widget) const;
    bool     CanvasShowsScope() const;
    bool     AnyLedGroupApplied() const;
    QFrame*  BuildLedGroupPanel(QWidget* parent);
    QWidget* BuildLedGroupCard(int index, int total);
    void     FillLedGroupZoneCombos();
    void     OnLedGroupRangeChanged(int index, QLabel* count_label, int value, bool start);
    void     OnLedGroupZoneChosen(int index);
    void     RefreshLedGroupPanelAvailability();
    bool     ShowLedGroupCoverage();
    void     ShowLedGroupSelection();
    void     ShowVideoGroupPrompt();
    int      LedGroupTotal() const;
    bool     HasValidLedGroupSelection() const;
    void     AppendLedGroup(int start, int end);
    void     OnLedGroupsEdited();
    // LED groups and zone LED counts.
    QTreeWidgetItem*            FirstSelectedGroupRow() const;
    QString                     ScopeCanvasLayout() const;
    void                        StoreBoundLedGroups();
    void                        ReadGroupLaneMembers(QTreeWidgetItem* group_row);
    std::vector<RGBController*> LedGroupTargets() const;
    bool                        IsLocalClient() const;
    // The music drives this device; the music reaches a selected device (or
    // nothing is selected).
    bool                        MusicDrives(const RGBController* device) const;
    bool                        MusicOnSelection() const;
    void                        SaveZoneSizesLater(const QString& key, const std::vector<int>& sizes);
    void                        WriteZoneSizesSetting(const QString& key, const std::vector<int>& sizes);
    QWidget* BuildCenterPanel();
    QWidget* BuildSidePanel();
    void     ShowCenterPage(QWidget* page, QPushButton* button);
    // A centre page as its tab button opens it, with what that page shows filled in.
    void     OpenCenterPage(QWidget* page);
    void     SetEffectView(bool advanced, bool emit_change);
    QFrame*  BuildMusicPanel();
    void     ConnectVideoPanel();
    void     StartScreenEffect();
    void     StopScreenEffect();
    void     PrepareScreenTargets();
    void     ShowScreenCanvas(bool on);
    void     ConnectVideoTransport();
    void     ShowVideoProgress();
    std::pair<QSlider*, QLabel*> MakeMusicSliderRow(const QString& text, int minimum, int maximum, int value);
    void     SetupMusicSwitch(class QCheckBox* box, const QString& tooltip);
    void     AddSwitchStateLabel(class QCheckBox* box, class QHBoxLayout* layout);
    void     ConnectMusicPanel();
    void     OnMusicBrightnessSlider(bool minimum, int value);
    void     EditMusicCustomColor(int index, QPushButton* swatch);
    void     ShowMusicSwatchMenu(int index, QWidget* swatch, const QPoint& point);
    void     FitCenterPanel();
    void     SizeCenterPanel();
    QString  FocusedEffectName() const;
    void     resizeEvent(QResizeEvent* event) override;

    // Rail rows and clicks.
    void StyleRowHandle(QTreeWidgetItem* row);
    void UpdateDeviceTreeRowStyles();
    void OnRailItemPressed(QTreeWidgetItem* row, int column);
    void OnRailItemClicked(QTreeWidgetItem* row, int column);
    void ShowRailContextMenu(const QPoint& point);

    // Model.
    void           ParseDeviceGroupsJson();
    void           BuildDefaultDeviceGroups();
    void           SyncDeviceTreeModel();
    void           SyncDeviceTreeModelFromWidgets();
    DeviceGroupNode& DefaultGroup();
    LedGroupsOverride WrittenLedGroupsOverride() const;

    // Selection helpers.
    void ReselectAfterEmptySelection();
    // The selected rows by what outlives the device objects, before a scan replaces them.
    void RememberSelectionForScan();
    // Selects the remembered rows among `rows` once the groups are back; true when any was found.
    bool ReselectAfterScan(const QList<QTreeWidgetItem*>& rows);
    QList<QTreeWidgetItem*> AllRailRows() const;
    QList<QTreeWidgetItem*> SelectedTopRows() const;
    void                    SelectRowsAndSync(const QList<QTreeWidgetItem*>& rows);
    QTreeWidgetItem*        FindGroupRow(int id) const;

    int                         screen_frame_counter   = 0;
    int                         canvas_frame_counter   = 0;
    bool                        canvas_frame_logged    = false;
    bool                        canvas_write_logged    = false;
    std::vector<RGBController*> screen_targets;
    std::vector<RGBController*> all_controllers;
    std::vector<RGBController*> enabled_controllers;
    RGBController*              focused_controller     = nullptr;
    QString                     current_effect;
    QString                     normal_view_effect;
    QString                     advanced_view_effect   = QStringLiteral("Music");
    QColor                      current_color          = QColor(255, 255, 255);
    std::vector<QColor>         current_colors;
    std::vector<QColor>         last_custom_colors;
    QColor                      last_custom_color      = QColor(255, 255, 255);
    int                         selected_color_index   = 0;
    int                         brightness             = 80;
    int                         speed                  = 60;
    int                         music_level            = 0;
    int                         music_beat             = 0;
    int                         direction              = 1;
    bool                        music_running          = false;
    std::vector<RGBController*> music_devices;
    QString                     service_notice;
    bool                        advanced_view          = false;
    bool                        music_mode             = false;

    QTimer*                     led_group_timer        = nullptr;
    LedGroupEditorList          bound_led_groups;
    int                         bound_group_id         = -1;
    std::vector<RGBController*> group_lane_controllers;
    QList<int>                  group_lane_offsets;
    int                         group_lane_led_total   = 0;
    std::map<int, LedGroupList> group_led_groups;
    std::map<int, QString>      group_canvas_json;
    QString                     single_canvas_layout;
    std::map<int, int>          group_selected_led_group;
    // The device scope's list kept while a group is bound; its flag is set
    // once it holds a saved state.
    LedGroupEditorList          single_led_groups;
    double                      led_group_phase        = 0.0;
    int                         led_group_tick_count   = 0;
    KervaniDashboardServices    services;
    // Tests set and read the LED-group output's state.
    friend struct LedGroupProbe;

    // LED-group panel of the zones page (kept hidden, always current).
    QFrame*                     group_panel                 = nullptr;
    QComboBox*                  led_group_area_combo        = nullptr;
    QPushButton*                add_led_group_button        = nullptr;
    QScrollArea*                led_group_scroll            = nullptr;
    QVBoxLayout*                led_group_list_layout       = nullptr;
    QLabel*                     led_group_empty_label       = nullptr;
    QLabel*                     led_group_summary_label     = nullptr;
    QComboBox*                  led_group_zone_combo        = nullptr;
    class QSpinBox*             led_group_zone_box          = nullptr;
    QPushButton*                led_group_zone_apply_button = nullptr;
    QLabel*                     led_group_selection_label   = nullptr;
    // Tests read the panel's widgets.
    friend struct LedGroupPanelProbe;

    QFrame*                     current_effect_card    = nullptr;
    QLabel*                     current_effect_label   = nullptr;
    QLineEdit*                  rail_search            = nullptr;
    QGridLayout*                effect_card_grid       = nullptr;
    QButtonGroup*               effect_card_buttons    = nullptr;
    QScrollArea*                center_scroll          = nullptr;
    QFrame*                     center_panel           = nullptr;
    QScrollArea*                effect_card_scroll     = nullptr;
    QWidget*                    effect_card_content    = nullptr;
    QStackedWidget*             center_stack           = nullptr;
    QStackedWidget*             preview_stack          = nullptr;
    QWidget*                    music_spectrum_preview = nullptr;
    QWidget*                    video_preview          = nullptr;

    DeviceTreeWidget*           device_tree            = nullptr;
    QPushButton*                new_group_button       = nullptr;

    QString                      persisted_groups_json;
    // The model's own text when the persisted text was handed over.
    QString                      persisted_groups_model;
    std::vector<DeviceGroupNode> group_model;
    QString                      saved_groups_json;
    bool                         groups_restored       = false;
    std::uint64_t                restored_device_count = 0;

    // Effect labels devices received for themselves, shown in place of their
    // group's label; they end with the device list.
    QHash<const RGBController*, QString> single_device_labels;
    // What each device runs, as the window noted it; ends with the device list.
    QHash<const RGBController*, DeviceRun> device_runs;
    // The panel's effect, colours and settings are those of the run.
    bool PanelShows(const DeviceRun& run) const;
    // Whether the line can compare the panel with what runs: not while music,
    // the screen, the canvas or an LED group drive the devices.
    bool RunsComparable() const;
    // Whether the line can compare them: while music runs its devices run
    // "Music", so the line compares the panel with that as well.
    bool LineComparable() const;
    void LoadDeviceRun(const DeviceRun& run);
    std::vector<RGBController*> selected_controllers;
    QList<QTreeWidgetItem*>     selection_order;
    // A selected row as a scan leaves it: a group row by id, a device row by
    // the location and name of its device.
    struct RailSelectionKey
    {
        int         group_id = -1;
        std::string location;
        std::string name;
    };
    std::vector<RailSelectionKey> scan_selection;
    bool                          selection_kept_over_scan = false;
    bool                          selection_held           = false;
    bool                        multi_select_modifier      = false;
    bool                        programmatic_selection     = false;
    bool                        led_group_output_suspended = false;
    std::uint32_t               next_group_id              = 1;
    bool                        rail_rebuilding            = false;
    bool                        rail_rebuild_queued        = false; // a posted rebuild is pending
    bool                        rail_rebuild_again         = false; // asked for during a rebuild
    bool                        rail_rebuild_running       = false; // a rebuild is between its begin and its end
    QTimer*                     move_check_timer           = nullptr;

    QFrame*                     mascot_card                = nullptr;
    bool                        light_theme                = false;
    bool                        default_group_enabled_once = false;
    bool                        group_power_applied_once   = false;

    QWidget*                    effect_page                = nullptr;
    QWidget*                    canvas_page                = nullptr;
    QWidget*                    info_page                  = nullptr;
    QVBoxLayout*                effect_page_layout         = nullptr;
    QVBoxLayout*                canvas_page_layout         = nullptr;
    QVBoxLayout*                info_page_layout           = nullptr;
    QPushButton*                lighting_page_button       = nullptr;
    QPushButton*                zones_page_button          = nullptr;
    QPushButton*                info_page_button           = nullptr;
    int                         effect_card_columns        = 0;
    QLabel*                     rail_count_label           = nullptr;
    QLabel*                     device_name_label          = nullptr;
    QLabel*                     wait_label                 = nullptr;
    QLabel*                     effect_source_label        = nullptr;
    QPushButton*                normal_view_button         = nullptr;
    QPushButton*                advanced_view_button       = nullptr;
    QTimer*                     video_frame_timer          = nullptr;
    QTimer*                     canvas_timer               = nullptr;
    bool                        screen_effect_running      = false;
    bool                        screen_effect_logged       = false;
    bool                        screen_frame_logged        = false;
    double                      canvas_phase               = 0.0;
    QImage                      last_video_frame;
    QString                     pending_canvas_layout;

    // ---- Effect canvas and the zones page.
    QStringList                 canvas_preset_names;
    QStringList                 canvas_preset_states;
    int                         active_canvas_preset       = -1;
    bool                        canvas_combo_updating      = false;
    KervaniCanvasWidget*        canvas_widget              = nullptr;
    QPushButton*                canvas_toggle_button       = nullptr;
    QComboBox*                  canvas_preset_combo        = nullptr;
    class QSpinBox*             canvas_width_box           = nullptr;
    class QSpinBox*             canvas_height_box          = nullptr;
    QComboBox*                  canvas_aspect_combo        = nullptr;
    QComboBox*                  canvas_resolution_combo    = nullptr;
    QWidget*                    canvas_tool_block          = nullptr;
    QWidget*                    canvas_resolution_block    = nullptr;
    QWidget*                    canvas_panel               = nullptr;
    QWidget*                    canvas_video_bar           = nullptr;
    QPushButton*                canvas_transform_buttons[4] = {};
    QPushButton*                canvas_remove_button       = nullptr;
    QPushButton*                canvas_edit_button         = nullptr;
    class QSpinBox*             canvas_led_count_box       = nullptr;
    CanvasDeviceList*           canvas_tray                = nullptr;
    QFrame*                     zone_overview_card         = nullptr;
    QLabel*                     layout_summary_label       = nullptr;
    QComboBox*                  zone_combo                 = nullptr;
    class QSpinBox*             zone_led_box               = nullptr;
    std::vector<RGBController*> zone_summary_controllers;
    // A count typed into the count box and not applied: a refill of the card
    // (a selection the restore makes, a rescan) shows it again instead of the
    // device's count.
    std::optional<TypedZoneCount> typed_zone_count;
    bool IsTypedCountOf(RGBController* controller, int zone) const;
    void RememberTypedCount(int count);
    // The entry of the zone combo that the typed count belongs to, or -1.
    int  TypedCountEntry() const;
    // A count typed while no zone was listed goes to the zone of entry
    // `index` when that zone takes it; false when there is no such count.
    bool PlaceWaitingTypedCount(int index);
    // Tests read and set the canvas output's state.
    friend struct CanvasProbe;

    QWidget*                    effects_container          = nullptr;
    QLabel*                     effect_status_label        = nullptr;
    QLabel*                     mcu_status_label           = nullptr;
    int                         mcu_state                  = 0;
    EffectStatus                effect_status              = EffectStatus::NoDevice;
    bool                        detecting                  = false;
    bool                        awaiting_restore           = false;
    // The cards refuse picks, dimmed, while detecting or awaiting the restore.
    void                        UpdateCardsTakePicks();
    // The selection runs what the panel shows: a line that waited for a
    // device (an empty group) shows the sync again once one is selected.
    bool                        selection_synced           = false;
    QStackedWidget*             side_stack                 = nullptr;
    QWidget*                    effects_panel              = nullptr;
    QWidget*                    music_panel                = nullptr;
    KervaniVideoPanel*          video_panel                = nullptr;
    bool                        video_mode                 = false;
    KervaniMusicOptions         music_options;
    KervaniMusicPanelWidgets    music_ui;
    std::unique_ptr<KervaniFrameSource> screen_source;
    QPushButton*                video_pause_button         = nullptr;
    QSlider*                    video_progress_slider      = nullptr;
    QLabel*                     video_time_label           = nullptr;
    QSlider*                    video_volume_slider        = nullptr;
    QLabel*                     video_volume_label         = nullptr;
    bool                        progress_dragging          = false;
    // Tests read and drive the screen effect.
    friend struct ScreenEffectProbe;
    bool                        music_state_reported       = false;
    // Tests read the music panel's widgets.
    friend struct MusicPanelProbe;
    QColor                      temperature_colors[3]      = { QColor(0, 255, 0), QColor(255, 255, 0), QColor(255, 0, 0) };
    PreviewCanvas*              preview_canvas             = nullptr;
    QTimer*                     selection_timer            = nullptr;

    // ---- Effects panel (built into the "colorPanel" frame).
    QWidget*    BuildEffectsPanel();
    void        UpdateColorCountLabel();
    QSlider*    brightness_slider = nullptr;
    QSlider*    speed_slider      = nullptr;
    ColorWheel* color_wheel       = nullptr;
    QWidget*                   temperature_box         = nullptr;
    QWidget*                   normal_color_area       = nullptr;
    QLabel*                    cpu_temperature_label   = nullptr;
    QTimer*                    temperature_timer       = nullptr;
    class QHBoxLayout*         temperature_button_row  = nullptr;
    QPushButton*               temperature_buttons[3]  = {};
    QLabel*                    color_count_label       = nullptr;
    class QHBoxLayout*         color_slot_row          = nullptr;
    QList<class SwatchButton*> color_swatches;
    QLineEdit*                 hex_edit                = nullptr;
    class QSpinBox*            rgb_spin_boxes[3]       = {};
    QLabel*                    brightness_value_label  = nullptr;
    QLabel*                    speed_title_label       = nullptr;
    QLabel*                    speed_value_label       = nullptr;
    QButtonGroup*              direction_group         = nullptr;
    void            BuildTemperatureBox(QVBoxLayout* panel_layout);
    void            BuildColorArea(QVBoxLayout* panel_layout);
    void            ConnectEffectsPanel(QPushButton* apply_button);
    void            AddTemperatureColorButton(const QString& title, const QString& range, QColor& color,
                                              QPushButton*& button);
    void            RefreshCpuTemperatureLabel();
    void            ApplyRgbSpinBoxes();
    void            ApplyPalettePreset(const QString& colors);
    void            RandomizeColors();
    void            TakeColorList(const std::vector<QColor>& colors);
    void            OnHexTyped(const QString& text);
    void            OnHexCommitted();
    void            ApplySelectionAfterDelay(bool explicit_apply);
    void            ShowSyncedTarget();
    // The device the preview shows: none while the selection holds no device
    // (an empty group), else the focused one.
    RGBController*  PreviewController() const;
    // The status line after a selection or group change: a selection without
    // devices waits for them, a synced line names the new targets.
    void            FollowSelectionInStatusLine();
    const LedGroup* AppliedLedGroup() const;
    bool            DeviceModeShown() const;

    // ---- Effect vocabulary, colour functions and the LED strip preview.
    int               music_pitch_note   = 0;
    int               music_pitch_level  = 0;
    QPointer<LedPreviewDialog> led_preview_dialog;
    // Closes the LED strip preview before the devices it reads are replaced.
    void              CloseLedPreview();
    // Keeps the groups text for the restore after a rescan and marks the
    // groups as not restored; nothing happens before the first restore.
    void              SaveGroupsForRescan();
    // Tests set the phases and levels the colour functions read.
    friend struct EffectColorProbe;

    // ---- Effect view and cards.
    void        OnMediaCardClicked(EffectCard* card);
    void        OnFocusedDeviceChanged();
    void        ShowLoadedColors();
    // The sliders, the wheel and the direction buttons show the loaded values.
    void        ShowLoadedSettings();
    // The wheel shows the current colour without echoing it back.
    void        ShowCurrentColorOnWheel();
    void        ShowSidePage(QWidget* page);
    void        ShowPreviewPage(QWidget* page, bool running);
    EffectCard* MakeEffectCard(const QString& key, const QString& label, const QString& description);
    EffectCard* music_card              = nullptr;
    EffectCard* temperature_card        = nullptr;
    EffectCard* video_card              = nullptr;
    bool        effect_cards_rebuilding = false;
    bool        music_settings_mixed    = false;

    // Rail drops and group effects.
    void ConnectRailDrops();
    void OnRailDropDeferred();
    void RefreshGroupRowsPower();
    // With `only`, a restore: sent to the listed devices alone (the others
    // still count in the offsets), "Static" as the group's colour pattern.
    int  ReplayGroupEffect(const DeviceGroupNode& group, const char* audit_prefix,
                           const std::vector<RGBController*>* only = nullptr);
    void RelabelGroupRow(QTreeWidgetItem* row, const QString& effect);

};
