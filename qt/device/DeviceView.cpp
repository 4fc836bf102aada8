/*
 * Draws a device's LEDs as a scalable map and turns clicks and drags into an LED selection.
 * BuildLayout places zones, segments and LEDs in cell units and divides them by the widest zone;
 * ComputeScale and PixelRect then turn these into pixels for both painting and hit testing.
 * Painting rebuilds a layout that is marked dirty or whose counts no longer match the device. The
 * selection is kept twice, as a list in the order of selecting and as one flag per LED. Changes to
 * it are announced through selectionChanged, where -1 means no single zone or segment.
 */
#include "DeviceView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

#include "DeviceViewKeyLabels.h"
#include "RGBController.h"

namespace
{
constexpr uint32_t empty_cell   = 0xFFFFFFFF;
constexpr uint32_t row_length   = 20;
constexpr int      name_shift   = 12;

bool MatrixShaped(uint32_t type)
{
    return type == ZONE_TYPE_MATRIX || type == ZONE_TYPE_MATRIX_LOOP_X || type == ZONE_TYPE_MATRIX_LOOP_Y;
}

// Rounds up to whole rows of 20: 0 LEDs take 0 rows, 20 take (20 + 19) / 20 = 1, and 21 take 40 /
// 20 = 2.
uint32_t Rows(uint32_t count)
{
    return (count + row_length - 1) / row_length;
}

// A cell past the end of the map counts as empty, so a map shorter than width times height is
// never read out of bounds.
bool CellEmpty(const matrix_map& map, uint32_t index)
{
    return index >= map.map.size() || map.map[index] == empty_cell;
}

// Keys that may grow one cell to the right. The match is on the exact display name, so a device
// that names its keys otherwise keeps plain squares.
bool WidensRight(const std::string& name)
{
    static const char* const names[] = {"Key: Tab",         "Key: Caps Lock", "Key: Left Shift", "Key: Right Shift",
                                        "Key: Backspace",   "Key: Enter",     "Key: Number Pad 0"};
    return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return name == n; });
}
}

DeviceView::DeviceView(QWidget* parent) : QWidget(parent)
{
    // Without tracking, move events come only while a button is held, and names could not light up
    // under the pointer.
    setMouseTracking(true);
    scale = width();
}

// Stores the pointer only; the layout and the selection stay as they were. Painting notices a
// device with other counts by itself, but one with equal counts needs RequestRelayout as well.
void DeviceView::AttachController(RGBController* new_controller)
{
    controller = new_controller;
}

// Only sets a flag, so several requests cost one rebuild, done by the next paint.
void DeviceView::RequestRelayout()
{
    layoutDirty = true;
}

void DeviceView::SetKeyExpansionDisabled(bool disabled)
{
    keyExpansionDisabled = disabled;
    BuildLayout();
}

// Only the drawing of names depends on this. An empty zone keeps its name row in the layout, so
// the zones below it do not move.
void DeviceView::SetEmptyZoneNamesHidden(bool hidden)
{
    hideEmptyZones = hidden;
    BuildLayout();
}

void DeviceView::SetIndexLabelsShown(bool shown)
{
    indexLabels = shown;
    BuildLayout();
}

// Empties the list and clears the flags together, sizing the flags to the current LED count.
// Without a controller both end up empty.
void DeviceView::ResetSelection()
{
    selectedLEDs.clear();
    selectionFlags.assign(controller != nullptr ? controller->GetLEDCount() : 0, false);
}

// Appends the LEDs first..first+count-1 not yet selected; indices past the
// LED count are skipped.
void DeviceView::AddToSelection(uint64_t first, uint32_t count)
{
    selectionFlags.resize(controller->GetLEDCount(), false);
    // The sum is taken in 64 bits, since a 32-bit start plus count could wrap round and end the
    // loop early.
    for(uint64_t led = first; led < first + count && led < selectionFlags.size(); led++)
    {
        if(!selectionFlags[led])
        {
            selectionFlags[led] = true;
            selectedLEDs.push_back(uint32_t(led));
        }
    }
}

