/*
 * Draws an animated software preview of LED devices in a dialog that the dashboard opens and
 * closes. The dashboard hands over device pointers with a snapshot of effect, colours, brightness
 * and speed; the dialog wraps a scrolled canvas and owns the timer that advances its phase. Each
 * tick asks for a repaint, and the paint reads names and LED counts from the devices but computes
 * the colours from the snapshot. The device pointers are borrowed, so ForgetDevices has to run
 * before the devices are destroyed; CloseLedPreview calls it ahead of closing.
 */
#include "KervaniLedPreviewDialog.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "KervaniChrome.h"
#include "KervaniBridge.h"
#include "KervaniDashboard.h"
#include "KervaniEffectVocabulary.h"
#include "KervaniLanguage.h"
#include "RGBController.h"

namespace
{

// About 30 ticks a second. Tick adds a fixed amount per call, so changing this interval also
// changes how fast the effects run.
constexpr int LED_PREVIEW_TICK_MS = 33;

bool DarkTheme()
{
    // An unset property gives an invalid QVariant, which converts to false, so the light colours
    // are the default.
    return qApp->property("kervani_dark_theme").toBool();
}

// Number of zones of a device that have LEDs.
int LitZoneCount(RGBController* device)
{
    int               lit   = 0;
    const std::size_t count = device->GetZoneCount();
    for(std::size_t z = 0; z < count; z++)
    {
        // Must count the same zones that paintEvent draws a strip for, or the height reserved for
        // the canvas no longer matches.
        lit += device->GetZoneLEDsCount(static_cast<uint32_t>(z)) > 0 ? 1 : 0;
    }
    return lit;
}

} // namespace

LedPreviewCanvas::LedPreviewCanvas(const std::vector<RGBController*>& controllers, const QString& effect,
                                   const QColor& color, const std::vector<QColor>& colors, int brightness, int speed,
                                   QWidget* parent)
    : QWidget(parent), effect(effect), color(color), colors(colors), brightness(brightness), speed(speed)
{
    // Null entries are dropped once here, so the height sum and paintEvent can use the kept
    // pointers unchecked. The parameter hides the field of the same name, hence this->.
    std::copy_if(controllers.begin(), controllers.end(), std::back_inserter(this->controllers),
                 [](RGBController* c) { return c != nullptr; });
    // Mirrors the vertical steps of paintEvent: 26 for a device header, 34 for a lit zone, 12
    // after a device. Two devices with 3 and 1 lit zones need 18 + 140 + 72 = 230. Change both
    // places together, or the last rows are cut off.
    int height = 18;
    for(RGBController* device : this->controllers)
    {
        height += 26 + 34 * LitZoneCount(device) + 12;
    }
    setMinimumSize(560, std::max(150, height));
}

LedPreviewCanvas::~LedPreviewCanvas() = default;

void LedPreviewCanvas::Tick()
{
    // The 0.6 keeps the animation moving at speed 0, where a tick adds 0.021; at speed 50 it adds
    // 1.1 * 0.035 = 0.0385.
    phase += (static_cast<float>(speed) / 100.0f + 0.6f) * 0.035f;
    update();
}

QColor LedPreviewCanvas::LedColor(std::size_t d, uint32_t z, uint32_t k, uint32_t n) const
{
    // Every device shows the effect given, whatever it runs now: the dialog
    // previews the panel's effect before it is applied.
    const double t = phase + (static_cast<double>(z) + 7.0 * static_cast<double>(d)) * 0.13;
    // The offset in t keeps neighbouring strips out of step: zone 2 of device 1 runs (2 + 7) *
    // 0.13 = 1.17 ahead of the phase. Brightness is a percentage, so 50 scales the colour by 0.5.
    return ScaleColor(EffectPreviewColor(effect, color, t, static_cast<int>(k), static_cast<int>(n), colors),
                      brightness / 100.0);
}

