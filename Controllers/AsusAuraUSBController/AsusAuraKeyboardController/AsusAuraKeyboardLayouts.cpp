/*
 * Builds the keyboards' key tables from short text descriptions and picks the one that fits a
 * product id and layout value. MakeGrid turns a TableDesc into a grid of named cells, AssignCodes
 * gives the remaining keys their codes, and Record numbers the LEDs and writes the finished
 * layout. Most ANSI records are made by changing the finished ISO grid. A key's code and its LED
 * number are separate things: the first is what the keyboard is sent, the second is the place in
 * the sorted list. Tables are built on first use and kept, so the returned references stay valid.
 */
#include "AsusAuraKeyboardLayouts.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

// Records are written as grid rows of key labels, cells from column 0
// separated by '|', '_' for an empty cell. A label is named "Key: <label>";
// LEDs that are not keys are placed and coded one by one. Key codes come
// from the default table's code for the same label, with the low three bits
// set to the key's row; a key the default table lacks, or whose code is
// taken, takes the next free internal column right of its left neighbour.

namespace
{
// Stands in the finished layout for a cell without an LED; every other cell holds an LED number.
constexpr uint32_t EMPTY_CELL    = 0xFFFFFFFF;
// A key code is an internal column times 8 plus a row: 53 is column 6, row 5. With 32 columns the
// codes end at 255 and fit the byte they are stored in.
constexpr int      ROW_BITS      = 3;
constexpr int      ROW_MASK      = 0x07;
constexpr int      COLUMNS_IN_CODE = 32;
// Columns the number pad of the default table starts at, in codes.
constexpr int      NUMPAD_CODE_COLUMN = 19;
// Also the number of internal columns the main block moves right when the pad is on the left.
constexpr int      NUMPAD_WIDTH       = 4;

// Laid over the main block at the table's numpad_row and numpad_col. The '_' cells are the space
// covered by the tall + and Enter and the wide 0.
const char* const NUMPAD[] = {
    "Num Lock|Number Pad /|Number Pad *|Number Pad -",
    "Number Pad 7|Number Pad 8|Number Pad 9|Number Pad +",
    "Number Pad 4|Number Pad 5|Number Pad 6|_",
    "Number Pad 1|Number Pad 2|Number Pad 3|Number Pad Enter",
    "Number Pad 0|_|Number Pad .|_",
};

// A LED that is not a key, at its cell.
struct Extra
{
    std::string name;
    // Used as it stands. AssignCodes does not touch extras, but keeps derived key codes clear of
    // theirs.
    int         code;
    int         row;
    int         col;
    // Numbered after the other LEDs of its column.
    bool        below_column = false;
};

// A key cell whose code is fixed (keys lit by several LEDs).
struct Pin
{
    int  row;
    int  col;
    int  code;
    bool last = false;    // numbered after every other LED
};

// Describes one keyboard before its codes and LED numbers are worked out. The tables set these
// fields with designated initialisers, which must follow the declaration order, so moving a field
// breaks them.
struct TableDesc
{
    uint32_t                 rows;
    uint32_t                 cols;
    std::vector<std::string> lines;
    // -1 means no number pad; MakeGrid looks only at the row to decide.
    int                      numpad_row = -1;
    int                      numpad_col = -1;
    std::vector<Extra>       extras;
    std::vector<Pin>         pins;
    // Only the default table gives these; the other tables derive their codes from it by label.
    std::vector<std::string> code_lines;          // every key's code by cell
    bool                     extras_last  = false; // keys column by column, then the extras in list order
    int                      row_offset   = 0;     // code row = grid row + offset
    bool                     numpad_left  = false; // internal columns 0-3 the pad, the rest moved right
    // When set, it overrides the pins' `last`, below_column and extras_last.
    std::vector<std::string> order;                // LED order by name, when given
};

// One grid position. An empty name means there is no LED, and a code of -1 means AssignCodes still
// has to find one.
struct Cell
{
    std::string name;
    int         code  = -1;
    bool        key   = false;
    bool        below = false;
    bool        last  = false;
    int         extra = -1;    // index into the table's extras
    int         pin   = -1;    // index into the table's pins
    bool        Present() const { return !name.empty(); }
};

using Grid = std::vector<std::vector<Cell>>;

// An empty line gives no tokens, which leaves its whole grid row blank. Otherwise there is one
// token more than there are bars.
std::vector<std::string> Tokens(std::string_view line)
{
    std::vector<std::string> out;
    if(line.empty())
    {
        return out;
    }
    std::size_t start = 0;
    while(true)
    {
        std::size_t bar = line.find('|', start);
        out.emplace_back(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if(bar == std::string_view::npos)
        {
            break;
        }
        start = bar + 1;
    }
    return out;
}

bool IsKeyToken(const std::string& t)
{
    // rfind with position 0 tests only the start of the text, so each comparison is a prefix
    // check.
    return t.rfind("Logo", 0) != 0 && t.rfind("Underglow", 0) != 0 && t.rfind("Keyboard LED", 0) != 0;
}

void PutToken(Grid& grid, uint32_t r, uint32_t c, const std::string& token)
{
    // An empty token leaves the cell as it was instead of clearing it, so the number pad can be
    // laid over rows already placed. Cells beyond the grid are dropped without notice.
    if(r >= grid.size() || c >= grid[r].size() || token == "_" || token.empty())
    {
        return;
    }
    Cell& cell = grid[r][c];
    cell.key   = IsKeyToken(token);
    cell.name  = cell.key ? "Key: " + token : token;
}

void PutLines(Grid& grid, uint32_t first_row, uint32_t first_col, const std::vector<std::string>& lines)
{
    for(std::size_t r = 0; r < lines.size(); r++)
    {
        std::vector<std::string> tokens = Tokens(lines[r]);
        for(std::size_t c = 0; c < tokens.size(); c++)
        {
            PutToken(grid, first_row + static_cast<uint32_t>(r), first_col + static_cast<uint32_t>(c), tokens[c]);
        }
    }
}

// Declared early because LabelCodes needs the default table, which is defined further down with
// its rows.
const TableDesc& DefaultTable();

// The default table's code of every key label (its ISO and ANSI keys).
const std::map<std::string, int>& LabelCodes()
{
    static const std::map<std::string, int> codes = [] {
        std::map<std::string, int> out;
        const TableDesc& desc = DefaultTable();
        // The grid is filled by hand, not by MakeGrid: there AssignCodes would call LabelCodes for
        // any key without a code, and so enter this static again while it is being built.
        Grid        grid(desc.rows, std::vector<Cell>(desc.cols));
        PutLines(grid, 0, 0, desc.lines);
        PutLines(grid, desc.numpad_row, desc.numpad_col, {std::begin(NUMPAD), std::end(NUMPAD)});
        for(uint32_t r = 0; r < desc.rows && r < desc.code_lines.size(); r++)
        {
            std::vector<std::string> tokens = Tokens(desc.code_lines[r]);
            for(uint32_t c = 0; c < tokens.size() && c < desc.cols; c++)
            {
                if(grid[r][c].key && tokens[c] != "_")
                {
                    out[grid[r][c].name] = std::atoi(tokens[c].c_str());
                }
            }
        }
        // The default table is written with ISO keys, so the two ANSI labels are added here. 122
        // is column 15, row 2, just above Enter at 123, and both Enter labels share that code.
        out["Key: \\ (ANSI)"] = 122;
        out["Key: Enter"]     = out["Key: Enter (ISO)"];
        return out;
    }();
    return codes;
}

bool IsNumpadKey(const std::string& name)
{
    return name.rfind("Key: Num Lock", 0) == 0 || name.rfind("Key: Number Pad", 0) == 0;
}

// Collects the codes of keys and extras alike, so a derived code cannot land on a logo or
// underglow LED.
std::set<int> UsedCodes(const Grid& grid)
{
    std::set<int> used;
    for(const auto& row : grid)
    {
        for(const Cell& cell : row)
        {
            if(cell.Present() && cell.code >= 0)
            {
                used.insert(cell.code);
            }
        }
    }
    return used;
}

int ColumnOf(int code)
{
    return code >> ROW_BITS;
}

// The code of the key at (r, c), given the codes already taken and the
// internal column of its left neighbour (-1 for none).
int DeriveCode(const TableDesc& desc, const Cell& cell, int r, int left_col, const std::set<int>& used)
{
    // The row comes from the grid, not from the default code. The Falchion has its digits in row
    // 0, so "1" changes from 17 to 16. The mask keeps the value within three bits for a negative
    // offset too.
    const int row_bits = (r + desc.row_offset) & ROW_MASK;
    const auto& labels = LabelCodes();
    auto        it     = labels.find(cell.name);
    if(it != labels.end())
    {
        int col = ColumnOf(it->second);
        if(desc.numpad_left)
        {
            // With the pad on the left, Num Lock goes from column 19 to 0 and "A" from column 2 to
            // 6, which makes its code 51.
            col = IsNumpadKey(cell.name) ? col - NUMPAD_CODE_COLUMN : col + NUMPAD_WIDTH;
        }
        const int code = (col << ROW_BITS) | row_bits;
        // A column out of range or a code already in use falls through to the search below.
        if(col >= 0 && col < COLUMNS_IN_CODE && !used.count(code))
        {
            return code;
        }
    }
    // On the Azoth a pin gives 106 to the ISO Enter, so "]" cannot keep that code. Its left
    // neighbour "[" is in column 12, column 13 is the taken 106, and "]" ends up in column 14 with
    // 114.
    for(int col = left_col + 1; col < COLUMNS_IN_CODE; col++)
    {
        const int code = (col << ROW_BITS) | row_bits;
        if(!used.count(code))
        {
            return code;
        }
    }
    // Reached only when no column right of the neighbour is free in this row.
    return 0;
}

// Gives every key of the grid without a code one, row by row from the left.
void AssignCodes(const TableDesc& desc, Grid& grid)
{
    // Starts with the fixed codes of the whole grid, later rows included, so a pin or extra
    // further down is respected from the first key on.
    std::set<int> used = UsedCodes(grid);
    for(std::size_t r = 0; r < grid.size(); r++)
    {
        int left_col = -1;
        for(Cell& cell : grid[r])
        {
            if(!cell.Present() || !cell.key)
            {
                // Empty cells and extras do not change left_col; the neighbour is the nearest key
                // to the left, however wide the gap.
                continue;
            }
            if(cell.code < 0)
            {
                // Each code is recorded at once. When two keys want the same one, the key further
                // left or in an earlier row gets it.
                cell.code = DeriveCode(desc, cell, static_cast<int>(r), left_col, used);
                used.insert(cell.code);
            }
            left_col = ColumnOf(cell.code);
        }
    }
}

// The order of the steps matters: labels first, since code_lines apply only to cells that hold a
// key, then extras and pins on top of them, and the derived codes last, when all fixed ones are
// known.
Grid MakeGrid(const TableDesc& desc)
{
    Grid grid(desc.rows, std::vector<Cell>(desc.cols));
    PutLines(grid, 0, 0, desc.lines);
    if(desc.numpad_row >= 0)
    {
        PutLines(grid, desc.numpad_row, desc.numpad_col, {std::begin(NUMPAD), std::end(NUMPAD)});
    }
    for(std::size_t r = 0; r < desc.code_lines.size() && r < grid.size(); r++)
    {
        std::vector<std::string> tokens = Tokens(desc.code_lines[r]);
        for(std::size_t c = 0; c < tokens.size() && c < grid[r].size(); c++)
        {
            if(grid[r][c].key && tokens[c] != "_")
            {
                grid[r][c].code = std::atoi(tokens[c].c_str());
            }
        }
    }
    for(std::size_t i = 0; i < desc.extras.size(); i++)
    {
        const Extra& e = desc.extras[i];
        // An extra replaces whatever label the cell had. at() throws for a position outside the
        // grid, so a mistyped row or column shows up when the table is first built.
        Cell&        cell = grid.at(e.row).at(e.col);
        cell.name         = e.name;
        cell.code         = e.code;
        cell.key          = false;
        cell.below        = e.below_column;
        cell.extra        = static_cast<int>(i);
    }
    for(std::size_t i = 0; i < desc.pins.size(); i++)
    {
        const Pin& p = desc.pins[i];
        Cell&      cell = grid.at(p.row).at(p.col);
        // A pin changes only code and numbering; the name still comes from the cell's label. It
        // also replaces a code from code_lines.
        cell.code       = p.code;
        cell.last       = p.last;
        cell.pin        = static_cast<int>(i);
    }
    AssignCodes(desc, grid);
    return grid;
}

// Finds the first match row by row. The row and col outputs are meaningful only when it returns
// true, as otherwise they have run past the end.
bool FindCell(const Grid& grid, const std::string& name, std::size_t& row, std::size_t& col)
{
    for(row = 0; row < grid.size(); row++)
    {
        for(col = 0; col < grid[row].size(); col++)
        {
            if(grid[row][col].name == name)
            {
                return true;
            }
        }
    }
    return false;
}

// The ANSI key set from the ISO one: "\ (ISO)" and "#" go, the Enter
// cell holds "Enter" and the cell above it "\ (ANSI)".
Grid AnsiOf(const TableDesc& desc, Grid grid)
{
    std::size_t r = 0, c = 0;
    if(FindCell(grid, "Key: Left Shift", r, c) && c + 1 < grid[r].size())
    {
        grid[r][c + 1] = Cell{};
    }
    if(FindCell(grid, "Key: Enter (ISO)", r, c) && c > 0 && r > 0)
    {
        // Only the name of the Enter cell changes, so ANSI Enter keeps the ISO code, pinned or
        // derived. The cell to its left has to be "#" and the one above it free, because both are
        // cleared.
        grid[r][c - 1]       = Cell{};
        grid[r][c].name      = "Key: Enter";
        grid[r - 1][c]       = Cell{};
        grid[r - 1][c].name  = "Key: \\ (ANSI)";
        grid[r - 1][c].key   = true;
        // Everything but the new backslash still has its code, so this call works out that one
        // alone, usually 122.
        AssignCodes(desc, grid);
    }
    return grid;
}

// The ROG Claymore's ANSI set: the bottom letter row and the logo one
// internal column to the left.
Grid ClaymoreAnsiOf(const TableDesc& desc, const Grid& iso)
{
    static const std::set<std::string> moved = {"Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N",
                                                "Key: M", "Key: ,", "Key: .", "Key: /", "Logo"};
    Grid grid = AnsiOf(desc, iso);
    for(auto& row : grid)
    {
        for(Cell& cell : row)
        {
            if(moved.count(cell.name))
            {
                cell.code -= 1 << ROW_BITS;
            }
        }
    }
    return grid;
}

// Changes names only. Codes were derived from the old labels and stay, so this must run after
// MakeGrid. The map needs full names with the "Key: " prefix.
Grid Renamed(Grid grid, const std::map<std::string, std::string>& names)
{
    for(auto& row : grid)
    {
        for(Cell& cell : row)
        {
            auto it = names.find(cell.name);
            if(it != names.end())
            {
                cell.name = it->second;
            }
        }
    }
    return grid;
}

AuraKeyboardLayout Record(const TableDesc& desc, const Grid& grid)
{
    struct Placed
    {
        int         group;    // 0 in column order, 1 pinned last, 2 extras last
        int         major;
        int         minor;
        std::size_t row;
        std::size_t col;
    };
    std::vector<Placed> placed;
    for(std::size_t r = 0; r < grid.size(); r++)
    {
        for(std::size_t c = 0; c < grid[r].size(); c++)
        {
            const Cell& cell = grid[r][c];
            if(!cell.Present())
            {
                continue;
            }
            // By default LEDs are numbered down each column, then on to the next. Adding the grid
            // height to the row puts a `below` cell after all others of its column.
            Placed p{0, static_cast<int>(c), static_cast<int>(cell.below ? grid.size() + r : r), r, c};
            if(!desc.order.empty())
            {
                // A name the list lacks gets the position past its end and so sorts after all
                // listed ones.
                auto it = std::find(desc.order.begin(), desc.order.end(), cell.name);
                p       = {0, static_cast<int>(it - desc.order.begin()), 0, r, c};
            }
            else if(cell.last)
            {
                p = {1, cell.pin, 0, r, c};
            }
            else if(desc.extras_last && cell.extra >= 0)
            {
                p = {2, cell.extra, 0, r, c};
            }
            placed.push_back(p);
        }
    }
    // No two LEDs should compare equal, since std::sort leaves the order of equals open. Column
    // and row, pin index and extra index are unique; in an explicit order the names have to be.
    std::sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) {
        return std::tie(a.group, a.major, a.minor) < std::tie(b.group, b.major, b.minor);
    });

