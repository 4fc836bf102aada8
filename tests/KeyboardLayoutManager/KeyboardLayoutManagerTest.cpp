/*
 * Checks how a keyboard grid is assembled: shared key blocks are joined according to size, given
 * values by their place in that joined list, then edited for the regional layout and, on request,
 * again through ChangeKeys. The tests read the result in two ways, by list index and by row and
 * column, because the two orders can differ. Many expected numbers follow from the block tables,
 * so adding a key to a block changes counts, indexes and positions in several tests at once. The
 * tests share no objects, so they can run in any order.
 */
#include "KeyboardLayoutManager.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <tuple>

namespace
{

// Exposes the size name, which has no accessor.
class ProbeLayout : public KeyboardLayoutManager
{
public:
    using KeyboardLayoutManager::KeyboardLayoutManager;
    const std::string& Name() const { return name; }
};

// Scans in list order and returns the first match, so a name carried by two keys finds the earlier
// one. An absent name gives -1, which some tests expect outright to prove that a layout has
// dropped a key.
int IndexOf(const KeyboardLayoutManager& klm, const std::string& key_name)
{
    for(uint32_t i = 0; i < klm.GetKeyCount(); i++)
    {
        if(klm.GetKeyNameAt(i) == key_name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Names, alternate names and values of every key in order, and the index map.
struct Snapshot
{
    // The map is taken in the initializer and the keys in the body. Both are needed, because two
    // lists can hold the same keys and still place them differently on the grid.
    explicit Snapshot(const KeyboardLayoutManager& klm) : map(klm.GetKeyMap(KEYBOARD_MAP_FILL_INDEX).map)
    {
        for(uint32_t i = 0; i < klm.GetKeyCount(); i++)
        {
            keys.emplace_back(klm.GetKeyNameAt(i), klm.GetKeyAltNameAt(i), klm.GetKeyValueAt(i));
        }
    }
    // The defaulted comparison goes member by member and element by element, so one moved, renamed
    // or revalued key makes two snapshots unequal.
    bool operator==(const Snapshot&) const = default;

    std::vector<std::tuple<std::string, std::string, uint32_t>> keys;
    std::vector<uint32_t>                                       map;
};

struct Position
{
    uint8_t     row;
    uint8_t     col;
    // An empty string means that no key sits at this place.
    const char* name;
};

void ExpectPositions(const KeyboardLayoutManager& klm, const std::vector<Position>& positions)
{
    for(const Position& p : positions)
    {
        // The casts matter for the failure text: a uint8_t streams as a character, so row 4 would
        // print as a control code instead of a digit.
        EXPECT_EQ(klm.GetKeyNameAtPosition(p.row, p.col), p.name) << "at " << int(p.row) << ", " << int(p.col);
    }
}

} // namespace

TEST(KeyboardLayoutTables, BlocksHoldTheSharedKeys)
{
    // The blocks add up to 63 + 13 + 13 + 17 = 106 keys. The counts in the later tests build on
    // this sum, for example 106 - 17 = 89 for a board without the number pad.
    EXPECT_EQ(keyboard_zone_main.size(), 63u);
    EXPECT_EQ(keyboard_zone_fn_row.size(), 13u);
    EXPECT_EQ(keyboard_zone_extras.size(), 13u);
    EXPECT_EQ(keyboard_zone_numpad.size(), 17u);

    for(auto block : { keyboard_zone_main, keyboard_zone_fn_row, keyboard_zone_extras, keyboard_zone_numpad })
    {
        for(size_t i = 1; i < block.size(); i++)
        {
            // Rows ascend, and columns ascend strictly within a row, so two keys on the same place
            // fail as well as keys out of order.
            bool ordered = block[i - 1].row < block[i].row
                        || (block[i - 1].row == block[i].row && block[i - 1].col < block[i].col);
            EXPECT_TRUE(ordered) << block[i].name;
            // The tables carry no key codes; those come in through layout_values or through an
            // edit.
            EXPECT_EQ(block[i].value, 0u);
            EXPECT_EQ(block[i].zone, 0u);
        }
    }
}

struct SizeCase
{
    int         size;
    int         layout;
    uint32_t    keys;
    uint8_t     rows;
    uint8_t     columns;
    // Compared exactly, including the blank that ends each built name. The empty size keeps "KLM",
    // which has none.
    const char* name;
};

TEST(KeyboardLayoutManager, KeyCountsBySizeAndLayout)
{
    // The size works as a sum of blocks: 1 main, 2 function row, 4 extras, 8 number pad. Size 5 is
    // therefore main plus extras, 63 + 13 = 76 keys, and layout 1 takes two away, leaving 74.
    // Layouts 0 and 9 take nothing away, so the full board keeps its 106 keys.
    const SizeCase cases[] =
    {
        { 15, 1, 104, 6, 21, "Full 104 key "         },
        { 15, 2, 105, 6, 21, "Full 104 key "         },
        { 15, 0, 106, 6, 21, "Full 104 key "         },
        { 15, 9, 106, 6, 21, "Full 104 key "         },
        { 15, 3, 105, 6, 21, "Full 104 key "         },
        { 15, 4, 105, 6, 21, "Full 104 key "         },
        { 15, 5, 105, 6, 21, "Full 104 key "         },
        { 15, 6, 106, 6, 21, "Full 104 key "         },
        {  7, 1,  87, 6, 17, "Tenkeyless "           },
        {  7, 6,  89, 6, 17, "Tenkeyless "           },
        {  3, 1,  74, 6, 14, "Seventy Five percent " },
        {  1, 1,  61, 5, 14, "Sixty percent "        },
        {  1, 2,  62, 5, 14, "Sixty percent "        },
        {  5, 1,  74, 6, 17, "Size (5) "             },
        {  0, 1,   0, 0,  0, "KLM"                   },
    };

    for(const SizeCase& c : cases)
    {
        // The constructor takes the layout first and the size second, the reverse of the table's
        // column order. Both are plain ints here, so swapping them would still compile.
        ProbeLayout klm(c.layout, c.size);
        SCOPED_TRACE("size " + std::to_string(c.size) + " layout " + std::to_string(c.layout));
        EXPECT_EQ(klm.GetKeyCount(), c.keys);
        EXPECT_EQ(klm.GetRowCount(), c.rows);
        EXPECT_EQ(klm.GetColumnCount(), c.columns);
        EXPECT_EQ(klm.Name(), c.name);
    }
}

TEST(KeyboardLayoutManager, RegionalListsKeepTheirKeys)
{
    KeyboardLayoutManager ansi(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_FULL);
    // Dropping the keys that ANSI lacks leaves holes and does not pull the row together: places 3,
    // 12 and 4, 1 are empty while Right Shift stays at column 13.
    ExpectPositions(ansi, {
        { 0,  0, "Key: Escape" }, { 0, 1, "" }, { 0, 13, "Key: F12" }, { 0, 16, "Key: Pause/Break" },
        { 1,  0, "Key: `" }, { 2, 13, "Key: \\ (ANSI)" }, { 3, 12, "" }, { 4, 1, "" }, { 4, 12, "" },
        { 4, 13, "Key: Right Shift" }, { 4, 15, "Key: Up Arrow" }, { 4, 20, "Key: Number Pad Enter" },
        { 5,  6, "Key: Space" }, { 5, 17, "" }, { 5, 19, "Key: Number Pad ." },
    });

    KeyboardLayoutManager iso(KEYBOARD_LAYOUT_ISO_QWERTY, KEYBOARD_SIZE_FULL);
    // ISO is the mirror image: the ANSI backslash place is empty and the two places that ANSI
    // leaves blank hold keys, so the total is 106 - 1 = 105.
    ExpectPositions(iso, { { 2, 13, "" }, { 3, 12, "Key: #" }, { 4, 1, "Key: \\ (ISO)" } });

    KeyboardLayoutManager qwertz(KEYBOARD_LAYOUT_ISO_QWERTZ, KEYBOARD_SIZE_TKL);
    // A key keeps its QWERTY name in each layout, and the alternate name holds the regional
    // legend. Lookups therefore use "Key: Y" to reach the key labelled Z, and a key whose legend
    // does not change has an empty alternate name.
    EXPECT_EQ(qwertz.GetKeyAltNameAt(IndexOf(qwertz, "Key: Y")), "Key: Z");
    EXPECT_EQ(qwertz.GetKeyAltNameAt(IndexOf(qwertz, "Key: -")), "Key: ß");
    EXPECT_EQ(qwertz.GetKeyAltNameAt(IndexOf(qwertz, "Key: \\ (ISO)")), "Key: < >");
    EXPECT_EQ(qwertz.GetKeyAltNameAt(IndexOf(qwertz, "Key: Q")), "");
    EXPECT_EQ(IndexOf(qwertz, "Key: \\ (ANSI)"), -1);

    KeyboardLayoutManager azerty(KEYBOARD_LAYOUT_ISO_AZERTY, KEYBOARD_SIZE_TKL);
    EXPECT_EQ(azerty.GetKeyAltNameAt(IndexOf(azerty, "Key: 3")), "Key: \"");
    EXPECT_EQ(azerty.GetKeyAltNameAt(IndexOf(azerty, "Key: /")), "Key: !");

    KeyboardLayoutManager jis(KEYBOARD_LAYOUT_JIS, KEYBOARD_SIZE_TKL);
    EXPECT_EQ(jis.GetKeyAltNameAt(IndexOf(jis, "Key: #")), "Key: ]");
    EXPECT_EQ(jis.GetKeyAltNameAt(IndexOf(jis, "Key: [")), "Key: @");
    EXPECT_EQ(jis.GetKeyNameAtPosition(4, 12), "");
}

TEST(KeyboardLayoutManager, Abnt2InsertsSemicolonAndClosesTheGap)
{
    KeyboardLayoutManager klm(KEYBOARD_LAYOUT_ABNT2, KEYBOARD_SIZE_FULL);
    // Only the slash ends up moved, from column 11 to 12, where other layouts have a hole. Right
    // Shift, the arrows and the number pad keep their usual columns, so the room made for the new
    // key must not push the rest of row 4 along.
    ExpectPositions(klm, {
        { 4, 10, "Key: ." }, { 4, 11, "Key: ;" }, { 4, 12, "Key: /" }, { 4, 13, "Key: Right Shift" },
        { 4, 14, "" }, { 4, 15, "Key: Up Arrow" }, { 4, 17, "Key: Number Pad 1" },
        { 4, 20, "Key: Number Pad Enter" }, { 2, 13, "" }, { 3, 12, "Key: #" },
    });
    // Number Pad Enter sits at column 20, so a row left shifted by one would raise this count to
    // 22.
    EXPECT_EQ(klm.GetColumnCount(), 21);
    EXPECT_EQ(klm.GetKeyAltNameAt(IndexOf(klm, "Key: `")), "Key: '");
    EXPECT_EQ(klm.GetKeyAltNameAt(IndexOf(klm, "Key: [")), "Key: ´ `");
    EXPECT_EQ(klm.GetKeyAltNameAt(IndexOf(klm, "Key: ;")), "Key: ç");
}

TEST(KeyboardLayoutManager, RegionalOverlaySwapsKeyCodes)
{
    layout_values values;
    values.key_values.resize(89);
    // The values run from 100 to 188, so a code below 100 in the finished map can only have come
    // from the overlay.
    std::iota(values.key_values.begin(), values.key_values.end(), 100u);
    // Overlay positions refer to the grid after the layout's own edits: the slash is addressed at
    // column 12, its ABNT2 place, not at column 11. The count staying at 89 shows that both swaps
    // met an existing key and added none.
    values.regional_overlay[KEYBOARD_LAYOUT_ABNT2] = {
        { 0, 4, 11, 82, "Key: ;", "", KEYBOARD_OPCODE_SWAP_KEY },
        { 0, 4, 12, 83, "Key: /", "", KEYBOARD_OPCODE_SWAP_KEY },
    };

    KeyboardLayoutManager abnt2(KEYBOARD_LAYOUT_ABNT2, KEYBOARD_SIZE_TKL, values);
    ASSERT_EQ(abnt2.GetKeyCount(), 89u);
    matrix_map codes = abnt2.GetKeyMap(KEYBOARD_MAP_FILL_VALUE);
    // Maps are flat and stored row by row, so a place is row * width + column; with 17 columns
    // this cell is 4 * 17 + 11 = 79.
    EXPECT_EQ(codes.map[4 * codes.width + 11], 82u);
    EXPECT_EQ(codes.map[4 * codes.width + 12], 83u);
    EXPECT_EQ(codes.map[0], 100u);

    // The overlay of another layout is not applied.
    KeyboardLayoutManager ansi(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_TKL, values);
    EXPECT_EQ(ansi.GetKeyCount(), 87u);
    EXPECT_NE(ansi.GetKeyValueAt(IndexOf(ansi, "Key: /")), 83u);
}

TEST(KeyboardLayoutManager, KeyValuesAreAppliedByBaseIndex)
{
    layout_values longer;
    // More values than the 106 base keys: the surplus is ignored. Each value is the base index
    // plus one, which lets the checks below tell which base key a value was meant for.
    longer.key_values.resize(200);
    std::iota(longer.key_values.begin(), longer.key_values.end(), 1u);
    KeyboardLayoutManager full(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_FULL, longer);
    EXPECT_EQ(full.GetKeyCount(), 104u);
    EXPECT_EQ(full.GetKeyValueAt(0), 1u);
    // Two keys were removed ahead of this one, so base index 105 with value 106 is now at list
    // index 103. Values applied after the edits would give 104 here.
    EXPECT_EQ(full.GetKeyValueAt(103), 106u);   // "Key: Number Pad ." was key 106 before the edits
    // An index equal to the key count is already out of range and gives a marker value and empty
    // names.
    EXPECT_EQ(full.GetKeyValueAt(104), 0xFFFFFFFFu);
    EXPECT_EQ(full.GetKeyNameAt(104), "");
    EXPECT_EQ(full.GetKeyAltNameAt(104), "");

    layout_values shorter;
    shorter.key_values = { 11, 12, 13 };
    KeyboardLayoutManager tkl(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_TKL, shorter);
    // With fewer values than keys, the remaining keys keep the 0 from the tables.
    EXPECT_EQ(tkl.GetKeyValueAt(2), 13u);
    EXPECT_EQ(tkl.GetKeyValueAt(3), 0u);
}

TEST(KeyboardLayoutManager, SixtyPercentPutsEscapeInPlaceOfGrave)
{
    layout_values values;
    // The first base key of this size is the grave key and would carry 99. The swap to Escape
    // brings its own value, 0, so 99 is lost while the next key keeps 98.
    values.key_values = { 99, 98 };
    KeyboardLayoutManager klm(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_SIXTY, values);

    EXPECT_EQ(klm.GetKeyNameAt(0), "Key: Escape");
    EXPECT_EQ(klm.GetKeyValueAt(0), 0u);
    EXPECT_EQ(klm.GetKeyValueAt(1), 98u);
    EXPECT_EQ(IndexOf(klm, "Key: `"), -1);
    // Without the function row the main block moves up by one: Backspace is in row 0 and the
    // bottom row is row 4.
    ExpectPositions(klm, { { 0, 0, "Key: Escape" }, { 0, 13, "Key: Backspace" }, { 4, 13, "Key: Right Control" } });
}

TEST(KeyboardLayoutManager, KeyMapCells)
{
    layout_values values;
    values.key_values.resize(106);
    std::iota(values.key_values.begin(), values.key_values.end(), 1000u);
    KeyboardLayoutManager klm(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_FULL, values);

    matrix_map index = klm.GetKeyMap(KEYBOARD_MAP_FILL_INDEX);
    ASSERT_EQ(index.height, 6u);
    ASSERT_EQ(index.width, 21u);
    ASSERT_EQ(index.map.size(), 126u);
    std::set<uint32_t> seen;
    for(uint32_t cell : index.map)
    {
        if(cell != 0xFFFFFFFF)
        {
            // Together with the size check after the loop this proves that the map misses no key:
            // 104 distinct indexes below 104 must be 0 to 103.
            EXPECT_LT(cell, 104u);
            seen.insert(cell);
        }
    }
    EXPECT_EQ(seen.size(), 104u);
    EXPECT_EQ(klm.GetKeyNameAt(index.map[5 * 21 + 6]), "Key: Space");

    matrix_map codes = klm.GetKeyMap(KEYBOARD_MAP_FILL_VALUE);
    EXPECT_EQ(codes.map[0], 1000u);
    EXPECT_EQ(codes.map[1], 0xFFFFFFFFu);
    EXPECT_EQ(codes.map[5 * 21 + 6], klm.GetKeyValueAt(IndexOf(klm, "Key: Space")));

    matrix_map cells = klm.GetKeyMap(KEYBOARD_MAP_FILL_COUNT);
    // This fill mode writes the cell's own flat position, here 5 * 21 + 6 = 111, and still marks
    // places without a key as empty.
    EXPECT_EQ(cells.map[5 * 21 + 6], 5u * 21 + 6);
    EXPECT_EQ(cells.map[1], 0xFFFFFFFFu);

    // A smaller map leaves out the keys outside it.
    matrix_map small = klm.GetKeyMap(KEYBOARD_MAP_FILL_INDEX, 2, 3);
    ASSERT_EQ(small.map.size(), 6u);
    // Multiplying by 1u turns the int from IndexOf into an unsigned value; a braced list of
    // uint32_t rejects the narrowing from int.
    EXPECT_EQ(small.map, (std::vector<uint32_t>{ 0, 0xFFFFFFFF, 1, IndexOf(klm, "Key: `") * 1u,
                                                 IndexOf(klm, "Key: 1") * 1u, IndexOf(klm, "Key: 2") * 1u }));
    // A height of 0 stands for the layout's own height, even when a width is given.
    EXPECT_EQ(klm.GetKeyMap(KEYBOARD_MAP_FILL_INDEX, 0, 3).height, 6u);
}

struct EditCase
{
    const char*               what;
    std::vector<keyboard_led> edits;
    // Net change against the 87 keys of the unedited board.
    int                       key_delta;
    // Places to check after the edits; an empty list leaves only the counts to compare.
    std::vector<Position>     expect;
    uint8_t                   rows;
    uint8_t                   columns;
};

TEST(KeyboardLayoutManager, EditLists)
{
    // An entry without an opcode inserts. On the plain board row 0 has Escape at 0, a hole at 1
    // and F1 at 2. Inserting at column 1 moves the hole to 2, F1 to 3 and Pause/Break from 16 to
    // 17, so the width grows from 17 to 18, while row 1 stays put. Removing works the other way
    // and closes up the row even if the place was empty.
    const EditCase cases[] =
    {
        { "insert shifts the row right", { { 0, 0, 1, 5, "Key: Extra" } }, 1,
          { { 0, 1, "Key: Extra" }, { 0, 2, "" }, { 0, 3, "Key: F1" }, { 0, 17, "Key: Pause/Break" }, { 1, 1, "Key: 1" } },
          6, 18 },
        { "unnamed insert opens a gap", { { 0, 0, 1, 0, "" } }, 0,
          { { 0, 1, "" }, { 0, 3, "Key: F1" } }, 6, 18 },
        { "remove shifts the row left", { { 0, 0, 0, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY } }, -1,
          { { 0, 0, "" }, { 0, 1, "Key: F1" }, { 0, 15, "Key: Pause/Break" }, { 1, 0, "Key: `" } }, 6, 17 },
        { "remove an empty place", { { 0, 4, 12, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY } }, 0,
          { { 4, 11, "Key: /" }, { 4, 12, "Key: Right Shift" }, { 4, 14, "Key: Up Arrow" } }, 6, 17 },
        { "remove beyond a row's end", { { 0, 4, 30, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY } }, 0,
          { { 4, 15, "Key: Up Arrow" } }, 6, 17 },
        { "swap renames in place", { { 0, 0, 0, 0, "Key: Logo", "", KEYBOARD_OPCODE_SWAP_KEY } }, 0,
          { { 0, 0, "Key: Logo" } }, 6, 17 },
        { "unnamed swap removes without shifting", { { 0, 0, 0, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY } }, -1,
          { { 0, 0, "" }, { 0, 2, "Key: F1" } }, 6, 17 },
        { "swap beyond the last key", { { 0, 9, 0, 0, "Key: Far", "", KEYBOARD_OPCODE_SWAP_KEY } }, 0,
          {}, 6, 17 },
        { "remove row", { { 0, 0, 0, 0, "", "", KEYBOARD_OPCODE_REMOVE_ROW } }, -16,
          { { 0, 0, "Key: `" }, { 4, 0, "Key: Left Control" } }, 5, 17 },
        { "remove row out of range", { { 0, 6, 0, 0, "", "", KEYBOARD_OPCODE_REMOVE_ROW } }, 0, {}, 6, 17 },
        { "insert row", { { 0, 0, 5, 0, "Key: Logo", "", KEYBOARD_OPCODE_INSERT_ROW } }, 1,
          { { 0, 5, "Key: Logo" }, { 1, 0, "Key: Escape" }, { 6, 6, "Key: Space" } }, 7, 17 },
        { "insert row refused at the row count", { { 0, 6, 0, 0, "Light: Bottom", "", KEYBOARD_OPCODE_INSERT_ROW } }, 0,
          { { 6, 0, "" } }, 6, 17 },
        { "new keys extend the grid", { { 0, 6, 0, 0, "Light: 1" }, { 0, 6, 1, 0, "Light: 2" } }, 2,
          { { 6, 0, "Light: 1" }, { 6, 1, "Light: 2" } }, 7, 17 },
    };

    for(const EditCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh board for each case, so that edits do not add up and the expected numbers can
        // start from 87 keys, 6 rows and 17 columns.
        KeyboardLayoutManager klm(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_TKL);
        // Row limits differ by opcode: inserting a row at 6, the current row count, is refused,
        // while a plain insert of a key at row 6 extends the grid. A swap past the last key is
        // dropped.
        klm.ChangeKeys(c.edits);
        EXPECT_EQ(static_cast<int>(klm.GetKeyCount()), 87 + c.key_delta);
        ExpectPositions(klm, c.expect);
        EXPECT_EQ(klm.GetRowCount(), c.rows);
        EXPECT_EQ(klm.GetColumnCount(), c.columns);
    }
}

TEST(KeyboardLayoutManager, NoOpEditsLeaveTheListAlone)
{
    KeyboardLayoutManager reference(KEYBOARD_LAYOUT_ISO_QWERTY, KEYBOARD_SIZE_FULL);
    KeyboardLayoutManager edited(KEYBOARD_LAYOUT_ISO_QWERTY, KEYBOARD_SIZE_FULL);
    // An opcode of 7, an explicit NONE and an alternate name for a place without a key must each
    // change nothing. NONE differs from leaving the opcode out, which inserts a key.
    edited.ChangeKeys({ { 0, 0, 0, 0, "Key: X", "", 7 }, { 0, 1, 1, 0, "Key: Y", "", KEYBOARD_OPCODE_NONE },
                        { 0, 4, 12, 0, "", "Key: Nothing", KEYBOARD_OPCODE_ADD_ALT_NAME } });
    EXPECT_TRUE(Snapshot(edited) == Snapshot(reference));
}

TEST(KeyboardLayoutManager, SwapKeepsAltNameAndTakesValue)
{
    layout_values values;
    values.key_values = { 5 };
    KeyboardLayoutManager klm(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_TKL, values);
    // The swap replaces the name and the value, 5 becoming 77, but neither clears nor overwrites
    // the alternate name set just before it; its own alternate name is dropped.
    klm.ChangeKeys({ { 0, 0, 0, 0, "", "Key: Esc", KEYBOARD_OPCODE_ADD_ALT_NAME },
                     { 0, 0, 0, 77, "Key: Logo", "Key: ignored", KEYBOARD_OPCODE_SWAP_KEY } });
    EXPECT_EQ(klm.GetKeyNameAt(0), "Key: Logo");
    EXPECT_EQ(klm.GetKeyAltNameAt(0), "Key: Esc");
    EXPECT_EQ(klm.GetKeyValueAt(0), 77u);
}

TEST(KeyboardLayoutManager, SwapIntoEmptyPlaceLandsOneEarlier)
{
    KeyboardLayoutManager klm(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_TKL);
    int slash = IndexOf(klm, "Key: /");
    keyboard_zone_layout zone;
    // Column 12 of row 4 is a hole on this board, between the slash at 11 and Right Shift at 13.
    zone.edit_keys = { { 0, 4, 12, 9, "Key: Extra", "", KEYBOARD_OPCODE_SWAP_KEY } };
    klm.ChangeKeys(zone);

    EXPECT_EQ(klm.GetKeyNameAtPosition(4, 12), "Key: Extra");
    // The new key is listed before the slash although it sits to the right of it. List order is
    // therefore no proof of position order after such a swap; the map below still puts the key in
    // its proper cell.
    EXPECT_EQ(IndexOf(klm, "Key: Extra"), slash);
    EXPECT_EQ(IndexOf(klm, "Key: /"), slash + 1);
    EXPECT_EQ(klm.GetKeyMap(KEYBOARD_MAP_FILL_INDEX).map[4 * 17 + 12], static_cast<uint32_t>(slash));
}

TEST(KeyboardLayoutManager, EmptyLayoutTakesSwappedKeys)
{
    ProbeLayout klm(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_EMPTY);
    EXPECT_TRUE(klm.GetKeyMap(KEYBOARD_MAP_FILL_INDEX).map.empty());
    // On a board without keys a swap adds the key instead of being dropped, and the grid grows
    // just enough to hold row 2, column 3. The name is not rebuilt.
    klm.ChangeKeys({ { 0, 2, 3, 4, "Key: Only", "", KEYBOARD_OPCODE_SWAP_KEY } });
    EXPECT_EQ(klm.GetKeyCount(), 1u);
    EXPECT_EQ(klm.GetRowCount(), 3);
    EXPECT_EQ(klm.GetColumnCount(), 4);
    EXPECT_EQ(klm.Name(), "KLM");
}

TEST(KeyboardLayoutManager, GridEdgeDoesNotWrap)
{
    KeyboardLayoutManager klm(KEYBOARD_LAYOUT_ANSI_QWERTY, KEYBOARD_SIZE_EMPTY);
    // Inserting at column 0 would push the first key from 255 to 256, which an 8-bit column would
    // turn into 0. The key has to stay at 255 instead.
    klm.ChangeKeys({ { 0, 0, 255, 0, "Key: Edge" }, { 0, 0, 0, 0, "Key: First" } });
    EXPECT_EQ(klm.GetKeyNameAtPosition(0, 255), "Key: Edge");
    // A key at column 255 would call for a width of 256; the reported count stops at 255.
    EXPECT_EQ(klm.GetColumnCount(), 255);
    klm.ChangeKeys({ { 0, 0, 0, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY } });
    EXPECT_EQ(klm.GetKeyNameAtPosition(0, 254), "Key: Edge");
}

TEST(KeyboardLayoutManager, BuildsAreRepeatable)
{
    for(int layout = 0; layout <= 7; layout++)
    {
        // Two builds from the same arguments must agree, so anything the first build left behind
        // in shared tables would show up as a difference in the second.
        KeyboardLayoutManager a(layout, KEYBOARD_SIZE_FULL);
        KeyboardLayoutManager b(layout, KEYBOARD_SIZE_FULL);
        EXPECT_TRUE(Snapshot(a) == Snapshot(b)) << "layout " << layout;
    }
}
