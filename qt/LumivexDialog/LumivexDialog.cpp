#include "LumivexDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <cstdio>
#include <nlohmann/json.hpp>

#include "LogManager.h"
#include "LumivexClientInfoPage.h"
#include "LumivexDevicePage.h"
#include "LumivexDialogForm.h"
#include "LumivexPluginContainer.h"
#include "LumivexPluginInterface.h"
#include "LumivexPluginsPage.h"
#include "LumivexServerInfoPage.h"
#include "LumivexSettingsPage.h"
#include "LumivexSoftwareInfoPage.h"
#include "LumivexSupportedDevicesPage.h"
#include "LumivexSystemInfoPage.h"
#include "ManualDevicesSettingsPage.h"
#include "PluginManager.h"
#include "ProfileManager.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "TabLabel.h"
#include "i2c_driver_settings.h"

using json = nlohmann::json;

namespace
{
// The registered default constructor is the only way the window is built.
[[maybe_unused]] const int lumivex_dialog_type = qRegisterMetaType<LumivexDialog*>("LumivexDialog*");

constexpr int GLYPH_MANUAL_DEVICES    = 0xF001;
constexpr int GLYPH_SUPPORTED_DEVICES = 0xF002;
constexpr int GLYPH_PLUGINS           = 0xF007;
constexpr int GLYPH_ABOUT             = 0xF00C;
constexpr int GLYPH_GENERAL_SETTINGS  = 0xF015;
constexpr int GLYPH_SMBUS_TOOLS       = 0xF019;

json Property(const char* type, const char* title, const char* description, int order)
{
    json property = {{"type", type}, {"title", title}, {"order", order}};
    if(description != nullptr)
    {
        property["description"] = description;
    }
    return property;
}

}

QTabWidget* LumivexDialog::TabsOfLocation(int location)
{
    switch(location)
    {
    case 0: return ui->MainTabBar;
    case 1: return ui->DevicesTabBar;
    case 2: return ui->InformationTabBar;
    case 3: return ui->SettingsTabBar;
    default: return nullptr;
    }
}