    AuraKeyboardLayout out;
    out.rows    = desc.rows;
    out.columns = desc.cols;
    out.cells.assign(static_cast<std::size_t>(desc.rows) * desc.cols, EMPTY_CELL);
    for(const Placed& p : placed)
    {
        const Cell& cell = grid[p.row][p.col];
        // The LED number is the position in the sorted list. In the default ISO table column 0
        // gives Escape to Left Control the numbers 0 to 5, and "1" at the top of column 1 becomes
        // 6.
        out.cells[p.row * desc.cols + p.col] = static_cast<uint32_t>(out.keys.size());
        out.keys.push_back({cell.name, static_cast<uint8_t>(cell.code)});
    }
    out.led_count = static_cast<uint32_t>(out.keys.size());
    return out;
}

// A table with an ISO record and the ANSI record made from it.
AuraKeyboardLayoutMap IsoAndAnsi(const TableDesc& desc)
{
    // AnsiOf works on its own copy, so the ISO grid is unchanged when both records are made.
    Grid iso = MakeGrid(desc);
    return {{AURA_KEYBOARD_LAYOUT_ISO, Record(desc, iso)},
            {AURA_KEYBOARD_LAYOUT_ANSI, Record(desc, AnsiOf(desc, iso))}};
}

// Both codes give the same record.
AuraKeyboardLayoutMap SameForBoth(const TableDesc& desc)
{
    AuraKeyboardLayout one = Record(desc, MakeGrid(desc));
    return {{AURA_KEYBOARD_LAYOUT_ISO, one}, {AURA_KEYBOARD_LAYOUT_ANSI, one}};
}

