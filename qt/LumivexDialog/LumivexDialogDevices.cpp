#include "LumivexDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <thread>
#include <nlohmann/json.hpp>

#include "DetachedThread.h"
#include "DevicePageHandover.h"
#include "IconFont.h"
#include "LogManager.h"
#include "LumivexDeviceInfoPage.h"
#include "LumivexDevicePage.h"
#include "LumivexDialogForm.h"
#include "LumivexPluginContainer.h"
#include "LumivexPluginsPage.h"
#include "LumivexZoneInitializationDialog.h"
#include "PluginManager.h"
#include "ProfileManager.h"
#include "RGBController.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "TabLabel.h"

using json = nlohmann::json;

namespace
{
constexpr uint64_t FNV1A_64_OFFSET_BASIS = 0xcbf29ce484222325ULL;
constexpr uint64_t FNV1A_64_PRIME        = 0x100000001b3ULL;

template <class Page> Page* PageOf(QTabWidget* tabs, int index) { return qobject_cast<Page*>(tabs->widget(index)); }

TabLabel* LabelOf(QTabWidget* tabs, int index)
{
    return dynamic_cast<TabLabel*>(tabs->tabBar()->tabButton(index, QTabBar::LeftSide));
}

int FindDevicePage(QTabWidget* tabs, RGBController* device)
{
    for(int i = 0; i < tabs->count(); i++)
    {
        LumivexDevicePage* page = PageOf<LumivexDevicePage>(tabs, i);
        if(page != nullptr && page->GetController() == device)
        {
            return i;
        }
    }
    return -1;
}

int FindInfoPage(QTabWidget* tabs, RGBController* device)
{
    for(int i = 0; i < tabs->count(); i++)
    {
        QWidget* page = tabs->widget(i);
        if(page->metaObject()->className() == QLatin1String("LumivexDeviceInfoPage") &&
           static_cast<LumivexDeviceInfoPage*>(page)->GetController() == device)
        {
            return i;
        }
    }
    return -1;
}
}

/*---------------------------------------------------------*\
| Manager callbacks: queued onto the GUI thread             |
\*---------------------------------------------------------*/
void LumivexDialog::LumivexDialogResourceManagerCallback(void* arg, unsigned int update_code)
{
    LumivexDialog* self = static_cast<LumivexDialog*>(arg);
    switch(update_code)
    {
    case RESOURCE_UPDATE_DETECTION_STARTED:
        self->detection_running = true;
        QMetaObject::invokeMethod(self, "onDetectionStarted", Qt::QueuedConnection);
        break;
    case RESOURCE_UPDATE_DETECTION_PROGRESS:
        QMetaObject::invokeMethod(self, "onDetectionProgressUpdated", Qt::QueuedConnection);
        break;
    case RESOURCE_UPDATE_DETECTION_COMPLETE:
        self->detection_running = false;
        QMetaObject::invokeMethod(self, "onDetectionEnded", Qt::QueuedConnection);
        break;
    case RESOURCE_UPDATE_DEVICE_LIST_UPDATED:
        if(QThread::currentThread() == self->thread())
        {
            self->onDeviceListUpdated();
        }
        else
        {
            // The caller frees the old devices afterwards: the pages let go of them first.
            QMetaObject::invokeMethod(self, "onDeviceListUpdated", Qt::BlockingQueuedConnection);
        }
        break;
    default:
        break;
    }
}

void LumivexDialog::LumivexDialogProfileManagerCallback(void* arg, unsigned int update_code)
{
    LumivexDialog* self = static_cast<LumivexDialog*>(arg);
    if(update_code == 0)
    {
        QMetaObject::invokeMethod(self, "UpdateProfileList", Qt::QueuedConnection);
    }
    else if(update_code == 1)
    {
        QMetaObject::invokeMethod(self, "UpdateActiveProfile", Qt::QueuedConnection);
    }
}

void LumivexDialog::LumivexDialogSettingsManagerCallback(void* arg, unsigned int update_code)
{
    if(update_code == 0)
    {
        QMetaObject::invokeMethod(static_cast<LumivexDialog*>(arg), "onSettingsUpdated", Qt::QueuedConnection);
    }
}

void LumivexDialog::LumivexDialogLogManagerCallback(void* arg, bool is_dialog, PLogMessage message)
{
    if(is_dialog && message)
    {
        QMetaObject::invokeMethod(static_cast<LumivexDialog*>(arg), "onShowDialogMessage", Qt::QueuedConnection,
                                  Q_ARG(QString, QString::fromStdString(message->buffer)));
    }
    message.reset();
}

/*---------------------------------------------------------*\
| Device tabs                                               |
\*---------------------------------------------------------*/
void LumivexDialog::AddDeviceTab(QTabWidget* tabs, QWidget* page, RGBController* device)
{
    const int index = tabs->addTab(page, QString());
    TabLabel* label = new TabLabel(IconFont::GetDeviceTypeGlyph(device->GetDeviceType()), device->GetDisplayName(),
                                   translation_context, false);
    label->SetCompact(compact_tabs);
    tabs->tabBar()->setTabButton(index, QTabBar::LeftSide, label);
}