/*---------------------------------------------------------*\
| Form                                                      |
\*---------------------------------------------------------*/
void LumivexDialog::Form::Setup(QMainWindow* window)
{
    window->setObjectName("LumivexDialog");
    window->resize(700, 350);

    ActionSaveProfile   = new QAction(window);
    ActionSaveProfileAs = new QAction(window);
    ActionSaveProfile->setObjectName("ActionSaveProfile");
    ActionSaveProfileAs->setObjectName("ActionSaveProfileAs");

    centralWidget = new QWidget(window);
    centralWidget->setObjectName("centralWidget");
    QGridLayout* grid = new QGridLayout(centralWidget);
    grid->setObjectName("gridLayout");

    MainTabBar = new QTabWidget(centralWidget);
    MainTabBar->setObjectName("MainTabBar");
    MainTabBar->setIconSize(QSize(20, 20));
    auto inner = [&](QWidget*& page, const char* page_name, const char* layout_name, QTabWidget*& tabs,
                     const char* tabs_name, QTabWidget::TabPosition position) {
        page = new QWidget();
        page->setObjectName(page_name);
        QGridLayout* layout = new QGridLayout(page);
        layout->setObjectName(layout_name);
        tabs = new QTabWidget(page);
        tabs->setObjectName(tabs_name);
        tabs->setTabPosition(position);
        layout->addWidget(tabs, 0, 0);
        MainTabBar->addTab(page, QString());
    };
    inner(TabDevices, "TabDevices", "gridLayout_3", DevicesTabBar, "DevicesTabBar", QTabWidget::North);
    inner(TabInformation, "TabInformation", "gridLayout_2", InformationTabBar, "InformationTabBar", QTabWidget::West);
    inner(TabSettings, "TabSettings", "gridLayout_4", SettingsTabBar, "SettingsTabBar", QTabWidget::West);
    grid->addWidget(MainTabBar, 2, 0, 1, 5);

    QHBoxLayout* detector = new QHBoxLayout();
    detector->setObjectName("DetectorLayout");
    DetectionProgressLabel = new QLabel(centralWidget);
    DetectionProgressLabel->setObjectName("DetectionProgressLabel");
    DetectionProgressLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    DetectionProgressBar = new QProgressBar(centralWidget);
    DetectionProgressBar->setObjectName("DetectionProgressBar");
    DetectionProgressBar->setRange(0, 100);
    DetectionProgressBar->setValue(0);
    ButtonStopDetection = new QPushButton(centralWidget);
    ButtonStopDetection->setObjectName("ButtonStopDetection");
    detector->addWidget(DetectionProgressLabel);
    detector->addWidget(DetectionProgressBar);
    detector->addWidget(ButtonStopDetection);
    grid->addLayout(detector, 4, 0, 1, 5);

    QHBoxLayout* buttons = new QHBoxLayout();
    buttons->setObjectName("MainButtonsLayout");
    MainButtonsFrame = new QFrame(centralWidget);
    MainButtonsFrame->setObjectName("MainButtonsFrame");
    MainButtonsFrame->setFrameShape(QFrame::NoFrame);
    MainButtonsFrame->setFrameShadow(QFrame::Raised);
    QGridLayout* frame = new QGridLayout(MainButtonsFrame);
    frame->setObjectName("gridLayout_5");
    frame->setContentsMargins(0, 0, 0, 0);
    ButtonToggleDeviceView = new QPushButton(MainButtonsFrame);
    ButtonToggleDeviceView->setObjectName("ButtonToggleDeviceView");
    ButtonRescan = new QPushButton(MainButtonsFrame);
    ButtonRescan->setObjectName("ButtonRescan");
    ButtonSaveProfile = new QToolButton(MainButtonsFrame);
    ButtonSaveProfile->setObjectName("ButtonSaveProfile");
    ButtonSaveProfile->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    ButtonSaveProfile->setPopupMode(QToolButton::MenuButtonPopup);
    ButtonDeleteProfile = new QPushButton(MainButtonsFrame);
    ButtonDeleteProfile->setObjectName("ButtonDeleteProfile");
    ActiveProfileLabel = new QLabel(MainButtonsFrame);
    ActiveProfileLabel->setObjectName("ActiveProfileLabel");
    ActiveProfileLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ProfileBox = new QComboBox(MainButtonsFrame);
    ProfileBox->setObjectName("ProfileBox");
    frame->addWidget(ButtonToggleDeviceView, 0, 0);
    frame->addWidget(ButtonRescan, 0, 1);
    frame->addWidget(ButtonSaveProfile, 0, 2);
    frame->addWidget(ButtonDeleteProfile, 0, 3);
    frame->addWidget(ActiveProfileLabel, 0, 4);
    frame->addWidget(ProfileBox, 0, 5);
    buttons->addWidget(MainButtonsFrame);
    grid->addLayout(buttons, 6, 0, 1, 5);

    window->setCentralWidget(centralWidget);
    Retranslate(window);
    MainTabBar->setCurrentIndex(0);
    InformationTabBar->setCurrentIndex(-1);
    SettingsTabBar->setCurrentIndex(-1);
    QMetaObject::connectSlotsByName(window);
}