// Serves two ends: "_|" in front of rows shifts them right by one cell each, and "Key: " turns
// labels into full names.
std::vector<std::string> Prefixed(const std::string& prefix, std::vector<std::string> lines)
{
    for(std::string& l : lines)
    {
        l = prefix + l;
    }
    return lines;
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The full-size main block as most models have it.
const std::vector<std::string>& FullRows()
{
    // Other tables pick rows from here by index: the Scope TKL takes rows 1, 4 and 5, the Scope II
    // the first five. Adding or moving a row changes those too.
    static const std::vector<std::string> rows = {
        "Escape|_|F1|F2|F3|F4|_|F5|F6|F7|F8|F9|F10|F11|F12|_|Print Screen|Scroll Lock|Pause/Break",
        "`|1|2|3|4|5|6|7|8|9|0|-|=|Backspace|_|_|Insert|Home|Page Up",
        "Tab|_|Q|W|E|R|T|Y|U|I|O|P|[|]|_|_|Delete|End|Page Down",
        "Caps Lock|_|A|S|D|F|G|H|J|K|L|;|'|#|Enter (ISO)",
        "Left Shift|\\ (ISO)|Z|X|C|V|B|N|M|,|.|/|_|Right Shift|_|_|_|Up Arrow",
        "Left Control|Left Windows|Left Alt|_|_|_|Space|_|_|_|Right Alt|Right Fn|Menu|_|Right Control|_|Left Arrow|"
        "Down Arrow|Right Arrow",
    };
    return rows;
}

// The 75 % block of the Azoth; the Falchion has its lower five rows.
const std::vector<std::string>& CompactLowerRows()
{
    // Each row's codes depend on where it lands in the grid: Tab is in row 1 on the Falchion and
    // in row 2 on the Azoth.
    static const std::vector<std::string> rows = {
        "Tab|_|Q|W|E|R|T|Y|U|I|O|P|[|]|_|Delete",
        "Caps Lock|_|A|S|D|F|G|H|J|K|L|;|'|#|Enter (ISO)|Page Up",
        "Left Shift|\\ (ISO)|Z|X|C|V|B|N|M|,|.|/|Right Shift|_|Up Arrow|Page Down",
        "Left Control|Left Windows|Left Alt|_|_|_|Space|_|_|_|Right Alt|Right Fn|Right Control|Left Arrow|Down Arrow|"
        "Right Arrow",
    };
    return rows;
}

// The wide grid of the Flare II models.
const std::vector<std::string>& FlareIIRows()
{
    // Four more empty columns than FullRows stand between the main block and the navigation keys;
    // they affect the drawing and the LED order, not the codes.
    static const std::vector<std::string> rows = {
        "Escape|_|F1|F2|F3|F4|_|F5|F6|F7|F8|F9|F10|F11|F12|_|_|_|_|Print Screen|Scroll Lock|Pause/Break",
        "`|1|2|3|4|5|6|7|8|9|0|-|=|Backspace|_|_|_|_|_|Insert|Home|Page Up",
        "Tab|_|Q|W|E|R|T|Y|U|I|O|P|[|]|_|_|_|_|_|Delete|End|Page Down",
        "Caps Lock|_|A|S|D|F|G|H|J|K|L|;|'|#|Enter (ISO)",
        "Left Shift|\\ (ISO)|Z|X|C|V|B|N|M|,|.|/|_|Right Shift|_|_|_|_|_|_|Up Arrow",
        "Left Control|Left Windows|Left Alt|_|_|_|Space|_|_|_|Right Alt|Right Fn|Menu|_|Right Control|_|_|_|_|"
        "Left Arrow|Down Arrow|Right Arrow",
    };
    return rows;
}

// The 96 % block of the Scope II 96 models, rows 1 to 4.
const std::vector<std::string>& Scope96MiddleRows()
{
    // The number pad is written into the rows here because it sits right against the main block,
    // so tables using these rows leave numpad_row at -1.
    static const std::vector<std::string> rows = {
        "`|1|2|3|4|5|6|7|8|9|0|-|=|Backspace|_|Num Lock|Number Pad /|Number Pad *|Number Pad -",
        "Tab|Q|W|E|R|T|Y|U|I|O|P|[|]|_|_|Number Pad 7|Number Pad 8|Number Pad 9|Number Pad +",
        "Caps Lock|A|S|D|F|G|H|J|K|L|;|'|#|Enter (ISO)|_|Number Pad 4|Number Pad 5|Number Pad 6",
        "Left Shift|\\ (ISO)|Z|X|C|V|B|N|M|,|.|/|Right Shift|_|Up Arrow|Number Pad 1|Number Pad 2|Number Pad 3|"
        "Number Pad Enter",
    };
    return rows;
}
const std::string& Scope96TopRow()
{
    // Insert, Delete, Page Up and Page Down are in row 0 here, away from their default rows, so
    // some of them want the same code and DeriveCode has to move them.
    static const std::string row = "Escape|F1|F2|F3|F4|F5|F6|F7|F8|F9|F10|F11|F12|Insert|Delete|Page Up|Page Down";
    return row;
}

std::vector<Extra> Numbered(const std::string& prefix, int count, int row, int first_col)
{
    std::vector<Extra> out;
    for(int n = 1; n <= count; n++)
    {
        // The code row is always 6, whatever grid row the LEDs are drawn in: LED 1 gets 6, LED 2
        // gets 14 and LED 30 gets 238.
        out.push_back({prefix + std::to_string(n), 8 * (n - 1) + 6, row, first_col + n - 1});
    }
    return out;
}

// The source of codes for every other table, through LabelCodes. The code lines must match the
// cells of the rows above them, number pad from column 20 included. Grid column and internal
// column differ: "1" is in cell column 1 but has code 17, which is column 2, row 1.
const TableDesc& DefaultTable()
{
    static const TableDesc desc = {
        .rows       = 6,
        .cols       = 24,
        .lines      = FullRows(),
        .numpad_row = 1,
        .numpad_col = 20,
        .code_lines = {
            "0|_|24|32|40|48|_|64|72|80|88|96|104|112|120|_|128|136|144",
            "1|17|25|33|41|49|57|65|73|81|89|97|105|121|_|_|129|137|145|_|153|161|169|177",
            "2|_|18|26|34|42|50|58|66|74|82|90|98|106|_|_|130|138|146|_|154|162|170|178",
            "3|_|19|27|35|43|51|59|67|75|83|91|99|107|123|_|_|_|_|_|155|163|171",
            "4|12|20|28|36|44|52|60|68|76|84|92|_|124|_|_|_|140|_|_|156|164|172|180",
            "5|13|21|_|_|_|53|_|_|_|77|93|101|_|125|_|133|141|149|_|157|_|173",
        },
    };
    return desc;
}

// Differs from IsoAndAnsi only in the ANSI step, which also moves the bottom letter row and the
// logo.
AuraKeyboardLayoutMap ClaymoreTable(TableDesc desc)
{
    Grid iso = MakeGrid(desc);
    return {{AURA_KEYBOARD_LAYOUT_ISO, Record(desc, iso)},
            {AURA_KEYBOARD_LAYOUT_ANSI, Record(desc, ClaymoreAnsiOf(desc, iso))}};
}

AuraKeyboardLayoutMap ScopeII96Table()
{
    // Space has three LEDs and therefore three cells. Its label gives only code 53, so all three
    // are pinned: 45, 53 and 61 are columns 5 to 7 of row 5. In the top row Insert takes 128;
    // Delete wants it too, finds 136 held by the logo and gets 144, and Page Up and Page Down move
    // on to 152 and 160.
    const TableDesc desc = {
        .rows  = 6,
        .cols  = 19,
        .lines = Joined({Scope96TopRow()}, Joined(Scope96MiddleRows(),
                        {"Left Control|Left Windows|Left Alt|_|_|Space|Space|Space|_|_|Right Alt|Right Fn|"
                         "Right Control|Left Arrow|Down Arrow|Right Arrow|Number Pad 0|Number Pad ."})),
        .extras = {{"Logo", 136, 0, 18}},
        .pins   = {{5, 5, 45}, {5, 6, 53}, {5, 7, 61}},
    };
    static const std::map<std::string, std::string> NORDIC = {
        {"Key: `", "Key: \u00a7 \u00bd"}, {"Key: -", "Key: + ?"},         {"Key: =", "Key: \u00b4 `"},
        {"Key: [", "Key: \u00c5"},        {"Key: ]", "Key: \u00a8 ^"},     {"Key: ;", "Key: \u00d6 \u00c6"},
        {"Key: '", "Key: \u00c4 \u00d8"}, {"Key: #", "Key: ' *"},          {"Key: \\ (ISO)", "Key: < >"},
        {"Key: /", "Key: - _"},
    };
    Grid iso = MakeGrid(desc);
    // The Nordic record is the ISO grid with other names, so its codes and LED numbers are the
    // same.
    return {{AURA_KEYBOARD_LAYOUT_ISO, Record(desc, iso)},
            {AURA_KEYBOARD_LAYOUT_NORDIC, Record(desc, Renamed(iso, NORDIC))},
            {AURA_KEYBOARD_LAYOUT_ANSI, Record(desc, AnsiOf(desc, iso))}};
}

// The Scope TKL models light their ISO and ANSI keys both, so one record
// serves both codes. Logos and underglow sit in rows of their own; the LED
// order is the keyboards' own.
AuraKeyboardLayoutMap ScopeTklTable()
{
    std::vector<Extra> extras = {{"Logo 1", 128, 6, 0}, {"Logo 2", 144, 6, 1}};
    std::vector<Extra> underglow = Numbered("Underglow ", 26, 7, 0);
    extras.insert(extras.end(), underglow.begin(), underglow.end());
    // Has to name every key in the rows below exactly, since a misspelt or missing name would be
    // numbered after the underglow.
    std::vector<std::string> order = Prefixed(
        "Key: ",
        {"Escape", "`",  "Tab", "Caps Lock", "Left Shift", "Left Control", "\\ (ISO)", "Left Windows", "1", "2",
         "Q",      "A",  "Z",   "Left Alt",  "F1",         "3",            "W",        "S",            "X",  "F2",
         "4",      "E",  "D",   "C",         "F3",         "5",            "R",        "F",            "V",  "F4",
         "6",      "T",  "G",   "B",         "Space",      "F5",           "7",        "Y",            "H",  "N",
         "F6",     "8",  "U",   "I",         "J",          "K",            "M",        "F7",           "9",  "O",
         "L",      ",",  "Right Alt",        "F8",         "0",            "P",        ";",            ".",  "Right Fn",
         "F9",     "-",  "[",   "'",         "/",          "Menu",         "F10",      "=",            "]",  "#",
         "F11",    "F12", "Backspace", "\\ (ANSI)", "Right Shift", "Enter", "Right Control", "Insert", "Delete",
         "Left Arrow", "Home", "End", "Up Arrow", "Down Arrow", "Page Up", "Page Down", "Right Arrow"});
    // The logos and then the underglow follow the keys, in the order of `extras`.
    for(const Extra& e : extras)
    {
        order.push_back(e.name);
    }
    // The ANSI backslash is added next to the ISO keys, and Enter has its ANSI label from the
    // start. Row 6 is for the logos, and the 26 underglow LEDs fill row 7 from edge to edge.
    const TableDesc desc = {
        .rows   = 8,
        .cols   = 26,
        .lines  = {"Escape|_|F1|F2|F3|F4|_|F5|F6|F7|F8|F9|F10|F11|F12", FullRows()[1],
                   "Tab|_|Q|W|E|R|T|Y|U|I|O|P|[|]|\\ (ANSI)|_|Delete|End|Page Down",
                   "Caps Lock|_|A|S|D|F|G|H|J|K|L|;|'|#|Enter", FullRows()[4], FullRows()[5]},
        .extras = extras,
        .order  = order,
    };
    return SameForBoth(desc);
}
}

