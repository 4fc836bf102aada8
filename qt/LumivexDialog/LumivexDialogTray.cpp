#include "LumivexDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QMenu>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>

#include <chrono>
#include <thread>
#include <nlohmann/json.hpp>

#include "LumivexDevicePage.h"
#include "LumivexDialogForm.h"
#include "LumivexProfileEditorDialog.h"
#include "LumivexProfileListDialog.h"
#include "PluginManager.h"
#include "ProfileManager.h"
#include "ResourceManager.h"
#include "SettingsManager.h"

using json = nlohmann::json;

namespace
{
constexpr int EXIT_PROFILE_SETTLE_MS = 250;
constexpr int DETECTION_POLL_MS      = 10;

QString Tr(const char* text) { return QCoreApplication::translate("LumivexDialog", text); }
}

/*---------------------------------------------------------*\
| Tray                                                      |
\*---------------------------------------------------------*/
void LumivexDialog::BuildTray()
{
    tray_menu = new QMenu(this);
    tray_icon = new QSystemTrayIcon(this);
    tray_icon->setToolTip("Lumivex");
    tray_icon->setContextMenu(tray_menu);
    tray_icon->setIcon(ApplicationIcon());
    connect(tray_icon, &QSystemTrayIcon::activated, this, &LumivexDialog::on_ReShow);

    action_show_hide = tray_menu->addAction(QString(), this, &LumivexDialog::on_ShowHide);
    profile_menu     = tray_menu->addMenu(QString());
    quick_colors_menu = tray_menu->addMenu(QString());
    action_quick_red     = quick_colors_menu->addAction(QString(), this, &LumivexDialog::on_QuickRed);
    action_quick_yellow  = quick_colors_menu->addAction(QString(), this, &LumivexDialog::on_QuickYellow);
    action_quick_green   = quick_colors_menu->addAction(QString(), this, &LumivexDialog::on_QuickGreen);
    action_quick_cyan    = quick_colors_menu->addAction(QString(), this, &LumivexDialog::on_QuickCyan);
    action_quick_blue    = quick_colors_menu->addAction(QString(), this, &LumivexDialog::on_QuickBlue);
    action_quick_magenta = quick_colors_menu->addAction(QString(), this, &LumivexDialog::on_QuickMagenta);
    action_quick_white   = quick_colors_menu->addAction(QString(), this, &LumivexDialog::on_QuickWhite);
    action_lights_off    = tray_menu->addAction(QString(), this, &LumivexDialog::on_LightsOff);
    action_rescan        = tray_menu->addAction(QString(), this, &LumivexDialog::on_ButtonRescan_clicked);
    action_exit          = tray_menu->addAction(QString(), this, &LumivexDialog::on_Exit);
    RetranslateTray();
}

void LumivexDialog::RetranslateTray()
{
    if(tray_menu == nullptr)
    {
        return;
    }
    profile_menu->setTitle(Tr("Profiles"));
    quick_colors_menu->setTitle(Tr("Quick Colors"));
    action_quick_red->setText(Tr("Red"));
    action_quick_yellow->setText(Tr("Yellow"));
    action_quick_green->setText(Tr("Green"));
    action_quick_cyan->setText(Tr("Cyan"));
    action_quick_blue->setText(Tr("Blue"));
    action_quick_magenta->setText(Tr("Magenta"));
    action_quick_white->setText(Tr("White"));
    action_show_hide->setText(Tr("Show/Hide"));
    action_lights_off->setText(Tr("Lights Off"));
    action_rescan->setText(Tr("Rescan Devices"));
    action_exit->setText(Tr("Exit"));
}

void LumivexDialog::SetTrayIcon(bool monochrome)
{
    tray_icon->setIcon(monochrome ? QIcon(QStringLiteral(":LumivexMonochrome.png")) : ApplicationIcon());
}

void LumivexDialog::ShowWindowFromTray()
{
    show();
    if(isMinimized())
    {
        const bool was_maximized = (windowState() & Qt::WindowMaximized) != 0;
        showNormal();
        if(was_maximized)
        {
            showMaximized();
        }
    }
}

void LumivexDialog::on_ShowHide()
{
    if(!isHidden())
    {
        hide();
        return;
    }
    ShowWindowFromTray();
}

