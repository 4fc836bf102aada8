/*
 * Declares a modal form whose widgets hold the text while it is open and whose strings hold the
 * result once it is accepted.
 */
#pragma once

#include <QDialog>

#include <string>

class QDialogButtonBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the file and the optional vendor and device names of a segment
// configuration export.
class LumivexSegmentExportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit LumivexSegmentExportDialog(QWidget* parent = nullptr);
    ~LumivexSegmentExportDialog() override;

    // True only after OK. The getters return what the last accepted run stored, and empty strings
    // before that.
    bool ShowDialog();

    std::string GetFileName() const;
    std::string GetVendorName() const;
    std::string GetDeviceName() const;

private slots:
    void changeEvent(QEvent* event) override;
    void on_ButtonChooseFile_clicked();

private:
    void Retranslate();

    // The widgets are created with this dialog as their parent, so Qt deletes them with it.
    QLabel*           label_file;
    QLabel*           label_vendor;
    QLabel*           label_device;
    QLineEdit*        line_edit_file;
    QLineEdit*        line_edit_vendor;
    QLineEdit*        line_edit_device;
    QPushButton*      button_choose_file;
    QDialogButtonBox* button_box;
    std::string       file_name;
    std::string       vendor_name;
    std::string       device_name;
};