const AuraKeyboardLayoutMap& aura_claymore_layouts()
{
    // The logo is drawn in a seventh row of its own, but its code 69 is column 8, row 5, among the
    // codes of the bottom key row.
    static const AuraKeyboardLayoutMap table = ClaymoreTable({
        .rows   = 7,
        .cols   = 19,
        .lines  = FullRows(),
        .extras = {{"Logo", 69, 6, 8}},
    });
    return table;
}

const AuraKeyboardLayoutMap& aura_claymore_numpad_right_layouts()
{
    // The same block with the pad in columns 20 to 23; since codes follow labels, the main keys
    // keep the codes they have without the pad.
    static const AuraKeyboardLayoutMap table = ClaymoreTable({
        .rows       = 7,
        .cols       = 24,
        .lines      = FullRows(),
        .numpad_row = 1,
        .numpad_col = 20,
        .extras     = {{"Logo", 69, 6, 8}},
    });
    return table;
}

const AuraKeyboardLayoutMap& aura_claymore_numpad_left_layouts()
{
    // Five empty cells in front of each row make room for the pad and a gap. On the screen the
    // main block moves by five columns, in codes by four, and so the logo goes from 69 to 101.
    static const AuraKeyboardLayoutMap table = ClaymoreTable({
        .rows        = 7,
        .cols        = 24,
        .lines       = Prefixed("_|_|_|_|_|", FullRows()),
        .numpad_row  = 1,
        .numpad_col  = 0,
        .extras      = {{"Logo", 101, 6, 13}},
        .numpad_left = true,
    });
    return table;
}

