/*
 * Checks the canvas on which devices are laid out as records of LED points, from its model up to
 * mouse, wheel, drop and painting. The first fixture drives the model through public calls and can
 * reduce the outcome to short strings of records, grid size and last message. The second derives
 * from it and shows the widget at a fixed size, so that grid cells can be turned into mouse
 * positions. Tables run many cases in one test and call SetUp themselves to get a new canvas for
 * each; the devices stay owned by the fixture until the test ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include "../KervaniTestDevice.h"
#include "FakeRGBController.h"
#include "KervaniCanvasWidget.h"

namespace
{

// The cases of a table reach the fixture through its public members.
class CanvasTest : public ::testing::Test
{
public:
    // Called again by tables and by the round-trip test for a new canvas. It leaves the owned
    // devices alone, so pointers taken earlier can be given to the new canvas. In the editor tests
    // the call is virtual and also shows the widget.
    void SetUp() override
    {
        EnsureQtApp();
        messages.clear();
        canvas = std::make_unique<KervaniCanvasWidget>();
        QObject::connect(canvas.get(), &KervaniCanvasWidget::StatusMessage,
                         [this](const QString& text) { messages.append(text); });
    }

    FakeRGBController* Device(const std::string& name, uint32_t leds)
    {
        auto device  = std::make_unique<FakeRGBController>();
        device->name = name;
        device->AddZone("Zone", leds);
        owned.push_back(std::move(device));
        return owned.back().get();
    }

    // Each record as "name start+count @x,y", "-" for one off the grid.
    std::string Records() const
    {
        std::string text;
        for(int i = 0; i < canvas->DeviceCount(); i++)
        {
            const KervaniCanvasDevice& d = canvas->DeviceAt(i);
            text += (i ? " | " : "") + d.name.toStdString() + " " + std::to_string(d.led_start) + "+" +
                    std::to_string(d.led_count) + " " +
                    (d.placed ? "@" + QString("%1,%2").arg(d.origin_x).arg(d.origin_y).toStdString() : "-");
        }
        return text;
    }

    std::string Grid() const { return std::to_string(canvas->Columns()) + "x" + std::to_string(canvas->Rows()); }

    std::string LastMessage() const { return messages.isEmpty() ? "" : messages.last().toStdString(); }

    // One record object of a layout text.
    static QJsonObject Record(const QString& name, double x, double y, const QJsonArray& points, bool placed = true)
    {
        // The record carries no scale or rotation, so loading uses the defaults; a case that needs
        // a scale adds it to the returned object. The LED count follows from the points.
        return QJsonObject{ { "name", name },  { "header_index", -1 }, { "led_count", int(points.size()) },
                            { "placed", placed }, { "origin_x", x },   { "origin_y", y },
                            { "points", points } };
    }

    // Points (0, 0), (1, 0), ... of a straight record.
    static QJsonArray Line(int count)
    {
        QJsonArray line;
        for(int i = 0; i < count; i++)
        {
            line.append(QJsonArray{ i, 0 });
        }
        return line;
    }

    static QString Layout(const QJsonArray& records, int columns = 100, int rows = 56)
    {
        QJsonObject root{ { "columns", columns }, { "rows", rows }, { "devices", records } };
        return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
    }

    std::vector<std::unique_ptr<FakeRGBController>> owned;
    std::unique_ptr<KervaniCanvasWidget>             canvas;
    QStringList                                      messages;
};

struct ModelCase
{
    const char*                            name;
    std::function<std::string(CanvasTest&)> run;
    std::string                            expected;
};

// The model's rules, each case reduced to the state it leaves.
TEST_F(CanvasTest, ModelRules)
{
    const std::vector<ModelCase> cases = {
        { "a long strip is split into segments on rows 0 and 1",
          [](CanvasTest& t) {
              // The grid has 100 columns, so 120 LEDs give a segment of 100 on row 0 and one of 20
              // on row 1, which starts at LED 100.
              t.canvas->SetController(t.Device("Strip", 120));
              return t.Records();
          },
          "Strip · 组1 0+100 @0,0 | Strip · 组2 100+20 @0,1" },
        { "a percent sign in the device name stays in the segment names",
          [](CanvasTest& t) {
              // If the name were filled into a text with numbered place markers before the segment
              // number, its %2 would be taken for a marker and replaced.
              t.canvas->SetController(t.Device("Bar %2", 120));
              return t.Records();
          },
          "Bar %2 · 组1 0+100 @0,0 | Bar %2 · 组2 100+20 @0,1" },
        { "a device without LEDs still gets one LED",
          [](CanvasTest& t) {
              t.canvas->SetController(t.Device("Dark", 0));
              return t.Records();
          },
          "Dark 0+1 @0,0" },
        { "a line too long for the grid grows it step by step",
          [](CanvasTest& t) {
              // Removing the record first matters: setting the count of a record off the grid
              // places it again and may enlarge the grid. A count of 150 stays one record here
              // instead of being split.
              t.canvas->SetController(t.Device("Bar", 10));
              t.canvas->RemoveSelectedDevice();
              t.canvas->SetDeviceLedCount(0, 150);
              return t.Grid() + " " + t.Records() + " " + t.LastMessage();
          },
          "160x88 Bar 0+150 @0,0 Bar 已自动调整画布并放入" },
        { "at the grid cap the record shrinks until its scale would fall below 0.25",
          [](CanvasTest& t) {
              // The requested 5000 x 5000 is cut to 3840 x 2160, one column short of 3841 LEDs.
              // The final 0.2725 is 0.85 multiplied by itself eight times; a ninth factor would
              // give 0.2316, below 0.25. The record then stays off the grid.
              t.canvas->SetController(t.Device("Long", 1));
              t.canvas->SetGridSize(5000, 5000);
              t.canvas->RemoveSelectedDevice();
              t.canvas->SetDeviceLedCount(0, 3841);
              return t.Grid() + " " + t.Records() + " " +
                     QString::number(t.canvas->DeviceAt(0).scale, 'f', 4).toStdString() + " " + t.LastMessage();
          },
          "3840x2160 Long 0+3841 - 0.2725 画布空间不足，无法放置 Long" },
        { "rotation keeps the sign of the remainder",
          [](CanvasTest& t) {
              t.canvas->SetController(t.Device("Dot", 1));
              t.canvas->RotateSelectedDevice(10);
              t.canvas->RotateSelectedDevice(-30);
              return QString::number(t.canvas->DeviceAt(0).rotation).toStdString();
          },
          "-20" },
        { "a rotation that leaves the grid is refused",
          [](CanvasTest& t) {
              // The bar turns about its first LED at (0, 0), so 180 degrees would put the others
              // at columns -1 and -2. The angle stays 0.
              t.canvas->SetController(t.Device("Bar", 3));
              t.canvas->RotateSelectedDevice(180);
              return QString::number(t.canvas->DeviceAt(0).rotation).toStdString() + " " + t.LastMessage();
          },
          "0 旋转后设备会超出画布或重叠" },
        { "scaling clamps at 4",
          [](CanvasTest& t) {
              t.canvas->SetController(t.Device("Bar", 3));
              t.canvas->ScaleSelectedDevice(10);
              return QString::number(t.canvas->DeviceAt(0).scale).toStdString();
          },
          "4" },
        { "a loaded scale below 0.1 becomes 0.1",
          [](CanvasTest& t) {
              QJsonObject record = Record("Tiny", 0, 0, QJsonArray{ QJsonArray{ 0, 0 } });
              record["scale"]    = 0.05;
              t.canvas->LoadLayout(Layout({ record }));
              return QString::number(t.canvas->DeviceAt(0).scale).toStdString();
          },
          "0.1" },
        { "an LED count that would overlap another record is refused",
          [](CanvasTest& t) {
              // B begins at column 50, right after A, so 60 LEDs would run into its first ten.
              // Unlike the record off the grid above, a placed one is refused the new count
              // instead of being moved.
              t.canvas->SetControllers({ t.Device("A", 50), t.Device("B", 50) });
              t.canvas->SetDeviceLedCount(0, 60);
              return t.Records() + " " + t.LastMessage();
          },
          "A 0+50 @0,0 | B 0+50 @50,0 灯珠数超出画布或与其它设备重叠，未修改" },
        { "a group layout with one record too many is refused",
          [](CanvasTest& t) {
              t.canvas->SetControllers({ t.Device("A", 10) });
              const QJsonArray line{ QJsonArray{ 0, 0 } };
              // One controller was set through SetControllers, so two records cannot match; the
              // text is refused as a whole and A keeps its record.
              const bool taken = t.canvas->LoadLayout(Layout({ Record("X", 5, 5, line), Record("Y", 9, 9, line) }));
              return std::string(taken ? "taken " : "refused ") + t.Records();
          },
          "refused A 0+10 @0,0" },
        { "a loaded LED count is cut to the points",
          [](CanvasTest& t) {
              QJsonObject record  = Record("Three", 0, 0, QJsonArray{ QJsonArray{ 0, 0 }, QJsonArray{ 1, 0 }, QJsonArray{ 2, 0 } });
              record["led_count"] = 10;
              t.canvas->LoadLayout(Layout({ record }));
              return t.Records();
          },
          "Three 0+3 @0,0" },
    };
    for(const ModelCase& c : cases)
    {
        SetUp();
        EXPECT_EQ(c.run(*this), c.expected) << c.name;
    }
}

TEST_F(CanvasTest, LedColorsReadTheFrameUnderEachLed)
{
    canvas->LoadLayout(Layout({ Record("Dot", 3, 2, QJsonArray{ QJsonArray{ 0, 0 }, QJsonArray{ 1, 0 } }) }));
    ASSERT_EQ(canvas->Columns(), 100);
    EXPECT_EQ(canvas->DeviceLedColors(0), (QList<QColor>{ QColor(Qt::black), QColor(Qt::black) }));

    // The colour of a cell is at row * 100 + column, so the first LED at (3, 2) reads entry 203,
    // the last of these 204. The second would read entry 204, past the end, and gets black.
    QList<QColor> frame(204, QColor(Qt::blue));
    frame[203] = QColor(Qt::red);
    canvas->SetFrameColors(frame);
    EXPECT_EQ(canvas->DeviceLedColors(0), (QList<QColor>{ QColor(Qt::red), QColor(Qt::black) }));
    EXPECT_TRUE(canvas->DeviceLedColors(1).isEmpty());
    EXPECT_TRUE(canvas->DeviceLedColors(-1).isEmpty());

    // LEDs just past either side of a row are off the grid, not on the next or previous row.
    canvas->LoadLayout(Layout({ Record("Edge", 99, 1, QJsonArray{ QJsonArray{ 0, 0 }, QJsonArray{ 1, 0 }, QJsonArray{ -100, 0 } }) }));
    // The LEDs lie at columns 99, 100 and -1 of row 1. Computed without a column check, their
    // entries would be 199, 200 and 99, all blue in this frame of 300, so black proves the check.
    canvas->SetFrameColors(QList<QColor>(300, QColor(Qt::blue)));
    EXPECT_EQ(canvas->DeviceLedColors(0), (QList<QColor>{ QColor(Qt::blue), QColor(Qt::black), QColor(Qt::black) }));
}

TEST_F(CanvasTest, RefitAfterTheGridShrinks)
{
    canvas->SetControllers({ Device("A", 10), Device("B", 10) });
    ASSERT_TRUE(canvas->LoadLayout(Layout({ Record("A", 0, 0, Line(10)), Record("B", 85, 50, Line(10)) })));
    QSignalSpy changed(canvas.get(), &KervaniCanvasWidget::LayoutChanged);

    // The nearest ring with room, searched from its top row.
    canvas->SetGridSize(50, 30);
    // Ten LEDs fit in 50 columns up to start column 40. From (85, 50) the ring at distance 45 is
    // the first to touch it, and its top row is 50 - 45 = 5.
    EXPECT_EQ(Records(), "A 0+10 @0,0 | B 0+10 @40,5");
    EXPECT_EQ(changed.count(), 1);

    canvas->SetGridSize(8, 8);
    // No row of eight holds ten LEDs, so both records leave the grid, and B's origin returns to 0.
    // The two changes still give one signal.
    EXPECT_EQ(Records(), "A 0+10 - | B 0+10 -");
    EXPECT_EQ(canvas->DeviceAt(1).origin_x, 0.0);
    EXPECT_EQ(changed.count(), 2);
}

struct LoadCase
{
    const char* name;
    QString     text;
    bool        taken;
    std::string grid;
    std::string records;
};

// Settings text is outside input: every number it carries is bounded.
TEST_F(CanvasTest, LoadLayoutBoundsWhatTheTextCarries)
{
    // The text asks for more than the cap in two ways, through its points and through a count of
    // 1e9, so both must be bounded.
    QJsonObject long_record  = Record("Many", 0, 0, Line(KervaniCanvasWidget::MAX_DEVICE_LEDS + 100), false);
    long_record["led_count"] = 1e9;
    // The checks after the loop reuse entries 5 and 6 by index; a case added before them shifts
    // those indices.
    const std::vector<LoadCase> cases = {
        { "not JSON", "{columns", false, "100x56", "" },
        { "not an object", "[1,2]", false, "100x56", "" },
        { "a huge grid is cut to the cap", R"({"columns":100000,"rows":1e12})", true, "3840x2160", "" },
        { "a grid below one cell", R"({"columns":-5,"rows":0})", true, "1x1", "" },
        { "a number beyond the doubles makes the text unusable", R"({"columns":1e999})", false, "100x56", "" },
        { "far origins are pulled back",
          R"({"devices":[{"name":"Far","origin_x":1e300,"origin_y":-1e300,"placed":true,"points":[[0,0]]}]})", true,
          "100x56", "Far 0+1 @65536,-65536" },
        { "unusable points are skipped",
          R"({"devices":[{"name":"P","led_count":5,"points":[[true,0],[1],"x",[2,3,4]]}]})", true, "100x56",
          "P 0+1 -" },
        { "points and LED count are cut to the record cap", Layout({ long_record }), true, "100x56",
          "Many 0+" + std::to_string(KervaniCanvasWidget::MAX_DEVICE_LEDS) + " -" },
    };
    for(const LoadCase& c : cases)
    {
        SetUp();
        EXPECT_EQ(canvas->LoadLayout(c.text), c.taken) << c.name;
        EXPECT_EQ(Grid(), c.grid) << c.name;
        EXPECT_EQ(Records(), c.records) << c.name;
    }
    // A record naming no device stays without one rather than taking the first.
    SetUp();
    canvas->LoadLayout(R"({"devices":[{"controller_index":-3,"points":[[0,0]]}]})");
    ASSERT_EQ(canvas->DeviceCount(), 1);
    EXPECT_EQ(canvas->ControllerAt(canvas->DeviceAt(0).controller_index), nullptr);
    // No controllers are set here, so index 0 would find no device either. The sign shows that -3
    // was not turned into 0.
    EXPECT_LT(canvas->DeviceAt(0).controller_index, 0);
    // The unusable points leave the one that had two numbers.
    SetUp();
    canvas->LoadLayout(cases[6].text);
    ASSERT_EQ(canvas->DeviceCount(), 1);
    EXPECT_EQ(canvas->DeviceAt(0).points, (QList<QPointF>{ QPointF(2, 3) }));
    // A record far off the grid reads black, without overflow.
    SetUp();
    canvas->LoadLayout(cases[5].text);
    canvas->SetFrameColors(QList<QColor>(100 * 56, QColor(Qt::red)));
    EXPECT_EQ(canvas->DeviceLedColors(0), QList<QColor>{ QColor(Qt::black) });
}

TEST_F(CanvasTest, SavedLayoutLoadsBackUnchanged)
{
    FakeRGBController* a = Device("A", 30);
    FakeRGBController* b = Device("B", 5);
    canvas->SetControllers({ a, b });
    canvas->SetCanvasEnabled(true);
    canvas->SelectDevice(1);
    canvas->RotateSelectedDevice(90);
    canvas->ScaleSelectedDevice(1.5);
    canvas->SetDeviceLedCount(0, 12);
    const QString saved = canvas->SaveLayout();
    EXPECT_FALSE(saved.contains(' '));

    SetUp();
    canvas->SetControllers({ a, b });
    ASSERT_TRUE(canvas->LoadLayout(saved));
    // Equal texts would also result if both saves left out a property, so the enabled state,
    // selection and rotation are read back directly as well.
    EXPECT_EQ(canvas->SaveLayout(), saved);
    EXPECT_TRUE(canvas->IsCanvasEnabled());
    EXPECT_EQ(canvas->SelectedIndex(), 1);
    EXPECT_EQ(canvas->DeviceAt(1).rotation, 90.0);
}

// The editor on a shown 1000 x 600 widget: its 16:9 canvas is 976 x 549 at (12, 25.5).
class CanvasEditorTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        canvas->resize(1000, 600);
        canvas->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    }

    // Pixel at the centre of a cell on the 100 x 56 grid; the 0.5 moves from the cell's corner to
    // its centre. A column is 9.76 pixels wide and a row about 9.8 high, so cell (0, 0) gives (17,
    // 30). Fractions aim between centres. Layouts with another grid size do not match this.
    static QPoint At(double x, double y)
    {
        return QPoint(int(std::lround(12 + (x + 0.5) * 976.0 / 100)), int(std::lround(25.5 + (y + 0.5) * 549.0 / 56)));
    }

    // Delta is in the unit of wheel events, 120 for one notch. The event is sent synchronously, so
    // the canvas has handled it on return, also between a press and a release.
    void Wheel(int delta, Qt::KeyboardModifiers modifiers, bool* accepted = nullptr)
    {
        QWheelEvent event(At(50, 30), canvas->mapToGlobal(At(50, 30)), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(canvas.get(), &event);
        if(accepted)
        {
            *accepted = event.isAccepted();
        }
    }

    bool Drop(const QByteArray& payload, double x, double y)
    {
        QMimeData data;
        data.setData(KERVANI_CANVAS_DEVICE_MIME, payload);
        // The enter event comes first, as in a real drag. The drop then starts out ignored, so a
        // true result has to come from its being accepted on the way.
        QDragEnterEvent enter(At(x, y), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(canvas.get(), &enter);
        QDropEvent event(At(x, y), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.ignore();
        QCoreApplication::sendEvent(canvas.get(), &event);
        return event.isAccepted();
    }
};

TEST_F(CanvasEditorTest, PressNearAnLedOfTheEditedRecordDragsThatLed)
{
    struct Case
    {
        double x, y;
        bool   removed; // A taken off the grid before the press
        bool   grabbed; // A's LED 9 follows the mouse
        int    selected;
    };
    // Presses near A's last LED, all within B's area too but for the last.
    for(const Case& c : { Case{ 9.5, 0.0, false, true, 0 }, Case{ 9, 0.75, false, true, 0 },
                          Case{ 9, 0.85, false, false, 1 }, Case{ 9.5, 0.9, false, false, 1 },
                          Case{ 3, 0.0, true, false, -1 } })
    {
        // A covers columns 0 to 9 of row 0 and B 10 to 19. The grab reaches at least 0.75 of a row
        // from LED 9 but not 0.85, and within it the edited record wins over B. Once A is off the
        // grid, its points no longer catch a press.
        SetUp();
        canvas->SetControllers({ Device("A", 10), Device("B", 10) });
        canvas->SelectDevice(0);
        if(c.removed)
        {
            canvas->RemoveSelectedDevice();
        }
        canvas->SetHighlightSelected(true);
        QSignalSpy changed(canvas.get(), &KervaniCanvasWidget::LayoutChanged);

        QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, At(c.x, c.y));
        QTest::mouseMove(canvas.get(), At(9, 2));
        QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, At(9, 2));
        QList<QPointF> expected;
        for(int i = 0; i < 10; i++)
        {
            expected.append(c.grabbed && i == 9 ? QPointF(9, 2) : QPointF(i, 0));
        }
        EXPECT_EQ(canvas->DeviceAt(0).points, expected) << c.x << "," << c.y;
        EXPECT_EQ(canvas->SelectedIndex(), c.selected) << c.x << "," << c.y;
        // A press on empty grid starts no drag.
        EXPECT_EQ(changed.count(), c.selected >= 0 ? 1 : 0) << c.x << "," << c.y;
    }
}

TEST_F(CanvasEditorTest, DragOntoAnotherRecordKeepsTheLastFittingPlace)
{
    canvas->SetControllers({ Device("A", 10), Device("B", 10) });
    QSignalSpy changed(canvas.get(), &KervaniCanvasWidget::LayoutChanged);

    // The press takes B at its sixth LED, five cells from its origin. The first move puts B at
    // (10, 3); the second asks for (1, 0), on top of A, and is refused, so the release keeps (10,
    // 3).
    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, At(15, 0));
    QTest::mouseMove(canvas.get(), At(15, 3));
    QTest::mouseMove(canvas.get(), At(6, 0));
    EXPECT_EQ(QToolTip::text(), "设备重叠或超出画布");
    // The signal waits for the release, so a drag of many steps is reported once.
    EXPECT_EQ(changed.count(), 0);
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, At(6, 0));
    EXPECT_EQ(Records(), "A 0+10 @0,0 | B 0+10 @10,3");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(canvas->SelectedIndex(), 1);
}

TEST_F(CanvasEditorTest, DragChecksTheRecordAsTheWheelLeftIt)
{
    ASSERT_TRUE(canvas->LoadLayout(Layout({ Record("A", 0, 3, Line(10)), Record("B", 20, 0, Line(3)) })));

    QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, At(21, 0));
    // 18 notches of 5 degrees turn B by 90 while the button is held. The overlap test must use
    // this angle and not the one from the press: at (2, 1) an upright B would cover rows 1 to 3,
    // and A lies on row 3.
    Wheel(18 * 120, Qt::NoModifier);
    ASSERT_DOUBLE_EQ(canvas->DeviceAt(1).rotation, 90);
    // Upright, B at (2, 1) would reach A's row; lying flat it would not.
    QTest::mouseMove(canvas.get(), At(3, 1));
    QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, At(3, 1));
    EXPECT_EQ(Records(), "A 0+10 @0,3 | B 0+3 @20,0");
}

TEST_F(CanvasEditorTest, ReplacingTheRecordsEndsADrag)
{
    const std::vector<std::function<void(CanvasEditorTest&)>> replacements = {
        [](CanvasEditorTest& t) { t.canvas->SetControllers({ t.Device("C", 3) }); },
        [](CanvasEditorTest& t) {
            // Two records load here because the canvas was filled through SetController; a group
            // of one set with SetControllers refuses a second record. The text selects record 1,
            // so a drag that survived would have a selected record to move.
            ASSERT_TRUE(t.canvas->LoadLayout(
                R"({"selected":1,"devices":[{"name":"C","placed":true,"points":[[0,0]]},)"
                R"({"name":"D","placed":true,"origin_x":30,"points":[[0,0]]}]})"));
        },
    };
    for(const auto& replace : replacements)
    {
        SetUp();
        canvas->SetController(Device("B", 10));
        canvas->LoadLayout(Layout({ Record("B", 10, 0, QJsonArray{ QJsonArray{ 0, 0 }, QJsonArray{ 1, 0 } }) }));
        QTest::mousePress(canvas.get(), Qt::LeftButton, Qt::NoModifier, At(10, 0));
        replace(*this);
        const std::string before = Records();
        QSignalSpy        changed(canvas.get(), &KervaniCanvasWidget::LayoutChanged);
        QTest::mouseMove(canvas.get(), At(10, 3));
        QTest::mouseRelease(canvas.get(), Qt::LeftButton, Qt::NoModifier, At(10, 3));
        EXPECT_EQ(Records(), before);
        EXPECT_EQ(changed.count(), 0);
    }
}

TEST_F(CanvasEditorTest, DoubleClickEntersAndLeavesLedEditing)
{
    canvas->SetControllers({ Device("A", 10) });
    QTest::mouseDClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, At(3, 0));
    EXPECT_EQ(canvas->HighlightedIndex(), 0);
    EXPECT_EQ(LastMessage(), "双击灯珠进入点编辑");
    QTest::mouseDClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, At(3, 0));
    EXPECT_EQ(canvas->HighlightedIndex(), -1);
    EXPECT_EQ(LastMessage(), "已退出灯珠编辑");
    // A double click includes ordinary presses and releases; in LED editing they must not shift
    // the LED under the mouse.
    EXPECT_EQ(canvas->DeviceAt(0).points[3], QPointF(3, 0));

    // A click on empty grid drops the selection and the LED editing.
    canvas->SetHighlightSelected(true);
    QSignalSpy selection(canvas.get(), &KervaniCanvasWidget::SelectionChanged);
    QTest::mouseClick(canvas.get(), Qt::LeftButton, Qt::NoModifier, At(50, 30));
    EXPECT_EQ(canvas->SelectedIndex(), -1);
    EXPECT_FALSE(canvas->HasHighlight());
    ASSERT_EQ(selection.count(), 1);
    EXPECT_EQ(selection.at(0).at(0).toInt(), -1);
}

TEST_F(CanvasEditorTest, WheelRotatesAndScalesWithControl)
{
    struct Case
    {
        int                   delta;
        Qt::KeyboardModifiers modifiers;
        double                rotation;
        double                scale;
    };
    // One notch of 120 turns by 5 degrees; with Control it scales by 1.15, and a notch back
    // divides by 1.15 instead of taking off 0.15.
    for(const Case& c : { Case{ 120, Qt::NoModifier, 5, 1 }, Case{ -240, Qt::NoModifier, -10, 1 },
                          Case{ 120, Qt::ControlModifier, 0, 1.15 }, Case{ -120, Qt::ControlModifier, 0, 1 / 1.15 } })
    {
        SetUp();
        canvas->SetControllers({ Device("A", 3) });
        canvas->LoadLayout(Layout({ Record("A", 10, 10, QJsonArray{ QJsonArray{ 0, 0 }, QJsonArray{ 1, 0 } }) }));
        canvas->SelectDevice(0);
        QSignalSpy changed(canvas.get(), &KervaniCanvasWidget::LayoutChanged);
        bool       accepted = false;
        Wheel(c.delta, c.modifiers, &accepted);
        EXPECT_TRUE(accepted);
        EXPECT_DOUBLE_EQ(canvas->DeviceAt(0).rotation, c.rotation) << c.delta;
        EXPECT_DOUBLE_EQ(canvas->DeviceAt(0).scale, c.scale) << c.delta;
        EXPECT_EQ(changed.count(), 1);
    }

    // Without a selection the wheel belongs to the parent.
    canvas->SelectDevice(-1);
    bool accepted = true;
    Wheel(120, Qt::NoModifier, &accepted);
    EXPECT_FALSE(accepted);
}

TEST_F(CanvasEditorTest, DropPlacesTheRecordItNames)
{
    canvas->SetControllers({ Device("A", 3), Device("B", 3) });
    canvas->SelectDevice(1);
    canvas->RemoveSelectedDevice();
    messages.clear();
    QSignalSpy changed(canvas.get(), &KervaniCanvasWidget::LayoutChanged);

    // There are two records, so 2 is one past the end. A payload that is no valid index is not
    // accepted and gives neither a message nor a signal.
    for(const QByteArray& bad : { QByteArray("abc"), QByteArray("2"), QByteArray("-1"), QByteArray() })
    {
        EXPECT_FALSE(Drop(bad, 20, 10)) << bad.constData();
    }
    EXPECT_EQ(Records(), "A 0+3 @0,0 | B 0+3 -");
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(changed.count(), 0);

    // A valid index is accepted even when the place is taken: (1, 0) lies on A, so the message
    // tells why and B stays off the grid. Hence just one signal after both drops.
    EXPECT_TRUE(Drop("1", 1, 0));
    EXPECT_EQ(LastMessage(), "该位置与其它设备重叠或超出画布");
    EXPECT_TRUE(Drop("1", 20, 10));
    EXPECT_EQ(Records(), "A 0+3 @0,0 | B 0+3 @20,10");
    EXPECT_EQ(LastMessage(), "B 已放入画布");
    EXPECT_EQ(canvas->SelectedIndex(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(CanvasEditorTest, PaintsTheGridByItsState)
{
    canvas->SetControllers({ Device("A", 3) });
    auto pixel = [this](double x, double y) { return canvas->grab().toImage().pixelColor(At(x, y)); };

    // Disabled: one flat colour under the grey overlay.
    const QColor flat = QColor("#1B1424").lighter(105);
    const QColor off  = pixel(20, 20);
    EXPECT_EQ(pixel(21, 20), off);
    // The overlay has alpha 150 of 255: its red 9 and blue 14 weigh 150, and the flat colour below
    // weighs the remaining 105. The tolerance of 2 leaves room for rounding in the blend.
    EXPECT_NEAR(off.red(), (9 * 150 + flat.red() * 105) / 255, 2);
    EXPECT_NEAR(off.blue(), (14 * 150 + flat.blue() * 105) / 255, 2);

    // Enabled: the two dark colours alternate where the picture has no entry.
    canvas->SetCanvasEnabled(true);
    EXPECT_EQ(pixel(20, 20), QColor("#1A1028"));
    EXPECT_EQ(pixel(21, 20), QColor("#160D22"));
    QList<QColor> frame(100 * 56, QColor(Qt::darkCyan));
    canvas->SetFrameColors(frame);
    EXPECT_EQ(pixel(21, 20), QColor(Qt::darkCyan));

    // LEDs are light dots at their cell centres.
    EXPECT_EQ(pixel(1, 0), QColor("#F4EEFF"));
}

} // namespace
