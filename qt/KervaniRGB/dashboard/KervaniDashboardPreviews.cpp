/*
 * Paints the dashboard's preview pictures and effect cards with QPainter, and packs an item of the
 * tray list for dragging. The effect preview carries most of the logic: a timer advances a phase,
 * the phase gives the glow and LED colours, and these are composed over layers cached until size,
 * pixel ratio, theme, font or texts change. Layers come first, then the frame's colours, then the
 * composing, since each step reads what the one before it stored. The opaque-paint attribute tells
 * its paint event whether an animation frame or a whole repaint is due. The music picture is
 * redrawn from scratch on each tick, while the video picture has no timer and waits for an update.
 */
#include "KervaniDashboardPreviews.h"

#include "KervaniCanvasWidget.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QBackingStore>
#include <QPaintEngine>
#include <QHash>
#include <QHelpEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QPaintEvent>
#include <QRegion>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTimer>
#include <QToolTip>

#include "KervaniBridge.h"
#include "KervaniDeviceRail.h"
#include "KervaniEffectVocabulary.h"
#include "KervaniLanguage.h"

namespace
{

// A repaint timer, started once its canvas is shown.
QTimer* MakeTimer(QObject* owner, int interval_ms)
{
    // The canvas becomes the parent, so the timer is deleted with it and needs no cleanup of its
    // own.
    auto* timer = new QTimer(owner);
    timer->setInterval(interval_ms);
    return timer;
}

// Safe to call repeatedly with the same wish: start() on an active timer would begin its interval
// anew and put off the next tick, so an active one is left alone.
void RunTimer(QTimer* timer, bool run)
{
    if(run && !timer->isActive())
    {
        timer->start();
    }
    else if(!run)
    {
        timer->stop();
    }
}

QColor Themed(bool light, const char* light_colour, const char* dark_colour)
{
    return QColor(QString::fromLatin1(light ? light_colour : dark_colour));
}

// Works on its own copy, so the caller's colour keeps its alpha.
QColor WithAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

// A widget size in the pixels of a screen of this ratio.
QSize PixelSize(const QSize& size, qreal ratio)
{
    // An empty widget still gets 1 x 1 pixel, so images of this size are never null and can be
    // painted on. At ratio 1.5, 300 x 200 becomes 450 x 300.
    return (size * ratio).expandedTo(QSize(1, 1));
}

// The 1 px margin leaves room for an outline centred on this rectangle: a pen 2 px wide reaches 1
// px outwards and still stays inside the widget.
QRectF Inset(const QWidget* widget)
{
    return QRectF(widget->rect()).adjusted(1, 1, -1, -1);
}

// Positive amounts move a side inwards; the signs for the right and bottom are turned here because
// adjusted() adds to the coordinates.
QRectF Shrunk(const QRectF& r, double left, double top, double right, double bottom)
{
    return r.adjusted(left, top, -right, -bottom);
}

// The painter keeps the font and pen set here. With -1 for points or weight the painter's current
// value stays, so a call without them inherits whatever the call before it has set.
void DrawText(QPainter& painter, const QRectF& box, int flags, const QString& text, const QColor& pen, int points = -1,
              int weight = -1)
{
    QFont font = painter.font();
    if(points > 0)
    {
        font.setPointSize(points);
    }
    if(weight > 0)
    {
        font.setWeight(static_cast<QFont::Weight>(weight));
    }
    painter.setFont(font);
    painter.setPen(pen);
    painter.drawText(box, flags, text);
}

// Beyond the two points the gradient goes on in its end colours, so a gradient shorter than the
// rectangle still fills all of it.
void FillGradient(QPainter& painter, const QRectF& r, const QPointF& from, const QPointF& to,
                  std::initializer_list<std::pair<double, QColor>> stops)
{
    QLinearGradient gradient(from, to);
    for(const auto& [at, colour] : stops)
    {
        gradient.setColorAt(at, colour);
    }
    painter.fillRect(r, gradient);
}

void FillRadial(QPainter& painter, const QRectF& r, const QPointF& centre, double radius, const QColor& colour)
{
    QRadialGradient glow(centre, radius);
    glow.setColorAt(0.0, colour);
    // The clear outer stop also continues past the radius, so filling the whole rectangle leaves
    // the pixels outside the circle as they were.
    glow.setColorAt(1.0, WithAlpha(colour, 0));
    painter.fillRect(r, glow);
}

constexpr int LEFT_MIDDLE = Qt::AlignLeft | Qt::AlignVCenter;

// The router's seconds at a preview phase: 40 ms per 0.035 of phase.
double RouterSeconds(double phase)
{
    // With the preview timer's 40 ms and its step of 0.035, 25 ticks give a phase of 0.875 and so
    // one second. Interval, step and these two numbers have to change together, or the effect runs
    // at a wrong speed.
    return phase / 0.035 * 0.040;
}

// The format the preview's frame takes for a paint device: that of a raster
// backing store where it keeps 32 bits per opaque pixel, so a frame is copied
// without conversion. Every pixel of a frame is opaque, so both read the same.
QImage::Format FrameFormatFor(const QPaintDevice* device)
{
    // The device type is checked first because the cast to QImage holds only for an image device;
    // a null or other device falls through to RGB32.
    if(device != nullptr && device->devType() == QInternal::Image
       && static_cast<const QImage*>(device)->format() == QImage::Format_ARGB32_Premultiplied)
    {
        return QImage::Format_ARGB32_Premultiplied;
    }
    return QImage::Format_RGB32;
}

// The corners of the preview's rounded rectangle are within this many pixels of its sides.
constexpr int PREVIEW_CORNER = 18;

// The pixels the preview's rounded rectangle covers whole: all but its 1 px
// margin and the outer parts of the corners.
QRegion CoveredRegion(const QSize& size)
{
    // Built as a cross of two rectangles that leaves out the corner squares, then one span per row
    // for each of the four corners. The sizes are held at 0 or more for widgets narrower than two
    // corners.
    const int c = PREVIEW_CORNER;
    const int w = size.width();
    const int h = size.height();
    QRegion   covered;
    covered += QRect(c, 1, std::max(w - 2 * c, 0), std::max(h - 2, 0));
    covered += QRect(1, c, std::max(w - 2, 0), std::max(h - 2 * c, 0));
    // The arc's radius is 17, around a centre 18 px from both sides. paintEvent() draws its
    // rounded rectangle with the same 17 inside the 1 px margin; if only one of them changed,
    // frames would overwrite blended edge pixels or miss covered ones.
    const double radius = c - 1;
    for(int y = 1; y < c; y++)
    {
        // The first pixel of the row whose outer corner lies within the arc.
        int x = 1;
        // Measures from the pixel's outer corner, its farthest point from the arc's centre, so a
        // pixel passes only if all of it is inside. In row 10 the distance down is 8; at x = 3 it
        // is 15 across and hypot(15, 8) is exactly 17, so the span runs from 3 to 17.
        while(x < c && std::hypot(c - x, c - y) > radius)
        {
            x++;
        }
        const int span = c - x;
        if(span <= 0)
        {
            continue;
        }
        // The other three spans mirror this one: with x = 3 and a span of 15 the right one ends at
        // column w - 4, as far from its side as column 3 is from the left.
        covered += QRect(x, y, span, 1);
        covered += QRect(w - c, y, span, 1);
        covered += QRect(x, h - 1 - y, span, 1);
        covered += QRect(w - c, h - 1 - y, span, 1);
    }
    return covered;
}


// The texts of the music and video previews and the widths of their boxes.
struct MediaCaption
{
    // Callers fill this struct by position, so the order of the fields is part of its use: four
    // texts, their four widths in the same order, the subtitle's colour, then the running flag.
    QString status;
    QString title;
    QString subtitle;
    QString footer;
    double  status_width;
    double  title_width;
    double  subtitle_width;
    double  footer_width;
    QColor  subtitle_colour;
    bool    running;
};

// Status dot, status, title, subtitle and footer of a media preview. The dot
// is the accent colour while the effect runs and muted like its text before.
void DrawMediaCaption(QPainter& painter, const QWidget* widget, bool light, const MediaCaption& caption)
{
    const QColor accent = Themed(light, "#2F9E7A", "#59E3A7");
    const QColor muted  = Themed(light, "#5E7C91", "#B9A7CF");
    const QColor dot    = caption.running ? accent : muted;
    painter.setPen(dot);
    painter.setBrush(dot);
    painter.drawEllipse(QPointF(22, 25), 4, 4);
    painter.setBrush(Qt::NoBrush);

    DrawText(painter, QRectF(34, 14, caption.status_width, 24), LEFT_MIDDLE, caption.status, muted);
    DrawText(painter, QRectF(20, 48, caption.title_width, 40), LEFT_MIDDLE, caption.title,
             Themed(light, "#1B2B3A", "#F4EEFF"), 22, 700);
    // The title has left 22 points and bold weight in the painter; without this reset the subtitle
    // and footer would be drawn in them too.
    painter.setFont(widget->font());
    DrawText(painter, QRectF(22, 92, caption.subtitle_width, 22), LEFT_MIDDLE, caption.subtitle, caption.subtitle_colour);
    // The footer hangs from the bottom edge while the other texts hang from the top. At the
    // canvases' minimum height of 190 it starts at 160, clear of the subtitle, which ends at 114.
    DrawText(painter, QRectF(22, widget->height() - 30, caption.footer_width, 20), LEFT_MIDDLE, caption.footer, muted);
}

} // namespace

