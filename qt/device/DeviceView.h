/*
 * Declares the widget that the device page and the user both drive. The page sets the selection
 * from its combo boxes, and the widget reports selections back through selectionChanged. When the
 * page rebuilds its LED list or follows it, it blocks the widget's signals, so a selection it sets
 * itself does not return as a user choice. The vector accessors return references to the widget's
 * own data, so they must not outlive it.
 */
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <string>
#include <vector>

#include "RGBControllerTypes.h"

class RGBController;

// Draws one device as a map of its LEDs (matrix zones from their map, line
// zones in rows of 20) and lets the user select LEDs, zones and segments.
class DeviceView : public QWidget
{
    Q_OBJECT
public:
    // Float geometry kept apart from pixels: PixelRect takes one of these with a scale and an
    // offset and returns the QRect.
    struct LayoutRect
    {
        float x      = 0.0f;
        float y      = 0.0f;
        float width  = 0.0f;
        float height = 0.0f;
    };

    explicit DeviceView(QWidget* parent = nullptr);

    void AttachController(RGBController* controller);
    // The page calls update() straight after this when zones, segments or the configuration
    // change.
    void RequestRelayout();
    void SetKeyExpansionDisabled(bool disabled);
    void SetEmptyZoneNamesHidden(bool hidden);
    void SetIndexLabelsShown(bool shown);

    void ClearLEDSelection();
    bool SelectLED(unsigned int led);
    bool SelectZoneLEDs(unsigned int zone, bool add);
    bool SelectSegmentLEDs(unsigned int zone, unsigned int segment, bool add);
    // The page calls this when the selected mode's colours are per LED; mode-specific colours
    // bypass the view.
    void ColorSelectedLEDs(rgb_color color);

    // Read access for the page and for checks of the layout.
    const std::vector<LayoutRect>&  LEDRects() const { return ledRects; }
    const std::vector<LayoutRect>&  ZoneNameRects() const { return zoneNameRects; }
    const std::vector<LayoutRect>&  SegmentNameRects() const { return segmentNameRects; }
    const std::vector<std::string>& LEDLabels() const { return ledLabels; }
    const std::vector<uint32_t>&    SelectedLEDs() const { return selectedLEDs; }
    float                           Aspect() const { return aspect; }
    void                            BuildLayout();

    // Label text colour of an LED colour: white below luma 128, else black.
    static QColor LabelColor(rgb_color color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The page takes a selected_zone of 0 or more as that zone, or as one segment of it if
    // selected_segment is also 0 or more, and then ignores leds. With a negative zone it counts
    // leds: none picks entry 0, one picks that LED, two or more show "Multiple (n)".
    void selectionChanged(int selected_zone, int selected_segment, std::vector<unsigned int> leds);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void  ComputeScale(int& out_scale, int& out_offset) const;
    QRect PixelRect(const LayoutRect& r, int with_scale, int with_offset) const;
    void  ResetSelection();
    void  AddToSelection(uint64_t first, uint32_t count);
    void  UpdateRectangleSelection();
    void  PlaceLine(uint32_t first_led, uint32_t count, float x, float y);
    void  PlaceMatrix(uint32_t first_led, const matrix_map& map, float x, float y, bool expand);

    // Still null when the page first applies its settings, because it calls AttachController
    // afterwards; the three bool setters must cope with that.
    RGBController*            controller = nullptr;
    std::vector<LayoutRect>   ledRects;
    std::vector<LayoutRect>   zoneNameRects;
    std::vector<LayoutRect>   segmentNameRects;
    std::vector<std::string>  ledLabels;
    std::vector<bool>         zoneEmpty;
    std::vector<uint32_t>     selectedLEDs;
    std::vector<bool>         selectionFlags;
    std::vector<uint32_t>     savedLEDs;
    std::vector<bool>         savedFlags;
    QRect                     selectionRect;
    QPoint                    hoverPos;
    // Hides QWidget::minimumSize() inside this class, so reaching that method here needs the
    // qualified name.
    QSize                     minimumSize{128, 128};
    float                     aspect   = 0.0f;
    int                       scale    = 0;
    int                       offsetX  = 0;
    bool                      layoutDirty          = false;
    bool                      ctrlHeld             = false;
    bool                      keyExpansionDisabled = false;
    bool                      hideEmptyZones       = false;
    bool                      indexLabels          = false;
    bool                      mouseDown            = false;
    bool                      mouseMoved           = false;
    bool                      layoutEmpty          = true;
};

Q_DECLARE_METATYPE(DeviceView*)
