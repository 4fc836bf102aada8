/*
 * Turns the text tables of the layout data into LED layouts and hands them out by product id. A
 * grid of labels gives the matrix, a column walk or a list gives the LED order, a map gives the
 * values, and Build joins the three by label. Labels are the only link between them, so their
 * spelling must agree everywhere. The per-model functions edit copies of the grids before
 * building. All tables are built together on the first request and stay unchanged afterwards.
 */
#include "RoccatVulcanLayouts.h"

#include "RoccatVulcanLayoutData.h"

#include <algorithm>
#include <span>
#include <stdexcept>

namespace
{
using Grid = std::vector<std::vector<std::string>>;
using Values = std::map<std::string, uint8_t>;

// Must be the same text the data grids use for a gap, since cells are compared as whole strings.
const std::string EMPTY = "·";

// The text after the last separator becomes the last cell, so a text without a separator gives one
// cell. The step of 3 is the length of the separator.
std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t              start = 0;
    while(true)
    {
        std::size_t at = text.find(" | ", start);
        out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if(at == std::string::npos)
        {
            return out;
        }
        start = at + 3;
    }
}

Grid MakeGrid(std::span<const char* const> rows, std::size_t width)
{
    Grid grid;
    for(const char* r : rows)
    {
        std::vector<std::string> cells = Split(r);
        // Gives each row the same width, so that later code can index any column; cells beyond the
        // width would be cut off.
        cells.resize(width, EMPTY);
        grid.push_back(cells);
    }
    return grid;
}

// "label value" entries; the value follows the last space.
std::vector<std::pair<std::string, uint8_t>> ParseValues(const char* text)
{
    std::vector<std::pair<std::string, uint8_t>> out;
    for(const std::string& entry : Split(text))
    {
        // Searching from the end keeps numbers that belong to the label: "Number Pad 7 98" gives
        // Number Pad 7 and 98.
        std::size_t space = entry.rfind(' ');
        out.emplace_back(entry.substr(0, space), static_cast<uint8_t>(std::stoi(entry.substr(space + 1))));
    }
    return out;
}

// Later entries win, within the text and over the base, which lets a short list override part of a
// longer one. The base is a copy, so the caller's map is not changed.
Values ValueMap(const char* text, Values base = {})
{
    for(const auto& [label, value] : ParseValues(text))
    {
        base[label] = value;
    }
    return base;
}

std::vector<std::string> Labels(const char* text)
{
    std::vector<std::string> out;
    for(const auto& [label, value] : ParseValues(text))
    {
        out.push_back(label);
    }
    return out;
}

// Down each column, columns left to right, empty cells skipped.
std::vector<std::string> ColumnOrder(const Grid& grid)
{
    std::vector<std::string> out;
    for(std::size_t c = 0; c < grid[0].size(); c++)
    {
        for(const auto& row : grid)
        {
            if(row[c] != EMPTY)
            {
                out.push_back(row[c]);
            }
        }
    }
    return out;
}

std::string LEDName(const std::string& label)
{
    if(label == "(unnamed)")
    {
        return "";
    }
    if(label.rfind("Keyboard LED", 0) == 0 || label.rfind("Palm Rest LED", 0) == 0)
    {
        return label;
    }
    return "Key: " + label;
}

// Needs at least one row and rows of equal width, as the first row sets the width for all. A label
// in the order without a value makes values.at throw std::out_of_range.
RoccatVulcanLayout Build(const Grid& grid, const std::vector<std::string>& order, const Values& values)
{
    RoccatVulcanLayout layout;
    layout.height    = static_cast<uint32_t>(grid.size());
    layout.width     = static_cast<uint32_t>(grid[0].size());
    layout.key_count = static_cast<uint32_t>(order.size());
    for(const std::string& label : order)
    {
        layout.leds.push_back({LEDName(label), values.at(label)});
    }
    for(const auto& row : grid)
    {
        for(const std::string& cell : row)
        {
            auto it = std::find(order.begin(), order.end(), cell);
            // The matrix holds the position in the order, not the LED value. In the full ISO
            // layout the key 1 (row 1, column 1, so entry 25) gets index 6, after the six keys of
            // column 0.
            layout.matrix.push_back(cell == EMPTY || it == order.end() ? 0xFFFFFFFFu
                                                                      : static_cast<uint32_t>(it - order.begin()));
        }
    }
    return layout;
}