void LedPreviewCanvas::ForgetDevices()
{
    // Only the pointers go; the minimum size stays as it was, and the next paint takes the empty
    // branch, which touches no device.
    controllers.clear();
    update();
}

void LedPreviewCanvas::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(r, 16, 16);
    // Keeps the background and everything drawn later inside the rounded corners.
    painter.setClipPath(clip);

    const bool      dark = DarkTheme();
    QLinearGradient background(r.topLeft(), r.bottomRight());
    background.setColorAt(0.0, QColor(dark ? "#120B1D" : "#F7FCFF"));
    background.setColorAt(0.55, QColor(dark ? "#1A0D27" : "#EAF4FF"));
    background.setColorAt(1.0, QColor(dark ? "#2A1030" : "#DDEEFF"));
    painter.fillRect(r, background);

    QFont bold = font();
    bold.setPointSize(9);
    bold.setWeight(QFont::Bold);
    QFont small = font();
    small.setPointSize(8);
    const QColor text(dark ? "#F4EEFF" : "#1B2B3A");
    const QColor muted(dark ? "#8F7EA8" : "#526B7F");

    // Also reached after ForgetDevices, since a repaint can still arrive before the closed dialog
    // is deleted.
    if(controllers.empty())
    {
        painter.setFont(bold);
        painter.setPen(muted);
        painter.drawText(r, Qt::AlignCenter, tr("未检测到设备"));
        return;
    }

    // The strip lies between the zone label column and the right margin. At the minimum width of
    // 560, r runs from 1 to 559, so x0 = 85, x1 = 537 and c = 452.
    const double x0 = r.left() + 84;
    const double x1 = r.right() - 22;
    const double c  = x1 - x0;
    const QColor guide = dark ? QColor(216, 107, 255, 26) : QColor(97, 165, 230, 60);
    double       y     = r.top() + 12;
    // Translated once a paint, not once a device and zone.
    const QString device_format = TranslateUiText(QStringLiteral("%1 个区域 · %2 颗 LED"));
    const QString zone_format   = TranslateUiText(QStringLiteral("区域 %1"));
    for(std::size_t d = 0; d < controllers.size(); d++)
    {
        RGBController* device = controllers[d];
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor("#D86BFF"));
        painter.drawRoundedRect(QRectF(r.left() + 14, y + 4, 3, 14), 1.5, 1.5);

        painter.setFont(bold);
        painter.setPen(text);
        // Elided 10 pixels narrower than the box it is drawn in. At width 560 that is 288 of 298
        // pixels, which ends well before the counts on the right.
        const QString name = painter.fontMetrics().elidedText(QString::fromStdString(device->GetName()), Qt::ElideRight,
                                                              static_cast<int>(r.width()) - 270);
        painter.drawText(QRectF(r.left() + 24, y, r.width() - 260, 22), Qt::AlignLeft | Qt::AlignVCenter, name);
        painter.setFont(small);
        painter.setPen(muted);
        // PluralForms gets the counts in placeholder order while %1 and %2 are still in the text;
        // arg fills them in afterwards.
        painter.drawText(QRectF(r.right() - 150, y, 132, 22), Qt::AlignRight | Qt::AlignVCenter,
                         PluralForms(device_format, { static_cast<qlonglong>(device->GetZoneCount()),
                                                   static_cast<qlonglong>(device->GetLEDCount()) })
                             .arg(device->GetZoneCount())
                             .arg(device->GetLEDCount()));
        y += 26;

        const std::size_t zone_count = device->GetZoneCount();
        for(std::size_t z = 0; z < zone_count; z++)
        {
            const uint32_t n = device->GetZoneLEDsCount(static_cast<uint32_t>(z));
            // Skipping before y advances leaves no blank row, and it keeps c / n below from
            // dividing by zero.
            if(n == 0)
            {
                continue;
            }
            const double g = y + 17;
            painter.setFont(small);
            painter.setPen(muted);
            // The number comes from the zone index, so a skipped zone leaves a gap: if zone 0 has
            // no LEDs, the first strip is labelled 2.
            painter.drawText(QRectF(r.left() + 14, g - 10, 60, 20), Qt::AlignLeft | Qt::AlignVCenter,
                             zone_format.arg(z + 1));
            painter.setPen(QPen(guide, 1));
            painter.drawLine(QPointF(x0, g), QPointF(x1, g));

            const double step = c / n;
            // The dot radius follows the spacing within limits. With c = 452, 60 LEDs give a step
            // of 7.53 and a radius of 2.41; 10 LEDs are capped at 4.2 and 200 are raised to 1.4.
            const double e    = std::clamp(step * 0.32, 1.4, 4.2);
            painter.setPen(Qt::NoPen);
            for(uint32_t k = 0; k < n; k++)
            {
                const QColor  led = LedColor(d, static_cast<uint32_t>(z), k, n);
                // Half a step centres each LED in its own cell, so the first and last sit equally
                // far from the strip's ends.
                const QPointF centre(x0 + k * step + step * 0.5, g);
                QColor        glow = led;
                glow.setAlpha(42);
                // The translucent halo goes down first so that the solid dot lies on top of it.
                painter.setBrush(glow);
                painter.drawEllipse(centre, 2.2 * e, 2.2 * e);
                painter.setBrush(led);
                painter.drawEllipse(centre, e, e);
            }
            y += 34;
        }
        y += 12;
    }
}

