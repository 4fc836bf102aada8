/*
 * Paints the canvas and turns mouse, wheel and drop events into edits of the records in `devices`.
 * Pointer positions pass through WidgetToCell into cell space, where a whole number is the centre
 * of a cell, and shapes go back to pixels through CellToWidget. A press starts either an LED drag
 * or a device drag, each move is tested with CanPlace before it is written, and the release emits
 * LayoutChanged and ends the drag. `selected` is the record that the wheel and device drag act on;
 * `highlighted` is the one whose LEDs are numbered and can be dragged singly.
 */
#include "KervaniCanvasWidget.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <numbers>

#include "KervaniLanguage.h"

namespace
{

constexpr double CANVAS_MARGIN   = 12.0;
constexpr double CANVAS_ASPECT   = 16.0 / 9.0;
// In cells. LEDs one cell apart can both lie within this distance of the pointer, so the press
// handler picks the nearer.
constexpr double LED_GRAB_RADIUS = 0.8;
constexpr double WHEEL_SCALE     = 1.15;
constexpr double WHEEL_DEGREES   = 5.0;

// Bounding rectangle of 1 x 1 cell squares around points, grown by `margin` cells.
QRectF CellBounds(const QList<QPointF>& points, double square, double margin)
{
    // A default QRectF is null and united() then returns the other rectangle, so the first square
    // sets the bounds without (0, 0) being drawn in. One point at (3, 3) with square 1.3 and
    // margin 0.7 gives 1.65 to 4.35 on both axes.
    QRectF bounds;
    for(const QPointF& p : points)
    {
        bounds = bounds.united(QRectF(p.x() - square / 2, p.y() - square / 2, square, square));
    }
    return bounds.adjusted(-margin, -margin, margin, margin);
}

// Rounds halves away from zero, as CellCoord does, so positions snapped here land on the cells
// that CanPlace tests.
QPointF Rounded(QPointF p)
{
    return QPointF(std::round(p.x()), std::round(p.y()));
}

} // namespace

// Tries the full inset width first and falls back to the full height when 16:9 would be too tall.
// A 1000 x 400 widget leaves 976 x 376; 976 wide would need a height of 549, so the canvas becomes
// about 668 x 376, centred.
QRectF KervaniCanvasWidget::CanvasRect() const
{
    const QRectF inset = QRectF(rect()).adjusted(CANVAS_MARGIN, CANVAS_MARGIN, -CANVAS_MARGIN, -CANVAS_MARGIN);
    // A widget no larger than its margins yields a width or height of zero or less; callers that
    // divide by the cell size must check for it, as WidgetToCell does.
    if(inset.width() <= 0 || inset.height() <= 0)
    {
        return inset;
    }
    QSizeF size(inset.width(), inset.width() / CANVAS_ASPECT);
    if(size.height() > inset.height())
    {
        size = QSizeF(inset.height() * CANVAS_ASPECT, inset.height());
    }
    QRectF canvas(QPointF(), size);
    canvas.moveCenter(inset.center());
    return canvas;
}

// The added half puts whole coordinates at cell centres: with 10-pixel cells and the canvas
// starting at 12, cell 0 maps to 17 and its left edge, -0.5, maps to 12.
QPointF KervaniCanvasWidget::CellToWidget(QPointF cell) const
{
    const QRectF canvas = CanvasRect();
    return QPointF(canvas.left() + (cell.x() + 0.5) * canvas.width() / std::max(1, columns),
                   canvas.top() + (cell.y() + 0.5) * canvas.height() / std::max(1, rows));
}

// The exact inverse of CellToWidget, left unrounded so that drags can measure fractions of a cell.
// Positions outside the canvas give coordinates below -0.5 or beyond the last cell and are not
// clamped.
QPointF KervaniCanvasWidget::WidgetToCell(QPointF position) const
{
    const QRectF canvas = CanvasRect();
    const double width  = canvas.width() / std::max(1, columns);
    const double height = canvas.height() / std::max(1, rows);
    if(width <= 0 || height <= 0)
    {
        return QPointF(-1, -1);
    }
    return QPointF((position.x() - canvas.left()) / width - 0.5, (position.y() - canvas.top()) / height - 0.5);
}