// Neither repaints nor emits selectionChanged; a caller that needs either has to see to it.
void DeviceView::ClearLEDSelection()
{
    if(controller == nullptr)
    {
        return;
    }
    ResetSelection();
}

// Replaces the selection by one LED. A bad index returns false and leaves the old selection as it
// was.
bool DeviceView::SelectLED(unsigned int led)
{
    if(controller == nullptr || led >= controller->GetLEDCount())
    {
        return false;
    }
    ResetSelection();
    selectedLEDs.push_back(led);
    selectionFlags[led] = true;
    update();
    emit selectionChanged(-1, -1, selectedLEDs);
    return true;
}

bool DeviceView::SelectZoneLEDs(unsigned int zone, bool add)
{
    if(controller == nullptr || zone >= controller->GetZoneCount())
    {
        return false;
    }
    if(!add)
    {
        ResetSelection();
    }
    AddToSelection(controller->GetZoneStartIndex(zone), controller->GetLEDsInZone(zone));
    update();
    // An added zone is reported as -1, because the selection may then hold LEDs from elsewhere too
    // and no longer stands for one zone.
    emit selectionChanged(add ? -1 : int(zone), -1, selectedLEDs);
    return true;
}

bool DeviceView::SelectSegmentLEDs(unsigned int zone, unsigned int segment, bool add)
{
    if(controller == nullptr || zone >= controller->GetZoneCount() || segment >= controller->GetZoneSegmentCount(zone))
    {
        return false;
    }
    if(!add)
    {
        ResetSelection();
    }
    // A segment's start is relative to its zone, so the zone's start is added, in 64 bits to keep
    // the sum from wrapping.
    AddToSelection(uint64_t(controller->GetZoneStartIndex(zone)) + controller->GetZoneSegmentStartIndex(zone, segment),
                   controller->GetZoneSegmentLEDsCount(zone, segment));
    update();
    emit selectionChanged(add ? -1 : int(zone), add ? -1 : int(segment), selectedLEDs);
    return true;
}

// An empty selection means the whole device. The colours are all set first and sent by one
// UpdateLEDs call.
void DeviceView::ColorSelectedLEDs(rgb_color color)
{
    if(controller == nullptr)
    {
        return;
    }
    if(selectedLEDs.empty())
    {
        controller->SetAllColors(color);
    }
    else
    {
        for(uint32_t led : selectedLEDs)
        {
            controller->SetColor(led, color);
        }
    }
    controller->UpdateLEDs();
    update();
}

// Every LED index is checked against the rectangle array: a description's
// zones may run past the LED count that sizes it.
void DeviceView::PlaceLine(uint32_t first_led, uint32_t count, float x, float y)
{
    for(uint32_t k = 0; k < count; k++)
    {
        const uint64_t led = uint64_t(first_led) + k;
        if(led >= ledRects.size())
        {
            break;
        }
        // Fills rows of 20 from the left, each LED 0.8 wide with a gap of 0.1 on every side.
        // Offset 45 lands in column 5 of row 2, at x + 5.1 and y + 2.1.
        ledRects[led] = {x + float(k % row_length) + 0.1f, y + float(k / row_length) + 0.1f, 0.8f, 0.8f};
    }
}