const AuraKeyboardLayoutMap& aura_falchion_layouts()
{
    // There is no function row, so the digits are in row 0 and each row's codes are one lower than
    // in the default table.
    static const AuraKeyboardLayoutMap table = IsoAndAnsi({
        .rows  = 5,
        .cols  = 16,
        .lines = Joined({"Escape|1|2|3|4|5|6|7|8|9|0|-|=|Backspace|_|Insert"}, CompactLowerRows()),
    });
    return table;
}

const AuraKeyboardLayoutMap& aura_azoth_layouts()
{
    static const AuraKeyboardLayoutMap table = IsoAndAnsi({
        .rows  = 6,
        .cols  = 16,
        .lines = Joined({"Escape|F1|F2|F3|F4|F5|F6|F7|F8|F9|F10|F11|F12", "`|1|2|3|4|5|6|7|8|9|0|-|=|Backspace|_|Insert"},
                        CompactLowerRows()),
        // The ISO Enter answers to the code of the row above it.
        .pins  = {{3, 14, 106}},
    });
    return table;
}

const AuraKeyboardLayoutMap& aura_flare_ii_animate_layouts()
{
    // The 30 underglow LEDs fill the bottom row and are numbered after all keys, not mixed into
    // the columns.
    static const AuraKeyboardLayoutMap table = IsoAndAnsi({
        .rows        = 7,
        .cols        = 30,
        .lines       = FlareIIRows(),
        .numpad_row  = 1,
        .numpad_col  = 26,
        .extras      = Numbered("Underglow LED ", 30, 6, 0),
        .extras_last = true,
    });
    return table;
}