// A drag begun on records that have since been replaced must not move the new ones.
void KervaniCanvasWidget::EndDrags()
{
    dragging_device = false;
    dragging_led    = false;
    drag_led_index  = -1;
}

int KervaniCanvasWidget::DeviceIndexAt(QPointF cell) const
{
    // Later records are painted over earlier ones, so the search runs backwards and the topmost
    // record wins where bounds overlap.
    for(int i = DeviceCount() - 1; i >= 0; i--)
    {
        // The hit area is the bounding box of all the LEDs plus a margin, so a click in the gap of
        // a bent or sparse layout still hits the device.
        if(devices[i].placed && !devices[i].points.isEmpty() &&
           CellBounds(MappedPoints(devices[i]), 1.3, 0.7).contains(cell))
        {
            return i;
        }
    }
    return -1;
}

void KervaniCanvasWidget::mousePressEvent(QMouseEvent* event)
{
    if(event->button() != Qt::LeftButton)
    {
        return;
    }
    const QPointF p = WidgetToCell(event->position());
    // Only a record on the grid shows its LEDs to grab.
    if(highlighted >= 0 && highlighted < DeviceCount() && devices[highlighted].placed)
    {
        // MappedPoints keeps the order of `points`, so the index found here can be used on the
        // record's own list.
        const QList<QPointF> mapped  = MappedPoints(devices[highlighted]);
        int                  nearest = -1;
        double               best    = LED_GRAB_RADIUS;
        for(int i = 0; i < mapped.size(); i++)
        {
            const double distance = std::hypot(mapped[i].x() - p.x(), mapped[i].y() - p.y());
            if(distance < best)
            {
                best    = distance;
                nearest = i;
            }
        }
        // A grabbed LED returns before the device hit test; otherwise the same press would also
        // begin moving the whole device.
        if(nearest >= 0)
        {
            dragging_led    = true;
            drag_led_index  = nearest;
            press_led_point = devices[highlighted].points[nearest];
            press_cell      = p;
            return;
        }
    }
    const int hit = DeviceIndexAt(p);
    if(hit < 0)
    {
        // A press on empty canvas both deselects and leaves LED editing.
        selected    = -1;
        highlighted = -1;
        emit SelectionChanged(-1);
        update();
        return;
    }
    // Selecting comes before the drag starts because the move handler drags whatever `selected`
    // names.
    SelectDevice(hit);
    const KervaniCanvasDevice& device = devices[hit];
    dragging_device = true;
    press_cell      = p;
    press_origin    = QPointF(device.origin_x, device.origin_y);
    last_fit_origin = press_origin;
    press_rotation  = device.rotation;
    press_scale     = device.scale;
}

void KervaniCanvasWidget::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = WidgetToCell(event->position());
    // Mouse tracking delivers moves with no button held, so the drag flags decide whether anything
    // happens. The indices are checked again because the lists may have changed since the press.
    if(dragging_led && highlighted >= 0 && highlighted < DeviceCount() && drag_led_index >= 0 &&
       drag_led_index < devices[highlighted].points.size())
    {
        KervaniCanvasDevice& device = devices[highlighted];
        const double         theta  = device.rotation * std::numbers::pi / 180.0;
        // Undoes MakeFootprint: subtract the origin, divide by the scale, turn by minus theta.
        // With origin (10, 5), rotation 90 and scale 1, the pointer at (10, 8) gives d = (0, 3)
        // and the own point (3, 0), which maps back to (10, 8). The scale must not be zero.
        const QPointF        d      = (p - QPointF(device.origin_x, device.origin_y)) / device.scale;
        const QPointF        own    = Rounded(QPointF(d.x() * std::cos(theta) + d.y() * std::sin(theta),
                                                      -d.x() * std::sin(theta) + d.y() * std::cos(theta)));
        // The candidate is passed as a replacement for one LED, so a refused position never
        // reaches the record and the LED stays at its last accepted point.
        if(own != device.points[drag_led_index] &&
           CanPlace(highlighted, QPointF(device.origin_x, device.origin_y), device.rotation, device.scale,
                    drag_led_index, own))
        {
            device.points[drag_led_index] = own;
            update();
        }
        return;
    }
    if(dragging_device && selected >= 0 && selected < DeviceCount())
    {
        // The record as it is now: the wheel may have turned or scaled it since the press.
        const KervaniCanvasDevice& device = devices[selected];
        // Measured from the press rather than from the previous move, so rounding does not add up.
        // Pressed at x 4.3 with origin 3, a pointer at 6.9 gives 5.6 and so origin 6.
        const QPointF              origin = Rounded(p - press_cell + press_origin);
        if(CanPlace(selected, origin, device.rotation, device.scale))
        {
            devices[selected].origin_x = origin.x();
            devices[selected].origin_y = origin.y();
            last_fit_origin            = origin;
            update();
        }
        else
        {
            QToolTip::showText(event->globalPosition().toPoint(), tr("设备重叠或超出画布"), this);
        }
    }
}

