/*
 * Edits a grid that maps the cells of a zone to LED numbers, typed by hand or filled in by one of
 * sixteen walking orders. The constructor copies the given map into a table, and from then on the
 * two size fields and the table hold the working state. On OK, accept checks the size limit and
 * the optional zone check, and keeps the dialog open with a message when one fails. ShowDialog
 * writes the typed map back after acceptance, so a cancelled dialog leaves the caller's map
 * untouched.
 */
#include "LumivexMatrixMapEditorDialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include "RGBControllerBounds.h"

namespace
{
// Marks a cell without an LED. No uint32_t is greater, so it fails any "value < count" test and is
// shown as blank.
constexpr uint32_t empty_cell = 0xFFFFFFFF;

// The position in this list is the order number GenerateOrder decodes by its bits, so entries
// cannot be moved freely. Entry 11, for example, is 8 + 3: vertical, from the right, zigzag. The
// macro marks the texts for translation; tr looks them up when they are shown.
const char* const order_names[] = {
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Horizontal from Top Left"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Horizontal from Top Left Zigzag"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Horizontal from Top Right"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Horizontal from Top Right Zigzag"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Horizontal from Bottom Left"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Horizontal from Bottom Left Zigzag"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Horizontal from Bottom Right"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Horizontal from Bottom Right Zigzag"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Vertical from Top Left"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Vertical from Top Left Zigzag"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Vertical from Top Right"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Vertical from Top Right Zigzag"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Vertical from Bottom Left"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Vertical from Bottom Left Zigzag"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Vertical from Bottom Right"),
    QT_TRANSLATE_NOOP("LumivexMatrixMapEditorDialog", "Vertical from Bottom Right Zigzag"),
};
// Has to equal the number of names above, since it bounds the loops that index them.
constexpr int order_count = 16;

// A typed size: not a number, or negative, counts as 0 so the table and the
// written map always agree.
int ReadSize(const QString& text)
{
    bool      ok    = false;
    const int value = text.toInt(&ok);
    return (ok && value > 0) ? value : 0;
}
}