Grid FullIso()
{
    return MakeGrid(RoccatVulcanLayoutData::FULL_ISO_ROWS, 24);
}

Grid FullAnsi()
{
    Grid g     = FullIso();
    // The ANSI backslash and Enter get labels of their own so that value lists can map them; # and
    // the ISO backslash disappear.
    g[2][14]   = "\\ (ANSI)";
    g[3][13]   = EMPTY;
    g[3][14]   = "Enter";
    g[4][1]    = EMPTY;
    return g;
}

void AddMedia(Grid& g)
{
    g[0][20] = "Media Previous";
    g[0][21] = "Media Play/Pause";
    g[0][22] = "Media Next";
}

const std::vector<std::string> MEDIA = {"Media Previous", "Media Play/Pause", "Media Next"};

template <class T>
std::vector<T> Join(std::vector<T> a, const std::vector<T>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Cutting at 19 columns drops the number pad and the gap before it. In row 0 Media Mute replaces
// Print Screen, and the two keys beside it go.
Grid Tkl(Grid full)
{
    for(auto& row : full)
    {
        row.resize(19);
    }
    full[0][16] = "Media Mute";
    full[0][17] = EMPTY;
    full[0][18] = EMPTY;
    return full;
}

RoccatVulcanLayoutTable FullSize(const Values& values)
{
    return {{0, Build(FullAnsi(), ColumnOrder(FullAnsi()), values)},
            {2, Build(FullIso(), ColumnOrder(FullIso()), values)}};
}

RoccatVulcanLayoutTable VulcanII()
{
    Grid g = FullIso();
    AddMedia(g);
    // The order comes from the grid without media keys, so the 105 ISO keys keep indices 0 to 104
    // and the media keys follow. Taken from g, Media Previous would land before Num Lock and shift
    // the number pad.
    return {{2, Build(g, Join(ColumnOrder(FullIso()), MEDIA), ValueMap(RoccatVulcanLayoutData::PRO_VALUES))}};
}

RoccatVulcanLayoutTable VulcanTkl()
{
    Values v = ValueMap(RoccatVulcanLayoutData::PRO_VALUES);
    return {{0, Build(Tkl(FullAnsi()), ColumnOrder(Tkl(FullAnsi())), v)},
            {2, Build(Tkl(FullIso()), ColumnOrder(Tkl(FullIso())), v)}};
}

RoccatVulcanLayoutTable VulcanTklPro()
{
    Grid g = MakeGrid(RoccatVulcanLayoutData::TKL_PRO_ROWS, 19);
    return {{2, Build(g, Labels(RoccatVulcanLayoutData::TKL_PRO_VALUES),
                      ValueMap(RoccatVulcanLayoutData::TKL_PRO_VALUES))}};
}

RoccatVulcanLayoutTable VulcanIIMax()
{
    Values base  = ValueMap(RoccatVulcanLayoutData::MAX_VALUES, ValueMap(RoccatVulcanLayoutData::PRO_VALUES));
    base         = ValueMap(RoccatVulcanLayoutData::MAX_EXTRA_VALUES, base);
    std::vector<std::string> extra = Labels(RoccatVulcanLayoutData::MAX_EXTRA_VALUES);

    Values ansi_values       = base;
    ansi_values["(unnamed)"] = 6;
    std::vector<std::string> ansi = ColumnOrder(FullAnsi());
    // Index 7 is where the ISO order has its backslash, between 1 and Left Windows, and 6 is that
    // key's value in PRO_VALUES. No cell refers to this LED.
    ansi.insert(ansi.begin() + 7, "(unnamed)");
    ansi.erase(std::find(ansi.begin(), ansi.end(), "\\ (ANSI)"));
    // Moves the backslash from behind F12 to the place # has in the ISO order, between ] and Right
    // Shift.
    ansi.insert(std::find(ansi.begin(), ansi.end(), "Right Shift"), "\\ (ANSI)");
    Grid ansi_grid     = FullAnsi();
    AddMedia(ansi_grid);
    // These moves change the matrix alone, because the order was already taken from an unedited
    // FullAnsi.
    ansi_grid[3][13]   = "Enter";
    ansi_grid[3][14]   = EMPTY;
    ansi_grid[4][12]   = "Right Shift";
    ansi_grid[4][13]   = EMPTY;
    ansi_grid[5][13]   = "Right Control";
    ansi_grid[5][14]   = EMPTY;

    Grid jis_grid = MakeGrid(RoccatVulcanLayoutData::MAX_JIS_ROWS, 24);
    Grid jis_keys = jis_grid;
    // Blanked for the order only; otherwise the media keys would be listed twice once MEDIA is
    // joined.
    jis_keys[0][20] = jis_keys[0][21] = jis_keys[0][22] = EMPTY;

    return {{0, Build(ansi_grid, Join(Join(ansi, MEDIA), extra), ansi_values)},
            {6, Build(jis_grid, Join(Join(ColumnOrder(jis_keys), MEDIA), extra),
                      ValueMap(RoccatVulcanLayoutData::MAX_JIS_VALUES, base))}};
}

RoccatVulcanLayoutTable VulcanIIMini()
{
    std::vector<std::string> order = Split(RoccatVulcanLayoutData::MINI_ORDER);
    Values                   values;
    for(std::size_t i = 0; i < order.size(); i++)
    {
        values[order[i]] = static_cast<uint8_t>(i);
    }
    Grid iso = MakeGrid(RoccatVulcanLayoutData::MINI_ROWS, 15);
    Grid ansi = iso;
    std::vector<std::string> ansi_order = order;
    std::replace(ansi_order.begin(), ansi_order.end(), std::string("Enter (ISO)"), std::string("Enter"));
    for(auto& row : ansi)
    {
        std::replace(row.begin(), row.end(), std::string("Enter (ISO)"), std::string("Enter"));
    }
    Values ansi_values   = values;
    // Enter must be renamed in order, grid and values alike; both labels stand for value 61.
    ansi_values["Enter"] = values.at("Enter (ISO)");
    return {{0, Build(ansi, ansi_order, ansi_values)}, {2, Build(iso, order, values)}};
}

RoccatVulcanLayoutTable Magma()
{
    Grid                     g(1);
    std::vector<std::string> order;
    Values                   values;
    for(int i = 0; i < 5; i++)
    {
        std::string label = "Keyboard LED " + std::to_string(i + 1);
        g[0].push_back(label);
        order.push_back(label);
        values[label] = static_cast<uint8_t>(i);
    }
    return {{0, Build(g, order, values)}};
}

struct Tables
{
    RoccatVulcanLayoutTable v100    = FullSize(ValueMap(RoccatVulcanLayoutData::V100_VALUES));
    RoccatVulcanLayoutTable pro     = FullSize(ValueMap(RoccatVulcanLayoutData::PRO_VALUES));
    RoccatVulcanLayoutTable ii      = VulcanII();
    RoccatVulcanLayoutTable max     = VulcanIIMax();
    RoccatVulcanLayoutTable tkl     = VulcanTkl();
    RoccatVulcanLayoutTable tkl_pro = VulcanTklPro();
    RoccatVulcanLayoutTable mini    = VulcanIIMini();
    RoccatVulcanLayoutTable magma   = Magma();
};

const Tables& AllTables()
{
    // Initialised once, even with several threads calling, and kept until exit, so references
    // handed out stay valid.
    static const Tables tables;
    return tables;
}
}

const RoccatVulcanLayoutTable& RoccatVulcanLayoutsFor(uint16_t pid)
{
    const Tables& t = AllTables();
    switch(pid)
    {
    case 0x30F7:
    case 0x314C: return t.pro;
    case 0x2F4E:
    case 0x501B: return t.ii;
    case 0x2EE2: return t.max;
    case 0x2FEE:
    case 0x311A:
    case 0x5023: return t.tkl;
    case 0x5001: return t.tkl_pro;
    case 0x2F09: return t.mini;
    case 0x3124:
    case 0x69A0: return t.magma;
    default: return t.v100;
    }
}

RoccatVulcanLayout RoccatVulcanLayoutLookup(const RoccatVulcanLayoutTable& table, int key)
{
    auto it = table.find(key);
    // Returns a copy and tries no other key: table ii holds only key 2, so asking it for 0 gives a
    // layout of size zero.
    return it == table.end() ? RoccatVulcanLayout{} : it->second;
}
