/*
 * Converts the flat LED list a keyboard reports into the matrix maps, LED entries and colours of a
 * lighting device. Distinct y values become rows, and the commonest horizontal step between
 * neighbouring LEDs becomes the column unit. LEDs are then placed into a key grid and an underglow
 * grid of equal size, which are trimmed before being flattened into maps. The order matters:
 * placing needs the sorted rows and the unit, and flattening needs rows of one width.
 */
#include "QMKLumivexLayout.h"

#include "LogManager.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace
{
// Marks a cell without an LED; 0 cannot serve, as it is the index of the first LED.
constexpr uint32_t EMPTY = 0xFFFFFFFF;

// The binary search needs `rows` sorted ascending, as QMKRows leaves them. A y that is not among
// them gives -1.
int RankOf(const std::vector<uint8_t>& rows, uint8_t y)
{
    auto it = std::lower_bound(rows.begin(), rows.end(), y);
    return (it != rows.end() && *it == y) ? static_cast<int>(it - rows.begin()) : -1;
}

bool RowHasLED(const std::vector<uint32_t>& row)
{
    return std::any_of(row.begin(), row.end(), [](uint32_t c) { return c != EMPTY; });
}

// One past the last filled cell, so gaps inside the row count: {EMPTY, 3, EMPTY} has width 2. A
// row without LEDs gives 0.
uint32_t RowWidth(const std::vector<uint32_t>& row)
{
    for(size_t c = row.size(); c > 0; c--)
    {
        if(row[c - 1] != EMPTY)
        {
            return static_cast<uint32_t>(c);
        }
    }
    return 0;
}

matrix_map Flatten(const QMKGrid& grid, uint32_t width)
{
    matrix_map m;
    m.height = grid.empty() ? 0 : static_cast<uint32_t>(grid.size());
    m.width  = grid.empty() ? 0 : width;
    for(const auto& row : grid)
    {
        for(uint32_t c = 0; c < width; c++)
        {
            // Cells are stored row after row; a row shorter than `width` is filled up with EMPTY
            // so that later rows keep their offset.
            m.map.push_back(c < row.size() ? row[c] : EMPTY);
        }
    }
    return m;
}
}