// Places each used cell of a matrix at its column and row. With `expand`, certain keys grow over
// neighbouring empty cells to look like the wide or tall keys of a keyboard.
void DeviceView::PlaceMatrix(uint32_t first_led, const matrix_map& map, float x, float y, bool expand)
{
    const uint32_t w = map.width;
    const uint32_t h = map.height;
    for(uint32_t c = 0; c < w; c++)
    {
        for(uint32_t r = 0; r < h; r++)
        {
            const uint32_t cell = r * w + c;
            if(CellEmpty(map, cell))
            {
                continue;
            }
            // Map cells hold indices relative to the start of the zone or segment. One that points
            // past the device's LEDs is skipped, and the rest are still placed.
            const uint64_t led = uint64_t(first_led) + map.map[cell];
            if(led >= ledRects.size())
            {
                continue;
            }
            LayoutRect rect{x + float(c) + 0.1f, y + float(r) + 0.1f, 0.8f, 0.8f};
            if(expand)
            {
                const std::string name = controller->GetLEDDisplayName(uint32_t(led));
                // The column test keeps the growth inside the row: after the last column, cell + 1
                // is the first cell of the next row. A key that grows goes from 0.8 to 1.8 wide.
                if(c + 1 < w && CellEmpty(map, cell + 1) && WidensRight(name))
                {
                    rect.width += 1.0f;
                }
                if(name == "Key: Number Pad Enter" || name == "Key: Number Pad +")
                {
                    // Tall keys take the empty cell below or, failing that, the one above, but
                    // never both. Growing up also has to move the top edge, hence the change to y.
                    if(r + 1 < h && CellEmpty(map, cell + w))
                    {
                        rect.height += 1.0f;
                    }
                    else if(r > 0 && CellEmpty(map, cell - w))
                    {
                        rect.y -= 1.0f;
                        rect.height += 1.0f;
                    }
                }
                else if(name == "Key: Space")
                {
                    // The space bar takes in a whole run of empty cells on both sides and stops at
                    // the first used one. Each step left moves the edge and widens the key, so the
                    // right edge stays put.
                    const uint32_t row_first = r * w;
                    for(uint32_t walk = cell; walk > row_first + 1 && CellEmpty(map, walk - 1); walk--)
                    {
                        rect.x -= 1.0f;
                        rect.width += 1.0f;
                    }
                    for(uint32_t walk = cell + 1; walk < row_first + w && CellEmpty(map, walk); walk++)
                    {
                        rect.width += 1.0f;
                    }
                }
            }
            ledRects[led] = rect;
        }
    }
}

