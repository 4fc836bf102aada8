#include "LumivexPluginContainer.h"

#include "ui_LumivexPluginContainer.h"

LumivexPluginContainer::LumivexPluginContainer(QWidget* widget, QWidget* parent)
    : QWidget(parent), ui(new Ui::LumivexPluginContainer), plugin_widget(widget)
{
    ui->setupUi(this);
    if(plugin_widget != nullptr)
    {
        plugin_widget->setParent(this);
        ui->PluginContainerLayout->addWidget(plugin_widget);
        plugin_widget->hide();
    }
    ui->PluginContainerLayout->invalidate();
}

LumivexPluginContainer::~LumivexPluginContainer()
{
    delete ui;
}

void LumivexPluginContainer::ShowPlugin()
{
    if(plugin_widget != nullptr)
    {
        plugin_widget->show();
    }
    ui->PluginContainerLayout->invalidate();
}

void LumivexPluginContainer::HidePlugin()
{
    if(plugin_widget != nullptr)
    {
        plugin_widget->hide();
    }
    ui->PluginContainerLayout->invalidate();
}
