#include "KervaniCanvasWidget.h"

#include <QPaintEvent>

#include "RGBController.h"

KervaniCanvasWidget::KervaniCanvasWidget(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(360);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void KervaniCanvasWidget::SetControllers(const std::vector<RGBController*>& list)
{
    group_mode  = true;
    controllers = list;
    controller  = list.empty() ? nullptr : list.front();
}

void KervaniCanvasWidget::SetController(RGBController* device)
{
    SetControllers(device ? std::vector<RGBController*>{ device } : std::vector<RGBController*>{});
    group_mode = false;
}

int KervaniCanvasWidget::ControllerCount() const
{
    return static_cast<int>(controllers.size());
}

RGBController* KervaniCanvasWidget::ControllerAt(int index) const
{
    return index >= 0 && index < ControllerCount() ? controllers[static_cast<std::size_t>(index)] : nullptr;
}

int KervaniCanvasWidget::DeviceCount() const
{
    return static_cast<int>(devices.size());
}

const KervaniCanvasDevice& KervaniCanvasWidget::DeviceAt(int index) const
{
    return devices.at(index);
}

QList<QColor> KervaniCanvasWidget::DeviceLedColors(int) const
{
    return {};
}

void KervaniCanvasWidget::SetGridSize(int new_columns, int new_rows)
{
    columns = std::max(1, new_columns);
    rows    = std::max(1, new_rows);
    frame_colors.clear();
    update();
}

void KervaniCanvasWidget::SetFrameColors(const QList<QColor>& colors)
{
    frame_colors = colors;
    update();
}

void KervaniCanvasWidget::SetCanvasEnabled(bool enabled)
{
    canvas_enabled = enabled;
    update();
}

void KervaniCanvasWidget::SelectDevice(int index)
{
    selected = index >= 0 && index < DeviceCount() ? index : -1;
    update();
    emit SelectionChanged(selected);
}

void KervaniCanvasWidget::SetHighlightSelected(bool highlight)
{
    highlighted = highlight ? selected : -1;
    update();
}

void KervaniCanvasWidget::PlaceDevice(int) {}
void KervaniCanvasWidget::RemoveSelectedDevice() {}
void KervaniCanvasWidget::RotateSelectedDevice(double) {}
void KervaniCanvasWidget::ScaleSelectedDevice(double) {}
void KervaniCanvasWidget::SetDeviceLedCount(int, int) {}

QString KervaniCanvasWidget::SaveLayout() const
{
    return QStringLiteral("{}");
}

bool KervaniCanvasWidget::LoadLayout(const QString&)
{
    return false;
}

void KervaniCanvasWidget::paintEvent(QPaintEvent*) {}
void KervaniCanvasWidget::mousePressEvent(QMouseEvent*) {}
void KervaniCanvasWidget::mouseMoveEvent(QMouseEvent*) {}
void KervaniCanvasWidget::mouseReleaseEvent(QMouseEvent*) {}
void KervaniCanvasWidget::mouseDoubleClickEvent(QMouseEvent*) {}
void KervaniCanvasWidget::wheelEvent(QWheelEvent*) {}
void KervaniCanvasWidget::dragEnterEvent(QDragEnterEvent*) {}
void KervaniCanvasWidget::dropEvent(QDropEvent*) {}
