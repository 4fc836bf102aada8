#include "LumivexPluginsEntry.h"

#include <QEvent>
#include <QPixmap>

#include "PluginManager.h"
#include "ui_LumivexPluginsEntry.h"

LumivexPluginsEntry::LumivexPluginsEntry(QWidget* parent) : QWidget(parent), ui(new Ui::LumivexPluginsEntry)
{
    ui->setupUi(this);
}

LumivexPluginsEntry::~LumivexPluginsEntry()
{
    delete ui;
}

void LumivexPluginsEntry::FillFromPluginEntry(const PluginEntry& entry)
{
    ui->NameValue->setText(QString::fromStdString(entry.info.Name));
    ui->DescriptionValue->setText(QString::fromStdString(entry.info.Description));
    ui->VersionValue->setText(QString::fromStdString(entry.info.Version));
    ui->CommitValue->setText(QString::fromStdString(entry.info.Commit));
    ui->URLValue->setText(QString::fromStdString(entry.info.URL));
    ui->APIVersionValue->setText(QString::number(entry.api_version));
    if(entry.incompatible)
    {
        ui->APIVersionValue->setStyleSheet(QStringLiteral("QLabel { color : red; }"));
        ui->EnabledCheckBox->setEnabled(false);
    }
    ui->IconView->setPixmap(QPixmap::fromImage(entry.info.Icon).scaled(ui->IconView->size(), Qt::KeepAspectRatio,
                                                                        Qt::SmoothTransformation));
    ui->PathValue->setText(QString::fromStdString(entry.path));
    ui->EnabledCheckBox->setChecked(entry.enabled);
    is_system = entry.is_system;
}

void LumivexPluginsEntry::SetEnableChangedCallback(EnableChangedCallback new_callback, void* arg)
{
    callback     = new_callback;
    callback_arg = arg;
}

std::string LumivexPluginsEntry::GetName() { return ui->NameValue->text().toStdString(); }
std::string LumivexPluginsEntry::GetDescription() { return ui->DescriptionValue->text().toStdString(); }
std::string LumivexPluginsEntry::GetPath() { return ui->PathValue->text().toStdString(); }
bool        LumivexPluginsEntry::IsEnabled() { return ui->EnabledCheckBox->isChecked(); }
bool        LumivexPluginsEntry::IsSystem() { return is_system; }

void LumivexPluginsEntry::on_EnabledCheckBox_stateChanged(int)
{
    if(callback != nullptr)
    {
        callback(callback_arg, this);
    }
}

void LumivexPluginsEntry::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        ui->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}