const AuraKeyboardLayoutMap& aura_flare_ii_layouts()
{
    // The blank first line leaves a row for the logos and pushes the keys down by one. The offset
    // of -1 takes that back in the codes, so Escape in grid row 1 still gets 0.
    static const AuraKeyboardLayoutMap table = IsoAndAnsi({
        .rows        = 7,
        .cols        = 30,
        .lines       = Joined({""}, FlareIIRows()),
        .numpad_row  = 2,
        .numpad_col  = 26,
        .extras      = {{"Logo 1", 176, 0, 26}, {"Logo 2", 168, 0, 27}},
        .extras_last = true,
        .row_offset  = -1,
    });
    return table;
}

const AuraKeyboardLayoutMap& aura_flare_layouts()
{
    // One empty cell in front of each row leaves column 0 for the left underglow; the right one is
    // in column 25, past the pad. Codes are looked up by label and do not feel the shift.
    static const AuraKeyboardLayoutMap table = IsoAndAnsi({
        .rows        = 6,
        .cols        = 26,
        .lines       = Prefixed("_|", FullRows()),
        .numpad_row  = 1,
        .numpad_col  = 21,
        .extras      = {{"Logo", 184, 0, 21}, {"Underglow left", 185, 3, 0}, {"Underglow right", 186, 3, 25}},
        .extras_last = true,
    });
    return table;
}

