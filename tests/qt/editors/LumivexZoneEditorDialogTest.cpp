/*
 * Tests the zone editor dialog on a fake controller that holds one 30-LED zone. Load builds that
 * zone from JSON; a test then opens the dialog on it, drives the widgets by object name and reads
 * the result from the dialog, the device or the configuration file. Code that must act while a
 * modal dialog runs is queued with a zero timer before the blocking call, because that call
 * returns only when the dialog closes. The fixture supplies a temporary configuration directory, a
 * resource manager built on it and the device.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTreeWidget>

#include <nlohmann/json.hpp>

#include "FakeRGBController.h"
#include "LumivexMatrixMapEditorDialog.h"
#include "LumivexZoneEditorDialog.h"
#include "ProfileManager.h"
#include "QtTestApp.h"
#include "RGBControllerJSON.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"

using nlohmann::json;

namespace
{
// A row with flags 1 acts as a group and holds no LEDs of its own; one with flags 2 is a member
// and hangs under the group before it.
json Segment(const std::string& name, uint32_t count, uint32_t flags = 0)
{
    return {{"name", name}, {"type", 1}, {"leds_count", count}, {"flags", flags}};
}

// A map of height x width cells, none of them an LED.
json EmptyMap(uint32_t height, uint32_t width)
{
    // The cast comes first so that the product is computed as std::size_t instead of uint32_t. A
    // size of 0 x 0 gives an empty cell list.
    return {{"height", height}, {"width", width}, {"map", std::vector<uint32_t>(std::size_t(height) * width, 0xFFFFFFFF)}};
}

// One zone of 30 LEDs (at most `max` LEDs) with the given flags, segments
// and matrix map.
void Load(FakeRGBController& device, uint32_t zone_flags, const json& segments = json::array(), uint32_t max = 100,
          const json& map = EmptyMap(0, 0))
{
    // leds_count stays at 30 whatever the segments add up to, so a test can load rows that do not
    // match the zone.
    json zone = {{"name", "Strip"}, {"type", 1}, {"start_idx", 0}, {"leds_count", 30}, {"leds_min", 0},
                 {"leds_max", max}, {"flags", zone_flags}, {"segments", segments}, {"matrix_map", map}};
    DeviceFromJson({{"name", "Dev"}, {"leds", json::array()}, {"colors", std::vector<uint32_t>(100, 0)},
                    {"zones", json::array({zone})}},
                   &device);
}

// Returns null when the cell holds no line edit. Column 0 is the name and column 3 the size.
QLineEdit* RowEdit(QTreeWidget* tree, QTreeWidgetItem* item, int column)
{
    return qobject_cast<QLineEdit*>(tree->itemWidget(item, column));
}

// Zone 0 as the user sees it: display name, size, segments and map size.
std::string ZoneShape(RGBController& device)
{
    const zone  z     = device.GetZone(0);
    // A zone Desk of 40 LEDs with one full segment and a map 2 high and 3 wide reads "Desk 40
    // [Segment 1:40 ] 2x3". The blank after a segment is part of the expected text.
    std::string shape = device.GetZoneDisplayName(0) + " " + std::to_string(z.leds_count) + " [";
    for(const segment& s : z.segments)
    {
        shape += s.name + ":" + std::to_string(s.leds_count) + " ";
    }
    return shape + "] " + std::to_string(z.matrix_map.height) + "x" + std::to_string(z.matrix_map.width);
}
}

class ZoneEditorTest : public ::testing::Test
{
protected:
    // Members are destroyed in reverse order, so `device` goes before `resources`. Clearing the
    // list keeps the manager from holding a pointer to a destroyed device while it shuts down.
    void TearDown() override { resources->GetRGBControllers().clear(); }

    QApplication*                    app = QtTestApp();
    TempConfigDir                    config;
    std::unique_ptr<ResourceManager> resources = MakeTempResourceManager(config, json::object());
    FakeRGBController                device;
};

// OK and Cancel follow the rows: names set, sizes non-zero, sizes summing to the zone size.
TEST_F(ZoneEditorTest, ValidationOfSegmentRows)
{
    struct Case
    {
        const char* what;
        json        segments;
        // "-" empties the name of the first row; an empty string leaves the names alone.
        std::string rename;
        bool        valid;
    };
    // The zone has 30 LEDs: 10 + 20 is accepted, 10 + 19 = 29 is not, and 30 + 0 fails on the
    // empty row although the sum is right. No rows at all is valid, but a group on its own is not.
    const Case cases[] = {
        {"no rows", json::array(), "", true},
        {"sizes sum to the zone", json::array({Segment("A", 10), Segment("B", 20)}), "", true},
        {"sizes fall short", json::array({Segment("A", 10), Segment("B", 19)}), "", false},
        {"a size of zero", json::array({Segment("A", 30), Segment("B", 0)}), "", false},
        {"an empty name", json::array({Segment("A", 10), Segment("B", 20)}), "-", false},
        {"groups only", json::array({Segment("G", 0, 1)}), "", false},
    };
    for(const Case& c : cases)
    {
        Load(device, 0x20, c.segments);
        LumivexZoneEditorDialog dialog(&device, 0);
        auto*                   tree = dialog.findChild<QTreeWidget*>("SegmentsTreeWidget");
        auto*                   box  = dialog.findChild<QDialogButtonBox*>("ButtonBox");
        if(c.rename == "-")
        {
            RowEdit(tree, tree->topLevelItem(0), 0)->setText(QString());
        }
        else
        {
            // Any size change re-validates.
            dialog.findChild<QSpinBox*>("SpinBoxZoneSize")->setValue(29);
            // QSpinBox emits valueChanged only when the value differs, so setting 30 straight away
            // would trigger nothing. The detour over 29 makes the check run again at the real
            // size.
            dialog.findChild<QSpinBox*>("SpinBoxZoneSize")->setValue(30);
        }
        EXPECT_EQ(box->isEnabled(), c.valid) << c.what;
        EXPECT_EQ(dialog.SegmentsValid(), c.valid) << c.what;
    }
}

// A map the zone alone would keep, but not beside its other maps (30 LEDs
// keep 16384 cells in all), is refused in its editor with what a restore
// would leave out; a smaller one that fits is taken.
TEST_F(ZoneEditorTest, MapTheZoneAsAWholeWouldLeaveOutIsRefused)
{
    // A 64 x 63 map holds 4032 cells. Four of them make 16128, which leaves 256 of the 16384 for
    // the map being edited.
    auto mapped = [](const char* name, uint32_t count, bool with_map) {
        json s = Segment(name, count);
        s["matrix_map"] = with_map ? EmptyMap(64, 63) : EmptyMap(0, 0);
        return s;
    };
    const struct
    {
        const char* what;
        bool        zone_map;  // the zone's own 64 x 63 map is configured
        int         edited;    // the segment row whose map is edited; -1: the zone's own
    } cases[] = {
        {"the zone's own map beside four segments' maps", false, -1},
        {"the last segment's map beside the zone's and three others", true, 3},
    };
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // 8 + 8 + 8 + 6 = 30, so the rows fill the zone. D starts without a map only in the case
        // that edits it.
        const json segments = json::array(
            {mapped("A", 8, true), mapped("B", 8, true), mapped("C", 8, true), mapped("D", 6, c.edited != 3)});
        Load(device, 0x30 | 0x10000 | (c.zone_map ? 0x8000 : 0), segments, 100, c.zone_map ? EmptyMap(64, 63) : EmptyMap(0, 0));
        LumivexZoneEditorDialog dialog(&device, 0);
        auto*                   tree   = dialog.findChild<QTreeWidget*>("SegmentsTreeWidget");
        QPushButton*            button = c.edited < 0 ? dialog.findChild<QPushButton*>("ButtonZoneMatrixMap")
                                                      : qobject_cast<QPushButton*>(tree->itemWidget(tree->topLevelItem(c.edited), 2));
        ASSERT_NE(button, nullptr);
        bool    open_after_ok = false;
        QString said;
        // Runs inside the editor's modal loop, which click() below enters.
        QTimer::singleShot(0, &dialog, [&] {
            auto* editor = qobject_cast<LumivexMatrixMapEditorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(editor, nullptr);
            auto size = [editor](const char* height, const char* width) {
                editor->findChild<QLineEdit*>("LineEditHeight")->setText(height);
                editor->findChild<QLineEdit*>("LineEditWidth")->setText(width);
                editor->findChild<QDialogButtonBox*>("ButtonBox")->button(QDialogButtonBox::Ok)->click();
            };
            // 64 x 64 is 4096 cells, and 16128 + 4096 = 20224 is over the limit, so OK must leave
            // the editor open.
            size("64", "64");
            open_after_ok = editor->isVisible();
            said          = editor->findChild<QLabel*>("LabelMapTooLarge")->text();
            // 16 x 16 is 256 cells, and 16128 + 256 is exactly 16384, so this also pins the limit
            // as inclusive.
            size("16", "16");
            // If the second map were refused too, the modal loop would go on and click() would not
            // return, so the editor is closed by hand.
            if(editor->isVisible())
            {
                editor->reject();
            }
        });
        button->click();
        EXPECT_TRUE(open_after_ok);
        // Both cases name segment 3. With the zone's map edited, 4096 + 3 x 4032 = 16192 still
        // fits and the fourth segment's map goes over; in the other case that segment's map is the
        // edited one.
        EXPECT_TRUE(said.contains("segment 3 left out: its matrix maps would hold 20224 cells, more than the 16384"))
            << said.toStdString();
        EXPECT_EQ(button->text(), "16x16") << "the map that fits is taken";
    }
}

TEST_F(ZoneEditorTest, ExportStartIndicesRunOverSegmentsOnly)
{
    Load(device, 0x20, json::array({Segment("A", 10), Segment("G", 0, 1), Segment("M", 20, 2)}));
    LumivexZoneEditorDialog dialog(&device, 0);
    const json              doc = dialog.ExportDocument("Acme", "");
    EXPECT_EQ(doc.value("vendor", ""), "Acme");
    // An empty device string leaves the key out instead of writing it empty.
    EXPECT_FALSE(doc.contains("device"));
    const json& s = doc["segments"];
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]["start_idx"], 0);
    EXPECT_EQ(s[1]["flags"], 1);
    EXPECT_EQ(s[1]["leds_count"], 0);
    EXPECT_EQ(s[1].at("matrix_map").at("map"), json::array());
    // A takes LEDs 0 to 9 and the group adds nothing, so M starts at 10.
    EXPECT_EQ(s[2]["start_idx"], 10);
    EXPECT_EQ(s[2]["flags"], 2);
}

TEST_F(ZoneEditorTest, ImportAddsTheSizesUpToTheMaximum)
{
    // The rows add 2 + 0 + 10 = 12 LEDs to the zone's 30: 42 fits under a maximum of 100, while a
    // maximum of 35 caps the size.
    const json file = {{"segments", json::array({Segment("M", 2, 2), Segment("G", 0, 1), Segment("N", 10, 2)})}};
    struct Case
    {
        uint32_t max;
        int      size;
    };
    for(const Case& c : {Case{100, 42}, Case{35, 35}})
    {
        Load(device, 0x20 | 0x1, json::array(), c.max);
        LumivexZoneEditorDialog dialog(&device, 0);
        ASSERT_TRUE(dialog.ImportDocument(file));
        EXPECT_EQ(dialog.findChild<QSpinBox*>("SpinBoxZoneSize")->value(), c.size);
        auto* tree = dialog.findChild<QTreeWidget*>("SegmentsTreeWidget");
        EXPECT_EQ(tree->topLevelItemCount(), 2);  // the member before any group is a top-level row
        // N follows the group and becomes its child, so three entries give two top-level rows.
        EXPECT_EQ(tree->topLevelItem(1)->childCount(), 1);
        EXPECT_EQ(dialog.findChild<QGroupBox*>("GroupBoxSegments")->title(), "Segments Configuration (*)");
    }
    Load(device, 0x20);
    LumivexZoneEditorDialog dialog(&device, 0);
    EXPECT_FALSE(dialog.ImportDocument(json::object()));
    // A badly typed entry ends the import, keeping the rows before it.
    ASSERT_TRUE(dialog.ImportDocument({{"segments", json::array({Segment("A", 4), {{"name", 5}}, Segment("B", 4)})}}));
    EXPECT_EQ(dialog.findChild<QTreeWidget*>("SegmentsTreeWidget")->topLevelItemCount(), 1);
    // 30 + 4: only A counts, and B after the bad entry is not read.
    EXPECT_EQ(dialog.findChild<QSpinBox*>("SpinBoxZoneSize")->value(), 34);
}

TEST_F(ZoneEditorTest, OkConfiguresTheZoneAndResetClearsEveryMark)
{
    // Some of these flags lie within 0x3F000, so the reset at the end has something to clear.
    Load(device, 0x3F | 0x1000 | 0x2000 | 0x10000, json::array({Segment("A", 30)}));
    {
        LumivexZoneEditorDialog dialog(&device, 0);
        QTimer::singleShot(0, &dialog, [&] {
            // Adding a row and removing it again leaves the one 30-LED segment, so the sizes still
            // match the zone.
            dialog.findChild<QPushButton*>("AddSegmentButton")->click();
            dialog.findChild<QPushButton*>("RemoveSegmentButton")->click();
            dialog.accept();
        });
        // Drops the hooks recorded so far, so that the list below holds just what OK caused.
        device.ClearCalls();
        // An accepted dialog returns the zone size, while the reset further down ends it with -1.
        EXPECT_EQ(dialog.ShowDialog(), 30);
        EXPECT_EQ(device.HookNames(), (std::vector<std::string>{"ConfigureZone", "SetZoneConfiguration"}));
        EXPECT_EQ(device.GetZoneSegmentCount(0), 1u);
    }
    LumivexZoneEditorDialog dialog(&device, 0);
    QTimer::singleShot(0, &dialog, [&] { dialog.findChild<QPushButton*>("ButtonResetZoneConfiguration")->click(); });
    EXPECT_EQ(dialog.ShowDialog(), -1);
    EXPECT_EQ(device.GetZone(0).flags & 0x3F000u, 0u);
}

TEST_F(ZoneEditorTest, FieldsFollowTheZoneFlags)
{
    Load(device, 0x0, json::array({Segment("A", 30)}));
    LumivexZoneEditorDialog dialog(&device, 0);
    for(const char* name : {"AddSegmentButton", "AddSegmentGroupButton", "RemoveSegmentButton",
                            "ImportConfigurationButton", "ExportConfigurationButton"})
    {
        EXPECT_FALSE(dialog.findChild<QPushButton*>(name)->isEnabled()) << name;
    }
    EXPECT_FALSE(dialog.findChild<QSpinBox*>("SpinBoxZoneSize")->isEnabled());
    EXPECT_FALSE(dialog.findChild<QLineEdit*>("LineEditZoneName")->isEnabled());
    EXPECT_EQ(dialog.findChild<QTreeWidget*>("SegmentsTreeWidget")->topLevelItemCount(), 1);
}

// Each OK, and the reset, rewrites the configuration file: the device found
// again at the next start comes back as the dialog left it.
TEST_F(ZoneEditorTest, OkAndResetSaveTheZoneForTheNextStart)
{
    Load(device, 0x3F);
    resources->GetRGBControllers().push_back(&device);
    struct Case
    {
        const char*                                   what;
        std::function<void(LumivexZoneEditorDialog&)> edit;
        std::string                                   restarted;
    };
    // The cases share one device and one file and build on each other, so their order matters: the
    // size case still expects the name Desk, and the map case the segment. Only the reset goes
    // back to the zone as loaded, Strip with 30 LEDs.
    const Case cases[] = {
        {"a new name",
         [](LumivexZoneEditorDialog& d) { d.findChild<QLineEdit*>("LineEditZoneName")->setText("Desk"); },
         "Desk 30 [] 0x0"},
        {"a new size", [](LumivexZoneEditorDialog& d) { d.findChild<QSpinBox*>("SpinBoxZoneSize")->setValue(40); },
         "Desk 40 [] 0x0"},
        {"a segment",
         [](LumivexZoneEditorDialog& d) {
             d.findChild<QPushButton*>("AddSegmentButton")->click();
             auto* tree = d.findChild<QTreeWidget*>("SegmentsTreeWidget");
             // The zone has 40 LEDs by now, so the single new row needs all 40 for the sizes to
             // match.
             RowEdit(tree, tree->topLevelItem(0), 3)->setText("40");
         },
         "Desk 40 [Segment 1:40 ] 0x0"},
        {"a matrix map",
         [](LumivexZoneEditorDialog& d) {
             QTimer::singleShot(0, &d, [] {
                 auto* editor = qobject_cast<LumivexMatrixMapEditorDialog*>(QApplication::activeModalWidget());
                 ASSERT_NE(editor, nullptr);
                 editor->findChild<QLineEdit*>("LineEditHeight")->setText("2");
                 editor->findChild<QLineEdit*>("LineEditWidth")->setText("3");
                 editor->accept();
             });
             d.findChild<QPushButton*>("ButtonZoneMatrixMap")->click();
         },
         "Desk 40 [Segment 1:40 ] 2x3"},
        {"reset", [](LumivexZoneEditorDialog& d) { d.findChild<QPushButton*>("ButtonResetZoneConfiguration")->click(); },
         "Strip 30 [] 0x0"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        {
            LumivexZoneEditorDialog dialog(&device, 0);
            QTimer::singleShot(0, &dialog, [&] {
                c.edit(dialog);
                // The reset closes the dialog itself, so accept() is called only after edits that
                // leave it open.
                if(dialog.isVisible())
                {
                    dialog.accept();
                }
            });
            dialog.ShowDialog();
        }
        // Loaded with the original zone, this second device can get the edits only from the saved
        // configuration.
        FakeRGBController restarted;
        Load(restarted, 0x3F);
        ProfileManager profiles(config.Path());
        profiles.ApplyConfigurationToController(&restarted);
        EXPECT_EQ(ZoneShape(restarted), c.restarted);
    }
}