void LumivexDialog::Form::Retranslate(QMainWindow* window)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("LumivexDialog", text); };
    window->setWindowTitle(tr("Lumivex"));
    ActionSaveProfile->setText(tr("Save Profile"));
    ActionSaveProfile->setToolTip(tr("Save Profile"));
    ActionSaveProfileAs->setText(tr("Save Profile As..."));
    ActionSaveProfileAs->setToolTip(tr("Save Profile with custom name"));
    MainTabBar->setTabText(MainTabBar->indexOf(TabDevices), tr("Devices"));
    MainTabBar->setTabText(MainTabBar->indexOf(TabInformation), tr("Information"));
    MainTabBar->setTabText(MainTabBar->indexOf(TabSettings), tr("Settings"));
    DetectionProgressLabel->setText(tr("Lumivex is detecting devices..."));
    ButtonStopDetection->setText(tr("Cancel"));
    ButtonToggleDeviceView->setText(tr("Toggle LED View"));
    ButtonRescan->setText(tr("Rescan Devices"));
    ButtonSaveProfile->setText(tr("Save Profile"));
    ButtonDeleteProfile->setText(tr("Delete Profile"));
    ActiveProfileLabel->setText(tr("Active Profile:"));
}

/*---------------------------------------------------------*\
| Construction                                              |
\*---------------------------------------------------------*/
LumivexDialog::LumivexDialog() : QMainWindow(nullptr), SuspendResumeListener() { Construct(); }

LumivexDialog::LumivexDialog(std::unique_ptr<SleepNotifier> notifier)
    : QMainWindow(nullptr), SuspendResumeListener(std::move(notifier))
{
    Construct();
}

QIcon LumivexDialog::ApplicationIcon() const { return QIcon(QStringLiteral(":/kervani/icon.png")); }

void LumivexDialog::Construct()
{
    ResourceManager* resources = ResourceManager::Get();
    ui                         = new Form();
    ui->Setup(this);
    setWindowIcon(ApplicationIcon());

    RegisterSchemas();
    MigrateLegacySettings();

    resources->RegisterResourceManagerCallback(LumivexDialogResourceManagerCallback, this);
    resources->GetProfileManager()->RegisterProfileManagerCallback(LumivexDialogProfileManagerCallback, this);
    resources->GetSettingsManager()->RegisterSettingsManagerCallback(LumivexDialogSettingsManagerCallback, this);
    LogManager::Get()->RegisterLogManagerCallback(LumivexDialogLogManagerCallback, this);
    callbacks_registered = true;

    onDetectionProgressUpdated();
    ui->DetectionProgressBar->setRange(0, 100);
    ui->DetectionProgressBar->setValue(0);
    ui->DetectionProgressBar->setTextVisible(true);
    ui->DetectionProgressBar->setFormat(QString());
    ui->DetectionProgressBar->setAlignment(Qt::AlignCenter);

    QMenu* save_menu = new QMenu(this);
    save_menu->addAction(ui->ActionSaveProfileAs);
    ui->ButtonSaveProfile->setMenu(save_menu);
    ui->ButtonSaveProfile->setDefaultAction(ui->ActionSaveProfile);

    BuildTray();

    UpdateProfileList();
    UpdateDevicesList();

    AddClientTab();
    AddServerTab();
    AddSoftwareInfoPage();
    AddSettingsPage();
    AddSupportedDevicesPage();

    plugin_manager = new PluginManager();
    resources->SetPluginManager(plugin_manager);
    plugin_manager->SetAddPluginCallback(AddPluginTabCallback, this);
    plugin_manager->SetRemovePluginCallback(RemovePluginTabCallback, this);

    AddPluginsPage();
    AddManualDevicesSettingsPage();
    if(show_smbus_tools)
    {
        AddI2CToolsPage();
    }

    onSettingsUpdated();
    tray_icon->show();

    connect(qApp, &QCoreApplication::aboutToQuit, this, &LumivexDialog::handleAboutToQuit);

    if(resources->GetDetectionPercent() > 99)
    {
        onDetectionEnded();
    }
}