// The map is borrowed and may be null, which gives an empty 0 by 0 table. led_count limits the LED
// numbers a cell accepts, while zone_leds feeds the size limit in accept; a negative new_zone_leds
// falls back to new_led_count.
LumivexMatrixMapEditorDialog::LumivexMatrixMapEditorDialog(const QString& new_name, matrix_map* new_map,
                                                           int new_led_count, QWidget* parent, int new_zone_leds)
    : QDialog(parent), name(new_name), map(new_map), led_count(new_led_count),
      zone_leds(new_zone_leds >= 0 ? new_zone_leds : new_led_count)
{
    setObjectName(QStringLiteral("LumivexMatrixMapEditorDialog"));
    resize(450, 250);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setColumnStretch(0, 1);
    auto* inner = new QGridLayout();
    inner->setObjectName(QStringLiteral("GridLayout"));
    label_height     = new QLabel(this);
    line_edit_height = new QLineEdit(this);
    label_width      = new QLabel(this);
    line_edit_width  = new QLineEdit(this);
    label_height->setObjectName(QStringLiteral("LabelHeight"));
    line_edit_height->setObjectName(QStringLiteral("LineEditHeight"));
    label_width->setObjectName(QStringLiteral("LabelWidth"));
    line_edit_width->setObjectName(QStringLiteral("LineEditWidth"));
    inner->addWidget(label_height, 0, 0);
    inner->addWidget(line_edit_height, 0, 1);
    inner->addWidget(label_width, 0, 2);
    inner->addWidget(line_edit_width, 0, 3);
    auto* generate = new QHBoxLayout();
    generate->setObjectName(QStringLiteral("HorizontalLayoutAutoGenerate"));
    button_auto_generate = new QPushButton(this);
    button_auto_generate->setObjectName(QStringLiteral("ButtonAutoGenerate"));
    combo_auto_generate = new QComboBox(this);
    combo_auto_generate->setObjectName(QStringLiteral("ComboBoxAutoGenerate"));
    combo_auto_generate->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    generate->addWidget(button_auto_generate);
    generate->addWidget(combo_auto_generate);
    inner->addLayout(generate, 4, 0, 1, 4);
    table = new QTableWidget(this);
    table->setObjectName(QStringLiteral("TableWidgetMatrixMap"));
    inner->addWidget(table, 6, 0, 1, 4);
    label_too_large = new QLabel(this);
    label_too_large->setObjectName(QStringLiteral("LabelMapTooLarge"));
    label_too_large->setWordWrap(true);
    label_too_large->setStyleSheet(QStringLiteral("color: #C43B62;"));
    label_too_large->hide();
    inner->addWidget(label_too_large, 7, 0, 1, 4);
    grid->addLayout(inner, 0, 0);
    button_box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    button_box->setObjectName(QStringLiteral("ButtonBox"));
    grid->addWidget(button_box, 1, 0, 1, 2);
    connect(button_box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(button_box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Finds the slots by object name, so the widgets must be created and named before this call.
    QMetaObject::connectSlotsByName(this);

    Retranslate();
    for(int i = 0; i < order_count; i++)
    {
        combo_auto_generate->addItem(tr(order_names[i]));
    }
    combo_auto_generate->setCurrentIndex(0);

    const uint32_t height = map != nullptr ? map->height : 0;
    const uint32_t width  = map != nullptr ? map->width : 0;
    line_edit_height->setText(QString::number(height));
    line_edit_width->setText(QString::number(width));
    table->setRowCount(ReadSize(line_edit_height->text()));
    table->setColumnCount(ReadSize(line_edit_width->text()));
    for(uint32_t r = 0; r < height; r++)
    {
        for(uint32_t c = 0; c < width; c++)
        {
            const std::size_t index = std::size_t(r) * width + c;
            // The index test covers a map whose vector is shorter than height times width; the
            // cells it lacks count as empty.
            const uint32_t    value = (map != nullptr && index < map->map.size()) ? map->map[index] : empty_cell;
            // A number at or past led_count is shown blank, and therefore becomes an empty cell
            // when the dialog is accepted.
            const bool        shown = value < uint32_t(led_count);
            table->setItem(int(r), int(c), new QTableWidgetItem(shown ? QString::number(value) : QString()));
        }
    }
}

LumivexMatrixMapEditorDialog::~LumivexMatrixMapEditorDialog() = default;

void LumivexMatrixMapEditorDialog::Retranslate()
{
    const QString title = tr("Matrix Map Editor");
    setWindowTitle(name.isEmpty() ? title : title + QStringLiteral(" - ") + name);
    label_height->setText(tr("Height:"));
    label_width->setText(tr("Width:"));
    button_auto_generate->setText(tr("Auto-Generate Matrix"));
    // Texts are replaced in place, which keeps the chosen order selected. During construction the
    // box is still empty and the loop does nothing.
    for(int i = 0; i < combo_auto_generate->count() && i < order_count; i++)
    {
        combo_auto_generate->setItemText(i, tr(order_names[i]));
    }
}

// Returns 0 on acceptance, even with a null map, and -1 otherwise. By then accept has already
// checked the typed map.
int LumivexMatrixMapEditorDialog::ShowDialog()
{
    if(exec() != QDialog::Accepted)
    {
        return -1;
    }
    if(map != nullptr)
    {
        *map = TypedMap();
    }
    return 0;
}

// Set this before ShowDialog. The check gets the typed map and returns what would be left out; an
// empty string lets the map pass, as does having no check.
void LumivexMatrixMapEditorDialog::SetZoneCheck(ZoneCheck check)
{
    zone_check = std::move(check);
}

void LumivexMatrixMapEditorDialog::Refuse(const QString& why)
{
    label_too_large->setText(why);
    label_too_large->show();
}

// QDialog::accept is virtual, so the button box connection made to it in the constructor ends up
// here. Returning without calling the base version keeps the dialog open.
void LumivexMatrixMapEditorDialog::accept()
{
    // The zone would leave out a map past its bounds: the user hears so here.
    const uint64_t cells = uint64_t(ReadSize(line_edit_height->text())) * uint64_t(ReadSize(line_edit_width->text()));
    // A negative LED count is raised to 0 first, as the cast would turn it into a huge one. The
    // cell product above is 64-bit because 100000 by 100000 would not fit in 32 bits.
    const uint64_t most  = MatrixMapCellsMost(uint32_t(std::max(zone_leds, 0)));
    // A map with exactly the largest cell count still passes.
    if(cells > most)
    {
        Refuse(tr("This map has %1 cells, more than the %2 a zone of %3 LEDs keeps: the zone would "
                  "leave it out. Make it smaller.")
                   .arg(cells)
                   .arg(most)
                   .arg(zone_leds));
        return;
    }
    // Nor one its other maps leave no room for.
    if(const std::string left_out = zone_check ? zone_check(TypedMap()) : std::string(); !left_out.empty())
    {
        Refuse(tr("With this map the zone would not keep all of its maps: %1. Make the maps smaller.")
                   .arg(QString::fromStdString(left_out)));
        return;
    }
    // Removes the message a previous refused attempt may have left.
    label_too_large->hide();
    QDialog::accept();
}

// Reads the table into a row-major map: with width 4, row 2 and column 1 go to index 9. It changes
// neither the dialog nor the caller's map, so accept can use it for a trial check.
matrix_map LumivexMatrixMapEditorDialog::TypedMap() const
{
    matrix_map     typed;
    const uint32_t height = uint32_t(ReadSize(line_edit_height->text()));
    const uint32_t width  = uint32_t(ReadSize(line_edit_width->text()));
    typed.height          = height;
    typed.width           = width;
    // Starting with all cells empty means the loop has to write valid numbers alone.
    typed.map.assign(std::size_t(height) * width, empty_cell);
    for(uint32_t r = 0; r < height; r++)
    {
        for(uint32_t c = 0; c < width; c++)
        {
            QTableWidgetItem* item = table->item(int(r), int(c));
            // Cells added by enlarging the table have no item until text is entered, so a null
            // item is an empty cell.
            if(item == nullptr)
            {
                continue;
            }
            bool           ok    = false;
            const uint32_t value = item->text().toUInt(&ok);
            // With 10 LEDs, "9" is stored, while "10", "-1", "x" and blank text leave the cell
            // empty. Duplicate numbers are kept as typed.
            if(ok && value < uint32_t(led_count))
            {
                typed.map[std::size_t(r) * width + c] = value;
            }
        }
    }
    return typed;
}

// Returns row-major cell indexes in walking order, so entry n is the cell that receives LED n. For
// 2 rows by 3 columns, order 1 gives 0, 1, 2, 5, 4, 3 and order 10 gives 2, 5, 1, 4, 0, 3.
std::vector<uint32_t> LumivexMatrixMapEditorDialog::GenerateOrder(int order, uint32_t height, uint32_t width)
{
    // A combo box without a selection reports -1, which is treated as the first order.
    if(order < 0 || order >= order_count)
    {
        order = 0;
    }
    const bool vertical = order >= 8;
    const int  local    = order % 8;
    const bool zigzag   = (local % 2) == 1;
    // Horizontal: bit 1 starts right, bit 2 starts at the bottom.
    // Vertical: bit 1 starts right, bit 2 walks bottom to top.
    const bool from_right  = (local & 2) != 0;
    // Order 13 has local value 5: zigzag from the odd value, bit 2 not set so it starts left, bit
    // 4 set so it starts at the bottom.
    const bool from_bottom = (local & 4) != 0;

    // A line is a column in vertical orders and a row in horizontal ones; the rest of the walk is
    // the same for both.
    const uint32_t lines    = vertical ? width : height;
    const uint32_t per_line = vertical ? height : width;
    std::vector<uint32_t> cells;
    cells.reserve(std::size_t(lines) * per_line);
    // One corner bit sets the direction within a line; the other sets, below, which line comes
    // first.
    bool reversed = vertical ? from_bottom : from_right;
    for(uint32_t l = 0; l < lines; l++)
    {
        const uint32_t line = vertical ? (from_right ? lines - 1 - l : l) : (from_bottom ? lines - 1 - l : l);
        for(uint32_t k = 0; k < per_line; k++)
        {
            const uint32_t pos = reversed ? per_line - 1 - k : k;
            const uint32_t row = vertical ? pos : line;
            const uint32_t col = vertical ? line : pos;
            cells.push_back(row * width + col);
        }
        if(zigzag)
        {
            // Turning round after each line makes the next one start at the side where this one
            // ended.
            reversed = !reversed;
        }
    }
    return cells;
}

// Replaces the whole table content with consecutive LED numbers, using the sizes now typed.
void LumivexMatrixMapEditorDialog::on_ButtonAutoGenerate_clicked()
{
    const int height = ReadSize(line_edit_height->text());
    const int width  = ReadSize(line_edit_width->text());
    table->clearContents();
    table->setRowCount(height);
    table->setColumnCount(width);
    const std::vector<uint32_t> cells =
        GenerateOrder(combo_auto_generate->currentIndex(), uint32_t(height), uint32_t(width));
    for(std::size_t n = 0; n < cells.size(); n++)
    {
        // The division cannot meet a width of 0, because the cell list is then empty and the loop
        // does not run.
        const int  row   = int(cells[n] / uint32_t(width));
        const int  col   = int(cells[n] % uint32_t(width));
        // Cells beyond the last LED stay blank: 5 LEDs in a 2 by 3 table leave the sixth cell of
        // the walk empty.
        const bool shown = n < std::size_t(uint32_t(led_count));
        table->setItem(row, col, new QTableWidgetItem(shown ? QString::number(n) : QString()));
    }
}

// Follows each change of the text. Rows past the new height go together with their content, and
// text that is not a positive number gives 0 rows.
void LumivexMatrixMapEditorDialog::on_LineEditHeight_textChanged(const QString& text)
{
    table->setRowCount(ReadSize(text));
}

void LumivexMatrixMapEditorDialog::on_LineEditWidth_textChanged(const QString& text)
{
    table->setColumnCount(ReadSize(text));
}

void LumivexMatrixMapEditorDialog::changeEvent(QEvent* event)
{
    if(event->type() == QEvent::LanguageChange)
    {
        Retranslate();
    }
    // Passes the event on so that QDialog still does its own handling.
    QDialog::changeEvent(event);
}