// Colours are picked while painting, so storing the flag and asking for a repaint is enough. The
// effect preview compares the flag with layers_light and rebuilds its layers by itself.
void ThemedCanvas::SetLightTheme(bool light)
{
    light_theme = light;
    update();
}

// ---- Effect preview

PreviewCanvasTexts PreviewTexts(const RGBController* controller, const QString& effect, EffectStatus status,
                                bool light_theme, const QString& notice)
{
    PreviewCanvasTexts texts;
    // A notice counts only while there is no controller. It then wins over each status, Detecting
    // included, and title and subtitle stay empty.
    if(controller == nullptr && !notice.isEmpty())
    {
        texts.status        = QStringLiteral("●  ") + notice;
        texts.status_colour = Themed(light_theme, "#8A6A1F", "#E6B85C");
        return texts;
    }
    // Without a controller, Pending, SwitchedOff and Running are shown as NoDevice; Detecting
    // stays, as it describes the search itself.
    if(status != EffectStatus::Detecting && controller == nullptr)
    {
        status = EffectStatus::NoDevice;
    }
    const QColor muted = Themed(light_theme, "#5E7C91", "#B9A7CF");
    switch(status)
    {
    case EffectStatus::Detecting:
        texts.status        = TranslateUiText(QStringLiteral("●  正在检测设备..."));
        texts.status_colour = Themed(light_theme, "#8A6A1F", "#E6B85C");
        break;
    case EffectStatus::NoDevice:
        texts.status        = TranslateUiText(QStringLiteral("●  等待设备"));
        texts.status_colour = muted;
        break;
    case EffectStatus::Pending:
        texts.status        = TranslateUiText(QStringLiteral("●  待应用"));
        texts.status_colour = muted;
        break;
    case EffectStatus::SwitchedOff:
        texts.status        = TranslateUiText(QStringLiteral("●  设备已关闭"));
        texts.status_colour = muted;
        break;
    case EffectStatus::Running:
        texts.status        = TranslateUiText(QStringLiteral("●  正在运行"));
        texts.status_colour = QColor(0x59, 0xE3, 0xA7);
        break;
    }
    // An effect without a label or description gets a general text instead, so title and subtitle
    // are filled whenever no notice is shown.
    texts.title  = EffectLabel(effect);
    if(texts.title.isEmpty())
    {
        texts.title = TranslateUiText(QStringLiteral("未选择灯效"));
    }
    texts.subtitle = EffectDisplayEntry(effect).description;
    if(texts.subtitle.isEmpty())
    {
        texts.subtitle = TranslateUiText(QStringLiteral("由主板硬件运行"));
    }
    return texts;
}