LumivexDialog::~LumivexDialog()
{
    ResourceManager* resources = ResourceManager::Get();
    if(callbacks_registered)
    {
        resources->UnregisterResourceManagerCallback(LumivexDialogResourceManagerCallback, this);
        resources->GetProfileManager()->UnregisterProfileManagerCallback(LumivexDialogProfileManagerCallback, this);
        resources->GetSettingsManager()->UnregisterSettingsManagerCallback(LumivexDialogSettingsManagerCallback, this);
        LogManager::Get()->UnregisterLogManagerCallback(LumivexDialogLogManagerCallback, this);
    }
    // The plug-in manager outlives the window: its tab callbacks must not reach it.
    if(plugin_manager != nullptr)
    {
        plugin_manager->SetAddPluginCallback(nullptr, nullptr);
        plugin_manager->SetRemovePluginCallback(nullptr, nullptr);
    }
    for(LumivexDevicePage* page : hidden_device_pages)
    {
        delete page;
    }
    hidden_device_pages.clear();
    delete ui;
}

void LumivexDialog::RegisterSchemas()
{
    SettingsManager* settings = ResourceManager::Get()->GetSettingsManager();

    json autostart = {
        {"enabled", Property("bool", "Enable Start at Login", "Start Lumivex on login", 0)},
        {"start_minimized", Property("bool", "Start Minimized", "Start minimized to the system tray", 1)},
        {"custom_arguments", Property("string", "Custom Arguments",
                                      "Additional command line arguments to pass to Lumivex when starting on login", 2)},
    };
    settings->RegisterSettingsSchema("AutoStart", "Start at Login", autostart, 2, true, false);

    json hex_format = Property("string", "Hex Format", "Select #BBGGRR or #RRGGBB format for hex display and input", 3);
    hex_format["enum"] = {"BGR", "RGB"};
    json geometry      = Property("object", "Window Geometry", nullptr, 11);
    geometry["properties"] = {
        {"load_geometry", Property("bool", "Load Window Geometry", nullptr, 0)},
        {"save_on_exit", Property("bool", "Save on Exit", "Save window geometry on exit", 1)},
        {"x", Property("integer", "X", nullptr, 2)},
        {"y", Property("integer", "Y", nullptr, 3)},
        {"width", Property("integer", "Width", nullptr, 4)},
        {"height", Property("integer", "Height", nullptr, 5)},
    };
    json user_interface = {
        {"language", Property("language", "Language", "Language for the user interface", 0)},
        {"minimize_on_close",
         Property("bool", "Minimize on Close", "Keep Lumivex active in the system tray when closing the main window", 1)},
        {"monochrome_tray_icon", Property("bool", "Monochrome Tray Icon",
                                          "Use a monochrome icon in the system tray instead of a full color icon", 2)},
        {"hex_format", hex_format},
        {"compact_tabs", Property("bool", "Compact Tabs", "Display sidebar tabs as icons only", 4)},
        {"tabs_on_top", Property("bool", "Tabs on Top", "Display tabs on top instead of on the left", 5)},
        {"show_led_view", Property("bool", "Show LED View by Default", nullptr, 6)},
        {"numerical_labels", Property("bool", "Numerical Labels",
                                      "Display numerical labels for otherwise non-labeled LEDs in the LED view", 7)},
        {"disable_key_expansion", Property("bool", "Disable Key Expansion", nullptr, 8)},
        {"run_zone_checks", Property("bool", "Run Zone Checks on Rescan", nullptr, 9)},
        {"hide_empty_zones", Property("bool", "Hide Empty Zones", "Hides empty zones from the device view", 10)},
        {"geometry", geometry},
    };
    settings->RegisterSettingsSchema("UserInterface", "User Interface", user_interface, 0, true, false);

    RegisterDriversSettingsSchema(*settings);
}

/*---------------------------------------------------------*\
| Built-in pages                                            |
\*---------------------------------------------------------*/
void LumivexDialog::AddBuiltInPage(QTabWidget* tabs, QWidget* page, int glyph, const char* name)
{
    const int index = tabs->addTab(page, QString());
    TabLabel* label = new TabLabel(glyph, name, translation_context, true);
    label->SetCompact(compact_tabs);
    tabs->tabBar()->setTabButton(index, QTabBar::LeftSide, label);
}

