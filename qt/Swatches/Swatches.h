/*
 * Declares the colour strip, its grid measures and the images it is drawn from.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QPen>
#include <QPixmap>
#include <QRect>
#include <QVector>
#include <QWidget>

// A strip of preset colours; a click on one emits it.
class Swatches : public QWidget
{
    Q_OBJECT
public:
    explicit Swatches(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void swatchChanged(QColor color);

public slots:
    void addCustomSwatch(QColor color);
    void setCurrentColor(QColor color);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Swatch
    {
        QColor color;
        // Placeholder until the first render computes the real place.
        QRect  rect = QRect(0, 0, 25, 25);
    };

    void RenderSwatches(const QSize& size);

    int             swatch_height = 20;
    // Enters only the base size; further swatches wrap onto new rows without changing it.
    int             rows          = 1;
    int             columns       = 8;
    // Taken twice from the cell width, leaving a gap to the right of each swatch, and added twice
    // to the swatch height for the row pitch.
    int             margin        = 2;
    bool            pressed       = false;
    // Start value for the base size; each render replaces it with the widget width divided by the
    // columns.
    int             cell_width    = 24;
    int             cell_height   = 24;
    QPen            border_pen    = QPen(QColor(128, 128, 128), 1, Qt::SolidLine);
    QVector<Swatch> swatches;
    QColor          current_color;
    QSize           base_size;
    QPixmap         pixmap;
    QImage          image;
};