PreviewCanvas::PreviewCanvas(QWidget* parent) : ThemedCanvas(parent)
{
    setMinimumHeight(200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Only created here: UpdateTimer() starts it once the canvas is visible and the effect moves.
    timer = MakeTimer(this, 40);
    connect(timer, &QTimer::timeout, this, [this]() {
        phase += 0.035;
        // Frame() would otherwise return the picture of the previous phase.
        frame_valid = false;
        // A frame paints only the pixels the preview covers whole: the widgets
        // behind it keep what they painted in the margin and the corners. It
        // is painted at once, without a posted update and another loop pass.
        setAttribute(Qt::WA_OpaquePaintEvent, true);
        repaint();
    });
}

// Two sources can feed the preview. With `running` set, the colours come from the router's
// renderer and its effect name replaces `name`; without it they are computed from the name, the
// base colour and the list. The phase is not reset, so the animation goes on from where it was.
void PreviewCanvas::SetEffect(RGBController* device, const QString& name, const QColor& base,
                              const std::vector<QColor>& list, const EffectRouterDeviceState* running)
{
    controller = device;
    effect     = name;
    color      = base;
    colors     = list;
    // Cleared first, so that a call without `running` does not go on showing the earlier router
    // state.
    software.reset();
    if(running != nullptr)
    {
        // Only the effect's fields: the strip is the whole effect, not the
        // device's part of a group, and the frame buffers stay behind.
        EffectRouterDeviceState shown;
        // Assigns just the KervaniEffectRequest part of the state. The lines after it set start
        // and total to 0, so they have to follow this copy.
        static_cast<KervaniEffectRequest&>(shown) = *running;
        shown.start          = 0;
        shown.total          = 0;
        shown.effective_seed = running->effective_seed;
        shown.kind           = running->kind;
        shown.device_type    = running->device_type;
        software             = std::move(shown);
        effect               = running->effect;
    }
    // The new effect may be still where the old one moved, or the other way round.
    UpdateTimer();
    RepaintWhole();
}

// With the attribute off, Qt paints what is behind the widget first, and paintEvent() draws the
// whole rounded rectangle instead of only the covered pixels. Use this for each change that is not
// a mere step of the animation.
void PreviewCanvas::RepaintWhole()
{
    frame_valid = false;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    update();
}

void PreviewCanvas::SetNotice(const QString& text)
{
    // An unchanged text costs nothing; otherwise the widgets behind would be painted again for the
    // same picture.
    if(notice == text)
    {
        return;
    }
    notice = text;
    RepaintWhole();
}

void PreviewCanvas::SetStatus(EffectStatus shown)
{
    if(status == shown)
    {
        return;
    }
    status = shown;
    RepaintWhole();
}

// The colour at position i of n at the current phase, used with n = 3 for the glows and n = 36 for
// the LEDs. For the router, i is held at 0 or more and n at 1 or more before the cast, since -1
// would turn into 4294967295.
QColor PreviewCanvas::LedColor(int i, int n) const
{
    if(software.has_value())
    {
        return FromDeviceColor(RenderLedColor(*software, static_cast<uint32_t>(std::max(i, 0)),
                                              static_cast<uint32_t>(std::max(n, 1)), RouterSeconds(phase)));
    }
    return EffectPreviewColor(effect, color, phase, i, n, colors);
}

// With a router state its kind decides, otherwise the name, compared without regard to case. Any
// name other than Static counts as moving, an empty one too.
bool PreviewCanvas::Animated() const
{
    if(software.has_value())
    {
        return software->kind != KervaniEffectKind::Static;
    }
    return effect.compare(QLatin1String("Static"), Qt::CaseInsensitive) != 0;
}

// To be called after each change of visibility or effect, the two things it depends on.
void PreviewCanvas::UpdateTimer()
{
    RunTimer(timer, isVisible() && Animated());
}

void PreviewCanvas::showEvent(QShowEvent* event)
{
    ThemedCanvas::showEvent(event);
    // A canvas that was hidden cannot count on its old margin and corners still being on screen,
    // so its first paint has to be a whole one.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    UpdateTimer();
}

void PreviewCanvas::hideEvent(QHideEvent* event)
{
    ThemedCanvas::hideEvent(event);
    // Hiding the canvas clears isVisible() before this event arrives, so the timer stops and no
    // frames are computed. The phase stays, and the animation resumes from there.
    UpdateTimer();
}

void PreviewCanvas::changeEvent(QEvent* event)
{
    ThemedCanvas::changeEvent(event);
    switch(event->type())
    {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::LanguageChange:
        // The texts, or what is behind the corners, may change: paint all anew.
        RepaintWhole();
        break;
    default:
        break;
    }
}

void PreviewCanvas::resizeEvent(QResizeEvent* event)
{
    ThemedCanvas::resizeEvent(event);
    // Qt repaints a resized widget by itself, so no update() is needed; the attribute only makes
    // that paint a whole one. The cached frame needs no reset either, as Frame() compares the
    // sizes.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}


namespace
{

// The number of LED boxes, of LED colours and of positions asked from the renderer; the loops
// index all of them up to this count.
constexpr int PREVIEW_LEDS = 36;

// The strip keeps 24 px free on both sides and 2 px between bars. For a rectangle 408 wide each
// LED takes (408 - 48) / 36 = 10 px with a bar of 8, the first starting 24 px from the left and
// the last 374. The lower limits keep bars 1.5 px wide on a very narrow canvas.
QRectF PreviewLedRect(const QRectF& r, int i)
{
    const double w   = std::max(r.width() - 48.0, 1.0) / PREVIEW_LEDS;
    const double bar = std::max(w - 2.0, 1.5);
    return QRectF(r.left() + 24 + i * w, r.bottom() - 30, bar, 10);
}

// Glows 0, 1 and 2 sit at 22, 50 and 78 % of the width, the middle one lower, at 46 % of the
// height instead of 34 %.
QPointF GlowCentre(const QRectF& r, int i)
{
    return QPointF(r.left() + r.width() * (0.22 + 0.28 * i), r.top() + r.height() * (0.34 + 0.12 * (i % 2)));
}

// Radii of 46, 54 and 62 % of the width are larger than the 28 % between the centres, so the glows
// overlap and their drawing order matters.
double GlowRadius(const QRectF& r, int i)
{
    return r.width() * (0.46 + 0.08 * i);
}

// The opacity in a glow's centre, out of 255: there about 23 % of the picture is the glow's
// colour.
constexpr int GLOW_ALPHA = 58;
// The glows and the backdrop change by less than one level over a few pixels:
// they are mixed per block of 4 x 4 pixels, each block the mean of its pixels.
constexpr int GLOW_BLOCK = 4;

// Blocks start inside the 1 px margin the preview leaves clear.
int BlockOf(int pixel)
{
    // Pixels 0 to 4 are block 0, 5 to 8 block 1, 9 to 12 block 2. The first block is one pixel
    // longer because the margin's pixel 0 is added to it.
    return std::max(pixel - 1, 0) / GLOW_BLOCK;
}

int Blocks(int pixels)
{
    // One more than the block of the last pixel: 10 pixels end in block 2 and so make 3 blocks. A
    // size of 0 still gives 1.
    return BlockOf(std::max(pixels - 1, 0)) + 1;
}

// The backdrop under the three glows, each drawn over the ones before: per
// block what stays of the backdrop and the share of each glow's colour, in
// 1/256. `r` is in the widget's coordinates, the images in pixels of `ratio`.
std::vector<quint16> GlowPlanes(const QImage& backdrop, const QRectF& r, qreal ratio)
{
    // Each glow is drawn into an image of its own that holds only coverage. Its actual colour can
    // then be multiplied in on every frame without drawing a gradient again.
    std::array<QImage, 3> alpha;
    const QRectF          inside(r.topLeft() * ratio, r.size() * ratio);
    for(int i = 0; i < 3; i++)
    {
        alpha[i] = QImage(backdrop.size(), QImage::Format_Alpha8);
        alpha[i].fill(0);
        QPainter painter(&alpha[i]);
        painter.scale(ratio, ratio);
        painter.setRenderHint(QPainter::Antialiasing);
        FillRadial(painter, r, GlowCentre(r, i), GlowRadius(r, i), QColor(255, 255, 255, GLOW_ALPHA));
    }
    const int           w  = backdrop.width();
    const int           h  = backdrop.height();
    const int           bw = Blocks(w);
    const std::size_t   n  = static_cast<std::size_t>(bw) * static_cast<std::size_t>(Blocks(h));
    std::vector<double> sums(6 * n, 0.0);
    std::vector<int>    counts(n, 0);
    for(int y = 0; y < h; y++)
    {
        const auto* bg = reinterpret_cast<const QRgb*>(backdrop.constScanLine(y));
        for(int x = 0; x < w; x++)
        {
            // Only pixels whose centre lies in the preview count. The black margin would otherwise
            // darken the means of the blocks along the edge.
            if(!inside.contains(QPointF(x + 0.5, y + 0.5)))
            {
                continue;
            }
            const std::size_t at   = static_cast<std::size_t>(BlockOf(y)) * bw + BlockOf(x);
            const double      a0   = alpha[0].constScanLine(y)[x] / 255.0;
            const double      a1   = alpha[1].constScanLine(y)[x] / 255.0;
            const double      a2   = alpha[2].constScanLine(y)[x] / 255.0;
            // Glow 0 lies lowest and glow 2 on top, so each layer is dimmed by those above it.
            // With 0.2 for all three, the backdrop keeps 0.512 and the glows get 0.128, 0.16 and
            // 0.2, which add up to 1.
            const double      kept = (1 - a0) * (1 - a1) * (1 - a2);
            sums[at] += qRed(bg[x]) * kept;
            sums[n + at] += qGreen(bg[x]) * kept;
            sums[2 * n + at] += qBlue(bg[x]) * kept;
            sums[3 * n + at] += a0 * (1 - a1) * (1 - a2);
            sums[4 * n + at] += a1 * (1 - a2);
            sums[5 * n + at] += a2;
            counts[at]++;
        }
    }
    // Six planes of n values in a row: the backdrop's remaining red, green and blue, then the
    // shares of glows 0, 1 and 2. ComposeBlocks() relies on this order.
    std::vector<quint16> planes(6 * n);
    for(std::size_t at = 0; at < n; at++)
    {
        for(std::size_t plane = 0; plane < 6; plane++)
        {
            // A block may hold no counted pixel, such as the last one of a 10 px row, which is
            // only margin pixel 9; it becomes 0 instead of dividing by zero.
            const double mean       = counts[at] > 0 ? sums[plane * n + at] / counts[at] : 0.0;
            // The largest values still fit 16 bits: a channel of 255 becomes 65280, and a share of
            // 1 becomes 256.
            planes[plane * n + at] = static_cast<quint16>(std::lround(mean * 256.0));
        }
    }
    return planes;
}

// The blocks' colours of the backdrop with the three glows in these colours.
// It runs for every block of every frame, so it is built for the vector units:
// a share (at most 256) times a channel (at most 255) fits 16 bits, so the
// products are 16-bit multiplies and only the sums are 32 bits wide.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("O3")))
#endif
void ComposeBlocks(std::vector<quint32>& out, const std::vector<quint16>& planes, const std::array<QColor, 3>& glows)
{
    const std::size_t n = planes.size() / 6;
    // The vector keeps its memory between frames, so only a change of size allocates.
    out.resize(n);
    // __restrict promises the compiler that the arrays do not overlap, which lets it vectorise the
    // loop. It holds because these are consecutive parts of `planes` and `out` is another vector.
    const quint16* __restrict red   = planes.data();
    const quint16* __restrict green = red + n;
    const quint16* __restrict blue  = green + n;
    const quint16* __restrict w0    = blue + n;
    const quint16* __restrict w1    = w0 + n;
    const quint16* __restrict w2    = w1 + n;
    const auto     channel          = [](int value) { return static_cast<quint16>(value); };
    const quint16  r0 = channel(glows[0].red()), g0 = channel(glows[0].green()), b0 = channel(glows[0].blue());
    const quint16  r1 = channel(glows[1].red()), g1 = channel(glows[1].green()), b1 = channel(glows[1].blue());
    const quint16  r2 = channel(glows[2].red()), g2 = channel(glows[2].green()), b2 = channel(glows[2].blue());
    quint32* __restrict colour = out.data();
    const auto mix = [](quint16 under, quint16 a, quint16 ca, quint16 b, quint16 cb, quint16 c, quint16 cc) {
        // The casts cut nothing off, as a product is at most 256 * 255 = 65280, and 128 rounds the
        // division by 256. Half of a backdrop of 100 and half of a glow of 200 give 12800 + 25600
        // + 128, which shifts down to 150.
        const quint32 sum = quint32{ under } + quint16(a * ca) + quint16(b * cb) + quint16(c * cc) + 128;
        // Shares rounded up can add to slightly more than 1 and give 256, which would spill into
        // the neighbouring channel.
        return std::min<quint32>(sum >> 8, 255);
    };
    for(std::size_t i = 0; i < n; i++)
    {
        const quint32 r = mix(red[i], w0[i], r0, w1[i], r1, w2[i], r2);
        const quint32 g = mix(green[i], w0[i], g0, w1[i], g1, w2[i], g2);
        const quint32 b = mix(blue[i], w0[i], b0, w1[i], b1, w2[i], b2);
        colour[i]       = 0xFF000000U | (r << 16) | (g << 8) | b;
    }
}

// The backdrop with the three glows, each block's colour over its pixels, into
// `target`, whose first pixel is the preview's pixel `origin`.
void ComposeGlows(QImage& target, const QPoint& origin, const std::vector<quint32>& blocks, int blocks_per_row)
{
    const int         width     = target.width();
    const int         height    = target.height();
    // Only the target's own width is copied from row to row. In a view of a larger image the
    // stride is longer, and the bytes beyond the width belong to other widgets.
    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
    const qsizetype   stride    = target.bytesPerLine();
    uchar*            bits      = target.bits();
    for(int y = 0; y < height; y++)
    {
        const int py   = origin.y() + y;
        auto*     line = reinterpret_cast<quint32*>(bits + y * stride);
        // Rows of the same block row are equal, so the row above is copied. The target's first row
        // has none above it and is composed even if it starts inside a block.
        if(y > 0 && BlockOf(py) == BlockOf(py - 1))
        {
            std::memcpy(line, bits + (y - 1) * stride, row_bytes);
            continue;
        }
        // Pixel 0 lies in the first block; after it every block spans GLOW_BLOCK pixels.
        const quint32* row = blocks.data() + static_cast<std::size_t>(BlockOf(py)) * blocks_per_row;
        int            x   = 0;
        // Goes pixel by pixel to the next block start, that is 1, 5, 9 and so on. A target
        // starting at pixel 3 sets pixels 3 and 4 here and then fills whole blocks from 5.
        for(; x < width && (origin.x() + x == 0 || (origin.x() + x - 1) % GLOW_BLOCK != 0); x++)
        {
            line[x] = row[BlockOf(origin.x() + x)];
        }
        for(; x + GLOW_BLOCK <= width; x += GLOW_BLOCK)
        {
            std::fill_n(line + x, GLOW_BLOCK, row[BlockOf(origin.x() + x)]);
        }
        // The pixels left over when the target ends inside a block.
        for(; x < width; x++)
        {
            line[x] = row[BlockOf(origin.x() + x)];
        }
    }
}

// A premultiplied pixel over an opaque one, rounded as the raster engine
// rounds its source-over blend.
QRgb Over(QRgb ink, QRgb under)
{
    // Works on two channels per multiplication, red with blue and alpha with green, each with 8
    // spare bits above it. Adding the product's high byte and 128 before the shift divides by 255
    // with rounding: 200 under ink of alpha 51 gives 200 * 204 = 40800, then 41087 >> 8 = 160.
    const quint32 kept = 255 - qAlpha(ink);
    quint32       rb   = (under & 0xFF00FFU) * kept;
    rb                 = ((rb + ((rb >> 8) & 0xFF00FFU) + 0x800080U) >> 8) & 0xFF00FFU;
    quint32 ag         = ((under >> 8) & 0xFF00FFU) * kept;
    ag                 = (ag + ((ag >> 8) & 0xFF00FFU) + 0x800080U) & 0xFF00FF00U;
    // The sum cannot overflow a channel, because premultiplied ink is at most its alpha and the
    // rest at most 255 minus it. An opaque pixel stays opaque for the same reason.
    return ink + (ag | rb);
}

// The runs of ink (each its x, y, length and first pixel in `ink`) over
// `target`, whose first pixel is the preview's `origin`.
template <class Run>
void DrawInk(QImage& target, const QPoint& origin, const std::vector<Run>& runs, const std::vector<QRgb>& ink)
{
    const int       left   = origin.x();
    const int       right  = origin.x() + target.width();
    const qsizetype stride = target.bytesPerLine();
    uchar*          bits   = target.bits();
    // The runs go row by row: only those of the target's rows are visited.
    auto run = std::lower_bound(runs.begin(), runs.end(), origin.y(), [](const Run& r, int y) { return r.y < y; });
    for(; run != runs.end() && run->y < origin.y() + target.height(); ++run)
    {
        const int   y      = run->y - origin.y();
        // Cuts the run to the target's columns. A run from 10 with length 6 on a target starting
        // at 12 goes from 12 to 15, reading its ink from index 2 on; a run wholly outside leaves
        // from >= to and draws nothing.
        const int   from   = std::max(run->x, left);
        const int   to     = std::min(run->x + run->length, right);
        auto*       line   = reinterpret_cast<QRgb*>(bits + y * stride);
        const QRgb* source = ink.data() + run->first;
        for(int x = from; x < to; x++)
        {
            line[x - left] = Over(source[x - run->x], line[x - left]);
        }
    }
}

// Colours the pixels of `box` (preview pixels) with `colour`, each as far as
// the mask covers it, within `target`, whose first pixel is the preview's `origin`.
void FillThroughMask(QImage& target, const QPoint& origin, const QImage& mask, const QRect& box, const QColor& colour)
{
    // The mask is indexed in preview pixels and the target from its own origin. Cutting the box to
    // the target first keeps both accesses in range, provided the box lies within the mask.
    const QRect area = box.intersected(QRect(origin, target.size()));
    if(area.isEmpty())
    {
        return;
    }
    const int       cr     = colour.red();
    const int       cg     = colour.green();
    const int       cb     = colour.blue();
    const int       ca     = colour.alpha();
    const QRgb      solid  = qRgb(cr, cg, cb);
    const qsizetype stride = target.bytesPerLine();
    uchar*          bits   = target.bits();
    // QRect's bottom() and right() are the last row and column inside, hence the <= in both loops.
    for(int y = area.top(); y <= area.bottom(); y++)
    {
        const uchar* coverage = mask.constScanLine(y);
        auto*        line     = reinterpret_cast<QRgb*>(bits + (y - origin.y()) * stride);
        for(int x = area.left(); x <= area.right(); x++)
        {
            QRgb&     pixel = line[x - origin.x()];
            // A translucent colour weakens the mask: coverage 128 with alpha 128 gives 64.
            const int a = ca == 255 ? coverage[x] : coverage[x] * ca / 255;
            if(a == 0)
            {
                continue;
            }
            if(a == 255)
            {
                pixel = solid;
                continue;
            }
            const QRgb p     = pixel;
            // Mixes with the weights a and 255 - a, where 127 rounds to the nearest value. The
            // target is taken as opaque, and an opaque pixel is written back.
            const auto blend = [a](int over, int under) { return (over * a + under * (255 - a) + 127) / 255; };
            pixel            = qRgb(blend(cr, qRed(p)), blend(cg, qGreen(p)), blend(cb, qBlue(p)));
        }
    }
}

} // namespace

// Draws all that stays the same from frame to frame and notes the size, ratio, theme, texts and
// font it was drawn for, so that later frames can tell when it is out of date. PrepareFrame()
// calls it on such a change.
void PreviewCanvas::BuildLayers(const PreviewCanvasTexts& texts)
{
    layers_size  = size();
    layers_ratio = devicePixelRatioF();
    layers_light = light_theme;
    layers_texts = { texts.status, texts.title, texts.subtitle };
    layers_font  = font();
    // The layers hold the screen's pixels and are drawn in the widget's
    // coordinates, scaled by hand: a painter never scales an image below 1.
    const qreal  ratio = layers_ratio;
    const QSize  area  = PixelSize(size(), ratio);
    const QRectF r     = Inset(this);
    const bool   light = light_theme;
    const auto   layer = [area](QImage::Format format) { return QImage(area, format); };

    backdrop = layer(QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so each layer is filled before anything is drawn on it.
    // The gradient leaves out the margin, which stays black here.
    backdrop.fill(Qt::black);
    {
        // The inner block ends the painter before the pixels are read below; the other two layers
        // are drawn the same way.
        QPainter painter(&backdrop);
        painter.scale(ratio, ratio);
        painter.setRenderHint(QPainter::Antialiasing);
        FillGradient(painter, r, r.topLeft(), r.bottomRight(),
                     { { 0.0, Themed(light, "#F7FCFF", "#120B1D") },
                       { 0.55, Themed(light, "#EAF5FF", "#1A0D27") },
                       { 1.0, Themed(light, "#DDEEFF", "#2A1030") } });
    }
    glow_planes = GlowPlanes(backdrop, r, ratio);
    // Set after the drawing, since a painter opened on an image with a ratio applies it by itself
    // and would scale twice together with scale(). Frame() passes this ratio on.
    backdrop.setDevicePixelRatio(ratio);

    // Premultiplied, as Over() expects its ink.
    QImage text_layer = layer(QImage::Format_ARGB32_Premultiplied);
    text_layer.fill(Qt::transparent);
    {
        QPainter painter(&text_layer);
        painter.scale(ratio, ratio);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font());
        const int top_left = Qt::AlignLeft | Qt::AlignTop;
        DrawText(painter, Shrunk(r, 24, 18, 20, 20), top_left, texts.status, texts.status_colour, 9);
        DrawText(painter, Shrunk(r, 24, 42, 20, 20), top_left, texts.title, Themed(light, "#1B2B3A", "#F4EEFF"), 23, 700);
        DrawText(painter, Shrunk(r, 24, 80, 20, 20), top_left, texts.subtitle, Themed(light, "#526B7F", "#B9A7CF"), 10,
                 QFont::Normal);
    }
    // Only the pixels the texts cover are blended on each frame.
    text_runs.clear();
    text_ink.clear();
    for(int y = 0; y < text_layer.height(); y++)
    {
        const auto* line = reinterpret_cast<const QRgb*>(text_layer.constScanLine(y));
        // No step in the loop's head: the body moves x past one clear pixel or past a whole run.
        // Going through the rows from top to bottom also leaves the runs sorted by y, which the
        // search in DrawInk() needs.
        for(int x = 0; x < text_layer.width();)
        {
            if(qAlpha(line[x]) == 0)
            {
                x++;
                continue;
            }
            const int from = x;
            while(x < text_layer.width() && qAlpha(line[x]) != 0)
            {
                x++;
            }
            // The ink's size before the insertion is the index of this run's first pixel, so the
            // run has to be stored first.
            text_runs.push_back({ from, y, x - from, text_ink.size() });
            text_ink.insert(text_ink.end(), line + from, line + x);
        }
    }

    // One coverage image for all LEDs. Their shapes are drawn once, and a frame only fills new
    // colours through the mask.
    led_mask = layer(QImage::Format_Alpha8);
    led_mask.fill(0);
    led_boxes.clear();
    led_row = QRect();
    {
        QPainter painter(&led_mask);
        painter.scale(ratio, ratio);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        for(int i = 0; i < PREVIEW_LEDS; i++)
        {
            const QRectF led = PreviewLedRect(r, i);
            painter.drawRoundedRect(led, 3, 3);
            // toAlignedRect() rounds outwards, so the half-covered pixels at a bar's edge stay in
            // its box; the intersection keeps the box within the mask's rows and columns.
            led_boxes.push_back(
                QRectF(led.topLeft() * ratio, led.size() * ratio).toAlignedRect().intersected(QRect(QPoint(0, 0), area)));
            // The rectangle around all boxes lets ComposeInto() skip the LEDs for parts that do
            // not touch the strip.
            led_row |= led_boxes.back();
        }
    }
    frame_valid = false;
}

// Checks all the layers were built for except the texts, which PrepareFrame() compares once it has
// worked them out.
bool PreviewCanvas::LayersStale() const
{
    return layers_size != size() || layers_ratio != devicePixelRatioF() || layers_light != light_theme
        || layers_font != font();
}

// Brings layers, glow blocks and LED colours to the current phase without drawing the frame. It
// must run before ComposeInto(), which only reads them.
void PreviewCanvas::PrepareFrame()
{
    const PreviewCanvasTexts texts = PreviewTexts(controller, effect, status, light_theme, notice);
    if(LayersStale() || layers_texts != QStringList{ texts.status, texts.title, texts.subtitle })
    {
        BuildLayers(texts);
    }
    std::array<QColor, 3> glows;
    for(int i = 0; i < 3; i++)
    {
        // The glows take the effect's colours at three positions of its strip, so they move along
        // with the LEDs.
        glows[i] = LedColor(i, 3);
    }
    ComposeBlocks(glow_blocks, glow_planes, glows);
    if(software.has_value())
    {
        // The whole strip at once, as LedColor() gives each LED.
        RenderFrame(*software, PREVIEW_LEDS, RouterSeconds(phase), software_leds);
    }
    led_colours.resize(PREVIEW_LEDS);
    for(int i = 0; i < PREVIEW_LEDS; i++)
    {
        // Without a controller the LEDs are drawn unlit, whatever the effect; the glows above
        // still take its colours.
        led_colours[i] = controller == nullptr ? UnlitLedColor(light_theme)
                       : software.has_value()  ? FromDeviceColor(software_leds[i])
                                               : LedColor(i, PREVIEW_LEDS);
    }
}

// The glows overwrite each pixel of the target, so texts and LEDs have to follow them. The target
// may be the whole frame or a small view of it, placed by `origin`, and has to use 32 bits per
// pixel.
void PreviewCanvas::ComposeInto(QImage& target, const QPoint& origin) const
{
    const int bw = Blocks(backdrop.width());
    // If the blocks do not match the backdrop's size, as before the first PrepareFrame(), their
    // indices would run out of range; the target is then left as it is.
    if(glow_blocks.size() != static_cast<std::size_t>(bw) * static_cast<std::size_t>(Blocks(backdrop.height())))
    {
        return;
    }
    ComposeGlows(target, origin, glow_blocks, bw);
    DrawInk(target, origin, text_runs, text_ink);
    if(!led_row.intersects(QRect(origin, target.size())))
    {
        return;
    }
    for(int i = 0; i < PREVIEW_LEDS; i++)
    {
        FillThroughMask(target, origin, led_mask, led_boxes[i], led_colours[i]);
    }
}

// Returns the kept picture while it is valid, so a repaint without a change composes nothing.
const QImage& PreviewCanvas::Frame()
{
    // A new theme, size, ratio or font does not clear frame_valid by itself; it is noticed here.
    if(LayersStale())
    {
        frame_valid = false;
    }
    if(frame_valid)
    {
        return frame;
    }
    PrepareFrame();
    // Set only after PrepareFrame(), because building the layers clears it.
    frame_valid = true;
    // The image is reused from frame to frame and replaced only for another size or format.
    if(frame.size() != backdrop.size() || frame.format() != frame_format)
    {
        frame = QImage(backdrop.size(), frame_format);
    }
    frame.setDevicePixelRatio(backdrop.devicePixelRatio());
    ComposeInto(frame, QPoint(0, 0));
    return frame;
}

// Composes straight into the window's image, saving the copy from a frame of its own. False means
// that nothing was painted and the caller has to draw the frame itself; `covered` must already
// match the size.
bool PreviewCanvas::PaintFrameInPlace(QPainter& painter, const QRegion& region)
{
    // Only a plain raster target, addressed pixel for pixel, that this
    // painter alone draws on: a shared image would be copied by the writes.
    QPaintDevice* device = painter.paintEngine() != nullptr ? painter.paintEngine()->paintDevice() : nullptr;
    if(device == nullptr || device->devType() != QInternal::Image || devicePixelRatioF() != 1.0)
    {
        return false;
    }
    auto*            image     = static_cast<QImage*>(device);
    const QTransform transform = painter.deviceTransform();
    // Pixels are addressed directly, so only a shift by whole pixels will do: scaling, rotation or
    // a fraction in the offset leads back to the painter.
    if(image->format() != frame_format || !image->isDetached() || image->devicePixelRatio() != 1.0
       || transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx())
       || transform.dy() != std::floor(transform.dy()))
    {
        return false;
    }
    const QPoint offset(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    const QRect  bounds = image->rect().translated(-offset);
    QRegion      parts  = region & covered;
    // Direct writes bypass the painter's clipping, so the system clip is applied by hand. It is in
    // the image's coordinates and is moved back into the widget's.
    const QRegion system = painter.paintEngine()->systemClip();
    if(!system.isEmpty())
    {
        parts &= system.translated(-offset);
    }
    PrepareFrame();
    uchar*          bits   = image->bits();
    const qsizetype stride = image->bytesPerLine();
    for(const QRect& part : parts)
    {
        const QRect r = part.intersected(bounds);
        if(r.isEmpty())
        {
            continue;
        }
        // A view of the target's pixels under this part of the preview.
        QImage view(bits + (r.top() + offset.y()) * stride + (r.left() + offset.x()) * 4, r.width(), r.height(), stride,
                    frame_format);
        ComposeInto(view, r.topLeft());
    }
    return true;
}

void PreviewCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if(testAttribute(Qt::WA_OpaquePaintEvent))
    {
        // A frame of the animation: the rest was painted with the last change.
        // Only the window's own paint ends it: a render() in between must not
        // turn a pending frame into a repaint of the widgets behind.
        QBackingStore* store = backingStore();
        const bool     own   = store != nullptr && painter.paintEngine() != nullptr
                         && painter.paintEngine()->paintDevice() == store->paintDevice();
        if(own)
        {
            setAttribute(Qt::WA_OpaquePaintEvent, false);
        }
        // The region depends on the size alone, so it is built again only after a resize.
        if(covered_size != size())
        {
            covered_size = size();
            covered      = CoveredRegion(size());
        }
        if(own)
        {
            const QImage::Format format = FrameFormatFor(store->paintDevice());
            // The cached frame was composed in the old format and cannot be used for the new
            // device.
            if(format != frame_format)
            {
                frame_format = format;
                frame_valid  = false;
            }
            // The window's frame is drawn straight into its pixels.
            if(PaintFrameInPlace(painter, event->region()))
            {
                return;
            }
        }
        // One plain copy per band of the covered pixels: a clip to the rounded
        // shape would blend them span by span instead.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        const QImage& image = Frame();
        const qreal   ratio = image.devicePixelRatio();
        for(const QRect& band : covered)
        {
            // The source rectangle is in image pixels: at ratio 1.5 a band starting at (1, 18) is
            // read from (1.5, 27).
            painter.drawImage(QPointF(band.topLeft()), image, QRectF(QPointF(band.topLeft()) * ratio, QSizeF(band.size()) * ratio));
        }
        return;
    }
    // The picture clipped to the rounded rectangle.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // As a brush, the picture is cut by the rounded rectangle with smooth edges. These blend with
    // what is behind the widget, which is why this path needs the background painted first.
    painter.setBrush(QBrush(Frame()));
    painter.drawRoundedRect(Inset(this), 17, 17);
}

// ---- Music spectrum

MusicSpectrumCanvas::MusicSpectrumCanvas(QWidget* parent) : ThemedCanvas(parent)
{
    setMinimumHeight(190);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    timer = MakeTimer(this, 33);
    connect(timer, &QTimer::timeout, this, [this]() {
        // The wave repeats every 2π of phase: after about 79 ticks or 2.6 seconds while running,
        // and about 14 seconds while idle.
        phase += running ? 0.08F : 0.015F;
        update();
    });
}

void MusicSpectrumCanvas::showEvent(QShowEvent* event)
{
    ThemedCanvas::showEvent(event);
    RunTimer(timer, true);
}

void MusicSpectrumCanvas::hideEvent(QHideEvent* event)
{
    ThemedCanvas::hideEvent(event);
    // The phase is kept, so the bars go on from the same place when the canvas is shown again.
    RunTimer(timer, false);
}

void MusicSpectrumCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool   light = light_theme;
    const double w     = width();
    const double h     = height();
    const QRectF r     = rect();

    FillGradient(painter, r, r.topLeft(), r.bottomRight(),
                 { { 0.0, Themed(light, "#FFFFFF", "#0D0914") },
                   { 0.6, Themed(light, "#F0F8FF", "#180C24") },
                   { 1.0, Themed(light, "#DCEBFA", "#25102F") } });
    FillRadial(painter, r, QPointF(0.72 * w, 0.65 * h), 0.5 * w,
               light ? QColor(120, 170, 230, 40) : QColor(190, 70, 255, 34));

    DrawMediaCaption(painter, this, light,
                     { running ? tr("正在运行") : tr("待启动"), tr("音乐律动"), tr("跟随电脑正在播放的声音变化"),
                       tr("16 段频谱 · 立体声"), 180, 260, 280, 220, Themed(light, "#6F8BA3", "#B9A7CF"), running });

    const double cx = 0.63 * w;
    const double cy = 0.8 * h;
    FillRadial(painter, r, QPointF(cx, cy - 72), 0.38 * w, QColor(150, 70, 255, 54));

    // The level, held to 0 to 100, sets the wave's scale from 35 to 105; a level of 50 gives 70.
    const double m = std::clamp(level, 0, 100) / 100.0 * 70.0 + 35.0;
    // A running effect with a silent input draws every bar at its floor: no wave.
    const bool silent = running && level <= 0;
    // Rows are drawn from the farthest, 9, to the nearest, 0, so nearer bars cover those behind
    // them.
    for(int n = 9; n >= 0; n--)
    {
        for(int i = 0; i < 16; i++)
        {
            const double a      = std::sin(0.8 * n + 0.21 * i);
            const double b      = silent ? -1.0 : std::sin(1.7 * a + phase + 0.52 * i + 0.23 * n);
            // The wave moves between 28 % and 100 % of m, on a base of 45 px. In row 0 at level 50
            // the highest bar is 70 * 0.9 + 45 = 108 px; a silent input gives 35 * 0.28 * 0.9 +
            // 45, about 54.
            const double height = m * ((0.5 * b + 0.5) * 0.72 + 0.28) * (0.9 + 0.01 * n) + 45.0;
            // The hue steps by 18 per column from 344 and wraps at 360: 344, 2, 20, up to 254 in
            // the last column.
            const int    hue    = (344 + 18 * i) % 360;
            const QColor colour = light ? QColor::fromHsv(hue, 165, 235, 255).darker(108 + 3 * n)
                                        : QColor::fromHsv(hue, 210, 248, 255).darker(100 + 3 * n);
            // Each row back moves 5 px right and 2 px up, each column 8.6 px right and 2.1 px
            // down, which gives the slanted view. Column 8 of row 0 stands at cx.
            const double x      = cx + (i - 8) * 8.6 + 5 * n;
            const double yb     = cy + (i - 8) * 2.1 - 2 * n;
            const double yt     = yb - height;

            QLinearGradient front(QPointF(x, yt), QPointF(x, yb));
            front.setColorAt(0.0, colour.lighter(150));
            front.setColorAt(1.0, colour.darker(145));
            painter.setPen(QPen(colour.darker(185), 0.7));
            painter.setBrush(front);
            painter.drawRect(QRectF(x, yt, 7, height));

            painter.setPen(QPen(colour.darker(190), 0.7));
            painter.setBrush(colour.darker(165));
            // The side face, darker than the front, and after it the top face, lighter, make the
            // bar look like a box lit from above. Both reach 5 px to the right and 2.5 px up.
            painter.drawPolygon(QPolygonF({ QPointF(x + 7, yt), QPointF(x + 12, yt - 2.5), QPointF(x + 12, yb - 2.5),
                                            QPointF(x + 7, yb) }));

            painter.setPen(QPen(colour.lighter(160), 0.6));
            painter.setBrush(colour.lighter(132));
            painter.drawPolygon(
                QPolygonF({ QPointF(x, yt), QPointF(x + 5, yt - 2.5), QPointF(x + 12, yt - 2.5), QPointF(x + 7, yt) }));
        }
    }
}