void LumivexDialog::AddClientTab()
{
    if(client_info_page != nullptr)
    {
        return;
    }
    client_info_page = new LumivexClientInfoPage();
    client_info_page->setObjectName("SDK Client");
    ui->MainTabBar->insertTab(2, client_info_page, QCoreApplication::translate("LumivexDialog", "SDK Client"));
}

void LumivexDialog::AddServerTab()
{
    if(ResourceManager::Get()->IsLocalClient())
    {
        return;
    }
    LumivexServerInfoPage* page = new LumivexServerInfoPage();
    page->setObjectName("SDK Server");
    ui->MainTabBar->insertTab(2, page, QCoreApplication::translate("LumivexDialog", "SDK Server"));
}

void LumivexDialog::AddSoftwareInfoPage()
{
    software_info_page = new LumivexSoftwareInfoPage();
    AddBuiltInPage(ui->InformationTabBar, software_info_page, GLYPH_ABOUT, "About Lumivex");
}

void LumivexDialog::AddSettingsPage()
{
    settings_page = new LumivexSettingsPage();
    AddBuiltInPage(ui->SettingsTabBar, settings_page, GLYPH_GENERAL_SETTINGS, "General Settings");
}

void LumivexDialog::AddSupportedDevicesPage()
{
    supported_devices_page = new LumivexSupportedDevicesPage();
    AddBuiltInPage(ui->SettingsTabBar, supported_devices_page, GLYPH_SUPPORTED_DEVICES, "Supported Devices");
}

void LumivexDialog::AddPluginsPage()
{
    plugins_page = new LumivexPluginsPage(plugin_manager);
    AddBuiltInPage(ui->SettingsTabBar, plugins_page, GLYPH_PLUGINS, "Plugins");
}

void LumivexDialog::AddManualDevicesSettingsPage()
{
    manual_devices_page = new ManualDevicesSettingsPage();
    AddBuiltInPage(ui->SettingsTabBar, manual_devices_page, GLYPH_MANUAL_DEVICES, "Manually Added Devices");
}

void LumivexDialog::AddI2CToolsPage()
{
    show_smbus_tools = true;
    smbus_tools_page = new LumivexSystemInfoPage();
    AddBuiltInPage(ui->InformationTabBar, smbus_tools_page, GLYPH_SMBUS_TOOLS, "SMBus Tools");
}

/*---------------------------------------------------------*\
| Plug-in tabs                                              |
\*---------------------------------------------------------*/
void LumivexDialog::AddPluginTabCallback(void* arg, PluginEntry* entry)
{
    static_cast<LumivexDialog*>(arg)->AddPluginTab(entry);
}

void LumivexDialog::RemovePluginTabCallback(void* arg, PluginEntry* entry)
{
    static_cast<LumivexDialog*>(arg)->RemovePluginTab(entry);
}

void LumivexDialog::AddPluginTab(PluginEntry* entry)
{
    const int   location = entry->info.Location;
    QTabWidget* tabs     = TabsOfLocation(location);
    if(tabs == nullptr)
    {
        std::printf("%s", ("Cannot load plugin '" + entry->info.Name + "' as it does not specify a valid location.\n").c_str());
        std::fflush(stdout);
    }
    else
    {
        entry->widget                       = entry->plugin->GetWidget();
        LumivexPluginContainer* container   = new LumivexPluginContainer(entry->widget);
        const QString           label_text  = QString::fromStdString(entry->info.Label);
        if(location == 0)
        {
            tabs->addTab(container, label_text);
        }
        else
        {
            const int index = tabs->addTab(container, QStringLiteral(" "));
            TabLabel* label = new TabLabel(GLYPH_PLUGINS, entry->info.Label, translation_context, false);
            label->SetCompact(compact_tabs);
            tabs->tabBar()->setTabButton(index, QTabBar::LeftSide, label);
        }
    }

    entry->traymenu = entry->plugin->GetTrayMenu();
    if(entry->traymenu != nullptr)
    {
        tray_menu->insertMenu(action_exit, entry->traymenu);
    }
}

