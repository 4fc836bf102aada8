/*
 * Checks how a device view places, labels, selects and paints the LEDs of a device described in
 * JSON. Each test fills the fake device, attaches it to the view and then reads back rectangles,
 * labels or the selection. Rectangles are fractions of the layout's width, in x as well as in y,
 * so the tests multiply by a cell count or a pixel width to get readable numbers. An LED fills 0.8
 * of its cell with a margin of 0.1 on each side. Mouse input is sent to the view directly as
 * events.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QMouseEvent>
#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include "DeviceView.h"
#include "DeviceViewKeyLabels.h"
#include "FakeRGBController.h"
#include "QtTestApp.h"
#include "RGBControllerJSON.h"

using nlohmann::json;

namespace
{
// Marks a matrix map cell that holds no LED; the other cells hold an LED number.
constexpr uint32_t E = 0xFFFFFFFF;

// A device of `led_names`, `colors` colour slots (at least one per LED) and the given zones.
void Fill(FakeRGBController& device, const std::vector<std::string>& led_names, const json& zones, std::size_t colors = 0)
{
    json leds = json::array();
    for(const std::string& name : led_names)
    {
        leds.push_back({{"name", name}});
    }
    // With the default of 0 there is one colour per LED; a larger count lets a zone claim more
    // LEDs than the device has names for.
    DeviceFromJson({{"name", "Test"}, {"leds", leds}, {"colors", std::vector<uint32_t>(std::max(colors, led_names.size()), 0)},
                    {"zones", zones}},
                   &device);
}

std::vector<std::string> Names(std::size_t count, const std::string& prefix = "LED ")
{
    std::vector<std::string> names;
    for(std::size_t i = 0; i < count; i++)
    {
        names.push_back(prefix + std::to_string(i));
    }
    return names;
}

// Minimum and maximum equal the count, which describes a zone of fixed size.
json LineZone(const std::string& name, uint32_t start, uint32_t count)
{
    return {{"name", name}, {"type", 1}, {"start_idx", start}, {"leds_count", count}, {"leds_min", count}, {"leds_max", count}};
}

// Sends press and release at one point. sendEvent delivers at once, so the selection can be read
// right after the call, without running the event loop.
void Click(DeviceView& view, QPoint pos, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, view.mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton, mods);
    // The last button argument is the set still held down, which is empty once the left button is
    // up.
    QMouseEvent release(QEvent::MouseButtonRelease, pos, view.mapToGlobal(pos), Qt::LeftButton, Qt::NoButton, mods);
    QCoreApplication::sendEvent(&view, &press);
    QCoreApplication::sendEvent(&view, &release);
}

// A single move with the left button held stands for the whole drag, so the view must work from
// the start and end points and not from the points between.
void Drag(DeviceView& view, QPoint from, QPoint to, Qt::KeyboardModifiers mods)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, view.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, mods);
    QMouseEvent move(QEvent::MouseMove, to, view.mapToGlobal(to), Qt::LeftButton, Qt::LeftButton, mods);
    QMouseEvent release(QEvent::MouseButtonRelease, to, view.mapToGlobal(to), Qt::LeftButton, Qt::NoButton, mods);
    QCoreApplication::sendEvent(&view, &press);
    QCoreApplication::sendEvent(&view, &move);
    QCoreApplication::sendEvent(&view, &release);
}
}

// The order of the members matters: a widget needs the application object first, and the view is
// destroyed before the device it is attached to.
class DeviceViewTest : public ::testing::Test
{
protected:
    QApplication*     app = QtTestApp();
    FakeRGBController device;
    DeviceView        view;
};

TEST_F(DeviceViewTest, LineZoneOf45LEDsGivesRowsOf20)
{
    Fill(device, Names(45), json::array({LineZone("Strip", 0, 45)}));
    view.AttachController(&device);
    view.BuildLayout();
    const auto& rects = view.LEDRects();
    ASSERT_EQ(rects.size(), 45u);
    // The zone is wider than one row, so the layout is 20 cells across and the 45 LEDs fill rows
    // of 20, 20 and 5.
    const float cell = 1.0f / 20.0f;
    EXPECT_FLOAT_EQ(rects[19].x, 19.1f * cell);
    EXPECT_FLOAT_EQ(rects[20].x, 0.1f * cell);
    EXPECT_FLOAT_EQ(rects[20].y - rects[0].y, cell);
    EXPECT_FLOAT_EQ(rects[44].y - rects[0].y, 2 * cell);
    // LED 44 is 2 * 20 + 4, so it sits in the third row at column 4, plus the margin of 0.1.
    EXPECT_FLOAT_EQ(rects[44].x, 4.1f * cell);
    // Height over width: three LED rows and one more row of cells, divided by 20 columns, gives
    // 0.2.
    EXPECT_FLOAT_EQ(view.Aspect(), (1.0f + 3.0f) / 20.0f);
}

// Tab widens into an empty right cell, Number Pad + grows upwards from the
// bottom row, Space spreads over empty cells but never takes column 0.
TEST_F(DeviceViewTest, KeyExpansionOfTabNumberPadPlusAndSpace)
{
    // Row 0 holds Tab at column 0 and A at column 4; row 1 holds Space at column 3 and Number Pad
    // + at column 6.
    Fill(device, {"Key: Tab", "Key: Number Pad +", "Key: Space", "Key: A"},
         json::array({{{"name", "Keyboard"}, {"type", 2}, {"start_idx", 0}, {"leds_count", 4}, {"leds_min", 4}, {"leds_max", 4},
                       {"matrix_map", {{"height", 2}, {"width", 7}, {"map", {0, E, E, E, 3, E, E, E, E, E, 2, E, E, 1}}}}}}));
    view.AttachController(&device);
    view.BuildLayout();
    const auto& r = view.LEDRects();
    const float w = 7.0f;
    // Tab takes one extra cell, 0.8 + 1, although three cells to its right are empty.
    EXPECT_FLOAT_EQ(r[0].width * w, 1.8f);
    EXPECT_FLOAT_EQ(r[1].height * w, 1.8f);
    // The key grows from row 1 into the empty cell above it, so its top lies in row 0: one row
    // above the LEDs plus the margin.
    EXPECT_FLOAT_EQ(r[1].y * w, 1.0f + 0.1f);
    // Space starts at column 3 and spreads left to column 1, leaving column 0 alone even though it
    // is empty.
    EXPECT_FLOAT_EQ(r[2].x * w, 1.1f);
    EXPECT_FLOAT_EQ(r[2].width * w, 5.8f - 1.0f);  // column 6 of row 1 holds Number Pad +
    EXPECT_EQ(view.LEDLabels()[0], "\u21B9");
    EXPECT_EQ(view.LEDLabels()[2], "Spc");

    // The switch lays the keys out again by itself, so the rectangles are read anew and each key
    // is back to a single cell.
    view.SetKeyExpansionDisabled(true);
    EXPECT_FLOAT_EQ(view.LEDRects()[0].width * w, 0.8f);
    EXPECT_FLOAT_EQ(view.LEDRects()[2].width * w, 0.8f);
}

TEST_F(DeviceViewTest, KeyLabelTableAndIndexLabels)
{
    EXPECT_EQ(DeviceViewKeyLabels.size(), 168u);
    EXPECT_EQ(DeviceViewKeyLabels.at("Key: Number Pad 7"), "7");
    EXPECT_EQ(DeviceViewKeyLabels.at("Key: 半角/全角"), "半角/全角");
    EXPECT_EQ(DeviceViewKeyLabels.at("Key: \\ (ISO)"), "\\");
    Fill(device, Names(18), json::array({LineZone("Strip", 0, 18)}));
    view.AttachController(&device);
    view.SetIndexLabelsShown(true);
    EXPECT_EQ(view.LEDLabels()[17], "17");
    view.SetIndexLabelsShown(false);
    // "LED 17" gets no label of its own, so the text is empty once the index labels are off.
    EXPECT_EQ(view.LEDLabels()[17], "");
}

TEST_F(DeviceViewTest, LabelColourSwitchesAtLuma128)
{
    EXPECT_EQ(DeviceView::LabelColor(ToRGBColor(127, 127, 127)), QColor(Qt::white));
    EXPECT_EQ(DeviceView::LabelColor(ToRGBColor(128, 128, 128)), QColor(Qt::black));
    // Green alone crosses the limit between 178 and 179, so its weight is between 128/179 and
    // 128/178, about 0.715 to 0.719. Equal weights, or the 0.587 of older video luma, would leave
    // both colours with white text.
    EXPECT_EQ(DeviceView::LabelColor(ToRGBColor(0, 178, 0)), QColor(Qt::white));
    EXPECT_EQ(DeviceView::LabelColor(ToRGBColor(0, 179, 0)), QColor(Qt::black));
}

// The click area of a name lies 12 pixels right of the drawn name.
TEST_F(DeviceViewTest, ClickOnAZoneNameAndCtrlDragToggles)
{
    Fill(device, Names(3), json::array({LineZone("Strip", 0, 3)}));
    view.AttachController(&device);
    view.resize(300, 200);
    view.BuildLayout();
    QSignalSpy spy(&view, &DeviceView::selectionChanged);

    // The widget is 300 pixels wide, and this one factor turns layout units into pixels in both
    // directions.
    const float s    = 300.0f;
    const auto& name = view.ZoneNameRects()[0];
    const int   ny   = int(s * (name.y + name.height / 2));
    // Two pixels into the drawn name is still left of the click area, which begins 12 pixels in.
    // The click is reported all the same, with no zone.
    Click(view, QPoint(int(s * name.x) + 2, ny));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.last()[0].toInt(), -1);  // inside the drawn name but not its click area
    // Six pixels past the end of the drawn name is inside the click area, since that reaches 12
    // pixels beyond it.
    Click(view, QPoint(int(s * (name.x + name.width)) + 6, ny));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.last()[0].toInt(), 0);
    EXPECT_EQ(view.SelectedLEDs(), (std::vector<uint32_t>{0, 1, 2}));

    // Ctrl-drag over LEDs 0 and 1 leaves only LED 2.
    const auto& leds = view.LEDRects();
    const int   ly   = int(s * (leds[0].y + leds[0].height / 2));
    // The drag runs from the left edge of LED 0 to the middle of LED 1. All three LEDs are
    // selected at this point, so toggling the two touched ones removes them.
    Drag(view, QPoint(int(s * leds[0].x) + 1, ly), QPoint(int(s * (leds[1].x + leds[1].width / 2)), ly), Qt::ControlModifier);
    EXPECT_EQ(view.SelectedLEDs(), (std::vector<uint32_t>{2}));
}

// Zones that run past the LED count place nothing outside the rectangles.
TEST_F(DeviceViewTest, OversizedLineZoneAndSegmentStayInRange)
{
    json zone           = LineZone("Strip", 0, 30);
    zone["segments"]    = json::array({{{"name", "Far"}, {"type", 1}, {"start_idx", 2}, {"leds_count", 28}}});
    // Both zones claim 30 LEDs and the segment asks for 28 from position 2, while the device names
    // four LEDs. The 60 colours are there so that the description can hold zones of that size.
    Fill(device, Names(4), json::array({LineZone("Long", 0, 30), zone}), 60);
    view.AttachController(&device);
    view.resize(200, 200);
    view.BuildLayout();
    EXPECT_EQ(view.LEDRects().size(), 4u);
    EXPECT_EQ(view.SegmentNameRects().size(), 1u);
    view.show();
    // repaint() paints before it returns, so an index outside the rectangles would be used here
    // and not after the test.
    view.repaint();
    EXPECT_TRUE(view.SelectZoneLEDs(0, false));
    EXPECT_EQ(view.SelectedLEDs().size(), 4u);
    // There are zones 0 and 1 and LEDs 0 to 3, so both calls name the first index past the end and
    // must be refused.
    EXPECT_FALSE(view.SelectZoneLEDs(2, false));
    EXPECT_FALSE(view.SelectLED(4));
}

TEST_F(DeviceViewTest, EmptyDevicePaintsNothing)
{
    Fill(device, {}, json::array({LineZone("Empty", 0, 0)}));
    view.AttachController(&device);
    view.BuildLayout();
    // Without LEDs there is no width to divide by, and the aspect is exactly 0. The painting below
    // then has to cope with an empty layout.
    EXPECT_EQ(view.Aspect(), 0.0f);
    view.show();
    view.repaint();
}

// The widest segment sets a line zone's width.
TEST_F(DeviceViewTest, SegmentedZoneTakesItsWidestSegment)
{
    json zone        = LineZone("Strip", 0, 15);
    zone["segments"] = json::array({{{"name", "Wide"}, {"type", 1}, {"start_idx", 0}, {"leds_count", 12}},
                                    {{"name", "Narrow"}, {"type", 1}, {"start_idx", 12}, {"leds_count", 3}}});
    Fill(device, Names(15), json::array({zone}));
    view.AttachController(&device);
    view.BuildLayout();
    EXPECT_FLOAT_EQ(view.ZoneNameRects()[0].width, 1.0f);
    // LED 11 is the last of the 12-cell segment, with its right edge at 11 + 0.1 + 0.8 cells. If
    // the zone's 15 LEDs set the width, the divisor would be 15.
    EXPECT_FLOAT_EQ(view.LEDRects()[11].x + view.LEDRects()[11].width, (11.9f) / 12.0f);
}