void KervaniCanvasWidget::mouseReleaseEvent(QMouseEvent*)
{
    // Moves only repaint; listeners hear of the new layout once, when the button is released.
    if(dragging_device || dragging_led)
    {
        emit LayoutChanged();
    }
    EndDrags();
    QToolTip::hideText();
    update();
}

// Toggles LED editing for the record under the pointer. Qt's default handler would forward to
// mousePressEvent; this one does not, so the second press starts no drag.
void KervaniCanvasWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int hit = DeviceIndexAt(WidgetToCell(event->position()));
    if(hit < 0)
    {
        return;
    }
    SelectDevice(hit);
    // This works because SelectDevice leaves `highlighted` alone for a valid index, both here and
    // in the press that came before.
    if(highlighted == hit)
    {
        highlighted = -1;
        emit StatusMessage(tr("已退出灯珠编辑"));
    }
    else
    {
        highlighted = hit;
        emit StatusMessage(tr("双击灯珠进入点编辑"));
    }
    update();
}

void KervaniCanvasWidget::wheelEvent(QWheelEvent* event)
{
    if(selected < 0 || selected >= DeviceCount())
    {
        // Ignoring the event lets a parent, such as a scroll area, use the wheel when no device is
        // selected.
        event->ignore();
        return;
    }
    // Qt reports 120 units for one step of a common wheel. A delta of 60 from a finer device is
    // half a notch and turns the record by 2.5 degrees.
    const double notches = event->angleDelta().y() / 120.0;
    if(event->modifiers() & Qt::ControlModifier)
    {
        // Scaling looks only at the direction, one factor per event, while rotation grows with the
        // notches.
        ScaleSelectedDevice(notches > 0 ? WHEEL_SCALE : 1.0 / WHEEL_SCALE);
    }
    else
    {
        RotateSelectedDevice(WHEEL_DEGREES * notches);
    }
    event->accept();
}

void KervaniCanvasWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if(event->mimeData() && event->mimeData()->hasFormat(KERVANI_CANVAS_DEVICE_MIME))
    {
        event->acceptProposedAction();
    }
}

void KervaniCanvasWidget::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    if(!data || !data->hasFormat(KERVANI_CANVAS_DEVICE_MIME))
    {
        return;
    }
    bool      ok    = false;
    // The payload is the record's index in `devices`, written as decimal text; anything that does
    // not parse or is out of range is dropped without a message.
    const int index = QString::fromUtf8(data->data(KERVANI_CANVAS_DEVICE_MIME)).trimmed().toInt(&ok);
    if(!ok || index < 0 || index >= DeviceCount())
    {
        return;
    }
    KervaniCanvasDevice& device = devices[index];
    const QPointF        origin = Rounded(WidgetToCell(event->position()));
    // CanPlace leaves the record itself out of the overlap test, so a device already on the grid
    // can be dropped again across its old cells.
    if(CanPlace(index, origin, device.rotation, device.scale))
    {
        device.origin_x = origin.x();
        device.origin_y = origin.y();
        device.placed   = true;
        SelectDevice(index);
        emit LayoutChanged();
        emit StatusMessage(tr("%1 已放入画布").arg(device.name));
        update();
    }
    else
    {
        emit StatusMessage(tr("该位置与其它设备重叠或超出画布"));
    }
    event->acceptProposedAction();
}

void KervaniCanvasWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor("#0D0814"));
    const QRectF canvas = CanvasRect();
    painter.fillRect(canvas, QColor("#120A1D"));
    painter.setPen(QPen(QColor("#3A2255"), 1));
    painter.drawRect(canvas);

    // The picture, one pixel per cell, stretched without smoothing.
    QImage          image(columns, rows, QImage::Format_RGB32);
    const QRgb      disabled = QColor("#1B1424").lighter(105).rgb();
    const QRgb      odd      = QColor("#160D22").rgb();
    const QRgb      even     = QColor("#1A1028").rgb();
    const qsizetype known    = frame_colors.size();
    for(int y = 0; y < rows; y++)
    {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for(int x = 0; x < columns; x++)
        {
            // Frame colours are stored row by row, the same order that DeviceLedColors reads.
            const qsizetype i = static_cast<qsizetype>(y) * columns + x;
            // A frame shorter than the grid, or none at all, leaves the remaining cells in two
            // background shades chosen by the parity of the index.
            line[x]           = !canvas_enabled ? disabled : i < known ? frame_colors[i].rgb() : (i % 2 ? odd : even);
        }
    }
    // Smoothing would blend neighbouring cells and hide which colour each LED takes.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(canvas, image);

    if(!canvas_enabled)
    {
        // The veil is painted before the devices, so their outlines and LEDs stay fully visible on
        // a disabled canvas.
        painter.fillRect(canvas, QColor(9, 6, 14, 150));
        painter.setPen(QColor("#B9A7CF"));
        painter.drawText(canvas, Qt::AlignCenter, tr("灯效画布未启用"));
    }

    const double cell_width  = canvas.width() / std::max(1, columns);
    const double cell_height = canvas.height() / std::max(1, rows);
    const QString label      = TranslateUiText(QStringLiteral("%1 · LED %2"));
    for(int i = 0; i < DeviceCount(); i++)
    {
        const KervaniCanvasDevice& device = devices[i];
        if(!device.placed || device.points.isEmpty())
        {
            continue;
        }
        const QColor         base   = device.enabled ? QColor("#E2B8FF") : QColor(120, 110, 130, 150);
        const QList<QPointF> mapped = MappedPoints(device);
        if(i == selected)
        {
            const QRectF bounds = CellBounds(mapped, 1.0, 0.5);
            QPen         dashed(QColor("#FF7AD9"), 1.5, Qt::DashLine);
            painter.setPen(dashed);
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(CellToWidget(bounds.topLeft()), CellToWidget(bounds.bottomRight())),
                                    0.4 * cell_width, 0.4 * cell_height);
        }
        for(int led = 0; led < mapped.size(); led++)
        {
            // Drawn at the rounded cell, not the exact mapped point, so each dot sits on the cell
            // whose colour DeviceLedColors returns for it.
            const QPointF centre = CellToWidget(Rounded(mapped[led]));
            painter.setPen(QPen(base.darker(150), 1));
            painter.setBrush(device.enabled ? QColor("#F4EEFF") : QColor("#77707F"));
            painter.drawEllipse(centre, 2.4, 2.4);
            if(i == highlighted)
            {
                painter.setPen(QColor("#FFD36B"));
                painter.drawText(centre + QPointF(4, -4), QString::number(led + 1));
            }
        }
        if(i == selected)
        {
            painter.setPen(QColor("#F4EEFF"));
            // The two-argument arg() fills both places in one pass, so a device name that contains
            // "%2" is not expanded.
            painter.drawText(CellToWidget(Rounded(mapped.front())) + QPointF(6, -8),
                             label.arg(device.name, QString::number(device.led_count)));
        }
    }

    if(selected >= 0 && selected < DeviceCount() && highlighted < 0)
    {
        painter.setPen(QColor("#8F7EA8"));
        painter.drawText(canvas.adjusted(8, 8, -8, -8), Qt::AlignRight | Qt::AlignBottom,
                         tr("拖动设备移动 · 双击编辑灯珠 · 滚轮旋转"));
    }
}