std::vector<uint8_t> QMKRows(const std::vector<QMKLumivexPoint>& positions, size_t count)
{
    std::vector<uint8_t> rows;
    for(size_t i = 0; i < std::min(count, positions.size()); i++)
    {
        rows.push_back(positions[i].y);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// The x step between neighbouring keys, taken as the most frequent distance within the rows. Each
// row keeps the order of the LED list, and its first distance is measured from x = 0. A row with x
// 0, 17, 34, 51 yields 0, 17, 17, 17 and so 17. The result is at least 1, since PlaceLEDs divides
// by it.
uint32_t CalculateDivisor(const std::vector<QMKLumivexPoint>& positions, const std::vector<uint8_t>& rows,
                          const std::string& device_name)
{
    std::vector<std::vector<uint8_t>> groups(rows.size());
    for(const QMKLumivexPoint& p : positions)
    {
        int r = RankOf(rows, p.y);
        if(r >= 0)
        {
            groups[r].push_back(p.x);
        }
    }
    std::vector<uint32_t> distances;
    for(const auto& group : groups)
    {
        int prev = 0;
        for(uint8_t x : group)
        {
            distances.push_back(static_cast<uint32_t>(std::abs(x - prev)));
            prev = x;
        }
    }
    if(distances.empty())
    {
        LOG_WARNING("[%s] No valid LED distances found, using default divisor of 1", device_name.c_str());
        return 1;
    }
    std::map<uint32_t, uint32_t> counts;
    for(uint32_t d : distances)
    {
        counts[d]++;
    }
    uint32_t candidate = distances.front();
    for(const auto& [d, n] : counts)
    {
        // Strictly greater, so on a tie the distance measured first stays if it is among the most
        // frequent; otherwise the smallest of those wins, as the map runs in ascending order.
        if(n > counts[candidate])
        {
            candidate = d;
        }
    }
    // Happens when most distances are 0, for example when every LED reports x = 0.
    if(candidate == 0)
    {
        LOG_WARNING("[%s] Calculated divisor is 0, using default of 1. This may indicate malformed LED position data.",
                    device_name.c_str());
        return 1;
    }
    return candidate;
}

void PlaceLEDs(const std::vector<uint8_t>& rows, uint32_t divisor, const std::vector<QMKLumivexPoint>& positions,
               const std::vector<uint32_t>& flags, uint32_t total, QMKGrid& key_grid, QMKGrid& ug_grid,
               const std::string& device_name)
{
    divisor      = std::max<uint32_t>(divisor, 1);
    // The largest x, 255, falls into column 255 / divisor, which leaves nine spare columns to its
    // right for LEDs pushed aside. A divisor of 17 gives 25 columns, with x = 255 in column 15.
    uint32_t w   = 255 / divisor + 10;
    key_grid     = QMKGrid(rows.size(), std::vector<uint32_t>(w, EMPTY));
    ug_grid      = QMKGrid(rows.size(), std::vector<uint32_t>(w, EMPTY));
    uint32_t u   = 0;
    size_t   end = std::min<size_t>({total, positions.size(), flags.size()});
    for(size_t i = 0; i < end; i++)
    {
        const QMKLumivexPoint& p = positions[i];
        int                    r = RankOf(rows, p.y);
        if(p.x == QMK_NO_POSITION || p.y == QMK_NO_POSITION || r < 0)
        {
            continue;
        }
        bool                   ug  = (flags[i] & QMK_LUMIVEX_FLAG_UNDERGLOW) != 0;
        std::vector<uint32_t>& row = (ug ? ug_grid : key_grid)[r];
        uint32_t               col = p.x / divisor;
        // Two LEDs can round down to the same column: with divisor 17, x 34 and x 36 both give 2,
        // so the later one moves right to 3. List order thus decides who keeps the cell.
        while(col < w && row[col] != EMPTY)
        {
            col++;
        }
        if(col >= w)
        {
            LOG_WARNING("[%s] LED %u at (%u, %u) finds no free cell in its row", device_name.c_str(), unsigned(i),
                        p.x, p.y);
            continue;
        }
        if(ug)
        {
            // Underglow cells are numbered from 0 in order of placement, while key cells hold the
            // index in the whole LED list.
            row[col] = u++;
            LOG_DEBUG("[%s] Underglow  LED %u, (%u, %u) being placed into (%u, %u)", device_name.c_str(),
                      unsigned(i), p.x, p.y, col, unsigned(r));
        }
        else
        {
            row[col] = static_cast<uint32_t>(i);
            LOG_DEBUG("[%s] Key Matrix LED %u, (%u, %u) being placed into (%u, %u)", device_name.c_str(),
                      unsigned(i), p.x, p.y, col, unsigned(r));
        }
    }
}

// Drops key rows without LEDs, cuts unused columns on the right and at most one empty column on
// the left. Underglow rows are all kept, and that grid is left untouched without `has_underglow`.
void TrimMatrices(QMKGrid& key_grid, QMKGrid& ug_grid, bool has_underglow, const std::string& device_name)
{
    uint32_t key_width = 0, ug_width = 0;
    bool     key_first_empty = true, ug_first_empty = true;
    QMKGrid  kept;
    for(size_t r = 0; r < key_grid.size(); r++)
    {
        if(RowHasLED(key_grid[r]))
        {
            key_width = std::max(key_width, RowWidth(key_grid[r]));
            kept.push_back(key_grid[r]);
        }
        if(r < ug_grid.size())
        {
            ug_width       = std::max(ug_width, RowWidth(ug_grid[r]));
            ug_first_empty = ug_first_empty && (ug_grid[r].empty() || ug_grid[r][0] == EMPTY);
        }
        key_first_empty = key_first_empty && (key_grid[r].empty() || key_grid[r][0] == EMPTY);
    }
    // The underglow grid loses its first column only if that column is empty in both grids; the
    // key grid looks at its own column alone.
    bool cut_ug = key_first_empty && ug_first_empty;
    // The widths were measured with the first column still present, so they shrink along with the
    // rows erased below.
    if(key_first_empty && key_width > 0)
    {
        key_width--;
    }
    if(cut_ug && ug_width > 0)
    {
        ug_width--;
    }
    LOG_DEBUG("[%s] Key LED Matrix: %ux%u", device_name.c_str(), key_width, unsigned(kept.size()));
    LOG_DEBUG("[%s] Underglow LED Matrix: %ux%u", device_name.c_str(), ug_width, unsigned(kept.size()));
    for(auto& row : kept)
    {
        if(key_first_empty && !row.empty())
        {
            row.erase(row.begin());
        }
        // With grids from PlaceLEDs this only ever shortens a row. Growing one would add zeros,
        // which read as LED 0 and not as EMPTY.
        row.resize(key_width);
    }
    key_grid = std::move(kept);
    if(has_underglow)
    {
        for(auto& row : ug_grid)
        {
            if(cut_ug && !row.empty())
            {
                row.erase(row.begin());
            }
            row.resize(ug_width);
        }
    }
}

QMKLumivexLayout BuildQMKLumivexLayout(const QMKLumivexLayoutInput& in)
{
    QMKLumivexLayout out;
    size_t           counted = std::min<size_t>(in.total, in.flags.size());
    for(size_t i = 0; i < counted; i++)
    {
        // Underglow is tested first, so an LED with further flags still counts as underglow, and
        // one with no flags counts as neither. Flags {4, 4, 2, 0} give two keys and one underglow
        // LED.
        if(in.flags[i] & QMK_LUMIVEX_FLAG_UNDERGLOW)
        {
            out.ug_count++;
        }
        else if(in.flags[i] != 0)
        {
            out.key_count++;
        }
    }
    LOG_INFO("[%s] Keyboard has %u underglow LEDs", in.device_name.c_str(), out.ug_count);
    std::vector<std::string> names = in.names;
    if(in.underglow_names)
    {
        for(uint32_t j = 0; j < out.ug_count; j++)
        {
            // Numbering continues after the keys: with two keys the first underglow LED is
            // "Underglow: 2".
            names.push_back("Underglow: " + std::to_string(out.key_count + j));
        }
    }
    uint32_t led_count = out.key_count + out.ug_count;
    auto     rows      = QMKRows(in.positions, led_count);
    uint32_t divisor   = CalculateDivisor(in.positions, rows, in.device_name);
    LOG_DEBUG("[%s] Distance between standard keys calculated to be %u", in.device_name.c_str(), divisor);
    QMKGrid key_grid, ug_grid;
    PlaceLEDs(rows, divisor, in.positions, in.flags, in.total, key_grid, ug_grid, in.device_name);
    TrimMatrices(key_grid, ug_grid, out.ug_count > 0, in.device_name);
    // After trimming all rows have equal length, so the first one gives the width; with no key
    // rows left the map is 0 by 0.
    out.key_map = Flatten(key_grid, key_grid.empty() ? 0 : static_cast<uint32_t>(key_grid.front().size()));
    if(out.ug_count > 0)
    {
        out.ug_map = Flatten(ug_grid, ug_grid.empty() ? 0 : static_cast<uint32_t>(ug_grid.front().size()));
    }
    for(uint32_t i = 0; i < led_count; i++)
    {
        led l;
        l.name  = i < names.size() ? names[i] : std::string();
        // The protocol value of an LED may differ from its position in the list; without a stored
        // value the position itself is used.
        l.value = (in.values && i < in.values->size()) ? (*in.values)[i] : i;
        out.leds.push_back(l);
        out.colors.push_back(i < in.colors.size() ? in.colors[i] : 0);
    }
    return out;
}
