/*
 * Holds the model behind the canvas: records that map LED points onto a grid of cells, and the
 * rules for where they may stand. SetControllers cuts each controller into records no longer than
 * a grid row and PlaceDevice finds room for them, enlarging the grid or shrinking the record if
 * needed. Each position test goes through MakeFootprint and CellCoord, so drawing, colour lookup
 * and overlap checks agree on the cell of an LED. CanPlace judges one candidate; FindFreeSpot and
 * RefitDevices try many against an OccupancyGrid. SaveLayout and LoadLayout carry the records and
 * grid size through JSON, bounding the numbers on the way in.
 */
#include "KervaniCanvasWidget.h"
#include "KervaniJson.h"
#include "KervaniLanguage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "RGBController.h"

namespace
{

constexpr double MIN_SCALE        = 0.25;
constexpr double MAX_SCALE        = 4.0;
// Lower than MIN_SCALE: a loaded record may be smaller than interactive scaling permits, and the
// next scaling step lifts it to at least MIN_SCALE.
constexpr double MIN_LOADED_SCALE = 0.1;
constexpr double SHRINK_FACTOR    = 0.85;
// Counts grid enlargements and scale reductions together within one PlaceDevice call.
constexpr int    GROW_ATTEMPTS    = 12;
// Loaded origins and points beyond this many cells are pulled back to it.
constexpr double COORD_LIMIT = 65536.0;
// Loaded indices and LED offsets beyond any device's LED count.
constexpr int MAX_INDEX = 1 << 20;

// The name of one segment of a device longer than a grid row: device name, segment number.
const char* const SEGMENT_NAME = "%1 · 组%2";

// A cell coordinate: the nearest whole number, halves away from zero.
int CellCoord(double value)
{
    // The clamp comes before the cast because converting a double outside the range of int is
    // undefined. 2.5 gives 3, -0.4 gives 0 and -0.5 gives -1, so anything at or below -0.5 lies
    // off the grid.
    return std::isfinite(value) ? static_cast<int>(std::round(std::clamp(value, -1e9, 1e9))) : 0;
}

double BoundedCoord(double value)
{
    return std::isfinite(value) ? std::clamp(value, -COORD_LIMIT, COORD_LIMIT) : 0.0;
}

// Reads a JSON number as an int within low..high, cutting fractions toward zero: 3.9 becomes 3. A
// value that is not a number takes the fallback, which is clamped as well. `low` must not exceed
// `high`, or std::clamp is undefined.
int BoundedInt(const QJsonValue& value, int fallback, int low, int high)
{
    double number = value.isDouble() ? value.toDouble() : fallback;
    return std::isfinite(number) ? static_cast<int>(std::clamp(std::trunc(number), double(low), double(high)))
                                 : std::clamp(fallback, low, high);
}

double BoundedDouble(const QJsonValue& value, double fallback)
{
    double number = value.toDouble(fallback);
    return std::isfinite(number) ? number : fallback;
}

// A record's points turned and scaled, relative to its origin, with their extent.
struct Footprint
{
    // Same order and length as the source points, and unrounded; cells are formed only after the
    // origin is added.
    std::vector<QPointF> offsets;
    double               min_x = 0.0;
    double               max_x = 0.0;
    double               min_y = 0.0;
    double               max_y = 0.0;
};

// Rotates by `rotation` degrees and scales in one step; (2, 0) at 90 degrees and scale 1.5 becomes
// (0, 3). With `replaced` set, that one point is taken from `replacement`, which lets a caller
// test an LED move without touching the record; -1 matches no index.
Footprint MakeFootprint(const QList<QPointF>& points, double rotation, double scale, int replaced = -1,
                        QPointF replacement = QPointF())
{
    Footprint    print;
    const double theta = rotation * std::numbers::pi / 180.0;
    const double c     = std::cos(theta) * scale;
    const double s     = std::sin(theta) * scale;
    print.offsets.reserve(static_cast<std::size_t>(points.size()));
    for(int i = 0; i < points.size(); i++)
    {
        const QPointF p = i == replaced ? replacement : points[i];
        print.offsets.emplace_back(p.x() * c - p.y() * s, p.x() * s + p.y() * c);
    }
    // minmax_element on an empty list returns end(), which must not be dereferenced, so an empty
    // record keeps an extent of zero.
    if(!print.offsets.empty())
    {
        auto [min_x, max_x] = std::minmax_element(print.offsets.begin(), print.offsets.end(),
                                                  [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
        auto [min_y, max_y] = std::minmax_element(print.offsets.begin(), print.offsets.end(),
                                                  [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); });
        print.min_x = min_x->x();
        print.max_x = max_x->x();
        print.min_y = min_y->y();
        print.max_y = max_y->y();
    }
    return print;
}

// The whole shifts d for which the cells of [low + d, high + d] stay in 0..limit-1;
// rounding is monotone, so the extremes decide. Empty when from > to.
void ShiftRange(double low, double high, int limit, int& from, int& to)
{
    // Starts two shifts outside the estimate and walks inwards, testing with the same rounding as
    // the cells themselves, so halves at the border are judged exactly.
    from = CellCoord(-low) - 2;
    while(CellCoord(low + from) < 0)
    {
        from++;
    }
    // A strip from 0 to 9 on 64 columns starts at 56 and walks down to 54, giving shifts 0 to 54.
    // On 8 columns `to` ends at -2 while `from` is 0, which is the empty case.
    to = CellCoord(limit - 1 - high) + 2;
    while(CellCoord(high + to) > limit - 1)
    {
        to--;
    }
}

// Cells of the grid with the other placed records marked, and a stamp per
// candidate so that a record's own LEDs meeting on one cell show up.
class OccupancyGrid
{
public:
    // `placed` holds the mapped points of every record, empty for those off the grid.
    OccupancyGrid(const QList<QList<QPointF>>& placed, int skip, int columns, int rows)
        : columns(columns), cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0)
    {
        for(int j = 0; j < placed.size(); j++)
        {
            // The record being placed must not be blocked by the cells it occupies now.
            if(j == skip)
            {
                continue;
            }
            for(const QPointF& p : placed[j])
            {
                const int x = CellCoord(p.x());
                const int y = CellCoord(p.y());
                // LEDs of other records may lie off the grid; Key would turn them into a wrong or
                // out-of-range cell.
                if(x >= 0 && x < columns && y >= 0 && y < rows)
                {
                    cells[Key(x, y)] = TAKEN;
                }
            }
        }
    }

    // The footprint at an origin whose cells all lie inside the grid.
    bool Fits(const Footprint& print, QPointF origin)
    {
        // A new stamp per candidate makes the marks of earlier candidates void, so the cells need
        // no clearing, even after a candidate that failed halfway. Stamps start at 1 because 0
        // means untouched.
        stamp++;
        for(const QPointF& offset : print.offsets)
        {
            // There is no bounds check here: callers must limit origins with ShiftRange first.
            std::uint32_t& cell = cells[Key(CellCoord(offset.x() + origin.x()), CellCoord(offset.y() + origin.y()))];
            if(cell == TAKEN || cell == stamp)
            {
                return false;
            }
            cell = stamp;
        }
        return true;
    }

private:
    // The highest value, so the counter that rises from 1 does not meet it in practice.
    static constexpr std::uint32_t TAKEN = std::numeric_limits<std::uint32_t>::max();

    std::size_t Key(int x, int y) const
    {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(x);
    }

    int                        columns;
    std::vector<std::uint32_t> cells;
    std::uint32_t              stamp = 0;
};

// A straight row along the x axis, one cell per LED, starting at the record's origin.
QList<QPointF> LinePoints(int count)
{
    QList<QPointF> points;
    points.reserve(count);
    for(int j = 0; j < count; j++)
    {
        points.append(QPointF(j, 0));
    }
    return points;
}

} // namespace

