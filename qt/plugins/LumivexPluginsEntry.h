#pragma once

#include <string>

#include <QWidget>

struct PluginEntry;
class QEvent;

namespace Ui
{
class LumivexPluginsEntry;
}

class LumivexPluginsEntry;
typedef void (*EnableChangedCallback)(void* arg, LumivexPluginsEntry* entry);

// One plug-in file on the plug-ins page: its record and its switch.
class LumivexPluginsEntry : public QWidget
{
    Q_OBJECT
public:
    explicit LumivexPluginsEntry(QWidget* parent = nullptr);
    ~LumivexPluginsEntry() override;

    void FillFromPluginEntry(const PluginEntry& entry);
    void SetEnableChangedCallback(EnableChangedCallback callback, void* arg);

    std::string GetName();
    std::string GetDescription();
    std::string GetPath();
    bool        IsEnabled();
    bool        IsSystem();

private slots:
    void on_EnabledCheckBox_stateChanged(int state);
    void changeEvent(QEvent* event) override;

private:
    Ui::LumivexPluginsEntry* ui;
    EnableChangedCallback    callback     = nullptr;
    void*                    callback_arg = nullptr;
    bool                     is_system    = false;
};
