#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <vector>

class RGBController;

// One device, or one segment of a device, laid out on the effect canvas.
struct KervaniCanvasDevice
{
    QString         name;
    QString         header_name;
    int             header_index     = -1;
    int             controller_index = 0;
    int             led_start        = 0;
    int             led_count        = 1;
    bool            enabled          = true;
    bool            placed           = false;
    double          origin_x         = 0.0;
    double          origin_y         = 0.0;
    double          rotation         = 0.0;
    double          scale            = 1.0;
    QList<QPointF>  points;
};

// A grid of cells on which devices are laid out as chains of LED points; the
// dashboard paints a picture into it and reads back the colour under each LED.
class KervaniCanvasWidget : public QWidget
{
    Q_OBJECT
public:
    // Largest grid the canvas grows to or loads.
    static constexpr int MAX_COLUMNS = 3840;
    static constexpr int MAX_ROWS    = 2160;
    // Most LEDs one record holds, and most records a layout text brings.
    static constexpr int MAX_DEVICE_LEDS = 4096;
    static constexpr int MAX_DEVICES     = 4096;

    explicit KervaniCanvasWidget(QWidget* parent = nullptr);

    void           SetControllers(const std::vector<RGBController*>& controllers);
    void           SetController(RGBController* controller);
    int            ControllerCount() const;
    RGBController* ControllerAt(int index) const;

    int                        DeviceCount() const;
    const KervaniCanvasDevice& DeviceAt(int index) const;
    QList<QColor>              DeviceLedColors(int index) const;

    int  Columns() const { return columns; }
    int  Rows() const { return rows; }
    void SetGridSize(int columns, int rows);

    void                 SetFrameColors(const QList<QColor>& colors);
    const QList<QColor>& FrameColors() const { return frame_colors; }

    void SetCanvasEnabled(bool enabled);
    bool IsCanvasEnabled() const { return canvas_enabled; }
    bool IsGroupMode() const { return group_mode; }

    int  SelectedIndex() const { return selected; }
    void SelectDevice(int index);
    void SetHighlightSelected(bool highlight);
    bool HasHighlight() const { return highlighted >= 0; }
    int  HighlightedIndex() const { return highlighted; }

    void PlaceDevice(int index);
    void RemoveSelectedDevice();
    void RotateSelectedDevice(double degrees);
    void ScaleSelectedDevice(double factor);
    void SetDeviceLedCount(int index, int count);

    QString SaveLayout() const;
    bool    LoadLayout(const QString& text);

signals:
    void StatusMessage(QString message);
    void SelectionChanged(int index);
    void LayoutChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Whether a record fits with the given transform; `replaced` >= 0 swaps
    // that point for `replacement` first.
    bool CanPlace(int index, QPointF origin, double rotation, double scale, int replaced = -1,
                  QPointF replacement = QPointF()) const;
    bool FindFreeSpot(int index, QPointF& spot) const;
    void RefitDevices();
    // Stores a new rotation or scale of the selected record unless it no longer fits.
    void ChangeSelectedTransform(double new_rotation, double new_scale, const QString& refusal);
    // Cell coordinates of a record's transformed points; its LED cells are these rounded.
    QList<QPointF> MappedPoints(const KervaniCanvasDevice& device) const;
    // MappedPoints of every record on the grid, empty for the others.
    QList<QList<QPointF>> PlacedPoints() const;

    // Editor geometry.
    QRectF  CanvasRect() const;
    QPointF CellToWidget(QPointF cell) const;
    QPointF WidgetToCell(QPointF position) const;
    int     DeviceIndexAt(QPointF cell) const;
    void    EndDrags();

    RGBController*              controller = nullptr;
    std::vector<RGBController*> controllers;
    QList<KervaniCanvasDevice>  devices;
    QList<QColor>               frame_colors;
    int                         columns        = 100;
    int                         rows           = 56;
    int                         selected       = -1;
    int                         highlighted    = -1;
    bool                        canvas_enabled = false;
    bool                        group_mode     = false;

    // Editor drag state.
    bool    dragging_device  = false;
    bool    dragging_led     = false;
    int     drag_led_index   = -1;
    QPointF press_cell;
    QPointF press_origin;
    QPointF press_led_point;
    QPointF last_fit_origin;
    double  press_rotation   = 0.0;
    double  press_scale      = 1.0;
};

// Drag-and-drop payload type of the dashboard's canvas device list.
inline constexpr const char* KERVANI_CANVAS_DEVICE_MIME = "application/x-kervani-canvas-device";