// Works in two passes: the first measures all zones, because centring a zone needs the widest
// width, and the second places them. Then come labels, normalising and the pixel scale. Without a
// controller the previous layout is kept.
void DeviceView::BuildLayout()
{
    if(controller == nullptr)
    {
        return;
    }
    const std::size_t led_count  = controller->GetLEDCount();
    const std::size_t zone_count = controller->GetZoneCount();
    selectionFlags.resize(led_count, false);
    zoneNameRects.resize(zone_count);
    ledRects.resize(led_count);
    ledLabels.resize(led_count);
    zoneEmpty.assign(zone_count, false);
    for(std::size_t z = 0; z < zone_count; z++)
    {
        zoneEmpty[z] = controller->GetLEDsInZone(uint32_t(z)) == 0;
    }

    // Widths and rows in cells. A line zone with segments takes its widest
    // segment's width, so every LED stays inside the zone's row.
    std::vector<uint32_t>   zone_widths(zone_count, 0);
    std::vector<matrix_map> zone_maps(zone_count);
    uint64_t                rows     = 0;
    std::size_t             segments = 0;
    uint32_t                widest   = 0;
    for(std::size_t zi = 0; zi < zone_count; zi++)
    {
        const uint32_t z = uint32_t(zi);
        if(MatrixShaped(controller->GetZoneType(z)))
        {
            // The map is kept for the second pass, so measuring and placing use the same one.
            zone_maps[zi]   = controller->GetZoneMatrixMap(z);
            zone_widths[zi] = zone_maps[zi].width;
            rows += zone_maps[zi].height;
        }
        else if(controller->GetZoneSegmentCount(z) == 0)
        {
            const uint32_t n = controller->GetLEDsInZone(z);
            zone_widths[zi]  = std::min(n, row_length);
            rows += Rows(n);
        }
        else
        {
            const std::size_t count = controller->GetZoneSegmentCount(z);
            for(std::size_t si = 0; si < count; si++)
            {
                const uint32_t s = uint32_t(si);
                uint32_t       w = 0;
                if(MatrixShaped(controller->GetZoneSegmentType(z, s)))
                {
                    w = controller->GetZoneSegmentMatrixMapWidth(z, s);
                    rows += controller->GetZoneSegmentMatrixMapHeight(z, s);
                }
                else
                {
                    const uint32_t m = controller->GetZoneSegmentLEDsCount(z, s);
                    w                = std::min(m, row_length);
                    // Segments stack below each other, so their rows add up, while the zone's
                    // width is only the largest of theirs.
                    rows += Rows(m);
                }
                zone_widths[zi] = std::max(zone_widths[zi], w);
                segments++;
            }
        }
        widest = std::max(widest, zone_widths[zi]);
    }
    const float W = float(widest);
    // Height in cells: 1 per zone for its name, the LED rows, and 0.9 per segment name. A single
    // line zone of 70 LEDs is 20 wide with 4 rows, so the height is 1 + 4 = 5. The second pass
    // must advance y by these same amounts.
    const float H = float(zone_count) + float(rows) + float(segments) * 0.9f;
    segmentNameRects.resize(segments);

    float       y           = 0.0f;
    std::size_t segment_pos = 0;
    for(std::size_t zi = 0; zi < zone_count; zi++)
    {
        const uint32_t z     = uint32_t(zi);
        const float    zw    = float(zone_widths[zi]);
        // Centres a narrow zone under the widest one: 10 cells in a width of 20 start at x 5.
        const float    zoneX = (W - zw) * 0.5f;
        const uint32_t start = controller->GetZoneStartIndex(z);
        // The name sits in the lower part of its row, from 0.5 to 0.9, close above the LEDs it
        // belongs to.
        zoneNameRects[zi]    = {zoneX, y + 0.5f, zw, 0.4f};
        y += 1.0f;
        if(MatrixShaped(controller->GetZoneType(z)))
        {
            PlaceMatrix(start, zone_maps[zi], zoneX, y, !keyExpansionDisabled);
            y += float(zone_maps[zi].height);
        }
        else if(controller->GetZoneSegmentCount(z) == 0)
        {
            const uint32_t n = controller->GetLEDsInZone(z);
            PlaceLine(start, n, zoneX, y);
            y += float(Rows(n));
        }
        else
        {
            const std::size_t count = controller->GetZoneSegmentCount(z);
            for(std::size_t si = 0; si < count && segment_pos < segmentNameRects.size(); si++)
            {
                const uint32_t s = uint32_t(si);
                // Segment names of all zones share one flat array in zone and segment order.
                // Painting and clicking count through it in the same way, so the three loops have
                // to stay in step.
                segmentNameRects[segment_pos++] = {zoneX, y + 0.5f, zw, 0.4f};
                y += 0.9f;
                const uint64_t first = uint64_t(start) + controller->GetZoneSegmentStartIndex(z, s);
                // Capped rather than cut to 32 bits: a sum of 0x100000000 would be cut to 0 and
                // place the segment over the device's first LEDs. The cap lies past the rectangle
                // array, so such LEDs are left out.
                const uint32_t first_led = first > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(first);
                if(MatrixShaped(controller->GetZoneSegmentType(z, s)))
                {
                    const matrix_map map = controller->GetZoneSegmentMatrixMap(z, s);
                    // Keys are widened only in whole matrix zones; a matrix segment keeps plain
                    // squares whatever the setting says.
                    PlaceMatrix(first_led, map, zoneX, y, false);
                    y += float(map.height);
                }
                else
                {
                    const uint32_t m = controller->GetZoneSegmentLEDsCount(z, s);
                    PlaceLine(first_led, m, zoneX, y);
                    y += float(Rows(m));
                }
            }
        }
    }

    // Asks for at least 15 pixels per cell row, so a height of 5 cells gives 75. updateGeometry
    // makes the surrounding layout read the new hint.
    minimumSize.setHeight(int(H * 15.0f));
    updateGeometry();

    for(std::size_t i = 0; i < led_count; i++)
    {
        auto label = DeviceViewKeyLabels.find(controller->GetLEDDisplayName(uint32_t(i)));
        if(label != DeviceViewKeyLabels.end())
        {
            ledLabels[i] = label->second;
        }
        else
        {
            // A known key name wins over the index, so turning index labels on changes only LEDs
            // without a key label.
            ledLabels[i] = indexLabels ? std::to_string(i) : std::string();
        }
    }

    // With nothing to show wide, the layout is empty: nothing is painted
    // rather than dividing by a width of 0.
    layoutEmpty = widest == 0;
    if(!layoutEmpty)
    {
        const float inv = 1.0f / W;
        auto        normalise = [inv](std::vector<LayoutRect>& rects) {
            for(LayoutRect& r : rects)
            {
                // Heights are divided by the width as well, so one scale factor serves both
                // directions and cells stay square.
                r = {r.x * inv, r.y * inv, r.width * inv, r.height * inv};
            }
        };
        normalise(zoneNameRects);
        normalise(segmentNameRects);
        normalise(ledRects);
        aspect = H / W;
    }
    else
    {
        aspect = 0.0f;
    }
    // Has to come last, as it depends on the aspect just computed.
    ComputeScale(scale, offsetX);
}

