#include "LumivexSupportedDevicesPage.h"
#include "ui_LumivexSupportedDevicesPage.h"

#include <QEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

#include "DetectorTableModel.h"
#include "LumivexHardwareIDsDialog.h"

LumivexSupportedDevicesPage::LumivexSupportedDevicesPage(QWidget* parent)
    : QWidget(parent), ui(new Ui::LumivexSupportedDevicesPage)
{
    ui->setupUi(this);
    detectorTableModel = new DetectorTableModel(this);
    detectorSortModel  = new QSortFilterProxyModel(this);
    detectorSortModel->setSourceModel(detectorTableModel);
    detectorSortModel->setFilterKeyColumn(0);

    ui->SupportedDevicesTable->setModel(detectorSortModel);
    ui->SupportedDevicesTable->verticalHeader()->setVisible(false);
    ui->SupportedDevicesTable->setSortingEnabled(true);
    ui->SupportedDevicesTable->sortByColumn(0, Qt::AscendingOrder);
    ui->SupportedDevicesTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
}

LumivexSupportedDevicesPage::~LumivexSupportedDevicesPage()
{
    delete ui;
}

void LumivexSupportedDevicesPage::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        ui->retranslateUi(this);
    }
    QWidget::changeEvent(event);
}

void LumivexSupportedDevicesPage::on_SaveButton_clicked()
{
    detectorTableModel->applySettings();
}

void LumivexSupportedDevicesPage::on_GetHardwareIDsButton_clicked()
{
    LumivexHardwareIDsDialog dialog(this);
    dialog.ShowDialog();
}

void LumivexSupportedDevicesPage::on_Filter_textChanged(const QString& text)
{
    detectorSortModel->setFilterRegularExpression(QRegularExpression(text, QRegularExpression::CaseInsensitiveOption));
}

void LumivexSupportedDevicesPage::on_ToggleAllCheckbox_toggled(bool checked)
{
    detectorTableModel->toggleAll(checked, detectorSortModel);
}
