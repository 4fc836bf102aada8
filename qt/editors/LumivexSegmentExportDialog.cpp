/*
 * Builds a small form for the target file and two optional names, runs it modally and keeps what
 * was typed for the caller to read. The constructor creates and names the widgets, connects slots
 * by those names and then fills in the texts. ShowDialog copies the three edits into strings only
 * after OK, and the getters return those strings, so they are meant to be read after ShowDialog
 * has returned true. Nothing is written to disk here.
 */
#include "LumivexSegmentExportDialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

LumivexSegmentExportDialog::LumivexSegmentExportDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("LumivexSegmentExportDialog"));
    resize(300, 250);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    // The object name has to be set on creation, since connectSlotsByName further down finds its
    // senders by name.
    auto make_label = [this](const char* object_name) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(object_name));
        return label;
    };
    auto make_edit = [this](const char* object_name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(object_name));
        return edit;
    };
    label_file         = make_label("LabelFile");
    line_edit_file     = make_edit("LineEditFile");
    label_vendor       = make_label("LabelVendor");
    line_edit_vendor   = make_edit("LineEditVendor");
    label_device       = make_label("LabelDevice");
    line_edit_device   = make_edit("LineEditDevice");
    button_choose_file = new QPushButton(this);
    button_choose_file->setObjectName(QStringLiteral("ButtonChooseFile"));
    button_choose_file->setMinimumWidth(8);
    button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    button_box->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(label_file, 0, 0, 1, 2);
    grid->addWidget(line_edit_file, 1, 0);
    grid->addWidget(button_choose_file, 1, 1);
    grid->addWidget(label_vendor, 3, 0, 1, 2);
    grid->addWidget(line_edit_vendor, 4, 0, 1, 2);
    grid->addWidget(label_device, 5, 0, 1, 2);
    grid->addWidget(line_edit_device, 6, 0, 1, 2);
    grid->addWidget(button_box, 7, 0, 1, 2);
    connect(button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Needs the named children to exist already: it ties the clicked signal of "ButtonChooseFile"
    // to on_ButtonChooseFile_clicked. Renaming either one alone leaves the button without effect.
    QMetaObject::connectSlotsByName(this);
    Retranslate();
}

LumivexSegmentExportDialog::~LumivexSegmentExportDialog() = default;

void LumivexSegmentExportDialog::Retranslate()
{
    setWindowTitle(tr("Export Segment Configuration"));
    label_file->setText(tr("File:"));
    button_choose_file->setText(QStringLiteral("..."));
    label_vendor->setText(tr("Vendor Name (Optional):"));
    label_device->setText(tr("Device Name (Optional):"));
}

// Returns false on Cancel and leaves the three strings as they were, so a second, cancelled run
// still reports the values of the last accepted one.
bool LumivexSegmentExportDialog::ShowDialog()
{
    if(exec() != QDialog::Accepted)
    {
        return false;
    }
    file_name   = line_edit_file->text().toStdString();
    vendor_name = line_edit_vendor->text().toStdString();
    device_name = line_edit_device->text().toStdString();
    return true;
}

std::string LumivexSegmentExportDialog::GetFileName() const
{
    return file_name;
}

std::string LumivexSegmentExportDialog::GetVendorName() const
{
    return vendor_name;
}

std::string LumivexSegmentExportDialog::GetDeviceName() const
{
    return device_name;
}

void LumivexSegmentExportDialog::on_ButtonChooseFile_clicked()
{
    QFileDialog dialog(this, tr("Export Configuration"));
    // AnyFile also accepts a name that does not exist yet, which an export target usually does
    // not.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("*.json"));
    // Qt drops the leading dot, so picking "strip" yields "strip.json". This applies only to names
    // picked here; a path typed into the edit is taken as typed.
    dialog.setDefaultSuffix(QStringLiteral(".json"));
    if(dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    {
        line_edit_file->setText(dialog.selectedFiles().first());
    }
}

void LumivexSegmentExportDialog::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        Retranslate();
    }
    QDialog::changeEvent(event);
}