LedPreviewDialog::LedPreviewDialog(const std::vector<RGBController*>& controllers, const QString& effect,
                                   const QColor& color, const std::vector<QColor>& colors, int brightness, int speed,
                                   QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("灯带预览效果"));
    // The dialog has to be created with new, and a raw pointer to it must not be used once it has
    // closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setMinimumSize(760, 360);
    resize(960, 520);

    const bool dark = DarkTheme();
    setStyleSheet(
        dark ? QStringLiteral(
                   "QDialog{background:#120B1D;}QLabel{color:#F4EEFF;}QLabel#previewHint{color:#8F7EA8;font-size:11px;}"
                   "QScrollArea{background:transparent;border:none;}QScrollArea>QWidget>QWidget{background:transparent;}"
                   "QScrollBar:vertical{background:#120B1D;width:8px;margin:0;}QScrollBar::handle:vertical{background:"
                   "#4B2D6A;border-radius:4px;min-height:24px;}QScrollBar::add-line:vertical,QScrollBar::sub-line:"
                   "vertical{height:0;}")
             : QStringLiteral(
                   "QDialog{background:#F7FCFF;}QLabel{color:#1B2B3A;}QLabel#previewHint{color:#526B7F;font-size:11px;}"
                   "QScrollArea{background:transparent;border:none;}QScrollArea>QWidget>QWidget{background:transparent;}"
                   "QScrollBar:vertical{background:#EAF4FF;width:8px;margin:0;}QScrollBar::handle:vertical{background:"
                   "#9BC8EC;border-radius:4px;min-height:24px;}QScrollBar::add-line:vertical,QScrollBar::sub-line:"
                   "vertical{height:0;}"));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    DialogTitleBarLook look;
    look.bar_name      = "dialogTitleBar";
    look.close_name    = "ledPreviewClose";
    look.close_tooltip = tr("关闭");
    look.style_sheet   = QStringLiteral("QWidget#dialogTitleBar { background:transparent; border:none; }QLabel { color:%1; "
                                        "background:transparent; font-weight:700; }QPushButton { color:%2; "
                                        "background:transparent; border:none; border-radius:6px; font-size:16px; }"
                                        "QPushButton:hover { background:rgba(196,59,98,0.85); color:#FFFFFF; }")
                           .arg(dark ? "#F4EEFF" : "#1B2B3A", dark ? "#F4EEFF" : "#315B7A");
    QPushButton* close = nullptr;
    root->addWidget(BuildDialogTitleBar(this, tr("灯带预览效果"), look, &close));
    // The window has no system frame, so this button stands in for the usual one. reject() honours
    // WA_DeleteOnClose, so it deletes the dialog too.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* body        = new QWidget(this);
    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(16, 12, 16, 14);
    body_layout->setSpacing(8);
    root->addWidget(body, 1);

    auto* hint = new QLabel(PluralForms(TranslateUiText(QStringLiteral("%1 台设备 · %2")), { static_cast<qlonglong>(controllers.size()) })
                                .arg(controllers.size())
                                .arg(EffectDisplayEntry(effect).label),
                            body);
    hint->setObjectName(QStringLiteral("previewHint"));
    body_layout->addWidget(hint);

    auto* scroll = new QScrollArea(body);
    // The canvas grows with the viewport but keeps its minimum size. The dialog is at least 760
    // wide and the canvas needs 560, so hiding the horizontal bar cuts nothing off.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    canvas = new LedPreviewCanvas(controllers, effect, color, colors, brightness, speed, scroll);
    scroll->setWidget(canvas);
    body_layout->addWidget(scroll, 1);

    auto* footer = new QLabel(tr("动画为软件模拟效果，实际灯珠颜色以主板输出为准。"), body);
    footer->setObjectName(QStringLiteral("previewHint"));
    body_layout->addWidget(footer);

    // Replaces the earlier height with one fitted to the canvas: 230 + 160 = 390 is used as is,
    // 150 + 160 = 310 is raised to 360, and beyond 760 the scroll area takes over.
    resize(960, std::clamp(canvas->minimumHeight() + 160, 360, 760));

    timer = new QTimer(this);
    timer->setInterval(LED_PREVIEW_TICK_MS);
    connect(timer, &QTimer::timeout, canvas, &LedPreviewCanvas::Tick);
    timer->start();
}

