#include "KervaniCanvasWidget.h"

#include <QPaintEvent>

void KervaniCanvasWidget::paintEvent(QPaintEvent*) {}
void KervaniCanvasWidget::mousePressEvent(QMouseEvent*) {}
void KervaniCanvasWidget::mouseMoveEvent(QMouseEvent*) {}
void KervaniCanvasWidget::mouseReleaseEvent(QMouseEvent*) {}
void KervaniCanvasWidget::mouseDoubleClickEvent(QMouseEvent*) {}
void KervaniCanvasWidget::wheelEvent(QWheelEvent*) {}
void KervaniCanvasWidget::dragEnterEvent(QDragEnterEvent*) {}
void KervaniCanvasWidget::dropEvent(QDropEvent*) {}
