#pragma once

#include <string>
#include <vector>

#include <QWidget>

class LumivexPluginsEntry;
class PluginManager;
class QEvent;

namespace Ui
{
class LumivexPluginsPage;
}

// Lists every plug-in file the manager knows and installs, switches and
// marks plug-ins for removal at the next start.
class LumivexPluginsPage : public QWidget
{
    Q_OBJECT
public:
    explicit LumivexPluginsPage(PluginManager* manager, QWidget* parent = nullptr);
    ~LumivexPluginsPage() override;

    void RefreshList();
    bool InstallPlugin(std::string path);
    void OnEntryEnableChanged(LumivexPluginsEntry* entry);

    const std::vector<LumivexPluginsEntry*>& Entries() const { return entries; }

private slots:
    void on_InstallPluginButton_clicked();
    void on_RemovePluginButton_clicked();
    void on_PluginsList_itemSelectionChanged();
    void on_PluginsList_PluginsDropped(std::vector<std::string> paths);
    void changeEvent(QEvent* event) override;

private:
    static void EnableChangedCallback(void* arg, LumivexPluginsEntry* entry);
    LumivexPluginsEntry* CurrentEntry();

    Ui::LumivexPluginsPage*           ui;
    PluginManager*                    plugin_manager;
    std::vector<LumivexPluginsEntry*> entries;
};
