#include "LumivexPluginsPage.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <stdexcept>

#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QScrollBar>

#include "AtomicFile.h"
#include "LogManager.h"
#include "LumivexPluginsEntry.h"
#include "PluginManager.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "ui_LumivexPluginsPage.h"

namespace fs = std::filesystem;
using json   = nlohmann::json;

namespace
{
// The names the manager's scan picks up; nothing else is installed, or it
// would vanish at the next start.
bool ScannedName(const fs::path& path)
{
    fs::path ext = path.extension();
    return ext == ".so" || ext == ".dll" || ext == ".dylib";
}

void StorePluginsSection(const json& section)
{
    SettingsManager* settings = ResourceManager::Get()->GetSettingsManager();
    settings->SetSettings("Plugins", section, false);
    settings->SaveSettings();
}

// Largest plug-in library the page copies.
constexpr std::uintmax_t MAX_PLUGIN_FILE_BYTES = 512u * 1024u * 1024u;

bool Names(const json& element, const std::string& name, const std::string& description)
{
    return element.is_object() && element.contains("name") && element.contains("description")
        && element["name"] == name && element["description"] == description;
}
}

LumivexPluginsPage::LumivexPluginsPage(PluginManager* manager, QWidget* parent)
    : QWidget(parent), ui(new Ui::LumivexPluginsPage), plugin_manager(manager)
{
    ui->setupUi(this);
    ui->PluginsList->verticalScrollBar()->setSingleStep(10);
    RefreshList();
}

LumivexPluginsPage::~LumivexPluginsPage()
{
    delete ui;
}

void LumivexPluginsPage::RefreshList()
{
    ui->PluginsList->clear();
    entries.clear();
    for(const PluginEntry& plugin : plugin_manager->GetPluginEntries())
    {
        LumivexPluginsEntry* entry = new LumivexPluginsEntry();
        entry->FillFromPluginEntry(plugin);
        // Installed after filling: ticking the box while filling is no change.
        entry->SetEnableChangedCallback(EnableChangedCallback, this);
        QListWidgetItem* item = new QListWidgetItem();
        item->setSizeHint(entry->sizeHint());
        ui->PluginsList->addItem(item);
        ui->PluginsList->setItemWidget(item, entry);
        entries.push_back(entry);
    }
}

