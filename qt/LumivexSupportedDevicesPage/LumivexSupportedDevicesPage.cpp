/*
 * Puts a sorted, filtered table of detectors on screen by chaining a source model, a sort proxy
 * and a view. Edits and the save request go to the source model, while filter text goes to the
 * proxy only. The slots are bound by object name during setupUi, so nothing here connects them by
 * hand.
 */
#include "LumivexSupportedDevicesPage.h"
#include "ui_LumivexSupportedDevicesPage.h"

#include <QEvent>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

#include "DetectorTableModel.h"
#include "LumivexHardwareIDsDialog.h"

namespace
{

// The switch column's text beside its check box, in the language shown.
class SwitchTextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        // Booleans are worded through the table model's translation context, so its catalogue
        // entries serve here too; other types keep the default text.
        if(value.typeId() == QMetaType::Bool)
        {
            return value.toBool() ? DetectorTableModel::tr("true") : DetectorTableModel::tr("false");
        }
        return QStyledItemDelegate::displayText(value, locale);
    }
};

} // namespace

LumivexSupportedDevicesPage::LumivexSupportedDevicesPage(QWidget* parent)
    : QWidget(parent), ui(new Ui::LumivexSupportedDevicesPage)
{
    ui->setupUi(this);
    detectorTableModel = new DetectorTableModel(this);
    detectorSortModel  = new QSortFilterProxyModel(this);
    // The view sees only the proxy, so its row numbers follow the current sort and filter, not the
    // source model's order.
    detectorSortModel->setSourceModel(detectorTableModel);
    detectorSortModel->setFilterKeyColumn(0);

    ui->SupportedDevicesTable->setModel(detectorSortModel);
    ui->SupportedDevicesTable->verticalHeader()->setVisible(false);
    ui->SupportedDevicesTable->setSortingEnabled(true);
    ui->SupportedDevicesTable->sortByColumn(0, Qt::AscendingOrder);
    ui->SupportedDevicesTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // A view does not own its delegates, so the page is made the parent and frees this one.
    ui->SupportedDevicesTable->setItemDelegateForColumn(1, new SwitchTextDelegate(this));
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
    // The text is a pattern, not a literal: "k.5" also finds "K55". An empty pattern lets every
    // row through.
    detectorSortModel->setFilterRegularExpression(QRegularExpression(text, QRegularExpression::CaseInsensitiveOption));
}

void LumivexSupportedDevicesPage::on_ToggleAllCheckbox_toggled(bool checked)
{
    // The filter lives in the proxy, not in the table model, so the proxy goes along with the new
    // state.
    detectorTableModel->toggleAll(checked, detectorSortModel);
}