// ---- Video picture

VideoPreviewCanvas::VideoPreviewCanvas(QWidget* parent) : ThemedCanvas(parent)
{
    setMinimumHeight(190);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    source_label = TranslateUiText(QStringLiteral("屏幕"));
}

void VideoPreviewCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const bool   light = light_theme;
    const int    w     = width();
    const int    h     = height();
    const QRectF r     = rect();

    painter.fillRect(r, Themed(light, "#FFFFFF", "#0D0914"));
    if(frame.isNull())
    {
        FillGradient(painter, r, r.topLeft(), r.bottomRight(),
                     { { 0.0, Themed(light, "#FFFFFF", "#120B1D") }, { 1.0, Themed(light, "#DCEBFA", "#2A1030") } });
    }
    else
    {
        // Expanding fills the whole canvas and lets one side overhang. A 1600 x 1200 picture on a
        // 400 x 200 canvas becomes 400 x 300 and is drawn at y = -50, cutting 50 px off the top
        // and the bottom.
        const QPixmap scaled = frame.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.setOpacity(0.88);
        painter.drawPixmap((w - scaled.width()) / 2, (h - scaled.height()) / 2, scaled);
        // Without this the veil and the caption would be drawn faint as well.
        painter.setOpacity(1.0);
    }
    const QColor veil = light ? QColor(255, 255, 255) : QColor(10, 7, 16);
    // The veil dims the picture behind the caption. It is nearly solid at the left edge, is clear
    // at 55 % of the width and stays clear from there on.
    FillGradient(painter, r, r.topLeft(), QPointF(0.55 * r.width(), r.top()),
                 { { 0.0, WithAlpha(veil, 235) }, { 0.7, WithAlpha(veil, light ? 130 : 120) }, { 1.0, WithAlpha(veil, 0) } });

    DrawMediaCaption(painter, this, light,
                     { running ? tr("正在运行") : tr("待启动"), tr("视频画面"), tr("%1 · 实时灯光预览").arg(source_label),
                       running ? tr("画面拾色 · 实时") : tr("选择来源并启动视频灯效"), 200, 300, 330, 260,
                       Themed(light, "#5E7C91", "#B9A7CF"), running });
    if(frame.isNull())
    {
        DrawText(painter, QRectF(0.5 * w, 0, 0.5 * w, h), Qt::AlignCenter, tr("等待画面…"),
                 Themed(light, "#8AA8BD", "#8F7EA8"));
    }
}