const AuraKeyboardLayoutMap& aura_scope_ii_96_rx_layouts()
{
    static const AuraKeyboardLayoutMap table = [] {
        // Space has five LEDs here. The outer two, 37 and 69, get the last two LED numbers, while
        // the middle three are numbered in their columns. The logo is drawn in row 0 but counts
        // after the number-pad keys of column 17. Only an ISO record exists.
        const TableDesc desc = {
            .rows   = 6,
            .cols   = 19,
            .lines  = Joined({Scope96TopRow()}, Joined(Scope96MiddleRows(),
                             {"Left Control|Left Windows|Left Alt|_|Space|Space|Space|Space|Space|_|Right Alt|Right Fn|"
                              "Right Control|Left Arrow|Down Arrow|Right Arrow|Number Pad 0|Number Pad ."})),
            .extras = {{"Logo", 136, 0, 17, true}},
            .pins   = {{5, 4, 37, true}, {5, 5, 45}, {5, 6, 53}, {5, 7, 61}, {5, 8, 69, true}},
        };
        return AuraKeyboardLayoutMap{{AURA_KEYBOARD_LAYOUT_ISO, Record(desc, MakeGrid(desc))}};
    }();
    return table;
}

const AuraKeyboardLayoutMap& aura_scope_ii_96_layouts()
{
    static const AuraKeyboardLayoutMap table = ScopeII96Table();
    return table;
}

const AuraKeyboardLayoutMap& aura_scope_ii_layouts()
{
    // Takes the first five common rows and brings its own bottom row, where three Space cells are
    // pinned to a code each.
    static const AuraKeyboardLayoutMap table = IsoAndAnsi({
        .rows       = 6,
        .cols       = 24,
        .lines      = Joined({FullRows().begin(), FullRows().begin() + 5},
                             {"Left Control|Left Windows|Left Alt|_|_|Space|Space|Space|_|_|Right Alt|Right Fn|Menu|_|"
                              "Right Control|_|Left Arrow|Down Arrow|Right Arrow"}),
        .numpad_row = 1,
        .numpad_col = 20,
        .extras     = {{"Logo", 160, 0, 21}},
        .pins       = {{5, 5, 45}, {5, 6, 53}, {5, 7, 61}},
    });
    return table;
}

const AuraKeyboardLayoutMap& aura_scope_layouts()
{
    // The logos sit above the pad in row 0 and are numbered after all keys.
    static const AuraKeyboardLayoutMap table = IsoAndAnsi({
        .rows        = 6,
        .cols        = 24,
        .lines       = FullRows(),
        .numpad_row  = 1,
        .numpad_col  = 20,
        .extras      = {{"Logo 1", 168, 0, 22}, {"Logo 2", 176, 0, 23}},
        .extras_last = true,
    });
    return table;
}

const AuraKeyboardLayoutMap& aura_scope_tkl_layouts()
{
    static const AuraKeyboardLayoutMap table = ScopeTklTable();
    return table;
}

