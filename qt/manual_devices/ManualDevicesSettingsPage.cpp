#include "ManualDevicesSettingsPage.h"

#include <thread>

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "DetachedThread.h"
#include "LogManager.h"
#include "NanoleafSettingsEntry.h"
#include "ResourceManager.h"
#include "SettingsManager.h"

using nlohmann::json;

namespace
{
constexpr const char* NANOLEAF_SECTION = "NanoleafDevices";
constexpr const char* HUE_SECTION      = "PhilipsHueDevices";

const char* ListKey(const std::string& section)
{
    return section == HUE_SECTION ? "bridges" : "devices";
}

SettingsManager* Settings()
{
    ResourceManager* manager = ResourceManager::Get();
    return manager ? manager->GetSettingsManager() : nullptr;
}
} // namespace

void ManualDevicesSettingsPageCallback(void* page, unsigned int code)
{
    if(code == RESOURCE_UPDATE_DETECTION_COMPLETE)
    {
        QMetaObject::invokeMethod(static_cast<ManualDevicesSettingsPage*>(page), "reloadList", Qt::QueuedConnection);
    }
}

ManualDevicesSettingsPage::ManualDevicesSettingsPage(QWidget* parent) : QWidget(parent)
{
    if(objectName().isEmpty())
    {
        setObjectName(QStringLiteral("ManualDevicesSettingsPage"));
    }
    resize(400, 300);
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    device_list = new QListWidget(this);
    device_list->setObjectName(QStringLiteral("deviceList"));
    device_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    layout->addWidget(device_list);
    QHBoxLayout* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    layout->addLayout(buttons);
    add_button = new QPushButton(this);
    add_button->setObjectName(QStringLiteral("addDeviceButton"));
    remove_button = new QPushButton(this);
    remove_button->setObjectName(QStringLiteral("removeDeviceButton"));
    save_button = new QToolButton(this);
    save_button->setObjectName(QStringLiteral("saveConfigurationButton"));
    save_button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    save_button->setPopupMode(QToolButton::MenuButtonPopup);
    buttons->addWidget(add_button);
    buttons->addWidget(remove_button);
    buttons->addWidget(save_button);
    save_and_rescan = new QAction(this);
    save_and_rescan->setObjectName(QStringLiteral("ActionSaveAndRescan"));
    save_no_rescan = new QAction(this);
    save_no_rescan->setObjectName(QStringLiteral("ActionSaveNoRescan"));
    retranslate();
    QMetaObject::connectSlotsByName(this);

    if(ResourceManager* manager = ResourceManager::Get())
    {
        manager->RegisterResourceManagerCallback(ManualDevicesSettingsPageCallback, this);
    }
    add_device_menu = new QMenu(this);
    add_button->setMenu(add_device_menu);
    connect(add_device_menu, &QMenu::triggered, this, &ManualDevicesSettingsPage::onAddDeviceItemSelected);
    QMenu* save_menu = new QMenu(this);
    save_menu->addAction(save_and_rescan);
    save_menu->addAction(save_no_rescan);
    save_button->setMenu(save_menu);
    save_button->setDefaultAction(save_and_rescan);
    reloadList();
}

ManualDevicesSettingsPage::~ManualDevicesSettingsPage()
{
    if(ResourceManager* manager = ResourceManager::Get())
    {
        manager->UnregisterResourceManagerCallback(ManualDevicesSettingsPageCallback, this);
    }
    clearList();
}

void ManualDevicesSettingsPage::retranslate()
{
    setWindowTitle(QCoreApplication::translate("ManualDevicesSettingsPage", "Manually Added Devices Settings Page"));
    add_button->setText(QCoreApplication::translate("ManualDevicesSettingsPage", "Add Device..."));
    remove_button->setText(QCoreApplication::translate("ManualDevicesSettingsPage", "Remove"));
    save_and_rescan->setText(QCoreApplication::translate("ManualDevicesSettingsPage", "Save and Rescan"));
    save_no_rescan->setText(QCoreApplication::translate("ManualDevicesSettingsPage", "Save without Rescan"));
}

void ManualDevicesSettingsPage::setUnsaved(bool unsaved)
{
    unsaved_changes = unsaved;
    save_button->setStyleSheet(unsaved ? QStringLiteral("font: bold") : QString());
}

void ManualDevicesSettingsPage::clearList()
{
    device_list->clear();
    for(BaseManualDeviceEntry* entry : entries)
    {
        delete entry;
    }
    entries.clear();
}

void ManualDevicesSettingsPage::reloadList()
{
    clearList();
    add_device_menu->clear();
    for(const ManualDeviceType& type : GetManualDeviceTypeRegistry()->GetTypes())
    {
        loadTypeEntries(type);
        QAction* action = add_device_menu->addAction(QCoreApplication::translate("ManualDevice", type.name.c_str()));
        action->setData(QString::fromStdString(type.name));
    }
    setUnsaved(false);
    remove_button->setEnabled(device_list->currentRow() >= 0);
}

void ManualDevicesSettingsPage::reloadMenu()
{
    add_device_menu->clear();
    for(const std::string& name : GetManualDeviceTypeRegistry()->GetTypeNames())
    {
        QAction* action = add_device_menu->addAction(QCoreApplication::translate("ManualDevice", name.c_str()));
        action->setData(QString::fromStdString(name));
    }
}

void ManualDevicesSettingsPage::loadTypeEntries(const ManualDeviceType& type, int position)
{
    SettingsManager* settings = Settings();
    if(!settings)
    {
        return;
    }
    const json  section = settings->GetSettings(type.settings_section);
    const char* key     = ListKey(type.settings_section);
    if(!section.is_object() || !section.contains(key) || !(section[key].is_array() || section[key].is_object()))
    {
        return;
    }
    for(const json& element : section[key])
    {
        if(ManualJson::IsEmptyValue(element))
        {
            continue;
        }
        if(BaseManualDeviceEntry* entry = type.CreateEntry(element))
        {
            addEntry(entry, position);
            if(position >= 0)
            {
                position++;
            }
        }
    }
}