// ---- Effect card

EffectGlyph EffectCardGlyph(const QString& key)
{
    // The first match wins and case matters: a key holding both Wave and Cycling gets the wave.
    // Rainbow alone becomes stripes, but with Wave in the same key it is a wave.
    if(key.contains(QLatin1String("Wave")) || key.contains(QLatin1String("Water")) || key.contains(QLatin1String("Raining")))
    {
        return EffectGlyph::Wave;
    }
    if(key == QLatin1String("Sunrise"))
    {
        return EffectGlyph::Sun;
    }
    if(key == QLatin1String("Meteor"))
    {
        return EffectGlyph::Meteor;
    }
    if(key == QLatin1String("Random"))
    {
        return EffectGlyph::Dots;
    }
    if(key.contains(QLatin1String("Cycling")) || key == QLatin1String("Rainbow"))
    {
        return EffectGlyph::Stripes;
    }
    return EffectGlyph::Glow;
}

EffectCard::EffectCard(const QString& card_key, const QString& card_title, const QString& card_description,
                       QWidget* parent)
    : QPushButton(parent), key(card_key), title(card_title), description(card_description)
{
    setObjectName(QStringLiteral("effectCard"));
    setProperty("mode", key);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(100);
    // Ignored lets the layout choose the width without regard to the title's length; TitleLines()
    // then fits the title into it.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setToolTip(description);
    setAccessibleName(title);
    // Makes Qt repaint the card when the pointer enters or leaves, which the hover outline needs.
    setAttribute(Qt::WA_Hover);
}