bool LumivexPluginsPage::InstallPlugin(std::string path)
{
    fs::path source = fs::u8path(path);
    fs::path target = ResourceManager::Get()->GetConfigurationDirectory() / "plugins" / source.filename();
    LOG_TRACE("[LumivexPluginsPage] Installing plugin %s", path.c_str());

    if(!ScannedName(source))
    {
        LOG_ERROR("[LumivexPluginsPage] Failed to install plugin: %s", "not a plugin file name (.so, .dll or .dylib)");
        return false;
    }

    bool known = false;
    for(const PluginEntry& plugin : plugin_manager->GetPluginEntries())
    {
        known = known || fs::path(plugin.path).lexically_normal() == target.lexically_normal();
    }
    if(known)
    {
        QMessageBox::StandardButton answer = QMessageBox::question(
            this, tr("Replace Plugin"),
            tr("A plugin with this filename is already installed.  Are you sure you want to replace this plugin?"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if(answer != QMessageBox::Yes)
        {
            return false;
        }
    }

    try
    {
        plugin_manager->RemovePlugin(target);
        // A file installed anew is no longer to be deleted at the next scan.
        json section = ResourceManager::Get()->GetSettingsManager()->GetSettings("Plugins");
        if(section.is_object() && section.contains("plugins_remove") && section["plugins_remove"].is_array())
        {
            json&       pending = section["plugins_remove"];
            std::size_t before  = pending.size();
            pending.erase(std::remove(pending.begin(), pending.end(), json(target.string())), pending.end());
            if(pending.size() != before)
            {
                StorePluginsSection(section);
            }
        }
        LOG_TRACE("[LumivexPluginsPage] Copying from %s to %s", source.string().c_str(), target.string().c_str());
        // A new file put in place by a rename: the old library may still be
        // mapped, and writing into it would change code that is running. The
        // copy is never writable by group or others, and a link in its place
        // is replaced, not written through.
        std::string text;
        std::string error;
        if(ReadRegularFile(source, MAX_PLUGIN_FILE_BYTES, text, error) != FileRead::Read)
        {
            throw std::runtime_error("cannot read " + source.string() + (error.empty() ? "" : ": " + error));
        }
        const unsigned int mode = static_cast<unsigned int>(fs::status(source).permissions()) & 0755u;
        std::error_code    ec;
        if(fs::is_symlink(fs::symlink_status(target, ec)))
        {
            fs::remove(target);
        }
        if(!WriteFileAtomically(target, text, error, mode))
        {
            throw std::runtime_error("cannot write " + target.string() + ": " + error);
        }
        plugin_manager->AddPlugin(target, false);
        return true;
    }
    catch(const std::exception& e)
    {
        LOG_ERROR("[LumivexPluginsPage] Failed to install plugin: %s", e.what());
    }
    return false;
}

void LumivexPluginsPage::on_InstallPluginButton_clicked()
{
    QString chosen = QFileDialog::getOpenFileName(this, tr("Install Lumivex Plugin"), QString(),
                                                  tr("Plugin files (*.dll *.dylib *.so)"));
    if(!chosen.isEmpty() && InstallPlugin(chosen.toStdString()))
    {
        RefreshList();
    }
}

void LumivexPluginsPage::on_PluginsList_PluginsDropped(std::vector<std::string> paths)
{
    bool installed = false;
    for(const std::string& path : paths)
    {
        installed = InstallPlugin(path) || installed;
    }
    if(installed)
    {
        RefreshList();
    }
}

LumivexPluginsEntry* LumivexPluginsPage::CurrentEntry()
{
    int row = ui->PluginsList->currentRow();
    if(row < 0 || static_cast<std::size_t>(row) >= entries.size())
    {
        return nullptr;
    }
    return entries[static_cast<std::size_t>(row)];
}

void LumivexPluginsPage::on_PluginsList_itemSelectionChanged()
{
    LumivexPluginsEntry* entry = CurrentEntry();
    if(entry == nullptr)
    {
        ui->RemovePluginButton->setEnabled(false);
        return;
    }
    if(entry->IsSystem())
    {
        ui->RemovePluginButton->setEnabled(false);
        ui->RemovePluginButton->setText(QStringLiteral("System Plugin - Cannot Remove"));
        return;
    }
    ui->RemovePluginButton->setEnabled(!ui->PluginsList->selectedItems().isEmpty());
    ui->RemovePluginButton->setText(QStringLiteral("Remove Plugin"));
}

void LumivexPluginsPage::on_RemovePluginButton_clicked()
{
    QMessageBox::StandardButton answer = QMessageBox::question(this, tr("Remove Plugin"),
                                                               tr("Are you sure you want to remove this plugin?"),
                                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if(answer != QMessageBox::Yes)
    {
        return;
    }
    LumivexPluginsEntry* entry = CurrentEntry();
    if(entry == nullptr || entry->IsSystem())
    {
        return;
    }

    json section = ResourceManager::Get()->GetSettingsManager()->GetSettings("Plugins");
    if(!section.is_object())
    {
        section = json::object();
    }
    if(section.contains("plugins") && section["plugins"].is_array())
    {
        json& list = section["plugins"];
        for(std::size_t i = 0; i < list.size(); i++)
        {
            if(Names(list[i], entry->GetName(), entry->GetDescription()))
            {
                list.erase(i);
                break;
            }
        }
    }
    if(!section.contains("plugins_remove") || !section["plugins_remove"].is_array())
    {
        section["plugins_remove"] = json::array();
    }
    section["plugins_remove"].push_back(entry->GetPath());
    StorePluginsSection(section);

    QMessageBox::information(this, tr("Restart Needed"), tr("The plugin will be fully removed after restarting Lumivex."),
                             QMessageBox::Ok);
}

void LumivexPluginsPage::EnableChangedCallback(void* arg, LumivexPluginsEntry* entry)
{
    static_cast<LumivexPluginsPage*>(arg)->OnEntryEnableChanged(entry);
}

void LumivexPluginsPage::OnEntryEnableChanged(LumivexPluginsEntry* entry)
{
    json        section     = ResourceManager::Get()->GetSettingsManager()->GetSettings("Plugins");
    bool        enabled     = entry->IsEnabled();
    std::string name        = entry->GetName();
    std::string description = entry->GetDescription();
    std::string path        = entry->GetPath();

    if(!section.is_object())
    {
        section = json::object();
    }
    bool found = false;
    if(section.contains("plugins") && section["plugins"].is_array())
    {
        for(json& element : section["plugins"])
        {
            if(Names(element, name, description))
            {
                element["enabled"] = enabled;
                found              = true;
                break;
            }
        }
    }
    if(!found)
    {
        if(!section.contains("plugins") || !section["plugins"].is_array())
        {
            section["plugins"] = json::array();
        }
        section["plugins"].push_back({{"name", name}, {"description", description}, {"enabled", enabled}});
    }
    StorePluginsSection(section);

    if(enabled)
    {
        plugin_manager->EnablePlugin(path);
    }
    else
    {
        plugin_manager->DisablePlugin(path);
    }
}

void LumivexPluginsPage::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        ui->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
