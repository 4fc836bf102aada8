#pragma once

#include <vector>

#include <QColor>
#include <QDialog>
#include <QString>
#include <QWidget>

class QTimer;
class RGBController;

// Software model of the devices: one row per device, one lit strip per zone
// that has LEDs, every one lit with the effect given by the preview colour
// function. Never writes to a device; the devices are read at every paint.
class LedPreviewCanvas : public QWidget
{
    Q_OBJECT
public:
    LedPreviewCanvas(const std::vector<RGBController*>& controllers, const QString& effect, const QColor& color,
                     const std::vector<QColor>& colors, int brightness, int speed, QWidget* parent = nullptr);
    ~LedPreviewCanvas() override;

    void  Tick();
    float Phase() const { return phase; }
    // Colour of LED k of the n in zone z of device d (an index into the kept
    // devices), as painted.
    QColor LedColor(std::size_t d, uint32_t z, uint32_t k, uint32_t n) const;
    // Drops the device pointers; the canvas then draws as without devices.
    void  ForgetDevices();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<RGBController*> controllers;
    QString                     effect;
    QColor                      color;
    std::vector<QColor>         colors;
    int                         brightness = 100;
    int                         speed      = 50;
    float                       phase      = 0.0f;
};

// Frameless, modeless dialog around the canvas; deletes itself when closed.
class LedPreviewDialog : public QDialog
{
    Q_OBJECT
public:
    LedPreviewDialog(const std::vector<RGBController*>& controllers, const QString& effect, const QColor& color,
                     const std::vector<QColor>& colors, int brightness, int speed, QWidget* parent = nullptr);
    ~LedPreviewDialog() override;

    LedPreviewCanvas* Canvas() const { return canvas; }
    // Stops the animation and drops the device pointers, before the devices go.
    void ForgetDevices();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LedPreviewCanvas* canvas = nullptr;
    QTimer*           timer  = nullptr;
};