namespace
{

void DrawCardGlyph(QPainter& painter, const QRectF& a, const QString& key, int hue)
{
    const QColor white(255, 255, 255);
    switch(EffectCardGlyph(key))
    {
    case EffectGlyph::Wave:
    {
        QPolygonF line;
        for(int x = 0; x <= a.width(); x++)
        {
            // The hue shifts the sine along, so cards of different hues show different parts of
            // the wave.
            line.append(QPointF(a.left() + x, a.center().y() + 10.0 * std::sin(0.11 * (hue + x))));
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(WithAlpha(white, 190), 2));
        painter.drawPolyline(line);
        break;
    }
    case EffectGlyph::Sun:
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 226, 160, 225));
        painter.drawEllipse(QPointF(a.center().x(), a.bottom() - 10), 18, 18);
        break;
    case EffectGlyph::Meteor:
        for(int k = 0; k < 4; k++)
        {
            painter.setPen(QPen(WithAlpha(white, 210 - 35 * k), 2));
            painter.drawLine(QPointF(a.left() + 14 + 20 * k, a.bottom() - 10), QPointF(a.left() + 32 + 20 * k, a.bottom() - 40));
        }
        break;
    case EffectGlyph::Dots:
    {
        const int span_x = static_cast<int>(std::floor(a.width()));
        const int span_y = static_cast<int>(std::floor(a.height()));
        // The spans are divisors below, so an area under one pixel wide or high would divide by
        // zero.
        if(span_x < 1 || span_y < 1)
        {
            break;
        }
        painter.setPen(Qt::NoPen);
        for(int k = 0; k < 14; k++)
        {
            painter.setBrush(QColor::fromHsv((hue + 31 * k) % 360, 180, 255, 210));
            // The positions follow from k alone, so the dots stay in place between repaints. With
            // a span of 100, dot 3 lies at 10 + 111 % 100 = 21 px. Dots past the right or bottom
            // edge are cut by the caller's clip.
            painter.drawEllipse(QPointF(a.left() + 10 + (37 * k) % span_x, a.top() + 10 + (23 * k) % span_y), 2.5, 2.5);
        }
        break;
    }
    case EffectGlyph::Stripes:
        painter.setPen(QPen(WithAlpha(white, 110), 5));
        for(int d : { 0, 18, 36, 54 })
        {
            painter.drawLine(QPointF(a.left() + 16 + d, a.top() + 8), QPointF(a.left() + 50 + d, a.bottom() - 8));
        }
        break;
    case EffectGlyph::Glow:
    {
        QRadialGradient glow(a.center(), 0.6 * a.width());
        glow.setColorAt(0.0, WithAlpha(white, 130));
        glow.setColorAt(1.0, WithAlpha(white, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(a.center(), 0.32 * a.width(), 0.32 * a.width());
        break;
    }
    }
}

} // namespace

void EffectCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool   light   = light_theme;
    const QRectF r       = Inset(this);
    const bool   checked = isChecked();
    // A checked card keeps its outline under the pointer: the hover colour is used only when it is
    // not checked.
    QColor       outline = checked ? Themed(light, "#61A5E6", "#D86BFF")
                           : underMouse() ? Themed(light, "#9BC8EC", "#5A3A7A")
                                          : Themed(light, "#D7E5F2", "#2A1B3D");
    painter.setPen(QPen(outline, checked ? 2 : 1));
    painter.setBrush(checked ? Themed(light, "#EAF4FF", "#241633") : Themed(light, "#FFFFFF", "#1B1129"));
    painter.drawRoundedRect(r, 13, 13);

    // A title of two lines takes one line's height from the picture.
    const QStringList lines = TitleLines();
    // The card is 100 px high and its inset 98, so one line leaves a picture of 98 - 9 - 29 = 60
    // px. TitleLines() returns at least one line, so the picture never grows beyond that.
    const QRectF art = Shrunk(r, 9, 9, 9, 29 + (lines.size() - 1) * QFontMetrics(TitleFont()).lineSpacing());
    // The fixed seed gives a key the same hue at each repaint. Sums with it are taken modulo 360,
    // as fromHsv() accepts hues only up to 359.
    const int    hue = static_cast<int>(qHash(key, 0) % 360U);
    QLinearGradient fill(art.topLeft(), art.bottomRight());
    fill.setColorAt(0.0, QColor::fromHsv((hue + 210) % 360, 190, 220));
    fill.setColorAt(0.55, QColor::fromHsv(hue, 185, 250));
    fill.setColorAt(1.0, QColor::fromHsv((hue + 70) % 360, 170, 255));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(art, 9, 9);

    // Keeps the clip to the glyph alone; the title below the picture would otherwise be cut away.
    painter.save();
    painter.setClipRect(art);
    DrawCardGlyph(painter, art, key, hue);
    painter.restore();

    const QFont font = TitleFont();
    painter.setFont(font);
    painter.setPen(Themed(light, "#1B2B3A", "#F4EEFF"));
    painter.drawText(Shrunk(r, 10, 0, 8, 7), Qt::AlignLeft | Qt::AlignBottom, lines.join(QLatin1Char('\n')));
}