void LumivexDialog::RemovePluginTab(PluginEntry* entry)
{
    // A menu the plug-in already freed left the tray with its action: compare, never dereference.
    for(QAction* action : tray_menu->actions())
    {
        if(entry->traymenu != nullptr && action->menu() == entry->traymenu)
        {
            tray_menu->removeAction(action);
            break;
        }
    }
    QTabWidget* tabs = TabsOfLocation(entry->info.Location);
    if(tabs == nullptr)
    {
        return;
    }
    for(int i = 0; i < tabs->count(); i++)
    {
        LumivexPluginContainer* container = qobject_cast<LumivexPluginContainer*>(tabs->widget(i));
        if(container != nullptr && container->GetPluginWidget() == entry->widget)
        {
            tabs->removeTab(i);
            break;
        }
    }
}

void LumivexDialog::TogglePluginsVisibility(int index, QTabWidget* tabs)
{
    for(int i = 0; i < tabs->count(); i++)
    {
        LumivexPluginContainer* container = qobject_cast<LumivexPluginContainer*>(tabs->widget(i));
        if(i != index && container != nullptr)
        {
            container->HidePlugin();
            ui->MainButtonsFrame->show();
        }
    }
    if(LumivexPluginContainer* shown = qobject_cast<LumivexPluginContainer*>(tabs->widget(index)))
    {
        shown->ShowPlugin();
        if(tabs == ui->MainTabBar)
        {
            ui->MainButtonsFrame->hide();
        }
    }
}

void LumivexDialog::on_MainTabBar_currentChanged(int index) { TogglePluginsVisibility(index, ui->MainTabBar); }
void LumivexDialog::on_InformationTabBar_currentChanged(int index) { TogglePluginsVisibility(index, ui->InformationTabBar); }
void LumivexDialog::on_DevicesTabBar_currentChanged(int index) { TogglePluginsVisibility(index, ui->DevicesTabBar); }
void LumivexDialog::on_SettingsTabBar_currentChanged(int index) { TogglePluginsVisibility(index, ui->SettingsTabBar); }

void LumivexDialog::UpdateTabLabels()
{
    QTabWidget* const bars[] = {ui->DevicesTabBar, ui->InformationTabBar, ui->SettingsTabBar};
    for(QTabWidget* tabs : bars)
    {
        for(int i = 0; i < tabs->count(); i++)
        {
            if(TabLabel* label = dynamic_cast<TabLabel*>(tabs->tabBar()->tabButton(i, QTabBar::LeftSide)))
            {
                const bool blocked = label->blockSignals(true);
                label->SetCompact(compact_tabs);
                label->blockSignals(blocked);
            }
        }
    }
    for(QTabWidget* tabs : bars)
    {
        tabs->setIconSize(tabs->iconSize());
    }
}

/*---------------------------------------------------------*\
| Events                                                    |
\*---------------------------------------------------------*/
void LumivexDialog::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange && ui != nullptr)
    {
        ui->Retranslate(this);
        for(int i = 0; i < ui->MainTabBar->count(); i++)
        {
            const QString name = ui->MainTabBar->widget(i)->objectName();
            if(name.startsWith("SDK"))
            {
                ui->MainTabBar->setTabText(i, QCoreApplication::translate("LumivexDialog", name.toUtf8().constData()));
            }
        }
        RetranslateTray();
    }
    QMainWindow::changeEvent(event);
}

void LumivexDialog::keyPressEvent(QKeyEvent* event)
{
    if(event->key() == Qt::Key_F11)
    {
        if(isFullScreen())
        {
            showNormal();
        }
        else
        {
            showFullScreen();
        }
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void LumivexDialog::resizeEvent(QResizeEvent* event)
{
    if(ui != nullptr)
    {
        UpdateTabLabels();
    }
    QMainWindow::resizeEvent(event);
}
