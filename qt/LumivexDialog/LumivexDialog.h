#pragma once

#include <QMainWindow>
#include <QSystemTrayIcon>
#include <QTranslator>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/SuspendResumeListener.h"

class LumivexClientInfoPage;
class LumivexDevicePage;
class LumivexLogConsolePage;
class LumivexPluginsPage;
class LumivexSettingsPage;
class LumivexSoftwareInfoPage;
class LumivexSupportedDevicesPage;
class LumivexSystemInfoPage;
class ManualDevicesSettingsPage;
class PluginManager;
class QAction;
class QCloseEvent;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QToolButton;
class RGBController;
struct LogMessage;
struct PluginEntry;

// The standard main window: a control and an information page per device,
// the settings and information pages, plug-in tabs, a profile bar and a tray menu.
class LumivexDialog : public QMainWindow, public SuspendResumeListener
{
    Q_OBJECT
public:
    Q_INVOKABLE LumivexDialog();
    // Tests hand in their own sleep notices.
    explicit LumivexDialog(std::unique_ptr<SleepNotifier> notifier);
    ~LumivexDialog() override;

    void AddClientTab();
    void AddServerTab();
    void AddSoftwareInfoPage();
    void AddSettingsPage();
    void AddSupportedDevicesPage();
    void AddPluginsPage();
    void AddManualDevicesSettingsPage();
    void AddI2CToolsPage();

    void AddPluginTab(PluginEntry* entry);
    void RemovePluginTab(PluginEntry* entry);
    void TogglePluginsVisibility(int index, QTabWidget* tabs);
    void UpdateTabLabels();

    void UpdateDevicesList();
    void ShowLEDView();
    void HideLEDView();
    void SetDetectionViewState(bool detecting);

    void OnSuspend() override;
    void OnResume() override;

    void SaveProfileAs();
    bool IsMinimizeOnClose();

    void MigrateLegacySettings();
    void SetLanguage(const std::string& language);

    // 64-bit FNV-1a of the text's bytes: the key a silenced message is kept under.
    static uint64_t DialogMessageHash(const QByteArray& text);

    // Longest wait of a close for a running detection pass.
    static constexpr int CLOSE_DETECTION_WAIT_MS = 60000;

signals:
    void ProfileListChanged();

public slots:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void SetTrayIcon(bool monochrome);
    void handleAboutToQuit();
    void on_Exit();
    void on_LightsOff();
    void on_QuickRed();
    void on_QuickYellow();
    void on_QuickGreen();
    void on_QuickCyan();
    void on_QuickBlue();
    void on_QuickMagenta();
    void on_QuickWhite();
    void onDeviceListShowHide();
    void onDeviceListUpdated();
    void onDetectionProgressUpdated();
    void onDetectionStarted();
    void onDetectionEnded();
    void onSettingsUpdated();
    void on_SetAllDevices(unsigned char red, unsigned char green, unsigned char blue);
    void on_ShowHide();
    void onShowDialogMessage(QString message);
    void on_ReShow(QSystemTrayIcon::ActivationReason reason);
    void on_ProfileSelected();
    void on_ProfileBox_currentIndexChanged(int index);
    void on_ButtonDeleteProfile_clicked();
    void on_ButtonToggleDeviceView_clicked();
    void on_ButtonStopDetection_clicked();
    void on_ButtonRescan_clicked();
    void on_ActionSaveProfile_triggered();
    void on_ActionSaveProfileAs_triggered();
    void on_MainTabBar_currentChanged(int index);
    void on_InformationTabBar_currentChanged(int index);
    void on_DevicesTabBar_currentChanged(int index);
    void on_SettingsTabBar_currentChanged(int index);
    void UpdateActiveProfile();
    void UpdateProfileList();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Form;

    static void LumivexDialogResourceManagerCallback(void* arg, unsigned int update_code);
    static void LumivexDialogProfileManagerCallback(void* arg, unsigned int update_code);
    static void LumivexDialogSettingsManagerCallback(void* arg, unsigned int update_code);
    static void LumivexDialogLogManagerCallback(void* arg, bool is_dialog, std::shared_ptr<LogMessage> message);
    static void AddPluginTabCallback(void* arg, PluginEntry* entry);
    static void RemovePluginTabCallback(void* arg, PluginEntry* entry);

    void Construct();
    void SetupForm();
    void RetranslateForm();
    void RegisterSchemas();
    void BuildTray();
    void RetranslateTray();
    void AddBuiltInPage(QTabWidget* tabs, QWidget* page, int glyph, const char* name);
    void AddDeviceTab(QTabWidget* tabs, QWidget* page, RGBController* device);
    void AddDevicePage(LumivexDevicePage* page);
    void ShowWindowFromTray();
    void WaitForRunningDetection();
    void ApplyLogConsoleSetting();
    void ApplyAutoStartSetting();
    QIcon ApplicationIcon() const;
    QTabWidget* TabsOfLocation(int location);

    const char*                  translation_context    = "LumivexDialog";
    LumivexClientInfoPage*       client_info_page       = nullptr;
    LumivexPluginsPage*          plugins_page           = nullptr;
    LumivexSystemInfoPage*       smbus_tools_page       = nullptr;
    LumivexSoftwareInfoPage*     software_info_page     = nullptr;
    LumivexSupportedDevicesPage* supported_devices_page = nullptr;
    LumivexSettingsPage*         settings_page          = nullptr;
    ManualDevicesSettingsPage*   manual_devices_page    = nullptr;
    PluginManager*               plugin_manager         = nullptr;
    bool                         device_view_showing    = false;
    bool                         compact_tabs           = false;
    bool                         show_smbus_tools       = false;
    bool                         plugins_loaded         = false;
    std::vector<LumivexDevicePage*> hidden_device_pages;
    QSystemTrayIcon*             tray_icon              = nullptr;
    QMenu*                       tray_menu              = nullptr;
    QMenu*                       profile_menu           = nullptr;
    QMenu*                       quick_colors_menu      = nullptr;
    QAction*                     action_quick_red       = nullptr;
    QAction*                     action_quick_yellow    = nullptr;
    QAction*                     action_quick_green     = nullptr;
    QAction*                     action_quick_cyan      = nullptr;
    QAction*                     action_quick_blue      = nullptr;
    QAction*                     action_quick_magenta   = nullptr;
    QAction*                     action_quick_white     = nullptr;
    QAction*                     action_show_hide       = nullptr;
    QAction*                     action_lights_off      = nullptr;
    QAction*                     action_rescan          = nullptr;
    QAction*                     action_exit            = nullptr;
    Form*                        ui                     = nullptr;
    QTranslator                  translator;

    // The log console page this window added, so a later "on" adds no second one.
    LumivexLogConsolePage*       log_console_page       = nullptr;
    // Between a detection start and its completion notice (set on the notifying thread).
    std::atomic<bool>            detection_running{false};
    bool                         callbacks_registered   = false;
};