KervaniCanvasWidget::KervaniCanvasWidget(QWidget* parent) : QWidget(parent)
{
    // Qt sends drag and drop events only to widgets that accept drops.
    setAcceptDrops(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumHeight(360);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Rebuilds all records from the controllers, discarding earlier positions and edits. The pointers
// are kept and used again by LoadLayout, so the controllers must stay valid while they are in the
// list.
void KervaniCanvasWidget::SetControllers(const std::vector<RGBController*>& list)
{
    group_mode  = true;
    controllers = list;
    controller  = list.empty() ? nullptr : list.front();

    devices.clear();
    selected    = -1;
    highlighted = -1;
    EndDrags();
    // Read once before placing: PlaceDevice may widen the grid, but the segments keep the length
    // they were cut with.
    const int c = std::max(1, columns);
    for(int i = 0; i < ControllerCount(); i++)
    {
        RGBController* device = controllers[static_cast<std::size_t>(i)];
        // Null entries get no record but keep their place, so controller_index still matches
        // ControllerAt.
        if(!device)
        {
            continue;
        }
        const long long n    = static_cast<long long>(device->GetLEDCount());
        // Rounds up, with at least one segment. 150 LEDs on 64 columns give (150 + 63) / 64 = 3
        // segments, starting at 0, 64 and 128 with 64, 64 and 22 LEDs.
        const long long k    = std::max(1LL, (n + c - 1) / c);
        const QString   name = QString::fromStdString(device->GetName());
        for(long long s = 0; s < k; s++)
        {
            KervaniCanvasDevice record;
            record.name             = k == 1 ? name : tr(SEGMENT_NAME).arg(name, QString::number(s + 1));
            record.header_name      = record.name;
            // LoadLayout rejects records with a header index of 0 or more in group mode, so
            // records made here carry -1.
            record.header_index     = -1;
            record.controller_index = i;
            record.led_start        = static_cast<int>(c * s);
            // A controller without LEDs still gets one record with a single point.
            record.led_count        = static_cast<int>(std::max(1LL, std::min<long long>(c, n - c * s)));
            record.points           = LinePoints(record.led_count);
            devices.append(record);
        }
    }
    for(int i = 0; i < DeviceCount(); i++)
    {
        PlaceDevice(i);
    }
    if(!devices.isEmpty())
    {
        // Each successful PlaceDevice selected its own record, so the selection is brought back to
        // the first.
        selected = 0;
    }
    update();
}

void KervaniCanvasWidget::SetController(RGBController* device)
{
    SetControllers(device ? std::vector<RGBController*>{ device } : std::vector<RGBController*>{});
    // Must follow the call, which sets group_mode to true. With it false, LoadLayout skips
    // comparing the records with the controllers.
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

// The index must be valid; unlike ControllerAt there is no fallback value.
const KervaniCanvasDevice& KervaniCanvasWidget::DeviceAt(int index) const
{
    return devices.at(index);
}

// Positions in cells, unrounded, one per point and in the same order, so an index into the result
// is also an index into `points`.
QList<QPointF> KervaniCanvasWidget::MappedPoints(const KervaniCanvasDevice& device) const
{
    const Footprint print = MakeFootprint(device.points, device.rotation, device.scale);
    QList<QPointF>  mapped;
    mapped.reserve(static_cast<qsizetype>(print.offsets.size()));
    for(const QPointF& offset : print.offsets)
    {
        mapped.append(offset + QPointF(device.origin_x, device.origin_y));
    }
    return mapped;
}

QList<QList<QPointF>> KervaniCanvasWidget::PlacedPoints() const
{
    QList<QList<QPointF>> placed;
    placed.reserve(devices.size());
    for(const KervaniCanvasDevice& device : devices)
    {
        // Records off the grid contribute an empty list instead of being left out, because
        // OccupancyGrid skips a record by its position in this list.
        placed.append(device.placed ? MappedPoints(device) : QList<QPointF>());
    }
    return placed;
}

// One colour per point, in point order, for a placed and enabled record; otherwise an empty list,
// which tells callers there is nothing to show.
QList<QColor> KervaniCanvasWidget::DeviceLedColors(int index) const
{
    if(index < 0 || index >= DeviceCount())
    {
        return {};
    }
    const KervaniCanvasDevice& device = devices[index];
    if(!device.placed || !device.enabled || device.points.isEmpty())
    {
        return {};
    }
    QList<QColor> colors;
    colors.reserve(device.points.size());
    for(const QPointF& p : MappedPoints(device))
    {
        // An LED off the grid reads black rather than a cell of the next or previous row.
        const int       x    = CellCoord(p.x());
        const int       y    = CellCoord(p.y());
        // Row-major index: on 64 columns, cell (3, 2) is 2 * 64 + 3 = 131. A frame too short to
        // contain it also reads black.
        const long long cell = static_cast<long long>(y) * columns + x;
        const bool      on   = x >= 0 && x < columns && y >= 0 && y < rows;
        colors.append(on && cell < frame_colors.size() ? frame_colors[static_cast<qsizetype>(cell)]
                                                       : QColor(Qt::black));
    }
    return colors;
}

void KervaniCanvasWidget::SetGridSize(int new_columns, int new_rows)
{
    new_columns      = std::clamp(new_columns, 1, MAX_COLUMNS);
    new_rows         = std::clamp(new_rows, 1, MAX_ROWS);
    // Compared before the members are overwritten. Growth cannot push a record off the grid, so
    // only shrinking calls for a refit.
    const bool shrank = new_columns < columns || new_rows < rows;
    columns           = new_columns;
    rows              = new_rows;
    // Old colours are indexed by the old column count and would appear in the wrong cells.
    frame_colors.clear();
    if(shrank)
    {
        // Runs after the new size is stored, since CanPlace and the search read `columns` and
        // `rows`.
        RefitDevices();
    }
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
    // Any index out of range means no selection and also ends LED editing; a valid one leaves
    // `highlighted` as it is. The signal is emitted even if the selection did not change.
    selected = index >= 0 && index < DeviceCount() ? index : -1;
    if(selected < 0)
    {
        highlighted = -1;
    }
    update();
    emit SelectionChanged(selected);
}

void KervaniCanvasWidget::SetHighlightSelected(bool highlight)
{
    // With nothing selected this stores -1, which is also the value for no LED editing.
    highlighted = highlight ? selected : -1;
    update();
}

// Tests a position, rotation and scale for one record without changing it: all LEDs on the grid,
// no two on one cell, and none on a cell of another placed record. `index` must be valid.
// `replaced` and `replacement` try a new point for one LED.
bool KervaniCanvasWidget::CanPlace(int index, QPointF origin, double rotation, double scale, int replaced,
                                   QPointF replacement) const
{
    const Footprint print = MakeFootprint(devices[index].points, rotation, scale, replaced, replacement);
    if(print.offsets.empty())
    {
        return true;
    }
    // Rounding keeps order, so checking the extremes covers every LED between them.
    if(CellCoord(print.min_x + origin.x()) < 0 || CellCoord(print.max_x + origin.x()) >= columns ||
       CellCoord(print.min_y + origin.y()) < 0 || CellCoord(print.max_y + origin.y()) >= rows)
    {
        return false;
    }
    auto key = [this](int x, int y) { return static_cast<long long>(y) * columns + x; };
    std::vector<long long> own;
    own.reserve(print.offsets.size());
    for(const QPointF& offset : print.offsets)
    {
        own.push_back(key(CellCoord(offset.x() + origin.x()), CellCoord(offset.y() + origin.y())));
    }
    std::sort(own.begin(), own.end());
    // After sorting, two LEDs of this record on one cell stand next to each other. Points (0, 0)
    // and (1, 0) at scale 0.25 and a whole origin both round to the same cell, so that scale is
    // refused.
    if(std::adjacent_find(own.begin(), own.end()) != own.end())
    {
        return false;
    }
    for(int j = 0; j < DeviceCount(); j++)
    {
        if(j == index || !devices[j].placed)
        {
            continue;
        }
        for(const QPointF& p : MappedPoints(devices[j]))
        {
            const int x = CellCoord(p.x());
            const int y = CellCoord(p.y());
            // The range check must come first: a foreign LED just past a row's end would produce
            // the key of a cell in the next row.
            if(x >= 0 && x < columns && y >= 0 && y < rows && std::binary_search(own.begin(), own.end(), key(x, y)))
            {
                return false;
            }
        }
    }
    return true;
}

// Scans whole origins row by row from the top left and returns the first that fits; false leaves
// `spot` unchanged.
bool KervaniCanvasWidget::FindFreeSpot(int index, QPointF& spot) const
{
    const KervaniCanvasDevice& device = devices[index];
    const Footprint            print  = MakeFootprint(device.points, device.rotation, device.scale);
    if(print.offsets.empty())
    {
        spot = QPointF(0, 0);
        return true;
    }
    int x_from = 0, x_to = -1, y_from = 0, y_to = -1;
    // Offsets are relative to the origin, so the permitted shifts are the permitted origins.
    ShiftRange(print.min_x, print.max_x, columns, x_from, x_to);
    ShiftRange(print.min_y, print.max_y, rows, y_from, y_to);
    // Also keeps the origin itself on the grid, even where the LEDs alone would permit one outside
    // it.
    x_from = std::max(x_from, 0);
    x_to   = std::min(x_to, columns - 1);
    y_from = std::max(y_from, 0);
    y_to   = std::min(y_to, rows - 1);
    // A record wider or taller than the grid ends here, before the occupancy cells are built.
    if(x_from > x_to || y_from > y_to)
    {
        return false;
    }
    OccupancyGrid grid(PlacedPoints(), index, columns, rows);
    for(int y = y_from; y <= y_to; y++)
    {
        for(int x = x_from; x <= x_to; x++)
        {
            if(grid.Fits(print, QPointF(x, y)))
            {
                spot = QPointF(x, y);
                return true;
            }
        }
    }
    return false;
}

// Searches for a spot, and after each failure first enlarges the grid, then, once both sides are
// at their maximum, shrinks the record. Success selects the record; failure marks it as off the
// grid. LayoutChanged follows in both cases.
void KervaniCanvasWidget::PlaceDevice(int index)
{
    if(index < 0 || index >= DeviceCount())
    {
        return;
    }
    KervaniCanvasDevice& device = devices[index];
    QPointF              spot;
    bool                 found    = FindFreeSpot(index, spot);
    bool                 adjusted = false;
    for(int attempt = 0; !found && attempt < GROW_ATTEMPTS; attempt++)
    {
        if(columns < MAX_COLUMNS || rows < MAX_ROWS)
        {
            // Ten percent in whole numbers, but at least one: 20 columns become 22, while 9 * 11 /
            // 10 is still 9, so the + 1 makes it 10.
            columns = std::min(MAX_COLUMNS, std::max(columns + 1, columns * 11 / 10));
            rows    = std::min(MAX_ROWS, std::max(rows + 1, rows * 11 / 10));
        }
        else
        {
            const double smaller = device.scale * SHRINK_FACTOR;
            // Starting from scale 1, eight reductions reach about 0.27; a ninth would fall below
            // 0.25 and ends the search.
            if(smaller < MIN_SCALE)
            {
                break;
            }
            device.scale = smaller;
        }
        adjusted = true;
        found    = FindFreeSpot(index, spot);
    }
    if(!found)
    {
        device.placed = false;
        emit StatusMessage(tr("画布空间不足，无法放置 %1").arg(device.name));
        update();
        emit LayoutChanged();
        return;
    }
    device.origin_x = spot.x();
    device.origin_y = spot.y();
    device.placed   = true;
    // Set only after the spot is written, so listeners to the signals below see a record that is
    // already in place.
    selected        = index;
    highlighted     = -1;
    emit StatusMessage(adjusted ? tr("%1 已自动调整画布并放入").arg(device.name) : tr("%1 已放入画布").arg(device.name));
    emit SelectionChanged(selected);
    update();
    emit LayoutChanged();
}

void KervaniCanvasWidget::RemoveSelectedDevice()
{
    if(selected < 0 || selected >= DeviceCount())
    {
        return;
    }
    // The record stays in the list and stays selected, with its points, rotation and scale, so a
    // later drop can bring it back.
    devices[selected].placed = false;
    highlighted              = -1;
    update();
    emit LayoutChanged();
    emit StatusMessage(tr("%1 已移出画布").arg(devices[selected].name));
}

// Shared by rotation and scaling; `refusal` is the message shown when the new form does not fit at
// the current origin, and the record then stays as it was.
void KervaniCanvasWidget::ChangeSelectedTransform(double new_rotation, double new_scale, const QString& refusal)
{
    if(selected < 0 || selected >= DeviceCount() || !std::isfinite(new_rotation) || !std::isfinite(new_scale))
    {
        return;
    }
    KervaniCanvasDevice& device = devices[selected];
    // A record off the grid occupies no cells, so it takes any finite transform; PlaceDevice or a
    // drop tests it later.
    if(device.placed && !CanPlace(selected, QPointF(device.origin_x, device.origin_y), new_rotation, new_scale))
    {
        emit StatusMessage(refusal);
        return;
    }
    device.rotation = new_rotation;
    device.scale    = new_scale;
    update();
    emit LayoutChanged();
}

void KervaniCanvasWidget::RotateSelectedDevice(double degrees)
{
    if(selected < 0 || selected >= DeviceCount())
    {
        return;
    }
    const KervaniCanvasDevice& device = devices[selected];
    // fmod keeps the sign and stays within a full turn: 355 + 10 becomes 5, while -5 stays -5.
    ChangeSelectedTransform(std::fmod(device.rotation + degrees, 360.0), device.scale,
                            tr("旋转后设备会超出画布或重叠"));
}

void KervaniCanvasWidget::ScaleSelectedDevice(double factor)
{
    if(selected < 0 || selected >= DeviceCount())
    {
        return;
    }
    const KervaniCanvasDevice& device = devices[selected];
    // The result is clamped, not refused, at the limits: 3.8 * 1.15 = 4.37 becomes 4.
    ChangeSelectedTransform(device.rotation, std::clamp(device.scale * factor, MIN_SCALE, MAX_SCALE),
                            tr("缩放后设备会超出画布或重叠"));
}

// Changes the number of LEDs and keeps the existing points as far as they go. A placed record must
// still fit at its origin or the change is undone; one off the grid is given to PlaceDevice to
// find a spot.
void KervaniCanvasWidget::SetDeviceLedCount(int index, int count)
{
    if(index < 0 || index >= DeviceCount())
    {
        return;
    }
    KervaniCanvasDevice& device = devices[index];
    count                       = std::clamp(count, 1, MAX_DEVICE_LEDS);
    if(count == device.led_count)
    {
        return;
    }
    // CanPlace reads the points from the record, so the new ones have to be written before the
    // test and the old ones kept for undoing it.
    const QList<QPointF> old_points = device.points;
    const int            old_count  = device.led_count;
    if(count > device.led_count && device.points.size() < count)
    {
        // Copied before the loop because each append changes which point is last. Points at 0, 1,
        // 2 raised to five LEDs get 2 + 1 = 3 and 2 + 2 = 4.
        const QPointF last = device.points.isEmpty() ? QPointF(0, 0) : device.points.last();
        for(int step = 1; device.points.size() < count; step++)
        {
            device.points.append(QPointF(last.x() + step, last.y()));
        }
    }
    else
    {
        // Also reached when the count rises but a loaded record already has enough points; the
        // list is then cut to the new count.
        device.points.resize(count, QPointF(0, 0));
    }
    device.led_count = count;
    if(device.placed)
    {
        if(!CanPlace(index, QPointF(device.origin_x, device.origin_y), device.rotation, device.scale))
        {
            device.points    = old_points;
            device.led_count = old_count;
            emit StatusMessage(tr("灯珠数超出画布或与其它设备重叠，未修改"));
        }
    }
    else
    {
        PlaceDevice(index);
    }
    update();
    emit LayoutChanged();
}

// Moves each placed record that no longer fits to the nearest free position, measured by the
// larger of its x and y shifts, and takes it off the grid if there is none. Records that still fit
// stay where they are.
void KervaniCanvasWidget::RefitDevices()
{
    bool changed = false;
    for(int i = 0; i < DeviceCount(); i++)
    {
        KervaniCanvasDevice& device = devices[i];
        const QPointF        origin(device.origin_x, device.origin_y);
        if(!device.placed || CanPlace(i, origin, device.rotation, device.scale))
        {
            continue;
        }
        changed               = true;
        const Footprint print = MakeFootprint(device.points, device.rotation, device.scale);
        // Whole shifts of the origin that keep the record inside the grid.
        int x_from = 0, x_to = -1, y_from = 0, y_to = -1;
        // The origin is added first, so these ranges are shifts from the current position rather
        // than absolute origins as in FindFreeSpot.
        ShiftRange(print.min_x + origin.x(), print.max_x + origin.x(), columns, x_from, x_to);
        ShiftRange(print.min_y + origin.y(), print.max_y + origin.y(), rows, y_from, y_to);
        bool found = false;
        if(x_from <= x_to && y_from <= y_to)
        {
            // Built anew for each record, so positions given to earlier records in this pass count
            // as occupied.
            OccupancyGrid grid(PlacedPoints(), i, columns, rows);
            const int     reach = std::max({ std::abs(x_from), std::abs(x_to), std::abs(y_from), std::abs(y_to) });
            // No permitted shift lies beyond `reach`, so larger rings would hold no candidates.
            const int     rings = std::min(std::max(columns, rows), reach);
            // Ring 0 is the current position, which CanPlace has just refused.
            for(int r = 1; r <= rings && !found; r++)
            {
                for(int dy = std::max(-r, y_from); dy <= std::min(r, y_to) && !found; dy++)
                {
                    // A ring's top and bottom rows whole, the rows between only at both ends.
                    const bool edge = std::abs(dy) == r;
                    // For r = 2 the rows dy = -2 and 2 try dx from -2 to 2, and the three rows
                    // between try only -2 and 2: 16 positions in all. The inner rows must start at
                    // exactly -r, or the step of 2 * r would miss the right end.
                    for(int dx = edge ? std::max(-r, x_from) : -r; dx <= std::min(r, x_to); dx += edge ? 1 : 2 * r)
                    {
                        // An inner row starts at -r without regard to x_from, so the lower bound
                        // is tested here; Fits relies on it.
                        if(dx >= x_from && grid.Fits(print, origin + QPointF(dx, dy)))
                        {
                            device.origin_x = origin.x() + dx;
                            device.origin_y = origin.y() + dy;
                            found           = true;
                            break;
                        }
                    }
                }
            }
        }
        if(!found)
        {
            device.placed   = false;
            device.origin_x = 0.0;
            device.origin_y = 0.0;
        }
    }
    if(changed)
    {
        emit LayoutChanged();
    }
}

// Writes the grid size, selection and records as compact JSON. The keys must match those read by
// RecordFromJson and LoadLayout. Frame colours are left out, and controllers appear only as
// indices.
QString KervaniCanvasWidget::SaveLayout() const
{
    QJsonArray records;
    for(const KervaniCanvasDevice& device : devices)
    {
        QJsonArray points;
        for(const QPointF& p : device.points)
        {
            // Points are stored untransformed as [x, y] pairs; rotation, scale and origin are
            // separate fields.
            points.append(QJsonArray{ p.x(), p.y() });
        }
        QJsonObject record;
        record["name"]             = device.name;
        record["header_name"]      = device.header_name;
        record["header_index"]     = device.header_index;
        record["controller_index"] = device.controller_index;
        record["led_start"]        = device.led_start;
        record["led_count"]        = device.led_count;
        record["enabled"]          = device.enabled;
        record["placed"]           = device.placed;
        record["origin_x"]         = device.origin_x;
        record["origin_y"]         = device.origin_y;
        record["rotation"]         = device.rotation;
        record["scale"]            = device.scale;
        record["points"]           = points;
        records.append(record);
    }
    QJsonObject root;
    root["enabled"]  = canvas_enabled;
    root["columns"]  = columns;
    root["rows"]     = rows;
    root["selected"] = selected;
    root["devices"]  = records;
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

namespace
{

// Builds a record from one JSON object, replacing missing or mistyped fields with defaults and
// bounding numbers, so the result has at least one point, a scale above zero and finite
// coordinates.
KervaniCanvasDevice RecordFromJson(const QJsonObject& object)
{
    KervaniCanvasDevice record;
    // A segment's name made under the other language is shown in this one.
    record.name             = DefaultNameInUiLanguage(object.value("name").toString(), QString::fromUtf8(SEGMENT_NAME), 1);
    record.header_name      = DefaultNameInUiLanguage(object.value("header_name").toString(record.name), QString::fromUtf8(SEGMENT_NAME), 1);
    record.header_index     = BoundedInt(object.value("header_index"), 0, -1, MAX_INDEX);
    record.controller_index = BoundedInt(object.value("controller_index"), 0, -1, MAX_INDEX);
    record.led_start        = BoundedInt(object.value("led_start"), 0, 0, MAX_INDEX);
    record.led_count        = BoundedInt(object.value("led_count"), 1, 1, KervaniCanvasWidget::MAX_DEVICE_LEDS);
    record.enabled          = object.value("enabled").toBool(true);
    record.placed           = object.value("placed").toBool(false);
    record.origin_x         = BoundedCoord(BoundedDouble(object.value("origin_x"), 0.0));
    record.origin_y         = BoundedCoord(BoundedDouble(object.value("origin_y"), 0.0));
    record.rotation         = std::fmod(BoundedDouble(object.value("rotation"), 0.0), 360.0);
    record.scale            = std::clamp(BoundedDouble(object.value("scale"), 1.0), MIN_LOADED_SCALE, MAX_SCALE);
    for(const QJsonValue& entry : object.value("points").toArray())
    {
        const QJsonArray pair = entry.toArray();
        if(record.points.size() >= KervaniCanvasWidget::MAX_DEVICE_LEDS)
        {
            break;
        }
        if(pair.size() < 2 || !pair[0].isDouble() || !pair[1].isDouble() || !std::isfinite(pair[0].toDouble()) ||
           !std::isfinite(pair[1].toDouble()))
        {
            // A malformed pair is skipped, not replaced, so the points after it move up by one
            // LED.
            continue;
        }
        record.points.append(QPointF(BoundedCoord(pair[0].toDouble()), BoundedCoord(pair[1].toDouble())));
    }
    if(record.points.isEmpty())
    {
        record.points.append(QPointF(0, 0));
    }
    // led_count may be lower than the number of points but not higher: 10 LEDs with 4 usable
    // points become 4.
    record.led_count = std::min(record.led_count, static_cast<int>(record.points.size()));
    return record;
}

} // namespace

bool KervaniCanvasWidget::LoadLayout(const QString& text)
{
    const QJsonDocument document = ParseKervaniJson(text.toUtf8());
    if(!document.isObject())
    {
        return false;
    }
    const QJsonObject root = document.object();
    // Read before the records because the segment count below depends on the loaded column count.
    // A missing value keeps the current size.
    columns                = BoundedInt(root.value("columns"), columns, 1, MAX_COLUMNS);
    rows                   = BoundedInt(root.value("rows"), rows, 1, MAX_ROWS);
    canvas_enabled         = root.value("enabled").toBool(canvas_enabled);

    const QJsonArray list = root.value("devices").toArray();
    // A missing or empty list keeps the present records and takes over only the grid settings and
    // selection.
    if(!list.isEmpty())
    {
        QList<KervaniCanvasDevice> loaded;
        for(const QJsonValue& entry : list)
        {
            if(loaded.size() >= MAX_DEVICES)
            {
                break;
            }
            loaded.append(RecordFromJson(entry.toObject()));
        }
        if(group_mode)
        {
            // Repeats the segment arithmetic of SetControllers: controllers with 150 and 30 LEDs
            // on 64 columns must come with 3 + 1 = 4 records.
            long long expected = 0;
            for(RGBController* device : controllers)
            {
                if(device)
                {
                    const long long n = static_cast<long long>(device->GetLEDCount());
                    expected += std::max(1LL, (n + columns - 1) / columns);
                }
            }
            const bool zoned = std::any_of(loaded.begin(), loaded.end(),
                                           [](const KervaniCanvasDevice& d) { return d.header_index >= 0; });
            // The sizes differ when the list was cut at MAX_DEVICES. A record without a header
            // index reads as 0 and so counts as zoned.
            if(static_cast<long long>(list.size()) != expected || loaded.size() != list.size() || zoned)
            {
                return false;
            }
        }
        devices = loaded;
    }
    // Bounded by the new record list, so it must follow the assignment: a saved 5 with three
    // records selects 2, and with no records the range shrinks to -1.
    selected     = BoundedInt(root.value("selected"), -1, -1, DeviceCount() - 1);
    highlighted  = -1;
    EndDrags();
    frame_colors.clear();
    update();
    return true;
}
