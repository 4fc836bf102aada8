/*
 * Checks the dashboard's painted widgets by their pixels, timers and events: preview canvases,
 * effect cards, the device tray and the dialog title bar. Most tests set a widget's state, draw it
 * into an image with Render and then count or compare pixels, so they depend on exact geometry and
 * colours. The animation tests show real widgets and let the event loop run, because timers tick
 * and paints arrive only there. Mouse input is sent straight to the widget, without the window
 * system.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <QBackingStore>
#include <QDialog>
#include <QImage>
#include <QListWidgetItem>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>

#include "DashboardFixture.h"
#include "KervaniChrome.h"
#include "KervaniDashboardPreviews.h"

namespace
{

class DashboardPaintTest : public ::testing::Test, public DashboardTestEnv
{
};

QImage Render(QWidget* widget, const QSize& size)
{
    // A widget with a fixed size ignores a different size here, so tests that use fixed sizes set
    // the same size on the widget first.
    widget->resize(size);
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised memory. Without the fill, pixels the widget leaves alone
    // would be random and image comparisons would be unreliable.
    image.fill(Qt::transparent);
    widget->render(&image);
    return image;
}

// Pixels of the rectangle whose colour lies within `tolerance` of `colour`.
int PixelsNear(const QImage& image, const QRect& area, const QColor& colour, int tolerance)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <=. QRect(21, 24,
    // 3, 3) covers x 21 to 23 and y 24 to 26, so 9 is its full count. The area has to lie inside
    // the image, and alpha is not compared.
    for(int y = area.top(); y <= area.bottom(); y++)
    {
        for(int x = area.left(); x <= area.right(); x++)
        {
            const QColor pixel = image.pixelColor(x, y);
            if(std::abs(pixel.red() - colour.red()) <= tolerance && std::abs(pixel.green() - colour.green()) <= tolerance
               && std::abs(pixel.blue() - colour.blue()) <= tolerance)
            {
                count++;
            }
        }
    }
    return count;
}

TEST_F(DashboardPaintTest, PreviewCanvasTexts)
{
    DashboardDevices devices;
    RGBController*   device = devices.Add({ { "Strip" } })[0];
    const QColor green(0x59, 0xE3, 0xA7);
    const QColor grey("#B9A7CF");
    const QColor amber("#E6B85C");
    // The rows fix which input wins. Without a controller even Running shows the waiting text in
    // grey, but Detecting still shows its own amber text. The effect name is only passed on to the
    // title and does not affect the status.
    const struct
    {
        RGBController* controller;
        EffectStatus   state;
        const char*    effect;
        const char*    status;
        QColor         colour;
        const char*    title;
        const char*    subtitle;
    } cases[] = {
        { nullptr, EffectStatus::NoDevice, "", "●  等待设备", grey, "未选择灯效", "由主板硬件运行" },
        { device, EffectStatus::Running, "Nebula", "●  正在运行", green, "Nebula", "由主板硬件运行" },
        { device, EffectStatus::Pending, "Nebula", "●  待应用", grey, "Nebula", "由主板硬件运行" },
        { device, EffectStatus::SwitchedOff, "Nebula", "●  设备已关闭", grey, "Nebula", "由主板硬件运行" },
        { nullptr, EffectStatus::Running, "Nebula", "●  等待设备", grey, "Nebula", "由主板硬件运行" },
        { nullptr, EffectStatus::Detecting, "", "●  正在检测设备...", amber, "未选择灯效", "由主板硬件运行" },
    };
    for(const auto& c : cases)
    {
        const PreviewCanvasTexts texts = PreviewTexts(c.controller, QString::fromUtf8(c.effect), c.state);
        EXPECT_EQ(texts.status, QString::fromUtf8(c.status)) << c.effect;
        EXPECT_EQ(texts.status_colour, c.colour) << c.status;
        EXPECT_EQ(texts.title, QString::fromUtf8(c.title)) << c.effect;
        EXPECT_EQ(texts.subtitle, QString::fromUtf8(c.subtitle)) << c.effect;
    }

    // SetEffect keeps the controller.
    PreviewCanvas canvas;
    canvas.SetEffect(device, "Wave", QColor(1, 2, 3), {});
    EXPECT_EQ(canvas.controller, device);
    EXPECT_EQ(canvas.effect, "Wave");
    EXPECT_TRUE(canvas.colors.empty());
    // A null controller replaces the earlier one, and the new colour list replaces the old one as
    // a whole.
    canvas.SetEffect(nullptr, "Static", QColor(10, 11, 12), { QColor(4, 5, 6), QColor(7, 8, 9) });
    EXPECT_EQ(canvas.controller, nullptr);
    EXPECT_EQ(canvas.colors, (std::vector<QColor>{ QColor(4, 5, 6), QColor(7, 8, 9) }));
}

TEST_F(DashboardPaintTest, CardGlyphTable)
{
    // The rows tell whole-name matches from partial ones. "Random Flicker" and "Sunrise Glow" fall
    // back to Glow, so Random and Sunrise must be the entire name, while "Cycling" is also found
    // inside "Sunrise Cycling" and "Cycling Breathing". A name that matches nothing gets Glow.
    const struct
    {
        const char* key;
        EffectGlyph glyph;
    } cases[] = {
        { "Wave", EffectGlyph::Wave },
        { "Multicolor Water 2", EffectGlyph::Wave },
        { "Raining", EffectGlyph::Wave },
        { "Wave Sunrise", EffectGlyph::Wave }, // first match wins
        { "Sunrise", EffectGlyph::Sun },
        { "Sunrise Glow", EffectGlyph::Glow }, // the sun needs the exact name
        { "Sunrise Cycling", EffectGlyph::Stripes },
        { "Meteor", EffectGlyph::Meteor },
        { "Random", EffectGlyph::Dots },
        { "random", EffectGlyph::Glow }, // names compare with case
        { "Random Flicker", EffectGlyph::Glow },
        { "Cycling", EffectGlyph::Stripes },
        { "Cycling Breathing", EffectGlyph::Stripes },
        { "Multicolor CYCLING", EffectGlyph::Glow },
        { "Rainbow", EffectGlyph::Stripes },
        { "Static", EffectGlyph::Glow },
        { "", EffectGlyph::Glow },
    };
    for(const auto& c : cases)
    {
        EXPECT_EQ(EffectCardGlyph(QString::fromLatin1(c.key)), c.glyph) << c.key;
    }
}

TEST_F(DashboardPaintTest, EffectCardIsACheckableTile)
{
    EffectCard card("Random", "随机", "随机颜色变化");
    EXPECT_EQ(card.objectName(), "effectCard");
    EXPECT_EQ(card.property("mode").toString(), "Random");
    EXPECT_TRUE(card.isCheckable());
    EXPECT_EQ(card.toolTip(), "随机颜色变化");
    EXPECT_EQ(card.accessibleName(), "随机");
    EXPECT_EQ(card.height(), 100);
    EXPECT_TRUE(card.testAttribute(Qt::WA_Hover));

    // The art box shrinks to nothing on a small card: no dots, no fault.
    for(const QSize size : { QSize(18, 100), QSize(160, 38), QSize(19, 39), QSize(160, 100) })
    {
        // Fixing the size first keeps any size limit of the card from overriding the resize in
        // Render.
        card.setFixedSize(size);
        const QImage image = Render(&card, size);
        EXPECT_FALSE(image.isNull());
    }
    // The checked card's outline in the dark theme.
    card.setChecked(true);
    const QImage checked = Render(&card, QSize(160, 100));
    // The strip covers x 0 to 2 at y 40 to 59, on the left edge and well away from the corners.
    // One pixel near the outline colour is enough, and the tolerance of 8 allows for blending at
    // the edge.
    EXPECT_GT(PixelsNear(checked, QRect(0, 40, 3, 20), QColor("#D86BFF"), 8), 0);
}

TEST_F(DashboardPaintTest, ACutCardTitleIsNamedWholeInTheTooltip)
{
    const struct
    {
        int         width;
        const char* description;
        const char* tooltip;
    } cases[] = {
        { 400, "Colors run round", "Colors run round" },
        { 90, "Colors run round", "Multicolor cycle\nColors run round" },
        { 90, "", "Multicolor cycle" },
    };
    for(const auto& c : cases)
    {
        EffectCard card("Multicolor", "Multicolor cycle", c.description);
        card.setFixedSize(c.width, 100);
        // Compares two truth values: the shown title must equal the full title at width 400 and
        // must differ from it at width 90. The tooltip below then puts the title on a line before
        // the description only when the card cuts it.
        EXPECT_EQ(card.ShownTitle() == card.title, c.width == 400) << c.width;
        EXPECT_EQ(card.ToolTipText(), c.tooltip) << c.width;
    }
}

// A title too long for one line goes on at its words on a second line, whole,
// and its picture gives up that line's height: the tooltip needs no title then.
TEST_F(DashboardPaintTest, ALongCardTitleTakesASecondLine)
{
    // This card only supplies its font. The widths below are right only while the card draws its
    // title in the same family at 9 pt bold, so a change to the title font has to be made here
    // too.
    EffectCard   probe("Multicolor", "Multicolor cycle", "Colors run round");
    QFont        font = probe.font();
    font.setPointSize(9);
    font.setWeight(QFont::Bold);
    const QFontMetrics metrics(font);
    // The card's text runs 10 px inside its 1 px frame on either side.
    const int two_lines = metrics.horizontalAdvance(QStringLiteral("Multicolor cycle")) + 22 - 8;
    // The 22 is twice 10 + 1, the inset on both sides. If the title measures 100 px, one_line is
    // 122 and fits it exactly, while two_lines is 114 and leaves 92 px, 8 too few, which forces
    // the break at the space.
    const int one_line  = metrics.horizontalAdvance(QStringLiteral("Multicolor cycle")) + 22;
    const struct
    {
        int         width;
        QStringList lines;
    } cases[] = {
        { one_line, { "Multicolor cycle" } },
        { two_lines, { "Multicolor", "cycle" } },
    };
    for(const auto& c : cases)
    {
        EffectCard card("Multicolor", "Multicolor cycle", "Colors run round");
        card.setFixedSize(c.width, 100);
        EXPECT_EQ(card.TitleLines(), c.lines) << c.width;
        EXPECT_EQ(card.ShownTitle(), card.title) << c.width;
        EXPECT_EQ(card.ToolTipText(), "Colors run round") << c.width;
    }
    // The picture ends above the first of two lines: beside its text the card's own fill shows.
    EffectCard card("Multicolor", "Multicolor cycle", "Colors run round");
    card.setFixedSize(two_lines, 100);
    const QImage image = Render(&card, QSize(two_lines, 100));
    // The mid-height of the upper title line, counted up from the card's bottom. With a line
    // spacing of 14 it is 100 - 1 - 7 - 28 + 7 = 71.
    const int    first = 100 - 1 - 7 - 2 * metrics.lineSpacing() + metrics.lineSpacing() / 2;
    // The patch starts 4 px to the right of the word "Multicolor", whose text begins at x 11. It
    // is 4 by 3 px and all 12 pixels must show the card's fill, so a picture reaching down to this
    // line would fail the check.
    const QRect  beside(11 + metrics.horizontalAdvance(QStringLiteral("Multicolor")) + 4, first - 1, 4, 3);
    EXPECT_EQ(PixelsNear(image, beside, QColor("#1B1129"), 12), beside.width() * beside.height());
}

TEST_F(DashboardPaintTest, VideoPreviewWaitsForAPicture)
{
    VideoPreviewCanvas canvas;
    const QSize        size(400, 200);
    const QRect        right_half(200, 0, 200, 200);
    const QColor       waiting("#8F7EA8");
    // The waiting colour must appear somewhere in the right half while there is no frame, which
    // gives the zero count further down its meaning.
    EXPECT_GT(PixelsNear(Render(&canvas, size), right_half, waiting, 6), 0);

    QPixmap frame(64, 32);
    frame.fill(QColor(20, 200, 40));
    // The frame is written straight into the member, so the Render call that follows is what
    // brings it to the screen image.
    canvas.frame = frame;
    const QImage with_frame = Render(&canvas, size);
    EXPECT_EQ(PixelsNear(with_frame, right_half, waiting, 6), 0);
    // The right half is the picture alone.
    EXPECT_EQ(PixelsNear(with_frame, QRect(240, 20, 150, 150), with_frame.pixelColor(300, 100), 2), 150 * 150);
}

// The status dot of the music and video previews says what their status text
// says: the accent green while the effect runs, the muted text colour before.
TEST_F(DashboardPaintTest, MediaPreviewDotsFollowTheirState)
{
    MusicSpectrumCanvas spectrum;
    VideoPreviewCanvas  video;
    const struct
    {
        bool        light;
        bool        running;
        const char* dot;
    } cases[] = {
        { false, false, "#B9A7CF" }, { false, true, "#59E3A7" },
        { true, false, "#5E7C91" },  { true, true, "#2F9E7A" },
    };
    for(const auto& c : cases)
    {
        // Both canvases are viewed through their common base so that one loop can set the theme
        // and render them; running belongs to the concrete types and is set on the two variables
        // instead.
        for(ThemedCanvas* canvas : { static_cast<ThemedCanvas*>(&spectrum), static_cast<ThemedCanvas*>(&video) })
        {
            spectrum.running = c.running;
            video.running    = c.running;
            canvas->SetLightTheme(c.light);
            const QImage shown = Render(canvas, QSize(400, 240));
            // All 9 pixels of the 3 by 3 patch must match, so the patch has to lie wholly inside
            // the dot. Moving the dot in either canvas means moving this rectangle.
            EXPECT_EQ(PixelsNear(shown, QRect(21, 24, 3, 3), QColor(c.dot), 2), 9)
                << canvas->metaObject()->className() << " light=" << c.light << " running=" << c.running;
        }
    }
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject
{
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only looks at the event. Returning false lets it go on to the widget; true would swallow
        // it and the widget would never paint.
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
    int paints = 0;
};

TEST_F(DashboardPaintTest, PreviewsAnimateOnTheirTimersOnlyWhileShownAndMoving)
{
    PreviewCanvas       preview;
    MusicSpectrumCanvas spectrum;
    VideoPreviewCanvas  video;
    EXPECT_EQ(preview.timer->interval(), 40);
    EXPECT_EQ(spectrum.timer->interval(), 33);
    // The video canvas has no timer child at all, so there is no tick to start or stop for it.
    EXPECT_EQ(video.findChildren<QTimer*>().size(), 0);
    // Hidden canvases do not tick.
    EXPECT_FALSE(preview.timer->isActive());
    EXPECT_FALSE(spectrum.timer->isActive());

    const struct
    {
        const char* effect;
        bool        moving;
    } cases[] = { { "Static", false }, { "static", false }, { "Rainbow", true }, { "Wave", true }, { "Breathing", true } };
    preview.resize(480, 220);
    preview.show();
    for(const auto& c : cases)
    {
        SCOPED_TRACE(c.effect);
        preview.SetEffect(nullptr, QString::fromLatin1(c.effect), Qt::red, { Qt::red });
        // SetEffect itself must start or stop the timer, since no event loop runs between the call
        // and these checks.
        EXPECT_EQ(preview.Animated(), c.moving);
        EXPECT_EQ(preview.timer->isActive(), c.moving);
    }

    // A still preview is painted once per change and then left alone.
    preview.SetEffect(nullptr, QStringLiteral("Static"), Qt::red, { Qt::red });
    PaintCounter counter(&preview);
    // Showing and changing the preview only schedule a paint, so the first one has to arrive
    // before the count is taken as a baseline.
    ASSERT_TRUE(SpinUntil([&]() { return counter.paints >= 1; }));
    const int painted = counter.paints;
    const double phase = preview.phase;
    // The condition never holds, so this simply runs the event loop for 300 ms. A timer still
    // going at 40 ms would tick about seven times in that span and change both the count and the
    // phase.
    SpinUntil([]() { return false; }, 300);
    EXPECT_EQ(counter.paints, painted);
    EXPECT_EQ(preview.phase, phase);
    preview.SetEffect(nullptr, QStringLiteral("Static"), Qt::blue, { Qt::blue });
    ASSERT_TRUE(SpinUntil([&]() { return counter.paints > painted; }));

    // A moving one ticks 0.035 a time while shown, and stops once hidden.
    preview.SetEffect(nullptr, QStringLiteral("Rainbow"), Qt::red, {});
    const double moving_from = preview.phase;
    ASSERT_TRUE(SpinUntil([&]() { return preview.phase >= moving_from + 0.07; }));
    // The advance must be a whole number of steps, for example 0.07 / 0.035 = 2. How many ticks
    // have passed depends on the machine, so the count itself is left open, and 1e-6 absorbs the
    // rounding of repeated additions.
    const double ticks = (preview.phase - moving_from) / 0.035;
    EXPECT_NEAR(ticks, std::round(ticks), 1e-6);
    preview.hide();
    EXPECT_FALSE(preview.timer->isActive());

    // The spectrum ticks while shown, faster with the music, and stops hidden.
    spectrum.resize(480, 220);
    spectrum.show();
    EXPECT_TRUE(spectrum.timer->isActive());
    // Two idle ticks of 0.015 reach 0.03. The idle pace has to be seen before running is set,
    // because the running step is the larger one.
    ASSERT_TRUE(SpinUntil([&]() { return spectrum.phase >= 0.03F; }));
    spectrum.running   = true;
    const float before = spectrum.phase;
    ASSERT_TRUE(SpinUntil([&]() { return spectrum.phase > before; }));
    // One running tick adds about 0.08; the bound is slightly lower because float sums round. It
    // is a lower bound only, as more than one tick may have passed by the time the condition is
    // looked at.
    EXPECT_GE(spectrum.phase - before, 0.0799F); // a running tick, not an idle 0.015
    spectrum.hide();
    EXPECT_FALSE(spectrum.timer->isActive());
    // Hidden canvases with stopped timers must still draw when asked to.
    for(QWidget* canvas : std::initializer_list<QWidget*>{ &preview, &spectrum, &video })
    {
        EXPECT_FALSE(Render(canvas, QSize(480, 220)).isNull());
    }
}

TEST_F(DashboardPaintTest, AMovingPreviewRepaintsItsOwnPixelsWithEveryFrameDrawn)
{
    QWidget        card;
    // The card owns the preview and deletes it, so it needs no delete here.
    auto*          preview = new PreviewCanvas(&card);
    QVBoxLayout    layout(&card);
    layout.addWidget(preview);
    card.resize(640, 240);
    card.show();
    preview->SetEffect(nullptr, QStringLiteral("Rainbow"), Qt::red, {});
    ASSERT_TRUE(SpinUntil([&]() { return preview->phase >= 0.035; }));
    // Lets the paints caused by showing the card finish. The filter installed further down would
    // otherwise count the card's first full paint.
    SpinUntil([]() { return false; }, 200);
    const QImage first = Render(preview, preview->size());

    // Ticks repaint the preview's own pixels; the card behind it only in the
    // four rounded corners.
    struct PaintedArea : QObject
    {
        bool eventFilter(QObject*, QEvent* event) override
        {
            if(event->type() == QEvent::Paint)
            {
                int area = 0;
                // The rectangles of a QRegion do not overlap, so their areas add up to the painted
                // area. A bounding rectangle would not do: four small corners would count as the
                // whole preview.
                for(const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                {
                    area += rect.width() * rect.height();
                }
                // Keeps the largest single paint and not a sum, so the limit holds however many
                // ticks happen.
                largest = std::max(largest, area);
            }
            return false;
        }
        int largest = 0;
    } behind;
    card.installEventFilter(&behind);
    // A grab between a tick and its paint leaves that frame a frame.
    ASSERT_TRUE(QMetaObject::invokeMethod(preview->timer, "timeout", Qt::DirectConnection));
    Render(preview, preview->size());
    SpinUntil([]() { return false; }, 60);
    // Four corner squares of 18 px make 1296 px, against 153600 for the whole 640 by 240 card. A
    // tick that repainted the card behind the full preview would go far over the limit.
    EXPECT_LE(behind.largest, 4 * 18 * 18);
    const double from = preview->phase;
    // 0.14 is four steps of 0.035, enough for several frames to be painted while the filter
    // watches.
    ASSERT_TRUE(SpinUntil([&]() { return preview->phase >= from + 0.14; }));
    SpinUntil([]() { return false; }, 60);
    EXPECT_LE(behind.largest, 4 * 18 * 18);

    // Each frame shows the phase it was drawn at: the glows and the LEDs move.
    const QImage later = Render(preview, preview->size());
    // Two strips whose content moves: one near the top, starting a third of the way across, and
    // one 6 px high that begins 28 px above the bottom edge.
    const QRect  glow(preview->width() / 3, 20, 40, 10);
    const QRect  leds(30, preview->height() - 28, preview->width() - 60, 6);
    for(const QRect& area : { glow, leds })
    {
        EXPECT_NE(first.copy(area), later.copy(area));
    }
    // Without a background, the corners outside the rounded rectangle stay clear.
    QImage bare(preview->size(), QImage::Format_ARGB32);
    bare.fill(Qt::transparent);
    // Leaving out DrawWindowBackground, which render() includes by default, keeps the widget's
    // background from filling the corners. The corner pixel then has alpha 0 and the centre 255.
    preview->render(&bare, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(qAlpha(bare.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(bare.pixel(preview->width() / 2, preview->height() / 2)), 255);
}

TEST_F(DashboardPaintTest, AMovingFrameLandsInTheWindowAsTheFrameWithinTheRoundedShape)
{
    QWidget card;
    card.setAutoFillBackground(true);
    QPalette palette = card.palette();
    // A known plain colour behind the preview makes it possible to tell, pixel by pixel, where the
    // frame ends and the card shows.
    palette.setColor(QPalette::Window, QColor(32, 48, 64));
    card.setPalette(palette);
    auto*       preview = new PreviewCanvas(&card);
    QVBoxLayout layout(&card);
    // Four different margins with an odd card size give the preview an offset whose x and y
    // differ, so swapped or rounded coordinates would show up as differing pixels.
    layout.setContentsMargins(13, 7, 5, 9);
    layout.addWidget(preview);
    card.resize(641, 243);
    card.show();
    preview->SetEffect(nullptr, QStringLiteral("Rainbow"), Qt::red, {});
    ASSERT_TRUE(SpinUntil([&]() { return preview->phase >= 0.035; }));
    // With the timer stopped, the one tick sent by hand is the last, and the window and Frame()
    // can be compared at the same phase.
    preview->timer->stop();

    // A tick paints its frame into the window at once.
    ASSERT_TRUE(QMetaObject::invokeMethod(preview->timer, "timeout", Qt::DirectConnection));
    ASSERT_FALSE(preview->testAttribute(Qt::WA_OpaquePaintEvent));
    ASSERT_NE(card.backingStore(), nullptr);
    // The cast relies on a raster backing store, whose paint device is a QImage. Positions are
    // used unscaled, so widget and window pixels must be the same size. The copy keeps the pixels
    // apart from later painting.
    const QImage  window = static_cast<QImage*>(card.backingStore()->paintDevice())->copy();
    const QImage& frame  = preview->Frame();
    const QPoint  at     = preview->mapTo(&card, QPoint(0, 0));
    const int     w      = preview->width();
    const int     h      = preview->height();
    int           differ = 0;
    // The two rectangles form a cross that leaves out the 18 px corner squares and the outermost
    // pixel on each side. Where they overlap a pixel is tested twice, which does not matter as the
    // expected count is 0.
    for(const QRect& inner : { QRect(18, 1, w - 36, h - 2), QRect(1, 18, w - 2, h - 36) })
    {
        for(int y = inner.top(); y <= inner.bottom(); y++)
        {
            for(int x = inner.left(); x <= inner.right(); x++)
            {
                // The mask drops the top byte, so only red, green and blue are compared and a
                // difference in alpha between the two images does not count.
                differ += (window.pixel(at.x() + x, at.y() + y) & 0xFFFFFFU) != (frame.pixel(x, y) & 0xFFFFFFU) ? 1 : 0;
            }
        }
    }
    EXPECT_EQ(differ, 0);
    // The margin and the outer corners keep the card behind.
    for(const QPoint& outside : { QPoint(0, 0), QPoint(2, 2), QPoint(w - 3, h - 3), QPoint(w / 2, 0), QPoint(0, h / 2) })
    {
        EXPECT_EQ(window.pixelColor(at + outside), QColor(32, 48, 64)) << outside.x() << "," << outside.y();
    }
}

TEST_F(DashboardPaintTest, SpectrumStaysFlatWhileTheRunningInputIsSilent)
{
    const struct
    {
        bool running;
        int  level;
        bool moves;
    } cases[] = {
        { true, 0, false },  // music on, nothing heard: the bars must not dance
        { true, 40, true },
        { false, 0, true },  // the idle preview keeps its slow wave
    };
    for(const auto& c : cases)
    {
        MusicSpectrumCanvas spectrum;
        // With the timer stopped, the phase changes only by the assignments below, and any
        // difference between the two images comes from it alone.
        spectrum.timer->stop();
        spectrum.running = c.running;
        spectrum.level   = c.level;
        spectrum.phase   = 0.0F;
        const QImage first = Render(&spectrum, QSize(480, 220));
        spectrum.phase     = 1.3F;
        EXPECT_EQ(Render(&spectrum, QSize(480, 220)) != first, c.moves) << c.running << " " << c.level;
    }
}

TEST_F(DashboardPaintTest, TrayDragCarriesTheFirstIndex)
{
    CanvasDeviceList tray;
    const struct
    {
        std::vector<int> indexes;
        const char*      data; // null: no format at all
    } cases[] = {
        { { 3, 7 }, "3" },
        { { -2 }, "-2" },
        { { 12345 }, "12345" },
        { {}, nullptr },
    };
    for(const auto& c : cases)
    {
        // Deletes the items of the previous case, which belong to the tray. The items list only
        // borrows its pointers.
        tray.clear();
        QList<QListWidgetItem*> items;
        for(int index : c.indexes)
        {
            auto* item = new QListWidgetItem(QStringLiteral("device"), &tray);
            item->setData(Qt::UserRole, index);
            items.append(item);
        }
        // The caller owns the returned object. It must exist even for an empty selection, where it
        // then carries no format.
        std::unique_ptr<QMimeData> data(tray.mimeData(items));
        ASSERT_NE(data, nullptr);
        if(c.data == nullptr)
        {
            EXPECT_TRUE(data->formats().isEmpty());
            continue;
        }
        EXPECT_EQ(data->formats(), QStringList{ "application/x-kervani-canvas-device" });
        // The payload is the first item's user-role number as decimal text, sign included: indexes
        // 3 and 7 give "3" and the second is left out.
        EXPECT_EQ(data->data("application/x-kervani-canvas-device"), QByteArray(c.data));
    }
}

void SendMouse(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons held)
{
    // The event needs both positions, so the local one is derived from the global one at the
    // moment of sending; after the window has moved, the same global point gives another local
    // one.
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QMouseEvent   event(type, local, QPointF(global), button, held, Qt::NoModifier);
    // sendEvent handles the event before it returns and does not take ownership, so a local object
    // will do. The effect on the window can be checked straight away.
    QApplication::sendEvent(target, &event);
}

TEST_F(DashboardPaintTest, TitleBarDragsItsWindow)
{
    // Without a frame, the window's corner is also the corner of its content, so offsets from the
    // frame's corner hold for both.
    QDialog dialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    auto*   layout = new QVBoxLayout(&dialog);
    auto*   bar    = new KervaniDialogTitleBar(QStringLiteral("dialogTitleBar"), &dialog);
    layout->addWidget(bar);
    dialog.resize(300, 200);
    dialog.move(100, 100);
    dialog.show();
    ProcessPendingEvents();
    const QPoint origin = dialog.frameGeometry().topLeft();

    // A press 10, 5 into the window, a move of 50, 40 with the button held.
    SendMouse(bar, QEvent::MouseButtonPress, origin + QPoint(10, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(bar->DragOffset(), QPoint(10, 5));
    SendMouse(bar, QEvent::MouseMove, origin + QPoint(60, 45), Qt::NoButton, Qt::LeftButton);
    // The new corner is the pointer minus the stored offset: (60, 45) - (10, 5) gives a shift of
    // (50, 40).
    EXPECT_EQ(dialog.frameGeometry().topLeft(), origin + QPoint(50, 40));
    SendMouse(bar, QEvent::MouseButtonRelease, origin + QPoint(60, 45), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(bar->DragOffset(), QPoint(0, 0));

    // Moves after the release, or without the left button, stay put.
    const QPoint moved = dialog.frameGeometry().topLeft();
    // This move claims that the left button is held, so only the offset cleared by the release
    // keeps the window in place.
    SendMouse(bar, QEvent::MouseMove, moved + QPoint(90, 90), Qt::NoButton, Qt::LeftButton);
    SendMouse(bar, QEvent::MouseButtonPress, moved + QPoint(10, 5), Qt::RightButton, Qt::RightButton);
    SendMouse(bar, QEvent::MouseMove, moved + QPoint(90, 90), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(dialog.frameGeometry().topLeft(), moved);

    // A press on the frame's very corner is offset (0, 0): no drag follows.
    SendMouse(bar, QEvent::MouseButtonRelease, moved, Qt::RightButton, Qt::NoButton);
    SendMouse(bar, QEvent::MouseButtonPress, moved, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(bar->DragOffset(), QPoint(0, 0));
    // An offset of (0, 0) also means that no drag is under way, so this move is ignored although
    // the left button is down.
    SendMouse(bar, QEvent::MouseMove, moved + QPoint(30, 30), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog.frameGeometry().topLeft(), moved);
}

} // namespace
