#pragma once

#include <QWidget>

namespace Ui
{
class LumivexPluginContainer;
}

// Holds a loaded plug-in's own widget in the host window's tab.
class LumivexPluginContainer : public QWidget
{
    Q_OBJECT
public:
    explicit LumivexPluginContainer(QWidget* plugin_widget, QWidget* parent = nullptr);
    ~LumivexPluginContainer() override;

    void ShowPlugin();
    void HidePlugin();
    // The contained widget, for finding a plug-in's tab.
    QWidget* GetPluginWidget() const { return plugin_widget; }

private:
    Ui::LumivexPluginContainer* ui;
    QWidget*                    plugin_widget;
};
