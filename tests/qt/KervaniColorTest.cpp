/*
 * Feeds synthetic mouse and key events to the colour dialog, the colour button, the wheel and the
 * swatches, and checks which colours they then hold and signal. Cases that go through GetColor or
 * the button queue a zero timer first, because the dialog's own event loop is what runs it, and
 * the timer callback is what acts on the dialog and closes it. The wheel and swatch cases fix the
 * widget size, so that each clicked pixel follows from the geometry.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "ColorWheel.h"
#include "KervaniColorDialog.h"
#include "QtTestApp.h"
#include "Swatches.h"

namespace
{

void SendMouse(QWidget* widget, QEvent::Type type, QPoint position)
{
    // buttons() tells what is held after the event: on a release the left button is already up,
    // while a press or a dragging move still has it down.
    Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(position), widget->mapToGlobal(QPointF(position)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void SendKey(QWidget* widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

// Runs code against the dialog that GetColor opens, then leaves it through `leave`.
QColor RunGetColor(const QColor& initial, const std::function<void(KervaniColorDialog*)>& act)
{
    // The timer fires from the event loop that GetColor runs, so it has to be queued before that
    // call.
    QTimer::singleShot(0, [act]() {
        for(QWidget* top : QApplication::topLevelWidgets())
        {
            if(auto* dialog = qobject_cast<KervaniColorDialog*>(top); dialog != nullptr && dialog->isVisible())
            {
                act(dialog);
                // Closing a dialog that `act` left open lets GetColor return; otherwise the test
                // would hang in the dialog's event loop.
                if(dialog->isVisible())
                {
                    dialog->reject();
                }
            }
        }
    });
    return KervaniColorDialog::GetColor(nullptr, initial, QStringLiteral("any title"), true);
}

// findChild searches all descendants and gives null unless both name and type match. The callers
// use the result at once, so the names here must follow the dialog's object names.
template<typename T> T* Child(QWidget* parent, const char* name)
{
    return parent->findChild<T*>(QString::fromLatin1(name));
}

class KervaniColorTest : public ::testing::Test
{
protected:
    void SetUp() override { QtTestApp(); }
};

TEST_F(KervaniColorTest, InvalidInitialOpensOnWhiteAndCancelReturnsInvalid)
{
    QString hex, preview, title;
    int     red = -1;
    QColor  wheel;
    QColor  result = RunGetColor(QColor(), [&](KervaniColorDialog* d) {
        hex     = Child<QLineEdit>(d, "hexEdit")->text();
        preview = Child<QLabel>(d, "colorPreview")->text();
        red     = Child<QSpinBox>(d, "redSpin")->value();
        wheel   = Child<ColorWheel>(d, "colorWheel")->color();
        for(QLabel* label : d->findChildren<QLabel*>())
        {
            if(label->text() == QStringLiteral("选择自定义配色"))
            {
                title = label->text();
            }
        }
        Child<QPushButton>(d, "dialogCancel")->click();
    });
    EXPECT_FALSE(result.isValid());
    EXPECT_EQ(hex, "#FFFFFF");
    EXPECT_EQ(preview, "#FFFFFF");
    EXPECT_EQ(red, 255);
    // QColor's == also compares the colour model, so an HSV white would differ from an RGB one;
    // rgb() compares the channels alone.
    EXPECT_EQ(wheel.rgb(), QColor(255, 255, 255).rgb());
    EXPECT_EQ(title, QStringLiteral("选择自定义配色"));
}

TEST_F(KervaniColorTest, TypedCodes)
{
    const struct
    {
        const char* typed;
        bool        press_enter;
        // "#abc" doubles each digit to aa, bb, cc, and "red" is a colour name. Five hex digits
        // form no valid colour, so the starting blue comes back.
        const char* expected;
    } cases[] = {{"#abc", true, "#aabbcc"}, {"red", false, "#ff0000"}, {"#12AB9F", false, "#12ab9f"}, {"#12345", false, "#0000ff"}};
    for(const auto& c : cases)
    {
        QColor result = RunGetColor(QColor(0, 0, 255), [&](KervaniColorDialog* d) {
            auto* hex = Child<QLineEdit>(d, "hexEdit");
            hex->setFocus();
            hex->setText(QString::fromLatin1(c.typed));
            if(c.press_enter)
            {
                // Enter must accept the dialog by itself: RunGetColor rejects one that is still
                // open afterwards.
                SendKey(hex, Qt::Key_Return);
            }
            else
            {
                Child<QPushButton>(d, "dialogPrimary")->click();
            }
        });
        EXPECT_EQ(result.name().toStdString(), c.expected) << c.typed;
    }
}

TEST_F(KervaniColorTest, ControlsFollowEachOtherWithoutLooping)
{
    KervaniColorDialog dialog(QColor(10, 20, 30), nullptr, false);
    auto* hex   = Child<QLineEdit>(&dialog, "hexEdit");
    auto* green = Child<QSpinBox>(&dialog, "greenSpin");
    auto* wheel = Child<ColorWheel>(&dialog, "colorWheel");

    // Without the # this is no colour code. setText does not emit editingFinished, so the test
    // emits it, and the field returns to the current colour: 10, 20, 30 is 0A, 14, 1E.
    hex->setText(QStringLiteral("12345"));
    emit hex->editingFinished();
    EXPECT_EQ(hex->text(), "#0A141E");

    green->setValue(200);
    EXPECT_EQ(dialog.CurrentColor(), QColor(10, 200, 30));
    EXPECT_EQ(wheel->color().hue(), QColor(10, 200, 30).hue());
    EXPECT_EQ(wheel->color().value(), 200);
    EXPECT_EQ(hex->text(), "#0AC81E");

    dialog.findChildren<QPushButton*>(QStringLiteral("preset"))[3]->click();
    EXPECT_EQ(dialog.CurrentColor().name(), "#ff8a3d");
    EXPECT_EQ(Child<QSpinBox>(&dialog, "redSpin")->value(), 0xff);
    EXPECT_EQ(Child<QLabel>(&dialog, "colorPreview")->text(), "#FF8A3D");

    // Yellow's HSL lightness is 128: white preview text.
    dialog.SetCurrentColor(QColor(255, 255, 0));
    EXPECT_TRUE(Child<QLabel>(&dialog, "colorPreview")->styleSheet().contains("color:#FFFFFF;"));
    dialog.SetCurrentColor(QColor());
    EXPECT_EQ(dialog.CurrentColor(), QColor(255, 255, 0));
}

TEST_F(KervaniColorTest, ColourButton)
{
    KervaniColorButton button;
    int                changes = 0;
    QObject::connect(&button, &KervaniColorButton::ColorChanged, [&](const QColor&) { changes++; });
    const struct
    {
        QColor      color;
        // The text turns dark between grey 150 and grey 151. Yellow gets dark text here but white
        // in the dialog's preview, so the two go by different measures of brightness.
        const char* text_color;
    } cases[] = {{QColor(150, 150, 150), "color: white;"}, {QColor(151, 151, 151), "color: #202020;"},
                 {QColor(255, 255, 0), "color: #202020;"}};
    for(const auto& c : cases)
    {
        button.SetColor(c.color, false);
        EXPECT_TRUE(button.styleSheet().contains(QLatin1String(c.text_color))) << c.text_color;
    }
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(button.text(), QStringLiteral("#FFFF00  自定义"));
    button.SetColor(QColor(), true);
    EXPECT_EQ(changes, 0);
    button.SetColor(QColor(1, 2, 3), true);
    EXPECT_EQ(changes, 1);

    // A cancelled dialog changes nothing.
    QTimer::singleShot(0, []() {
        for(QWidget* top : QApplication::topLevelWidgets())
        {
            if(auto* dialog = qobject_cast<KervaniColorDialog*>(top); dialog != nullptr && dialog->isVisible())
            {
                dialog->reject();
            }
        }
    });
    button.click();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(button.Color(), QColor(1, 2, 3));
}

class ColorWheelTest : public ::testing::Test
{
protected:
    void SetUp() override { QtTestApp(); }

    void Show(int width, int height)
    {
        wheel.setFixedSize(width, height);
        wheel.show();
        QApplication::processEvents();
        QObject::connect(&wheel, &ColorWheel::colorChanged, [this](QColor c) { emitted.append(c); });
    }

    void Click(QPoint position)
    {
        SendMouse(&wheel, QEvent::MouseButtonPress, position);
        SendMouse(&wheel, QEvent::MouseButtonRelease, position);
    }

    // Members are built in order and before SetUp runs, so the application has to be a member
    // ahead of the wheel: no widget can be built without one.
    QtTestAppFirst app;
    ColorWheel     wheel;
    QList<QColor>  emitted;
};

TEST_F(ColorWheelTest, RingHueAtThreeOClock)
{
    Show(200, 200);
    Click(QPoint(195, 100));
    // The centre is (100, 100), and hue grows counter-clockwise from three o'clock. The centre's
    // own row still belongs to the end of the circle, 359; one pixel higher the angle is
    // atan(1/95), about 0.6 degrees, which gives 0. Straight up is 90.
    EXPECT_EQ(wheel.color().hue(), 359);
    Click(QPoint(195, 99));
    EXPECT_EQ(wheel.color().hue(), 0);
    Click(QPoint(100, 5));
    EXPECT_NEAR(wheel.color().hue(), 90, 1);
}

TEST_F(ColorWheelTest, WideWheelIsCentred)
{
    Show(300, 200);
    // The ring's right edge is at x = 50 + 200; the area left of x = 50 is outside.
    Click(QPoint(245, 100));
    EXPECT_EQ(wheel.color().hue(), 359);
    emitted.clear();
    Click(QPoint(20, 100));
    EXPECT_TRUE(emitted.isEmpty());
    // Ring width 20: 15 px inside the edge still hits the ring.
    Click(QPoint(250 - 15, 99));
    // x = 235 is 85 px from the centre at 150, and the ring spans 80 to 100 px.
    EXPECT_EQ(wheel.color().hue(), 0);
}

TEST_F(ColorWheelTest, SquarePicksSaturationAndValue)
{
    Show(200, 200);
    wheel.setColor(QColor::fromHsv(120, 255, 255));
    Click(QPoint(100, 100));
    EXPECT_EQ(wheel.color().hue(), 120);
    EXPECT_NEAR(wheel.color().hsvSaturation(), 128, 3);
    EXPECT_NEAR(wheel.color().value(), 128, 3);

    // A drag that starts on the ring changes only the hue, even across the square.
    QColor before = wheel.color();
    SendMouse(&wheel, QEvent::MouseButtonPress, QPoint(195, 99));
    // This point is 40 px above the centre, well inside the ring's inner radius of 80. Its
    // direction still gives hue 90, because the place of the press decides what the whole drag
    // changes.
    SendMouse(&wheel, QEvent::MouseMove, QPoint(100, 60));
    SendMouse(&wheel, QEvent::MouseButtonRelease, QPoint(100, 60));
    EXPECT_EQ(wheel.color().hsvSaturation(), before.hsvSaturation());
    EXPECT_EQ(wheel.color().value(), before.value());
    EXPECT_NEAR(wheel.color().hue(), 90, 1);

    wheel.SetShowSVSquare(false);
    emitted.clear();
    Click(QPoint(100, 100));
    EXPECT_TRUE(emitted.isEmpty());
}

TEST_F(ColorWheelTest, SetColorAndHueEdges)
{
    Show(200, 200);
    wheel.setColor(QColor::fromHsv(200, 100, 100));
    emitted.clear();
    wheel.setColor(QColor::fromHsv(200, 100, 100));
    EXPECT_TRUE(emitted.isEmpty());

    wheel.setColor(QColor(128, 128, 128));
    // Grey has no hue of its own, so the wheel keeps the last one, 200.
    EXPECT_EQ(wheel.color().hue(), 200);
    EXPECT_EQ(wheel.color().hsvSaturation(), 0);

    QColor before = wheel.color();
    wheel.hueChanged(360);
    wheel.hueChanged(-1);
    EXPECT_EQ(wheel.color(), before);

    wheel.hide();
    emitted.clear();
    // While hidden, the wheel takes new values without a signal. hueChanged sets the hue alone and
    // svChanged takes only saturation and value, so the hue 0 passed with 50 and 60 does not
    // replace the 10.
    wheel.hueChanged(10);
    wheel.svChanged(QColor::fromHsv(0, 50, 60));
    EXPECT_TRUE(emitted.isEmpty());
    EXPECT_EQ(wheel.color(), QColor::fromHsv(10, 50, 60));
    // Unlike the two calls above, setColor signals even while the wheel is hidden.
    wheel.setColor(QColor::fromHsv(300, 10, 10));
    ASSERT_EQ(emitted.size(), 1);
    EXPECT_EQ(emitted.first(), QColor::fromHsv(300, 10, 10));
}

TEST(SwatchesTest, ReleasePositionPicksTheSwatch)
{
    QtTestApp();
    Swatches swatches;
    swatches.setFixedSize(192, 48);
    swatches.show();
    QApplication::processEvents();
    swatches.addCustomSwatch(QColor(1, 2, 3));
    swatches.repaint();
    QList<QColor> picked;
    QObject::connect(&swatches, &Swatches::swatchChanged, [&](QColor c) { picked.append(c); });

    SendMouse(&swatches, QEvent::MouseButtonPress, QPoint(24 + 5, 10));
    // Each cell is 24 px wide: the press lies in the second column, the release at x = 125 in the
    // sixth, and the sixth swatch is the one picked.
    SendMouse(&swatches, QEvent::MouseButtonRelease, QPoint(5 * 24 + 5, 10));
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0], QColor(0, 0, 255));

    // The gap right of a swatch and the ninth swatch one row down.
    SendMouse(&swatches, QEvent::MouseButtonPress, QPoint(5, 10));
    SendMouse(&swatches, QEvent::MouseButtonRelease, QPoint(22, 10));
    EXPECT_EQ(picked.size(), 1);
    SendMouse(&swatches, QEvent::MouseButtonPress, QPoint(5, 30));
    SendMouse(&swatches, QEvent::MouseButtonRelease, QPoint(5, 30));
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[1], QColor(1, 2, 3));
}

} // namespace
