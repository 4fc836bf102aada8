#include "LumivexSettingsPage.h"
#include "ui_LumivexSettingsPage.h"

#include <QLayoutItem>
#include <QMetaObject>
#include <QSpacerItem>
#include <QThread>

#include "LumivexDynamicSettingsWidget.h"
#include "ResourceManager.h"
#include "RunOnObjectThread.h"
#include "SettingsManager.h"

using nlohmann::json;

LumivexSettingsPage::LumivexSettingsPage(QWidget* parent) : QDialog(parent), ui(new Ui::LumivexSettingsPage)
{
    ui->setupUi(this);
    ResourceManager::Get()->GetSettingsManager()->RegisterSettingsManagerCallback(&LumivexSettingsPage::OnSettingsManagerUpdate,
                                                                                  this);
    UpdateWidgets();
}

LumivexSettingsPage::~LumivexSettingsPage()
{
    ResourceManager::Get()->GetSettingsManager()->UnregisterSettingsManagerCallback(
        &LumivexSettingsPage::OnSettingsManagerUpdate, this);
    delete ui;
}

void LumivexSettingsPage::UpdateWidgets()
{
    QLayout* layout = ui->ScrollAreaSettingsLayout;
    while(QLayoutItem* item = layout->takeAt(0))
    {
        delete item->widget();
        delete item;
    }

    SettingsManager* settings = ResourceManager::Get()->GetSettingsManager();
    const json       schema   = settings->GetSettingsSchema("");
    for(const SettingsSchemaRecord& record : OrderSettingsSchema(schema))
    {
        if(record.schema->is_object() && record.schema->contains("visible") && (*record.schema)["visible"].is_boolean() &&
           !(*record.schema)["visible"].get<bool>())
        {
            continue;
        }
        json container;
        container[record.key] = settings->GetSettings(record.key);
        auto* widget = new LumivexDynamicSettingsWidget(record.key, *record.schema, container, nullptr);
        widget->SetChangedCallback(&LumivexSettingsPage::OnSettingChanged, this);
        ui->ScrollAreaSettingsLayout->addWidget(widget, 0);
    }
    ui->ScrollAreaSettingsLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

void LumivexSettingsPage::OnSettingsManagerUpdate(void* arg, unsigned int update_code)
{
    if(update_code != SETTINGS_UPDATE_SCHEMA_REGISTERED)
    {
        return;
    }
    auto* page = static_cast<LumivexSettingsPage*>(arg);
    RunOnObjectThread(page, [page]() { page->UpdateWidgets(); });
}

void LumivexSettingsPage::OnSettingChanged(void*, std::string key, json values)
{
    SettingsManager* settings = ResourceManager::Get()->GetSettingsManager();
    settings->UpdateSettings(key, values[key], false);
    settings->SaveSettings();
}
