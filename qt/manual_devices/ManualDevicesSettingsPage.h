#pragma once

#include <vector>

#include <QWidget>

#include "ManualDeviceEntry.h"

class QAction;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QToolButton;

void ManualDevicesSettingsPageCallback(void* page, unsigned int code);

// Every manually added device of every registered type, in one list.
class ManualDevicesSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ManualDevicesSettingsPage(QWidget* parent = nullptr);
    ~ManualDevicesSettingsPage() override;

    // False, with a message and nothing written, while an entry holds an
    // address or port no lamp could have.
    bool SaveSettings();
    bool HasUnsavedChanges() const { return unsaved_changes; }
    const std::vector<BaseManualDeviceEntry*>& Entries() const { return entries; }

public slots:
    void reloadList();
    void reloadMenu();
    void onTextEditChanged();
    void onAddDeviceItemSelected(QAction* action);
    void changeEvent(QEvent* event) override;
    void on_removeDeviceButton_clicked();
    void on_deviceList_itemSelectionChanged();
    void on_ActionSaveNoRescan_triggered();
    void on_ActionSaveAndRescan_triggered();

private:
    void             clearList();
    void             loadTypeEntries(const ManualDeviceType& type, int position = -1);
    void             reloadTypeEntries(const ManualDeviceType& type);
    QListWidgetItem* addEntry(BaseManualDeviceEntry* entry, int position = -1);
    void             setUnsaved(bool unsaved);
    void             retranslate();

    QListWidget*                        device_list;
    QPushButton*                        add_button;
    QPushButton*                        remove_button;
    QToolButton*                        save_button;
    QAction*                            save_and_rescan;
    QAction*                            save_no_rescan;
    QMenu*                              add_device_menu;
    std::vector<BaseManualDeviceEntry*> entries;
    bool                                unsaved_changes = false;
};
