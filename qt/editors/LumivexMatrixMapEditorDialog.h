#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "RGBControllerTypes.h"

class QComboBox;
class QDialogButtonBox;
class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Edits a matrix map: size, cell LED indices, or numbering in one of sixteen
// orders. The map is written only on OK; OK on a map larger than a zone of
// `zone_leds` LEDs keeps (-1: `led_count`) says so and leaves the dialog open.
class LumivexMatrixMapEditorDialog : public QDialog
{
    Q_OBJECT
public:
    LumivexMatrixMapEditorDialog(const QString& name, matrix_map* map, int led_count, QWidget* parent = nullptr,
                                 int zone_leds = -1);
    ~LumivexMatrixMapEditorDialog() override;

    int ShowDialog();

    // What the zone as a whole would leave out with the typed map in place
    // (the lines its restore logs); empty when it keeps every map. OK on a
    // map it answers for says so and leaves the dialog open.
    using ZoneCheck = std::function<std::string(const matrix_map&)>;
    void SetZoneCheck(ZoneCheck check);

    void accept() override;

    // The cell order of one auto-generate index on a height x width grid:
    // element n is the cell (row * width + column) numbered n.
    static std::vector<uint32_t> GenerateOrder(int order, uint32_t height, uint32_t width);

private slots:
    void changeEvent(QEvent* event) override;
    void on_ButtonAutoGenerate_clicked();
    void on_LineEditHeight_textChanged(const QString& text);
    void on_LineEditWidth_textChanged(const QString& text);

private:
    void       Retranslate();
    matrix_map TypedMap() const;
    void       Refuse(const QString& why);

    QString           name;
    matrix_map*       map;
    int               led_count;
    int               zone_leds;
    ZoneCheck         zone_check;
    QLabel*           label_height;
    QLabel*           label_width;
    QLineEdit*        line_edit_height;
    QLineEdit*        line_edit_width;
    QPushButton*      button_auto_generate;
    QComboBox*        combo_auto_generate;
    QTableWidget*     table;
    QLabel*           label_too_large;
    QDialogButtonBox* button_box;
};