// Uses the full width unless the map would then be too tall. At aspect 0.25 in 400 by 80 pixels,
// the full width needs 100 pixels of height, so the scale becomes 80 / 0.25 = 320 and the offset
// (400 - 320) / 2 = 40. An aspect of 0 skips the division.
void DeviceView::ComputeScale(int& out_scale, int& out_offset) const
{
    out_scale  = width();
    out_offset = 0;
    if(aspect > 0.0f && float(width()) * aspect > float(height()))
    {
        out_scale  = int(float(height()) / aspect);
        out_offset = (width() - out_scale) / 2;
    }
}

// The offset applies to x only: a map limited by height is centred sideways, but it always starts
// at the top edge.
QRect DeviceView::PixelRect(const LayoutRect& r, int with_scale, int with_offset) const
{
    const float s = float(with_scale);
    return QRect(int(s * r.x + float(with_offset)), int(s * r.y), int(s * r.width), int(s * r.height));
}

// Picks white or black text by the brightness of the LED colour, weighting green most. Pure green
// gives 182 and black text; pure red gives 54 and white text.
QColor DeviceView::LabelColor(rgb_color color)
{
    const int red   = int(RGBGetRValue(color));
    const int green = int(RGBGetGValue(color));
    const int blue  = int(RGBGetBValue(color));
    const int luma  = int(0.2126 * red + 0.7152 * green + 0.0722 * blue);
    return luma < 128 ? QColor(Qt::white) : QColor(Qt::black);
}

// Asks for a square based on the current height, so the hint changes as the widget is resized.
QSize DeviceView::sizeHint() const
{
    return QSize(height() - 1, height() - 1);
}

QSize DeviceView::minimumSizeHint() const
{
    return minimumSize;
}

void DeviceView::resizeEvent(QResizeEvent*)
{
    // Resizing leaves the normalised rectangles valid; only the scale and offset are computed
    // anew.
    ComputeScale(scale, offsetX);
    update();
}