void LumivexDialog::on_ReShow(QSystemTrayIcon::ActivationReason reason)
{
    if(reason == QSystemTrayIcon::DoubleClick && isHidden())
    {
        ShowWindowFromTray();
    }
}

/*---------------------------------------------------------*\
| Profiles                                                  |
\*---------------------------------------------------------*/
void LumivexDialog::UpdateProfileList()
{
    if(ProfileManager* profiles = ResourceManager::Get()->GetProfileManager())
    {
        const bool blocked = ui->ProfileBox->blockSignals(true);
        ui->ProfileBox->clear();
        profile_menu->clear();
        ui->ProfileBox->addItem("No Active Profile");
        for(const std::string& name : profiles->GetProfileList())
        {
            const QString text = QString::fromStdString(name);
            ui->ProfileBox->addItem(text);
            QAction* action = profile_menu->addAction(text);
            action->setObjectName(text);
            connect(action, &QAction::triggered, this, &LumivexDialog::on_ProfileSelected);
        }
        ui->ProfileBox->blockSignals(blocked);
    }
    UpdateActiveProfile();
    emit ProfileListChanged();
}

void LumivexDialog::UpdateActiveProfile()
{
    ProfileManager* profiles = ResourceManager::Get()->GetProfileManager();
    const QString   active   = profiles ? QString::fromStdString(profiles->GetActiveProfile()) : QString();
    int             index    = 0;
    for(int i = 1; !active.isEmpty() && i < ui->ProfileBox->count(); i++)
    {
        if(ui->ProfileBox->itemText(i) == active)
        {
            index = i;
            break;
        }
    }
    const bool blocked = ui->ProfileBox->blockSignals(true);
    ui->ProfileBox->setCurrentIndex(index);
    ui->ProfileBox->blockSignals(blocked);
}

void LumivexDialog::on_ProfileBox_currentIndexChanged(int index)
{
    ProfileManager* profiles = ResourceManager::Get()->GetProfileManager();
    if(profiles == nullptr)
    {
        return;
    }
    if(index <= 0)
    {
        profiles->ClearActiveProfile();
        return;
    }
    profiles->LoadProfile(ui->ProfileBox->itemText(index).toStdString());
}

void LumivexDialog::on_ProfileSelected()
{
    QAction* action = qobject_cast<QAction*>(sender());
    if(action == nullptr)
    {
        return;
    }
    if(ProfileManager* profiles = ResourceManager::Get()->GetProfileManager())
    {
        profiles->LoadProfile(action->objectName().toStdString());
    }
    UpdateActiveProfile();
}

void LumivexDialog::on_ActionSaveProfile_triggered()
{
    if(ui->ProfileBox->currentIndex() <= 0)
    {
        SaveProfileAs();
        return;
    }
    if(ResourceManager::Get()->GetProfileManager() != nullptr)
    {
        LumivexProfileEditorDialog editor(ui->ProfileBox->currentText().toStdString(), nullptr);
        editor.ShowDialog();
    }
}

void LumivexDialog::on_ActionSaveProfileAs_triggered() { SaveProfileAs(); }

void LumivexDialog::SaveProfileAs()
{
    if(ResourceManager::Get()->GetProfileManager() == nullptr)
    {
        return;
    }
    std::string name;
    {
        LumivexProfileListDialog list(true, nullptr);
        name = list.ShowDialog();
    }
    if(!name.empty())
    {
        LumivexProfileEditorDialog editor(name, nullptr);
        editor.ShowDialog();
    }
}

