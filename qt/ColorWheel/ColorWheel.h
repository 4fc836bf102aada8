/*
 * Declares the colour wheel widget, whose current_color changes through the slots or the mouse and
 * is announced by colorChanged. The images, regions and offsets are caches derived from the
 * widget's size, its pixel ratio and the hue, so a change to one of those has to pass through the
 * drawing methods before the next paint or hit test.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRegion>
#include <QWidget>

// Hue ring with an optional saturation/value square inside it.
class ColorWheel : public QWidget
{
    Q_OBJECT
public:
    explicit ColorWheel(QWidget* parent = nullptr);

    QSize  sizeHint() const override;
    QSize  minimumSizeHint() const override;
    QColor color() const { return current_color; }
    void   SetShowSVSquare(bool show);

signals:
    void colorChanged(QColor color);

public slots:
    void setColor(QColor color);
    void hueChanged(int hue);
    void svChanged(QColor newcolor);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Measurements in logical pixels, computed anew by GeometryFor instead of being stored;
    // square_offset counts from the edge of the centred area, not of the widget.
    struct Geometry
    {
        int    side;          // s: the centred square area that holds the ring
        int    x_offset;
        int    y_offset;
        double outer_radius;
        double inner_radius;
        double square_side;   // L
        double square_offset; // c
    };

    Geometry GeometryFor(const QSize& size) const;
    void     UpdateLayout(const QSize& size);
    void     DrawWheelImage(const QSize& size);
    void     DrawSquareImage(int hue);
    void     DrawIndicators();
    QColor   PickColor(const QPoint& position) const;
    static QSize ScaledSize(const QSize& size, qreal ratio);

    QSize   initial_size   = QSize(128, 128);
    QImage  ring_image;
    QImage  square_image;
    QPixmap composed;
    bool    mouse_down     = false;
    QPoint  last_position;
    int     margin         = 0;
    int     ring_width     = 10;
    double  square_margin  = 2.0;
    QRegion ring_region;
    QRegion square_region;
    QColor  current_color;
    bool    show_square    = true;
    // At most one of the two drag flags is set, and mouse_down is true only while one is.
    bool    dragging_ring  = false;
    bool    dragging_square = false;
    int     x_offset       = 0;
    int     y_offset       = 0;
    QPixmap ring_pixmap;
    // Square without changes from painting; DrawIndicators renews square_image from it.
    QImage  clean_square_image;
};