const AuraKeyboardLayoutMap& aura_tuf_k3_gen_ii_layouts()
{
    static const AuraKeyboardLayoutMap table = [] {
        // Written with ANSI labels directly, so no ISO grid is needed. Delete, Insert, Page Up and
        // Page Down share row 0: Delete takes 128, Insert finds it taken and gets 136, Page Up
        // keeps 144 and Page Down moves on to 152.
        const TableDesc desc = {
            .rows  = 6,
            .cols  = 19,
            .lines = {
                "Escape|_|F1|F2|F3|F4|_|F5|F6|F7|F8|F9|F10|F11|F12|Delete|Insert|Page Up|Page Down",
                "`|1|2|3|4|5|6|7|8|9|0|-|=|Backspace|_|Num Lock|Number Pad /|Number Pad *|Number Pad -",
                "Tab|_|Q|W|E|R|T|Y|U|I|O|P|[|]|\\ (ANSI)|Number Pad 7|Number Pad 8|Number Pad 9|Number Pad +",
                "Caps Lock|_|A|S|D|F|G|H|J|K|L|;|'|Enter|_|Number Pad 4|Number Pad 5|Number Pad 6",
                "Left Shift|_|Z|X|C|V|B|N|M|,|.|/|Right Shift|_|Up Arrow|Number Pad 1|Number Pad 2|Number Pad 3|"
                "Number Pad Enter",
                "Left Control|Left Windows|Left Alt|_|_|_|Space|_|_|_|Right Fn|Right Control|_|Left Arrow|Down Arrow|"
                "Right Arrow|Number Pad 0|Number Pad .",
            },
        };
        return AuraKeyboardLayoutMap{{AURA_KEYBOARD_LAYOUT_ANSI, Record(desc, MakeGrid(desc))}};
    }();
    return table;
}

const AuraKeyboardLayoutMap& aura_default_keyboard_layouts()
{
    static const AuraKeyboardLayoutMap table = IsoAndAnsi(DefaultTable());
    return table;
}

const AuraKeyboardLayoutMap& aura_tuf_k1_k5_layouts()
{
    // Five zones without key labels, so no code is derived. The controller sends 0 in place of a
    // key code for these models, which makes the order of the LEDs what counts.
    static const AuraKeyboardLayoutMap table = SameForBoth({
        .rows   = 1,
        .cols   = 5,
        .extras = {{"Keyboard LED 1", 0, 0, 0},
                   {"Keyboard LED 2", 1, 0, 1},
                   {"Keyboard LED 3", 2, 0, 2},
                   {"Keyboard LED 4", 3, 0, 3},
                   {"Keyboard LED 5", 4, 0, 4}},
    });
    return table;
}

namespace
{
constexpr uint16_t CLAYMORE_PID = 0x184D;
constexpr int      NUMPAD_RIGHT = 2;
constexpr int      NUMPAD_LEFT  = 3;

// Holds the function, not its table, so that only the table of a connected model is built.
struct TableRow
{
    uint16_t                     pid;
    const AuraKeyboardLayoutMap& (*table)();
};

// The Claymore is missing here because its table also depends on the number pad. Models without a
// row, such as 0x194B and 0x18AA, get the default table.
const TableRow TABLES[] = {
    {0x193C, &aura_falchion_layouts},         {0x193E, &aura_falchion_layouts},
    {0x1A83, &aura_azoth_layouts},            {0x1A85, &aura_azoth_layouts},
    {0x19FC, &aura_flare_ii_animate_layouts}, {0x19FE, &aura_flare_ii_layouts},
    {0x1875, &aura_flare_layouts},            {0x18AF, &aura_flare_layouts},
    {0x18CF, &aura_flare_layouts},            {0x1B78, &aura_scope_ii_96_rx_layouts},
    {0x1AAE, &aura_scope_ii_96_layouts},      {0x1AB3, &aura_scope_ii_layouts},
    {0x1AB5, &aura_scope_ii_layouts},         {0x18F8, &aura_scope_layouts},
    {0x1951, &aura_scope_layouts},            {0x19F6, &aura_scope_layouts},
    {0x19F8, &aura_scope_layouts},            {0x1B12, &aura_scope_layouts},
    {0x190C, &aura_scope_tkl_layouts},        {0x1954, &aura_scope_tkl_layouts},
    {0x19D0, &aura_scope_tkl_layouts},        {0x1A05, &aura_scope_tkl_layouts},
    {0x1B30, &aura_tuf_k3_gen_ii_layouts},    {0x1C5E, &aura_tuf_k3_gen_ii_layouts},
    {0x1945, &aura_tuf_k1_k5_layouts},        {0x1899, &aura_tuf_k1_k5_layouts},
};
}

// The pad value is used for the Claymore only and ignored for the rest. An unknown product id is
// no error; it gets the default table.
const AuraKeyboardLayoutMap& AuraKeyboardLayoutsFor(uint16_t pid, int numpad_value)
{
    if(pid == CLAYMORE_PID)
    {
        // Takes the sum from GetNumpadLocation. A 0, which also stands for a missing reply, gives
        // the table without a pad.
        switch(numpad_value & 0xFF)
        {
        case NUMPAD_RIGHT: return aura_claymore_numpad_right_layouts();
        case NUMPAD_LEFT: return aura_claymore_numpad_left_layouts();
        default: return aura_claymore_layouts();
        }
    }
    for(const TableRow& row : TABLES)
    {
        if(row.pid == pid)
        {
            return row.table();
        }
    }
    return aura_default_keyboard_layouts();
}

// The result refers into `table`, or to a static empty layout, so the table has to outlive it;
// those returned by AuraKeyboardLayoutsFor do.
const AuraKeyboardLayout& AuraKeyboardLayoutChoice(const AuraKeyboardLayoutMap& table, int layout_value)
{
    static const AuraKeyboardLayout empty;
    const int v = layout_value & 0xFF;
    // The last two digits are the layout key and the hundreds a group: 204 looks for 4 and 117 for
    // 17.
    auto      it = table.find(v % 100);
    if(it == table.end())
    {
        // For a layout the table lacks, the group decides: 207 ends up with ISO, 117 with ANSI. If
        // that record is missing as well, the caller gets a layout without LEDs.
        it = table.find(v / 100 == 2 ? AURA_KEYBOARD_LAYOUT_ISO : AURA_KEYBOARD_LAYOUT_ANSI);
    }
    return it == table.end() ? empty : it->second;
}