void LumivexDialog::AddDevicePage(LumivexDevicePage* page) { AddDeviceTab(ui->DevicesTabBar, page, page->GetController()); }

void LumivexDialog::UpdateDevicesList()
{
    const std::vector<RGBController*> devices = ResourceManager::Get()->GetRGBControllers();
    QTabWidget*                       tabs    = ui->DevicesTabBar;
    QTabWidget*                       infos   = ui->InformationTabBar;
    int                               position = 0;

    for(std::size_t i = 0; i < devices.size(); i++)
    {
        RGBController* device = devices[i];
        const int      found  = FindDevicePage(tabs, device);
        auto           hidden = std::find_if(hidden_device_pages.begin(), hidden_device_pages.end(),
                                             [&](LumivexDevicePage* page) { return page->GetController() == device; });
        if(found >= 0)
        {
            if(TabLabel* label = LabelOf(tabs, found))
            {
                label->SetName(device->GetDisplayName());
            }
            if(device->GetHidden())
            {
                hidden_device_pages.push_back(PageOf<LumivexDevicePage>(tabs, found));
                tabs->removeTab(found);
            }
            else
            {
                tabs->tabBar()->moveTab(found, position++);
            }
        }
        else if(hidden != hidden_device_pages.end())
        {
            if(!device->GetHidden())
            {
                LumivexDevicePage* page = *hidden;
                hidden_device_pages.erase(hidden);
                AddDevicePage(page);
                tabs->tabBar()->moveTab(tabs->indexOf(page), position++);
            }
        }
        else
        {
            LumivexDevicePage* page = new LumivexDevicePage(device);
            connect(page, &LumivexDevicePage::SetAllDevices, this, &LumivexDialog::on_SetAllDevices);
            connect(page, &LumivexDevicePage::RefreshList, this, &LumivexDialog::onDeviceListShowHide);
            if(device->GetHidden())
            {
                hidden_device_pages.push_back(page);
            }
            else
            {
                AddDevicePage(page);
                tabs->tabBar()->moveTab(tabs->indexOf(page), position++);
            }
        }

        const int info = FindInfoPage(infos, device);
        if(info >= 0)
        {
            if(TabLabel* label = LabelOf(infos, info))
            {
                label->SetName(device->GetDisplayName());
            }
            infos->tabBar()->moveTab(info, static_cast<int>(i));
        }
        else
        {
            LumivexDeviceInfoPage* page = new LumivexDeviceInfoPage(device);
            AddDeviceTab(infos, page, device);
            const int index = infos->indexOf(page);
            infos->setTabToolTip(index, QString::fromStdString(device->GetDisplayName()));
            infos->tabBar()->moveTab(index, static_cast<int>(i));
        }
    }

    // Pages of departed devices go while those devices still exist.
    for(int i = tabs->count() - 1; i >= position; i--)
    {
        if(qobject_cast<LumivexPluginContainer*>(tabs->widget(i)) == nullptr)
        {
            QWidget* page = tabs->widget(i);
            tabs->removeTab(i);
            delete page;
        }
    }
    DeletePagesOfDepartedDevices(hidden_device_pages, devices);
    for(int i = infos->count() - 1; i >= static_cast<int>(devices.size()); i--)
    {
        if(QWidget* page = infos->widget(i); page->metaObject()->className() == QLatin1String("LumivexDeviceInfoPage"))
        {
            infos->removeTab(i);
            delete page;
        }
    }

    if(device_view_showing)
    {
        for(int i = 0; i < tabs->count(); i++)
        {
            if(LumivexDevicePage* page = PageOf<LumivexDevicePage>(tabs, i))
            {
                page->ShowDeviceView();
            }
        }
    }
}

void LumivexDialog::onDeviceListUpdated() { UpdateDevicesList(); }

void LumivexDialog::onDeviceListShowHide()
{
    QTabWidget* tabs = ui->DevicesTabBar;
    for(int i = 0; i < tabs->count();)
    {
        LumivexDevicePage* page = PageOf<LumivexDevicePage>(tabs, i);
        if(page != nullptr && page->GetController()->GetHidden())
        {
            hidden_device_pages.push_back(page);
            tabs->removeTab(i);
            continue;
        }
        i++;
    }
    std::erase_if(hidden_device_pages, [&](LumivexDevicePage* page) {
        if(page->GetController()->GetHidden())
        {
            return false;
        }
        AddDevicePage(page);
        return true;
    });
}

/*---------------------------------------------------------*\
| LED view and detection view                               |
\*---------------------------------------------------------*/
void LumivexDialog::ShowLEDView()
{
    for(int i = 0; i < ui->DevicesTabBar->count(); i++)
    {
        if(LumivexDevicePage* page = PageOf<LumivexDevicePage>(ui->DevicesTabBar, i))
        {
            page->ShowDeviceView();
        }
    }
    device_view_showing = true;
}

void LumivexDialog::HideLEDView()
{
    for(int i = 0; i < ui->DevicesTabBar->count(); i++)
    {
        if(LumivexDevicePage* page = PageOf<LumivexDevicePage>(ui->DevicesTabBar, i))
        {
            page->HideDeviceView();
        }
    }
    device_view_showing = false;
}