void DeviceView::paintEvent(QPaintEvent*)
{
    if(controller == nullptr || !isVisible())
    {
        return;
    }
    // Compares the counts on each paint, so a device whose zones or LEDs were resized is laid out
    // again before its arrays are indexed.
    if(layoutDirty || zoneNameRects.size() != controller->GetZoneCount() || ledRects.size() != controller->GetLEDCount())
    {
        BuildLayout();
        layoutDirty = false;
    }
    std::size_t segment_total = 0;
    for(std::size_t z = 0; z < controller->GetZoneCount(); z++)
    {
        segment_total += controller->GetZoneSegmentCount(uint32_t(z));
    }
    // The test above does not notice segments being added or removed, so their number is compared
    // separately.
    if(segment_total != segmentNameRects.size())
    {
        BuildLayout();
    }
    if(layoutEmpty)
    {
        return;
    }

    QPainter painter(this);
    QFont    font = this->font();
    for(std::size_t i = 0; i < ledRects.size(); i++)
    {
        const QRect     rect  = PixelRect(ledRects[i], scale, offsetX);
        const rgb_color color = controller->GetColor(uint32_t(i));
        painter.setBrush(QColor(int(RGBGetRValue(color)), int(RGBGetGValue(color)), int(RGBGetBValue(color))));
        const bool selected = i < selectionFlags.size() && selectionFlags[i];
        // Selection shows in the outline only, since the fill has to keep the LED's real colour.
        painter.setPen(palette().color(selected ? QPalette::Highlight : QPalette::Dark));
        painter.drawRect(rect);
        // A font needs a pixel size above 0, and half of a very small rectangle rounds down to 0.
        font.setPixelSize(std::max(1, rect.height() / 2));
        painter.setFont(font);
        painter.setPen(LabelColor(color));
        if(i < ledLabels.size())
        {
            painter.drawText(rect, Qt::AlignHCenter | Qt::AlignVCenter, QString::fromStdString(ledLabels[i]));
        }
    }

    font.setPixelSize(12);
    painter.setFont(font);
    const bool dragging    = mouseDown && mouseMoved;
    auto       draw_name   = [&](const LayoutRect& r, const std::string& text) {
        const QRect rect = PixelRect(r, scale, offsetX);
        // Names light up under the pointer, but not during a drag, when the pointer is marking out
        // a band.
        painter.setPen(palette().color(rect.contains(hoverPos) && !dragging ? QPalette::Highlight : QPalette::WindowText));
        // drawText takes the baseline here, so the text stands on the lower edge of its rectangle.
        painter.drawText(rect.x(), rect.y() + rect.height(), QString::fromStdString(text));
    };
    std::size_t segment_pos = 0;
    for(std::size_t zi = 0; zi < zoneNameRects.size(); zi++)
    {
        const uint32_t z      = uint32_t(zi);
        const bool     hidden = hideEmptyZones && zi < zoneEmpty.size() && zoneEmpty[zi];
        if(!hidden)
        {
            draw_name(zoneNameRects[zi], controller->GetZoneDisplayName(z));
        }
        // Matrix zones are given no segment names by BuildLayout, so counting them here would
        // shift the names of all later zones.
        if(MatrixShaped(controller->GetZoneType(z)))
        {
            continue;
        }
        const std::size_t count = controller->GetZoneSegmentCount(z);
        // The position advances even when the zone is hidden; skipping it would give later
        // segments the wrong rectangles.
        for(std::size_t s = 0; s < count && segment_pos < segmentNameRects.size(); s++, segment_pos++)
        {
            if(!hidden)
            {
                draw_name(segmentNameRects[segment_pos], controller->GetZoneSegmentName(z, uint32_t(s)));
            }
        }
    }

    if(mouseDown)
    {
        QColor      highlight = palette().color(QPalette::Highlight);
        const QRect band      = selectionRect.normalized();
        highlight.setAlpha(63);
        painter.fillRect(band, highlight);
        highlight.setAlpha(127);
        painter.setBrush(highlight);
        painter.drawRect(band);
    }
}