void LumivexDialog::on_ButtonDeleteProfile_clicked()
{
    ProfileManager* profiles = ResourceManager::Get()->GetProfileManager();
    if(profiles == nullptr)
    {
        return;
    }
    std::string name;
    if(ui->ProfileBox->currentIndex() <= 0)
    {
        LumivexProfileListDialog list(false, nullptr);
        name = list.ShowDialog();
    }
    else
    {
        name = ui->ProfileBox->currentText().toStdString();
    }
    if(name.empty())
    {
        return;
    }
    if(QMessageBox::question(this, Tr("Delete Profile"), Tr("Do you really want to delete this profile?"),
                             QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
    {
        profiles->DeleteProfile(name);
    }
}

/*---------------------------------------------------------*\
| Quick colours                                             |
\*---------------------------------------------------------*/
void LumivexDialog::on_SetAllDevices(unsigned char red, unsigned char green, unsigned char blue)
{
    if(ProfileManager* profiles = ResourceManager::Get()->GetProfileManager())
    {
        profiles->ClearActiveProfile();
    }
    if(plugin_manager != nullptr)
    {
        plugin_manager->OnProfileAboutToLoad();
    }
    for(int i = 0; i < ui->DevicesTabBar->count(); i++)
    {
        if(LumivexDevicePage* page = qobject_cast<LumivexDevicePage*>(ui->DevicesTabBar->widget(i)))
        {
            page->SetCustomMode(red, green, blue);
        }
    }
}

void LumivexDialog::on_LightsOff() { on_SetAllDevices(0, 0, 0); }
void LumivexDialog::on_QuickRed() { on_SetAllDevices(255, 0, 0); }
void LumivexDialog::on_QuickYellow() { on_SetAllDevices(255, 255, 0); }
void LumivexDialog::on_QuickGreen() { on_SetAllDevices(0, 255, 0); }
void LumivexDialog::on_QuickCyan() { on_SetAllDevices(0, 255, 255); }
void LumivexDialog::on_QuickBlue() { on_SetAllDevices(0, 0, 255); }
void LumivexDialog::on_QuickMagenta() { on_SetAllDevices(255, 0, 255); }
void LumivexDialog::on_QuickWhite() { on_SetAllDevices(255, 255, 255); }

/*---------------------------------------------------------*\
| Close and exit                                            |
\*---------------------------------------------------------*/
bool LumivexDialog::IsMinimizeOnClose()
{
    const json section = ResourceManager::Get()->GetSettingsManager()->GetSettings("UserInterface");
    return section.is_object() && section.contains("minimize_on_close") && section["minimize_on_close"].is_boolean() &&
           section["minimize_on_close"].get<bool>();
}

void LumivexDialog::WaitForRunningDetection()
{
    // The pass hands its device list to this thread and waits for it, so the
    // wait keeps this thread's events moving instead of blocking it.
    if(detection_running)
    {
        QEventLoop loop;
        QTimer     poll;
        QTimer     limit;
        limit.setSingleShot(true);
        connect(&poll, &QTimer::timeout, &loop, [&]() {
            if(!detection_running)
            {
                loop.quit();
            }
        });
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        poll.start(DETECTION_POLL_MS);
        limit.start(CLOSE_DETECTION_WAIT_MS);
        loop.exec();
    }
    ResourceManager::Get()->WaitForDetection();
}

void LumivexDialog::closeEvent(QCloseEvent* event)
{
    WaitForRunningDetection();

    if(IsMinimizeOnClose() && !isHidden() && event->spontaneous())
    {
        hide();
        event->ignore();
        return;
    }

    ResourceManager* resources = ResourceManager::Get();
    resources->UnregisterResourceManagerCallback(LumivexDialogResourceManagerCallback, this);
    if(plugin_manager != nullptr)
    {
        plugin_manager->UnloadPlugins();
    }
    if(resources->GetProfileManager()->LoadExitProfile())
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(EXIT_PROFILE_SETTLE_MS);
        std::this_thread::sleep_until(deadline);
    }
    event->accept();
    QCoreApplication::exit(0);
}

void LumivexDialog::on_Exit()
{
    hide();
    tray_icon->hide();
    close();
}

void LumivexDialog::handleAboutToQuit()
{
    SettingsManager* settings = ResourceManager::Get()->GetSettingsManager();
    json             section  = settings->GetSettings("UserInterface");
    if(section.is_object() && section.contains("geometry") && section["geometry"].is_object())
    {
        json&      geometry = section["geometry"];
        const auto flag     = [&](const char* key) {
            return geometry.contains(key) && geometry[key].is_boolean() && geometry[key].get<bool>();
        };
        if(flag("load_geometry") && flag("save_on_exit"))
        {
            const QRect rect   = this->geometry();
            geometry["x"]      = rect.x();
            geometry["y"]      = rect.y();
            geometry["width"]  = rect.width();
            geometry["height"] = rect.height();
            settings->SetSettings("UserInterface", section, false);
            settings->SaveSettings();
        }
    }
    disconnect(qApp, &QCoreApplication::aboutToQuit, this, &LumivexDialog::handleAboutToQuit);
    QCloseEvent close_event;
    closeEvent(&close_event);
}