// Rebuilds the rows of one type from the settings, where its first row was.
void ManualDevicesSettingsPage::reloadTypeEntries(const ManualDeviceType& type)
{
    int position = -1;
    for(int row = static_cast<int>(entries.size()) - 1; row >= 0; row--)
    {
        if(entries[row]->GetSettingsSection() == type.settings_section)
        {
            delete entries[row];
            delete device_list->takeItem(row);
            entries.erase(entries.begin() + row);
            position = row;
        }
    }
    const bool unsaved = unsaved_changes;
    loadTypeEntries(type, position);
    setUnsaved(unsaved);
}

QListWidgetItem* ManualDevicesSettingsPage::addEntry(BaseManualDeviceEntry* entry, int position)
{
    if(!entry)
    {
        return nullptr;
    }
    for(QLineEdit* edit : entry->findChildren<QLineEdit*>())
    {
        connect(edit, &QLineEdit::textChanged, this, &ManualDevicesSettingsPage::onTextEditChanged);
    }
    QListWidgetItem* item = new QListWidgetItem();
    item->setSizeHint(entry->sizeHint());
    if(position < 0 || position > static_cast<int>(entries.size()))
    {
        position = static_cast<int>(entries.size());
    }
    device_list->insertItem(position, item);
    device_list->setItemWidget(item, entry);
    device_list->show();
    entries.insert(entries.begin() + position, entry);
    setUnsaved(true);
    return item;
}

void ManualDevicesSettingsPage::onAddDeviceItemSelected(QAction* action)
{
    const std::string name = action->data().toString().toStdString();
    for(const ManualDeviceType& type : GetManualDeviceTypeRegistry()->GetTypes())
    {
        if(type.name != name)
        {
            continue;
        }
        BaseManualDeviceEntry* entry = type.CreateEntry(json());
        if(QListWidgetItem* item = addEntry(entry))
        {
            device_list->scrollToItem(item);
        }
        else if(type.settings_section == NANOLEAF_SECTION)
        {
            // The scan dialog stores what it pairs at once: show it, or the
            // next save would write the section without it.
            reloadTypeEntries(type);
        }
        return;
    }
}

void ManualDevicesSettingsPage::onTextEditChanged()
{
    setUnsaved(true);
}

void ManualDevicesSettingsPage::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        retranslate();
        reloadMenu();
    }
    QWidget::changeEvent(event);
}

void ManualDevicesSettingsPage::on_removeDeviceButton_clicked()
{
    const int row = device_list->currentRow();
    if(row < 0 || row >= static_cast<int>(entries.size()))
    {
        return;
    }
    BaseManualDeviceEntry* entry = entries[row];
    entries.erase(entries.begin() + row);
    delete entry;
    delete device_list->takeItem(row);
    setUnsaved(true);
}

void ManualDevicesSettingsPage::on_deviceList_itemSelectionChanged()
{
    remove_button->setEnabled(device_list->currentRow() >= 0);
}

bool ManualDevicesSettingsPage::SaveSettings()
{
    SettingsManager* settings = Settings();
    if(!settings)
    {
        return false;
    }
    json lists = json::object();
    for(std::size_t index = 0; index < entries.size(); index++)
    {
        BaseManualDeviceEntry* entry   = entries[index];
        const std::string      section = entry->GetSettingsSection();
        json                   saved   = entry->SaveSettings();
        QString                problem = ManualJson::AddressProblem(saved);
        if(!problem.isEmpty())
        {
            QListWidgetItem* item = device_list->item(static_cast<int>(index));
            QString          name = item ? item->text() : QString::fromStdString(section);
            QMessageBox::warning(this, QCoreApplication::translate("ManualDevicesSettingsPage", "Manual Devices"),
                                 QCoreApplication::translate("ManualDevicesSettingsPage", "Entry %1 (%2) is not saved: %3")
                                     .arg(index + 1)
                                     .arg(name.toHtmlEscaped(), problem));
            return false;
        }
        if(section == NANOLEAF_SECTION)
        {
            NanoleafSettingsEntry* panel = qobject_cast<NanoleafSettingsEntry*>(entry);
            if(panel)
            {
                lists[section][panel->GetDeviceKey()] = saved;
            }
        }
        else
        {
            lists[section].push_back(saved);
        }
    }
    for(const ManualDeviceType& type : GetManualDeviceTypeRegistry()->GetTypes())
    {
        // Keys besides the list (driver tuning values) are kept.
        const char* key      = ListKey(type.settings_section);
        json        existing = settings->GetSettings(type.settings_section);
        json        value    = existing.is_object() ? existing : json::object();
        value.erase(key);
        if(lists.contains(type.settings_section))
        {
            value[key] = lists[type.settings_section];
        }
        settings->SetSettings(type.settings_section, value.empty() ? json() : value, false);
    }
    settings->SaveSettings();
    setUnsaved(false);
    return true;
}

void ManualDevicesSettingsPage::on_ActionSaveNoRescan_triggered()
{
    SaveSettings();
}

void ManualDevicesSettingsPage::on_ActionSaveAndRescan_triggered()
{
    if(!SaveSettings())
    {
        return;
    }
    ResourceManager* manager = ResourceManager::Get();
    if(!manager)
    {
        return;
    }
    try
    {
        StartDetachedThread([manager]() { manager->RescanDevices(); });
    }
    catch(const std::system_error&)
    {
        LOG_ERROR("[ManualDevices] The rescan could not be started");
    }
}