// Rebuilds the selection from the band each time, so LEDs drop out again when the band shrinks. It
// emits no signal; the mouse handlers do that.
void DeviceView::UpdateRectangleSelection()
{
    ResetSelection();
    const QRect band = selectionRect.normalized();
    for(std::size_t i = 0; i < ledRects.size() && i < selectionFlags.size(); i++)
    {
        bool selected = PixelRect(ledRects[i], scale, offsetX).intersects(band);
        if(ctrlHeld && i < savedFlags.size())
        {
            // With Ctrl held, the band flips the selection saved at the press: LED 3 saved and
            // touched becomes unselected, LED 4 unsaved and touched becomes selected, and
            // untouched LEDs keep their saved state. Flipping against the saved copy stops
            // repeated moves from toggling an LED back and forth.
            selected = selected != savedFlags[i];
        }
        if(selected)
        {
            selectionFlags[i] = true;
            selectedLEDs.push_back(uint32_t(i));
        }
    }
    update();
}

void DeviceView::mousePressEvent(QMouseEvent* event)
{
    if(controller == nullptr)
    {
        return;
    }
    mouseDown  = true;
    mouseMoved = false;
    ctrlHeld   = event->modifiers().testFlag(Qt::ControlModifier);
    if(ctrlHeld)
    {
        // Has to be saved before UpdateRectangleSelection below, which clears the current
        // selection first.
        savedFlags = selectionFlags;
        savedLEDs  = selectedLEDs;
    }
    const QPoint pos = event->position().toPoint();
    // A band from a point to itself is one pixel in size, so a plain click already selects the LED
    // under the pointer.
    selectionRect    = QRect(pos, pos);
    UpdateRectangleSelection();
    update();
}

void DeviceView::mouseMoveEvent(QMouseEvent* event)
{
    if(controller == nullptr)
    {
        return;
    }
    hoverPos = event->position().toPoint();
    selectionRect.setBottomRight(hoverPos);
    if(mouseDown)
    {
        mouseMoved = true;
        ctrlHeld   = event->modifiers().testFlag(Qt::ControlModifier);
        // Letting go of Ctrl during a drag drops the saved selection for good; pressing it again
        // then starts from nothing.
        if(!ctrlHeld)
        {
            savedLEDs.clear();
            savedFlags.assign(controller->GetLEDCount(), false);
        }
        UpdateRectangleSelection();
        emit selectionChanged(-1, -1, selectedLEDs);
    }
    update();
}

void DeviceView::mouseReleaseEvent(QMouseEvent* event)
{
    if(controller == nullptr)
    {
        return;
    }
    mouseDown     = false;
    selectionRect = selectionRect.normalized();
    // Only a press and release without a move can count as a click on a name; a drag that ends on
    // one keeps its band selection.
    if(!mouseMoved)
    {
        int click_scale  = 0;
        int click_offset = 0;
        ComputeScale(click_scale, click_offset);
        const QPoint pos         = event->position().toPoint();
        std::size_t  segment_pos = 0;
        for(std::size_t zi = 0; zi < zoneNameRects.size(); zi++)
        {
            const uint32_t z = uint32_t(zi);
            if(PixelRect(zoneNameRects[zi], click_scale, click_offset).translated(name_shift, 0).contains(pos))
            {
                // Replaces what the press selected, or adds to it with Ctrl. The method emits the
                // signal itself, so returning here avoids a second one that would report zone -1.
                SelectZoneLEDs(z, ctrlHeld);
                update();
                return;
            }
            if(MatrixShaped(controller->GetZoneType(z)))
            {
                continue;
            }
            const std::size_t count = controller->GetZoneSegmentCount(z);
            for(std::size_t s = 0; s < count && segment_pos < segmentNameRects.size(); s++, segment_pos++)
            {
                if(PixelRect(segmentNameRects[segment_pos], click_scale, click_offset).translated(name_shift, 0).contains(pos))
                {
                    SelectSegmentLEDs(z, uint32_t(s), ctrlHeld);
                    update();
                    return;
                }
            }
        }
    }
    // Reached after a drag or a click that hit no name. For a plain click on an LED this is the
    // first signal, because the press emits none.
    emit selectionChanged(-1, -1, selectedLEDs);
    update();
}