LedPreviewDialog::~LedPreviewDialog() = default;

void LedPreviewDialog::ForgetDevices()
{
    // Nothing here starts the timer again, so after this call the dialog is only fit to be closed.
    timer->stop();
    canvas->ForgetDevices();
}

void LedPreviewDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if(DarkTheme())
    {
        // Painted after the base class so that the frame lies over whatever that draws; child
        // widgets still appear above it.
        PaintGradientFrame(painter, QRectF(rect()), "#A78BFA", "#FFFFFF", "#6F5A92");
    }
    else
    {
        PaintGradientFrame(painter, QRectF(rect()), "#6B8CFF", "#FFFFFF", "#B7C9E6");
    }
}

void KervaniDashboard::OpenLedPreview()
{
    if(all_controllers.empty())
    {
        QMessageBox::information(this, tr("灯带预览效果"), tr("还没有检测到 ARGB 设备。"), QMessageBox::Ok);
        return;
    }
    QString name = current_effect;
    if(advanced_view)
    {
        // The condition groups as (video_mode || screen_effect_running), so either flag selects
        // Video. current_effect counts only outside the advanced view.
        name = video_mode || screen_effect_running ? QStringLiteral("Video") : QStringLiteral("Music");
    }
    // A visible preview is only raised and keeps the effect and colours it was opened with. One
    // that is no longer visible is released first, then replaced.
    if(led_preview_dialog == nullptr || !led_preview_dialog->isVisible())
    {
        CloseLedPreview();
        led_preview_dialog =
            new LedPreviewDialog(all_controllers, name, current_color, current_colors, brightness, speed, this);
        led_preview_dialog->show();
    }
    led_preview_dialog->raise();
    led_preview_dialog->activateWindow();
}

void KervaniDashboard::CloseLedPreview()
{
    // The member is cleared before closing, so code that runs during the close finds no dialog and
    // a second call does nothing. The QPointer turns null by itself if the dialog is destroyed.
    QPointer<LedPreviewDialog> dialog = led_preview_dialog;
    led_preview_dialog                = nullptr;
    if(dialog != nullptr)
    {
        // It is deleted later, after the devices may be gone: it must not
        // read them once asked to close.
        dialog->ForgetDevices();
        dialog->close();
    }
}