// Used both to measure and to draw the title. If the two differed, lines found to fit could run
// out of the card.
QFont EffectCard::TitleFont() const
{
    QFont font = this->font();
    font.setPointSize(9);
    font.setWeight(QFont::Bold);
    return font;
}

QStringList EffectCard::TitleLines() const
{
    const QFontMetrics metrics(TitleFont());
    // The title's box leaves 10 px on the left and 8 on the right; the 20 taken off here keep 2 px
    // in reserve.
    const int          room = static_cast<int>(Inset(this).width()) - 20;
    if(metrics.horizontalAdvance(title) <= room)
    {
        return { title };
    }
    // Too long for one line: as many words as fit on the first, the rest on
    // the second, each cut at the right only where a word alone is too long.
    const QStringList words = title.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The first line takes at least one word even if it does not fit, and is then cut. The loop
    // asks whether one more word would still fit, so `taken` is the number that does.
    qsizetype         taken = 1;
    while(taken < words.size() && metrics.horizontalAdvance(words.mid(0, taken + 1).join(QLatin1Char(' '))) <= room)
    {
        taken++;
    }
    QStringList lines{ metrics.elidedText(words.mid(0, taken).join(QLatin1Char(' ')), Qt::ElideRight, room) };
    if(taken < words.size())
    {
        lines.append(metrics.elidedText(words.mid(taken).join(QLatin1Char(' ')), Qt::ElideRight, room));
    }
    return lines;
}

QString EffectCard::ShownTitle() const
{
    return TitleLines().join(QLatin1Char(' '));
}

QString EffectCard::ToolTipText() const
{
    // Any cut puts an ellipsis into the shown title and makes it differ. Mere wrapping of words
    // separated by single spaces does not, because the lines are joined with a space again.
    if(ShownTitle() == title)
    {
        return description;
    }
    return description.isEmpty() ? title : title + QLatin1Char('\n') + description;
}

bool EffectCard::event(QEvent* event)
{
    // A cut title is named whole in the tooltip.
    if(event->type() == QEvent::ToolTip)
    {
        // Worked out when the tooltip is asked for, as whether the title is cut depends on the
        // card's current width and font. An empty text leaves the event to the button.
        const QString text = ToolTipText();
        if(!text.isEmpty())
        {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, this);
            return true;
        }
    }
    return QPushButton::event(event);
}

// ---- Canvas device tray

QMimeData* CanvasDeviceList::mimeData(const QList<QListWidgetItem*>& items) const
{
    // Carries only the first item: the integer stored under Qt::UserRole, written as decimal text,
    // so 7 travels as "7". Without items the data holds no format, and a drop target looking for
    // this one finds nothing.
    auto* data = new QMimeData();
    if(!items.isEmpty() && items.first() != nullptr)
    {
        data->setData(QString::fromLatin1(KERVANI_CANVAS_DEVICE_MIME), QByteArray::number(items.first()->data(Qt::UserRole).toInt()));
    }
    return data;
}
