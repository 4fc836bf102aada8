/*
 * Declares the modal editor for one profile: construct it with the profile's name, then call
 * ShowDialog, which saves on OK. The device lists are filled once by the constructor and read back
 * when the dialog closes. They mix borrowed live devices with ones the dialog owns.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QDialog>

class ColorWheel;
class QCheckBox;
class QDialogButtonBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class RGBController;

// Decides what a saved profile holds (device states, plug-in data, a base
// colour) and saves it on OK.
class LumivexProfileEditorDialog : public QDialog
{
    Q_OBJECT
public:
    LumivexProfileEditorDialog(std::string name, QWidget* parent);
    ~LumivexProfileEditorDialog() override;

    // Returns true when OK was pressed and false when the dialog was cancelled.
    bool ShowDialog();

private slots:
    void changeEvent(QEvent* event) override;
    void on_ColorWheelBaseColor_colorChanged(QColor color);
    void on_LineEditBaseColorHex_textChanged(QString text);
    void on_ButtonSelectAllControllerStates_clicked();
    void on_ButtonSelectNoneControllerStates_clicked();
    void on_ButtonSelectAllPlugins_clicked();
    void on_ButtonSelectNonePlugins_clicked();

private:
    void    Retranslate();
    QString HexText(QColor color) const;
    void    AddDeviceRow(RGBController* device, const char* action, bool checked);
    static void CheckAll(QTreeWidget* tree, int column, bool checked);

    // Channel order of the hex field, for both display and parsing. It is set once in the
    // constructor; false means blue comes first.
    bool        HexFormatRGB = true;
    std::string profile_name;

    // Borrowed pointers to live devices, as in the next list. They can go stale while the dialog
    // is open, so ShowDialog checks them against the current list before use.
    std::vector<RGBController*> updated_controllers;
    std::vector<RGBController*> added_controllers;
    std::vector<RGBController*> kept_controllers;
    // Devices built from the profile file; the kept ones are among them.
    std::vector<std::unique_ptr<RGBController>> profile_controllers;
    // The device of each tree row, in row order.
    std::vector<RGBController*> row_controllers;

    // The widgets are children of the dialog or its group boxes, so Qt deletes them.
    QGroupBox*        GroupBoxBaseColor;
    QLabel*           LabelBaseColorDescription;
    QCheckBox*        CheckBoxBaseColor;
    QLabel*           LabelBaseColorHex;
    QLineEdit*        LineEditBaseColorHex;
    ColorWheel*       ColorWheelBaseColor;
    QGroupBox*        GroupBoxControllerStates;
    QLabel*           LabelControllerStatesDescription;
    QPushButton*      ButtonSelectAllControllerStates;
    QPushButton*      ButtonSelectNoneControllerStates;
    QTreeWidget*      TreeWidgetControllerStates;
    QGroupBox*        GroupBoxPlugins;
    QLabel*           LabelPluginsDescription;
    QPushButton*      ButtonSelectAllPlugins;
    QPushButton*      ButtonSelectNonePlugins;
    QTreeWidget*      TreeWidgetPlugins;
    QDialogButtonBox* ButtonBox;
};