void LumivexDialog::on_ButtonToggleDeviceView_clicked()
{
    if(device_view_showing)
    {
        HideLEDView();
    }
    else
    {
        ShowLEDView();
    }
}

void LumivexDialog::SetDetectionViewState(bool detecting)
{
    QWidget* const profile_bar[] = {ui->ActiveProfileLabel, ui->ButtonToggleDeviceView, ui->ButtonRescan,
                                    ui->ButtonSaveProfile, ui->ButtonDeleteProfile, ui->ProfileBox};
    QWidget* const detection[]   = {ui->DetectionProgressBar, ui->DetectionProgressLabel, ui->ButtonStopDetection};
    if(detecting)
    {
        for(QWidget* widget : profile_bar)
        {
            widget->hide();
        }
        for(QWidget* widget : detection)
        {
            widget->show();
        }
        return;
    }
    for(QWidget* widget : detection)
    {
        widget->hide();
    }
    for(QWidget* widget : profile_bar)
    {
        widget->show();
    }
}

void LumivexDialog::onDetectionStarted()
{
    const bool showing = device_view_showing;
    HideLEDView();
    device_view_showing = showing;
    SetDetectionViewState(true);
}

void LumivexDialog::onDetectionProgressUpdated()
{
    ResourceManager* resources = ResourceManager::Get();
    const int        percent   = resources->GetDetectionPercent();
    ui->DetectionProgressBar->setValue(percent);
    ui->DetectionProgressBar->setFormat(QString::fromStdString(resources->GetDetectionString()));
    SetDetectionViewState(percent != 100);
}

void LumivexDialog::onDetectionEnded()
{
    SetDetectionViewState(false);
    LumivexZoneInitializationDialog::RunZoneChecks(this);

    bool loaded_now = false;
    if(!plugins_loaded)
    {
        plugin_manager->ScanAndLoadPlugins();
        plugins_loaded = true;
        plugins_page->RefreshList();
        loaded_now = true;
    }
    if(device_view_showing)
    {
        ShowLEDView();
    }
    ProfileManager* profiles = ResourceManager::Get()->GetProfileManager();
    const bool      opened   = profiles->LoadOpenProfile();
    if(loaded_now && !opened)
    {
        profiles->ReadActiveProfilePluginData();
    }
}

void LumivexDialog::on_ButtonRescan_clicked()
{
    StartDetachedThread([]() { ResourceManager::Get()->RescanDevices(); });
}

void LumivexDialog::on_ButtonStopDetection_clicked() { SetDetectionViewState(false); }

/*---------------------------------------------------------*\
| Dialog-level log messages                                 |
\*---------------------------------------------------------*/
uint64_t LumivexDialog::DialogMessageHash(const QByteArray& text)
{
    uint64_t hash = FNV1A_64_OFFSET_BASIS;
    for(char byte : text)
    {
        hash ^= static_cast<unsigned char>(byte);
        hash *= FNV1A_64_PRIME;
    }
    return hash;
}

void LumivexDialog::onShowDialogMessage(QString message)
{
    const QByteArray utf8     = message.toUtf8();
    const uint64_t   hash     = DialogMessageHash(utf8);
    SettingsManager* settings = ResourceManager::Get()->GetSettingsManager();

    json section = settings->GetSettings("LogManager");
    if(section.is_object() && section.contains("dialog_no_show_hashes") && section["dialog_no_show_hashes"].is_array())
    {
        for(const json& silenced : section["dialog_no_show_hashes"])
        {
            if(silenced.is_number_unsigned() && silenced.get<uint64_t>() == hash)
            {
                return;
            }
        }
    }

    QMessageBox box;
    box.setInformativeText(QCoreApplication::translate("ResourceManager", utf8.constData()));
    box.setTextFormat(Qt::RichText);
    box.setTextInteractionFlags(Qt::TextBrowserInteraction);
    QCheckBox* check = new QCheckBox("Don't show this message again");
    box.setCheckBox(check);
    box.exec();

    if(check->isChecked())
    {
        // Read again: the section may have changed while the box was open.
        section = settings->GetSettings("LogManager");
        if(!section.is_object())
        {
            section = json::object();
        }
        if(!section.contains("dialog_no_show_hashes") || !section["dialog_no_show_hashes"].is_array())
        {
            section["dialog_no_show_hashes"] = json::array();
        }
        section["dialog_no_show_hashes"].push_back(hash);
        settings->SetSettings("LogManager", section, false);
        settings->SaveSettings();
    }
}

/*---------------------------------------------------------*\
| Suspend and resume                                        |
\*---------------------------------------------------------*/
void LumivexDialog::OnSuspend()
{
    if(ResourceManager::Get()->GetProfileManager()->LoadSuspendProfile())
    {
        plugin_manager->UnloadPlugins();
    }
}

void LumivexDialog::OnResume()
{
    plugin_manager->LoadPlugins();
    ResourceManager::Get()->GetProfileManager()->LoadResumeProfile();
}
