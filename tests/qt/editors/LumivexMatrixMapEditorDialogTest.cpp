/*
 * Checks the matrix map editor, and at the end the segment export dialog, by scripting their
 * fields and buttons while they are open. The map editor works on a caller's matrix_map through a
 * pointer, so each test keeps the map in a local, runs ShowDialog and then compares that local.
 * Cells are stored row by row, and a cell without an LED holds 0xFFFFFFFF. The map changes only
 * when the dialog ends with OK, for which ShowDialog returns 0; Cancel returns -1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "LumivexMatrixMapEditorDialog.h"
#include "LumivexSegmentExportDialog.h"
#include "QtTestApp.h"

namespace
{
constexpr uint32_t E = 0xFFFFFFFF;

// Runs `act` on the open dialog, then presses OK or Cancel.
void WhenOpen(QDialog& dialog, const std::function<void()>& act, bool ok)
{
    // act is captured by value because the argument may be a temporary that is gone by the time
    // the timer fires. The dialog is captured by reference and must outlive ShowDialog, as the
    // tests' locals do.
    QTimer::singleShot(0, &dialog, [&dialog, act, ok] {
        act();
        if(ok)
        {
            dialog.accept();
        }
        else
        {
            dialog.reject();
        }
    });
}

// cells runs row by row from the top and should hold height * width entries; nothing here checks
// that.
matrix_map Map(uint32_t height, uint32_t width, std::vector<uint32_t> cells)
{
    matrix_map map;
    map.height = height;
    map.width  = width;
    map.map    = std::move(cells);
    return map;
}
}

class MatrixMapEditorTest : public ::testing::Test
{
protected:
    void SetUp() override { QtTestApp(); }
};

// The six orders on a 2 x 3 grid with 5 LEDs, rows top to bottom.
TEST_F(MatrixMapEditorTest, AutoGenerateOrdersOnATwoByThreeGrid)
{
    struct Case
    {
        int                   order;
        std::vector<uint32_t> cells;
    };
    // order is the combo box index. With six cells and five LEDs one cell stays empty, and its
    // place shows where the path ends. Order 1 turns back on each row: 0 1 2 from the left, then 3
    // 4 from the right, leaving the bottom left empty. Order 11 does the same by columns from the
    // right: 0 down to 1, across to 2, up to 3, across to 4. Order 12 fills columns from the left,
    // each from the bottom up.
    const Case cases[] = {
        {0, {0, 1, 2, 3, 4, E}},
        {1, {0, 1, 2, E, 4, 3}},
        {6, {E, 4, 3, 2, 1, 0}},
        {8, {0, 2, 4, 1, 3, E}},
        {11, {4, 3, 0, E, 2, 1}},
        {12, {1, 3, E, 0, 2, 4}},
    };
    for(const Case& c : cases)
    {
        // Starts with every cell empty, so any LED number found afterwards came from the
        // generator.
        matrix_map                   map = Map(2, 3, std::vector<uint32_t>(6, E));
        LumivexMatrixMapEditorDialog dialog(QStringLiteral("Zone"), &map, 5);
        WhenOpen(dialog, [&] {
            dialog.findChild<QComboBox*>("ComboBoxAutoGenerate")->setCurrentIndex(c.order);
            dialog.findChild<QPushButton*>("ButtonAutoGenerate")->click();
        }, true);
        ASSERT_EQ(dialog.ShowDialog(), 0);
        EXPECT_EQ(map.height, 2u);
        EXPECT_EQ(map.width, 3u);
        EXPECT_EQ(map.map, c.cells) << "order " << c.order;
    }
}

TEST_F(MatrixMapEditorTest, OutOfRangeAndUnreadableCellsStoreEmpty)
{
    // With one LED the only valid number is 0, so the stored 1 is already shown as blank. The
    // typed 7 is a number but out of range, and "abc" is no number; both end as empty cells.
    matrix_map                   map = Map(1, 3, {0, 1, E});
    LumivexMatrixMapEditorDialog dialog(QString(), &map, 1);
    auto*                        table = dialog.findChild<QTableWidget*>("TableWidgetMatrixMap");
    EXPECT_EQ(table->item(0, 0)->text(), "0");
    EXPECT_EQ(table->item(0, 1)->text(), "");
    EXPECT_EQ(dialog.windowTitle(), "Matrix Map Editor");
    WhenOpen(dialog, [&] {
        table->item(0, 1)->setText(QStringLiteral("7"));
        table->item(0, 2)->setText(QStringLiteral("abc"));
    }, true);
    ASSERT_EQ(dialog.ShowDialog(), 0);
    EXPECT_EQ(map.map, (std::vector<uint32_t>{0, E, E}));
}

// Negative sizes count as 0, so the table and the written map agree.
TEST_F(MatrixMapEditorTest, NegativeSizeGivesAnEmptyMap)
{
    matrix_map                   map = Map(2, 2, {0, 1, 2, 3});
    LumivexMatrixMapEditorDialog dialog(QString(), &map, 4);
    auto*                        table = dialog.findChild<QTableWidget*>("TableWidgetMatrixMap");
    // Only the height is changed, so the width keeps its 2 and the map becomes 0 x 2 with no
    // cells.
    WhenOpen(dialog, [&] { dialog.findChild<QLineEdit*>("LineEditHeight")->setText(QStringLiteral("-3")); }, true);
    ASSERT_EQ(dialog.ShowDialog(), 0);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(map.height, 0u);
    EXPECT_EQ(map.width, 2u);
    EXPECT_TRUE(map.map.empty());
}

// OK on a map larger than the zone keeps says so in the dialog, which stays
// open; the map is written once the size fits. A zone of 1 LED keeps 4096
// cells, one of 2000 LEDs 8000.
TEST_F(MatrixMapEditorTest, MapPastTheZonesBoundsIsRefusedInTheDialog)
{
    struct Case
    {
        int         led_count;
        int         zone_leds; // -1: the editor's LED count
        const char* height;
        const char* width;
        bool        refused;
    };
    // 64 x 65 is 4160 cells, just past 4096, while 64 x 64 meets the limit exactly and is
    // accepted. 80 x 100 is exactly 8000 and 80 x 101 is 8080. The last two cases edit 1 LED in a
    // zone of 2000, so 80 x 100 passes only if the limit follows the zone's count and not the
    // editor's.
    const Case cases[] = {
        {1, -1, "64", "65", true},
        {1, -1, "64", "64", false},
        {1, 2000, "80", "100", false},
        {1, 2000, "80", "101", true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.height) + "x" + c.width + " of " + std::to_string(c.zone_leds));
        matrix_map                   map = Map(1, 1, {0});
        LumivexMatrixMapEditorDialog dialog(QString(), &map, c.led_count, nullptr, c.zone_leds);
        bool                         open_after_ok = false;
        QString                      said;
        QTimer::singleShot(0, &dialog, [&] {
            dialog.findChild<QLineEdit*>("LineEditHeight")->setText(QString::fromLatin1(c.height));
            dialog.findChild<QLineEdit*>("LineEditWidth")->setText(QString::fromLatin1(c.width));
            dialog.findChild<QDialogButtonBox*>("ButtonBox")->button(QDialogButtonBox::Ok)->click();
            // Has to be read inside the callback: once ShowDialog returns the dialog is closed in
            // every case, refused or not.
            open_after_ok = dialog.isVisible();
            auto* label   = dialog.findChild<QLabel*>("LabelMapTooLarge");
            // The text counts only while the label is visible, so wording kept in a hidden label
            // is not taken for a refusal.
            said          = label->isVisible() ? label->text() : QString();
            // Made small enough, OK keeps it.
            dialog.findChild<QLineEdit*>("LineEditHeight")->setText(QStringLiteral("2"));
            dialog.findChild<QLineEdit*>("LineEditWidth")->setText(QStringLiteral("2"));
            // In the accepted cases the first OK has already closed the dialog, but ShowDialog
            // cannot return before this callback ends. The 2 x 2 size is therefore what the map
            // holds in all four cases.
            dialog.accept();
        });
        ASSERT_EQ(dialog.ShowDialog(), 0);
        EXPECT_EQ(open_after_ok, c.refused);
        EXPECT_EQ(said.contains(QStringLiteral("Make it smaller")), c.refused) << said.toStdString();
        EXPECT_EQ(map.height, 2u);
        EXPECT_EQ(map.width, 2u);
    }
}

TEST_F(MatrixMapEditorTest, CancelLeavesTheMapEvenAfterGenerating)
{
    // The stored cells run backwards, so a plain left to right fill, {0, 1}, would show up as a
    // change if Cancel let it through.
    const matrix_map             before = Map(1, 2, {1, 0});
    matrix_map                   map    = before;
    LumivexMatrixMapEditorDialog dialog(QStringLiteral("Strip"), &map, 2);
    EXPECT_EQ(dialog.windowTitle(), "Matrix Map Editor - Strip");
    WhenOpen(dialog, [&] { dialog.findChild<QPushButton*>("ButtonAutoGenerate")->click(); }, false);
    EXPECT_EQ(dialog.ShowDialog(), -1);
    EXPECT_EQ(map.map, before.map);
}

TEST_F(MatrixMapEditorTest, SegmentExportDialogCopiesTextsOnlyOnOk)
{
    // ShowDialog returns a bool here, not 0 or -1. The typed name must not reach the getter after
    // Cancel, and a second dialog object keeps that text out of the OK case.
    LumivexSegmentExportDialog cancelled;
    WhenOpen(cancelled, [&] { cancelled.findChild<QLineEdit*>("LineEditFile")->setText("x.json"); }, false);
    EXPECT_FALSE(cancelled.ShowDialog());
    EXPECT_EQ(cancelled.GetFileName(), "");

    LumivexSegmentExportDialog dialog;
    WhenOpen(dialog, [&] {
        dialog.findChild<QLineEdit*>("LineEditFile")->setText("out.json");
        dialog.findChild<QLineEdit*>("LineEditVendor")->setText("Acme");
    }, true);
    EXPECT_TRUE(dialog.ShowDialog());
    EXPECT_EQ(dialog.GetFileName(), "out.json");
    EXPECT_EQ(dialog.GetVendorName(), "Acme");
    // The device field was never filled in, so OK copies it as an empty string.
    EXPECT_EQ(dialog.GetDeviceName(), "");
}
