/*
 * Declares the page that owns the detector table model and the sort proxy over it, and hands both
 * out to callers.
 */
#pragma once

#include <QWidget>

class DetectorTableModel;
class QEvent;
class QSortFilterProxyModel;

namespace Ui
{
class LumivexSupportedDevicesPage;
}

// The registered detectors with their switches, a filter, and the way to the
// hardware IDs dialog.
class LumivexSupportedDevicesPage : public QWidget
{
    Q_OBJECT
public:
    explicit LumivexSupportedDevicesPage(QWidget* parent = nullptr);
    ~LumivexSupportedDevicesPage() override;

    // Both models are children of the page: callers must not delete them or use them after the
    // page is gone.
    DetectorTableModel*    Model() const { return detectorTableModel; }
    QSortFilterProxyModel* Proxy() const { return detectorSortModel; }

private slots:
    void changeEvent(QEvent* event) override;
    void on_SaveButton_clicked();
    void on_GetHardwareIDsButton_clicked();
    void on_Filter_textChanged(const QString& text);
    void on_ToggleAllCheckbox_toggled(bool checked);

private:
    // Freed by hand in the destructor, because the generated form class is no QObject and has no
    // parent.
    Ui::LumivexSupportedDevicesPage* ui;
    DetectorTableModel*              detectorTableModel;
    QSortFilterProxyModel*           detectorSortModel;
};
