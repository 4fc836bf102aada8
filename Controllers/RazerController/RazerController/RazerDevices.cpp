// The Razer model catalogue, transcribed by a script: zone records and key maps first, then the entries.
#include "RazerDevices.h"

namespace
{
// Zone records hold a name, a zone type, rows and columns, and table entries point at them instead
// of holding copies. A change here therefore reaches each entry that points to this record. This
// one covers 6 x 22 = 132 positions and serves many full-size keyboards, some with a key map, some
// with none, and two that pair it with a second zone.
const RazerZoneEntry zone_0{"Keyboard", ZONE_TYPE_MATRIX, 6, 22};
// One LED that sits in front of a strip on both external GPU entries. The strip supplies the rest
// of the entry's width: 1 + 8 = 9 for pid 0x0215 and 1 + 15 = 16 for pid 0x0F1A.
const RazerZoneEntry zone_1{"Side Window Lights", ZONE_TYPE_SINGLE, 1, 1};
// Shared by three unrelated device types: a GPU enclosure (0x0215), a mouse accessory (0x0F1D) and
// a headset stand (0x0F20). Resizing it for one of them would change the LED total of the other
// two, so a model with a different length needs its own record.
const RazerZoneEntry zone_2{"LED Strip", ZONE_TYPE_LINEAR, 1, 8};
// The 15-LED strip is reused by six entries: a GPU enclosure, two laptop stands, a mousemat, a
// headset stand and an accessory. On five of them it is the sole zone and matches a 1 x 15 entry;
// on pid 0x0F1A it follows the single window LED.
const RazerZoneEntry zone_3{"LED Strip", ZONE_TYPE_LINEAR, 1, 15};
// The cooler with pid 0x0F35 lists this zone and then the three fans. Their lengths add up to the
// entry's single row: 16 + 18 + 18 + 18 = 70, so changing one length means changing the 70 as
// well.
const RazerZoneEntry zone_4{"Pump", ZONE_TYPE_LINEAR, 1, 16};
// The three fan records differ in name alone. They stay separate because the name is part of the
// record, and one shared record would give three zones the same label.
const RazerZoneEntry zone_5{"Fan 1", ZONE_TYPE_LINEAR, 1, 18};
const RazerZoneEntry zone_6{"Fan 2", ZONE_TYPE_LINEAR, 1, 18};
const RazerZoneEntry zone_7{"Fan 3", ZONE_TYPE_LINEAR, 1, 18};
// A linear zone may still have more than one row. The LED total multiplies rows by columns
// whatever the type is, so this record counts 4 x 16 = 64 LEDs, the same as its entry's 4 x 16
// grid.
const RazerZoneEntry zone_8{"Case LEDs", ZONE_TYPE_LINEAR, 4, 16};
// Channels 1 to 4 at 16 LEDs each. Pid 0x0F09 uses the four of them with a 4 x 16 grid, while pid
// 0x0F0E uses the first two with a 2 x 16 grid, so the grid has one row per channel in both cases.
const RazerZoneEntry zone_9{"Channel 1", ZONE_TYPE_LINEAR, 1, 16};
const RazerZoneEntry zone_10{"Channel 2", ZONE_TYPE_LINEAR, 1, 16};
const RazerZoneEntry zone_11{"Channel 3", ZONE_TYPE_LINEAR, 1, 16};
const RazerZoneEntry zone_12{"Channel 4", ZONE_TYPE_LINEAR, 1, 16};
// These channels reuse the names of the 16-LED records above but hold 80 LEDs each, so pick by
// record and not by label. Pid 0x0F1F lists six of them against a 6 x 80 grid, 480 LEDs in total,
// and fills all six zone slots of its entry.
const RazerZoneEntry zone_13{"Channel 1", ZONE_TYPE_LINEAR, 1, 80};
const RazerZoneEntry zone_14{"Channel 2", ZONE_TYPE_LINEAR, 1, 80};
const RazerZoneEntry zone_15{"Channel 3", ZONE_TYPE_LINEAR, 1, 80};
const RazerZoneEntry zone_16{"Channel 4", ZONE_TYPE_LINEAR, 1, 80};
const RazerZoneEntry zone_17{"Channel 5", ZONE_TYPE_LINEAR, 1, 80};
const RazerZoneEntry zone_18{"Channel 6", ZONE_TYPE_LINEAR, 1, 80};
// The 17-column layout goes with the tenkeyless maps keymap_22 and keymap_27. Those maps add no
// leading column, unlike keymap_8, which is paired with the 18-column zone_26.
const RazerZoneEntry zone_19{"Keyboard", ZONE_TYPE_MATRIX, 6, 17};
// Used by the wired and wireless entries 0x0258 and 0x0271 together with keymap_6. The highest
// position that map touches is row 4, column 15, which is the last cell of this 5 x 16 grid.
const RazerZoneEntry zone_20{"Keyboard", ZONE_TYPE_MATRIX, 5, 16};
// The extra column compared with zone_0 leaves room for two leading columns in keymap_9 and
// keymap_10, whose edits run from column 0 up to column 22, the last one here.
const RazerZoneEntry zone_21{"Keyboard", ZONE_TYPE_MATRIX, 6, 23};
// The two underglow strips are zones of their own, outside the key matrix. On pid 0x0287 the total
// is 6 x 23 + 9 + 9 = 156 LEDs, while the entry's grid is 8 x 23 = 184 cells, so the grid size
// must not be taken for the LED count.
const RazerZoneEntry zone_22{"Underglow Left", ZONE_TYPE_LINEAR, 1, 9};
const RazerZoneEntry zone_23{"Underglow Right", ZONE_TYPE_LINEAR, 1, 9};
// Used by pid 0x028D alone, together with the wrist rest strip below. Its zones add up to 138 + 9
// + 9 + 5 + 20 = 181 LEDs inside an 8 x 23 grid of 184 cells.
const RazerZoneEntry zone_24{"Void", ZONE_TYPE_LINEAR, 1, 5};
const RazerZoneEntry zone_25{"Underglow Wrist Rest", ZONE_TYPE_LINEAR, 1, 20};
// Nine entries share this 18-column matrix with three different maps: keymap_8, keymap_11 and
// keymap_13. Its size fits them all, but the key positions differ, so the choice of map matters as
// much as the choice of zone.
const RazerZoneEntry zone_26{"Keyboard", ZONE_TYPE_MATRIX, 6, 18};
// Five rows of 15 columns for the two small keyboards 0x0282 and 0x0257. Their map, keymap_25,
// inserts at column 0 of each of these five rows.
const RazerZoneEntry zone_27{"Keyboard", ZONE_TYPE_MATRIX, 5, 15};
// A strip-style keyboard zone: ten LEDs in a row and not one per key. The two entries that use it
// carry a null key map because there are no individual keys to name.
const RazerZoneEntry zone_28{"Keyboard", ZONE_TYPE_LINEAR, 1, 10};
const RazerZoneEntry zone_29{"Keyboard", ZONE_TYPE_SINGLE, 1, 8};
// A whole keyboard lit by one LED. Three keyboard entries and three laptop entries use it with a 1
// x 1 grid and no key map, so a laptop entry cannot be assumed to have a per-key matrix.
const RazerZoneEntry zone_30{"Keyboard", ZONE_TYPE_SINGLE, 1, 1};
// Underglow stored as three rows of 22, the same width as the key matrix it is paired with. Pids
// 0x0226 and 0x0266 list it after zone_0, and the rows stack: 6 + 3 = 9, which is the row count in
// both entries.
const RazerZoneEntry zone_31{"Underglow", ZONE_TYPE_MATRIX, 3, 22};
// One column wider than zone_26. keymap_29 needs it because its volume dial sits at column 18, the
// last column here.
const RazerZoneEntry zone_32{"Keyboard", ZONE_TYPE_MATRIX, 6, 19};
const RazerZoneEntry zone_33{"Keyboard", ZONE_TYPE_LINEAR, 1, 12};
// Logo and scroll wheel are the most widely shared mouse records. Entries list them in either
// order, for example logo first on 0x0099 and scroll wheel first on 0x00AA, so code must not
// assume that slot 0 has a fixed meaning. One mousemat entry, 0x0068, uses both as well.
const RazerZoneEntry zone_34{"Logo", ZONE_TYPE_SINGLE, 1, 1};
const RazerZoneEntry zone_35{"Scroll Wheel", ZONE_TYPE_SINGLE, 1, 1};
// Despite the name this belongs to mice, not keyboards. It appears in mouse entries, typically as
// the last zone, for example as the third LED of a 1 x 3 entry such as 0x0093.
const RazerZoneEntry zone_36{"Numpad", ZONE_TYPE_SINGLE, 1, 1};
// The two sides have different lengths, so the left and right records cannot be swapped or merged.
// On 0x0086 and 0x0088 the row is 1 + 1 + 8 + 4 = 14.
const RazerZoneEntry zone_37{"Left LED Strip", ZONE_TYPE_LINEAR, 1, 8};
const RazerZoneEntry zone_38{"Right LED Strip", ZONE_TYPE_LINEAR, 1, 4};
// Nine LEDs after the logo and the scroll wheel give 1 + 1 + 9 = 11, the column count of entries
// 0x0099 and 0x00CB.
const RazerZoneEntry zone_39{"LED Strip", ZONE_TYPE_LINEAR, 1, 9};
const RazerZoneEntry zone_40{"LED Strip", ZONE_TYPE_LINEAR, 1, 11};
const RazerZoneEntry zone_41{"LED Strip", ZONE_TYPE_LINEAR, 1, 5};
// The same shape as zone_39 but with another label. The label is stored in the record, so the mice
// 0x00AF and 0x00B0 need this one to show their strip under its own name.
const RazerZoneEntry zone_42{"Underglow", ZONE_TYPE_LINEAR, 1, 9};
// Unlike zone_37 and zone_38 this pair is symmetric. Pid 0x006C combines it with two single LEDs:
// 1 + 1 + 9 + 9 = 20 columns.
const RazerZoneEntry zone_43{"Left LED Strip", ZONE_TYPE_LINEAR, 1, 9};
const RazerZoneEntry zone_44{"Right LED Strip", ZONE_TYPE_LINEAR, 1, 9};
// The right strip is defined before the left one, and several entries list them in that order. Pid
// 0x0046 lists the left one first, and 0x0060 puts both after the single LEDs. The total is 7 + 7
// + 1 + 1 = 16 in each case, so the sum does not reveal a changed order.
const RazerZoneEntry zone_45{"Right LED Strip", ZONE_TYPE_LINEAR, 1, 7};
const RazerZoneEntry zone_46{"Left LED Strip", ZONE_TYPE_LINEAR, 1, 7};
// These two records differ from zone_35 and zone_34 in their labels alone. Pointing entries 0x0073
// and 0x0072 at the shared records would leave the LED count at 2 but rename both zones.
const RazerZoneEntry zone_47{"Scroll Wheel Zone", ZONE_TYPE_SINGLE, 1, 1};
const RazerZoneEntry zone_48{"Logo Zone", ZONE_TYPE_SINGLE, 1, 1};
// Shared between a mouse and two mousemats. On the mouse 0x004C it comes first and the row is 19 +
// 1 + 1 = 21; on the mats 0x0C04 and 0x0C05 it is the whole 1 x 19 row.
const RazerZoneEntry zone_49{"LED Strip", ZONE_TYPE_LINEAR, 1, 19};
const RazerZoneEntry zone_50{"Chroma Zone", ZONE_TYPE_LINEAR, 1, 15};
const RazerZoneEntry zone_51{"Scroll Wheel", ZONE_TYPE_LINEAR, 1, 1};
const RazerZoneEntry zone_52{"LED Strip", ZONE_TYPE_LINEAR, 1, 17};
const RazerZoneEntry zone_53{"LED Strip", ZONE_TYPE_SINGLE, 1, 1};
// Follows a scroll wheel and a logo LED on the mousemat entry 0x0068, which gives 1 + 1 + 12 = 14
// columns. Taken alone, the 12 would not match that entry.
const RazerZoneEntry zone_54{"Mousemat", ZONE_TYPE_LINEAR, 1, 12};
// Eight headset entries point here, including the last two of the table, which share one device
// name but have different pids.
const RazerZoneEntry zone_55{"Headset", ZONE_TYPE_SINGLE, 1, 1};
// Four separate one-LED zones for pid 0x0554, so ears and logos have their own names. Pid 0x0F19
// also has four LEDs but describes them as the single strip in zone_60; the totals agree and the
// division into zones does not.
const RazerZoneEntry zone_56{"Left Cat Ear", ZONE_TYPE_SINGLE, 1, 1};
const RazerZoneEntry zone_57{"Right Cat Ear", ZONE_TYPE_SINGLE, 1, 1};
const RazerZoneEntry zone_58{"Left Logo", ZONE_TYPE_SINGLE, 1, 1};
const RazerZoneEntry zone_59{"Right Logo", ZONE_TYPE_SINGLE, 1, 1};
const RazerZoneEntry zone_60{"Headset", ZONE_TYPE_LINEAR, 1, 4};
// The left and right cups are combined with different partners: with the two-LED ears on 0x0560, 1
// + 1 + 2 = 4, and after the 15-LED controller strip on 0x0F03, 15 + 1 + 1 = 17.
const RazerZoneEntry zone_61{"Headset Left", ZONE_TYPE_SINGLE, 1, 1};
const RazerZoneEntry zone_62{"Headset Right", ZONE_TYPE_SINGLE, 1, 1};
const RazerZoneEntry zone_63{"Cat ears", ZONE_TYPE_LINEAR, 1, 2};
const RazerZoneEntry zone_64{"Controller", ZONE_TYPE_LINEAR, 1, 15};
// Complete on its own for 0x056B and 0x056C with nine columns. The entries 0x0587 and 0x0588 add
// the one-LED ears zone behind it, which is why their width is 10.
const RazerZoneEntry zone_65{"Headset", ZONE_TYPE_LINEAR, 1, 9};
const RazerZoneEntry zone_66{"Ears", ZONE_TYPE_SINGLE, 1, 1};
const RazerZoneEntry zone_67{"Base", ZONE_TYPE_SINGLE, 1, 1};
const RazerZoneEntry zone_68{"Base", ZONE_TYPE_LINEAR, 1, 9};
// Two rows in a linear zone, matched by a 2 x 9 grid in the entry. It counts as 18 LEDs, not 9,
// because the total multiplies both dimensions.
const RazerZoneEntry zone_69{"Speaker Underglow", ZONE_TYPE_LINEAR, 2, 9};
const RazerZoneEntry zone_70{"Speaker Underglow", ZONE_TYPE_LINEAR, 1, 14};
// The grid of pid 0x0517 is 2 x 24, one row per speaker, with the right speaker listed first. The
// shorter pair below, for pid 0x0518, is listed left first, so the order is specific to each
// model.
const RazerZoneEntry zone_71{"Right Speaker", ZONE_TYPE_LINEAR, 1, 24};
const RazerZoneEntry zone_72{"Left Speaker", ZONE_TYPE_LINEAR, 1, 24};
const RazerZoneEntry zone_73{"Left Speaker", ZONE_TYPE_LINEAR, 1, 8};
const RazerZoneEntry zone_74{"Right Speaker", ZONE_TYPE_LINEAR, 1, 8};
// The zone and its entry describe the same 64 LEDs in different shapes: 8 x 8 here and 4 x 16 in
// the entry for pid 0x0F1B. Row and column numbers of one cannot be used directly in the other.
const RazerZoneEntry zone_75{"8-Bit LED Matrix", ZONE_TYPE_MATRIX, 8, 8};
const RazerZoneEntry zone_76{"LED Strip", ZONE_TYPE_LINEAR, 1, 10};
const RazerZoneEntry zone_77{"LED Strip", ZONE_TYPE_LINEAR, 1, 12};
// Used in two ways. Pid 0x0207 has a matching 4 x 5 grid, while pid 0x0244 has a flat 1 x 21 grid
// and adds zone_79 for the last LED: 4 x 5 + 1 = 21.
const RazerZoneEntry zone_78{"Keypad", ZONE_TYPE_MATRIX, 4, 5};
const RazerZoneEntry zone_79{"Keypad LED 20", ZONE_TYPE_SINGLE, 1, 1};
// A 4 x 6 grid has 24 cells, but keymap_32 names 21 of them. The LED count computed from this zone
// is therefore larger than the number of named keys.
const RazerZoneEntry zone_80{"Keypad", ZONE_TYPE_MATRIX, 4, 6};
const RazerZoneEntry zone_81{"Keypad", ZONE_TYPE_SINGLE, 1, 1};
// The common laptop matrix. Many entries that use it have a null key map, and the others choose
// among several maps, so the matrix size alone does not tell which keys sit where.
const RazerZoneEntry zone_82{"Keyboard", ZONE_TYPE_MATRIX, 6, 16};
// One row of 16 for laptops that are not lit per key. The entries that use it have a 1 x 16 grid
// and no key map.
const RazerZoneEntry zone_83{"Keyboard", ZONE_TYPE_LINEAR, 1, 16};
// The widest key matrix in the table. The columns past an ordinary laptop keyboard hold the media
// keys and the trackpad frame that keymap_14 places at columns 19 to 24.
const RazerZoneEntry zone_84{"Keyboard", ZONE_TYPE_MATRIX, 6, 25};

// A key map is a base layout size, a block of layout-dependent changes and a list of edits. An
// edit names its row and column, then a label and an operation. Order matters, since an insert
// moves the keys to its right and a remove closes the gap. In row 5 the remove at column 6 pulls
// later keys left and the insert at column 11 pushes them back: a key at column 12 goes to 11 and
// returns to 12, while one at column 8 stays at 7.
const keyboard_key_map keymap_0{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 6, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 11, 0, "Logo", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// The logo is placed by a swap at row 0, column 20, so it shifts nothing. That column number
// already counts the column inserted at position 0 of the same row, so the swap has to come after
// the inserts. Used by pids 0x0216 and 0x022A.
const keyboard_key_map keymap_1{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 20, 0, "Logo", "", KEYBOARD_OPCODE_SWAP_KEY},
    }};

// Matches keymap_1 except that the leading column holds macro keys on rows 1 to 5. Here the macro
// number equals the row, so M1 is on row 1 and M5 on row 5; keymap_9 and keymap_12 number them the
// other way round.
const keyboard_key_map keymap_2{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "Key: M1", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "Key: M2", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "Key: M3", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "Key: M4", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "Key: M5", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 20, 0, "Logo", "", KEYBOARD_OPCODE_SWAP_KEY},
    }};

// The edits are those of keymap_1 on a tenkeyless base. The logo keeps row 0, column 20, because
// pids 0x0209 and 0x021A still use the 22-column zone_0 even though the number pad is missing.
const keyboard_key_map keymap_3{
    KEYBOARD_SIZE_TKL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 20, 0, "Logo", "", KEYBOARD_OPCODE_SWAP_KEY},
    }};

// The media keys go in from left to right at columns 18 to 21, each insert landing just after the
// previous one. They come after the insert at column 0, so these are final columns; moving that
// insert behind them would push the four keys to 19 to 22, past the last column, 21, of the
// 22-column zone. The bottom row gets the same remove and logo insert as keymap_0.
const keyboard_key_map keymap_4{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 18, 0, "Key: Media Previous", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 19, 0, "Key: Media Play/Pause", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 20, 0, "Key: Media Next", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 21, 0, "Key: Media Mute", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 6, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 11, 0, "Logo", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// Reaches a logo at row 5, column 11 without the remove and insert pair of keymap_0. Four swaps
// rewrite columns 6, 7, 10 and 11 in place, so nothing else on the row moves and the swaps do not
// depend on each other. They do depend on the column 0 insert before them.
const keyboard_key_map keymap_5{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 6, 0, "Key: Space", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 7, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 10, 0, "Key: Right Alt", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 11, 0, "Logo", "", KEYBOARD_OPCODE_SWAP_KEY},
    }};

// Turns a sixty percent base into a 5 x 16 board with arrows. One insert at row 0, column 13 moves
// the end of that row; the other edits swap fixed cells. Up sits at row 3, column 15, directly
// above Right at row 4, column 15, with Left and Down at columns 13 and 14. The logo is an
// ordinary cell at row 4, column 7.
const keyboard_key_map keymap_6{
    KEYBOARD_SIZE_SIXTY,
    {{}, {}},
    {
        {0, 0, 0, 0, "Key: Escape", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 13, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 15, 0, "Key: Delete", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 15, 0, "Key: Page Up", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 2, 15, 0, "Key: Page Down", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 3, 14, 0, "Key: Insert", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 3, 15, 0, "Key: Up Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 7, 0, "Logo", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 12, 0, "Key: Right Control", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 13, 0, "Key: Left Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 14, 0, "Key: Down Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 15, 0, "Key: Right Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
    }};

// No leading column is inserted here, unlike most of the full-size maps. The media keys still
// start at column 18, and the logo replaces the cell at row 3, column 14. The wired, wireless and
// Bluetooth entries 0x025A, 0x025C and 0x025B share this map, so a change affects all three
// connections.
const keyboard_key_map keymap_7{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 18, 0, "Key: Media Previous", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 19, 0, "Key: Media Play/Pause", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 20, 0, "Key: Media Next", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 21, 0, "Key: Media Mute", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 14, 0, "Logo", "", KEYBOARD_OPCODE_SWAP_KEY},
    }};

// One insert per row moves the tenkeyless layout a column to the right. That fits the 18-column
// zone_26 used by pids 0x0A24 and 0x0243, where the unedited tenkeyless map keymap_27 goes with 17
// columns.
const keyboard_key_map keymap_8{
    KEYBOARD_SIZE_TKL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// Each row gets two leading columns. The insert at column 0 has to precede the one at column 1, or
// the macro key would end up at column 2. Macro numbers run downwards, number = 6 - row, so row 0
// holds M6 and row 5 holds M1. With two columns in front, the media keys lie at 19 to 22 instead
// of 18 to 21.
const keyboard_key_map keymap_9{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 1, 0, "Key: M6", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 19, 0, "Key: Media Previous", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 20, 0, "Key: Media Play/Pause", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 21, 0, "Key: Media Next", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 22, 0, "Key: Media Mute", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 1, 0, "Key: M5", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 1, 0, "Key: M4", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 1, 0, "Key: M3", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 1, 0, "Key: M2", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 1, 0, "Key: M1", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// Identical to keymap_9 except for row 0, column 1, which is a dial and not M6. A correction to
// the media or macro positions in one of the two maps probably concerns the other as well. Used by
// pid 0x028D.
const keyboard_key_map keymap_10{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 1, 0, "Key: Dial", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 19, 0, "Key: Media Previous", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 20, 0, "Key: Media Play/Pause", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 21, 0, "Key: Media Next", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 22, 0, "Key: Media Mute", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 1, 0, "Key: M5", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 1, 0, "Key: M4", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 1, 0, "Key: M3", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 1, 0, "Key: M2", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 1, 0, "Key: M1", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// The underglow LEDs are cells of the key matrix here, not separate zones as on pid 0x0287. Each
// side has nine, numbered 0 to 8: six in the outer column, 0 on the left and 17 on the right, and
// three in spare cells. Left 1, 5 and 8 are in row 0 at columns 14 to 16; right 1, 5 and 8 are in
// row 5 at columns 5, 6 and 8. The numbering therefore does not follow the columns.
const keyboard_key_map keymap_11{
    KEYBOARD_SIZE_SEVENTY_FIVE,
    {{}, {}},
    {
        {0, 0, 0, 0, "Left Underglow 0", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 2, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 0, 14, 0, "Left Underglow 1", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 15, 0, "Left Underglow 5", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 16, 0, "Left Underglow 8", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 17, 0, "Right Underglow 0", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "Left Underglow 2", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 16, 0, "Key: Delete", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 17, 0, "Right Underglow 2", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "Left Underglow 3", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 16, 0, "Key: Page Up", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 17, 0, "Right Underglow 3", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "Left Underglow 4", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 16, 0, "Key: Page Down", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 17, 0, "Right Underglow 4", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "Left Underglow 6", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 15, 0, "Key: Up Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 16, 0, "Key: Insert", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 17, 0, "Right Underglow 6", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "Left Underglow 7", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 5, 0, "Right Underglow 1", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 6, 0, "Right Underglow 5", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 8, 0, "Right Underglow 8", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 13, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 14, 0, "Key: Left Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 15, 0, "Key: Down Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 16, 0, "Key: Right Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 17, 0, "Right Underglow 7", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// A single leading column filled with macro keys, M6 at the top and M1 at the bottom, so number =
// 6 - row. This is the column that keymap_9 has at position 1, moved to position 0, which keeps
// the board within the 22 columns of zone_0.
const keyboard_key_map keymap_12{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 0, 0, "Key: M6", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "Key: M5", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "Key: M4", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "Key: M3", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "Key: M2", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "Key: M1", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// The widening is not uniform: the gap opens at column 10 on row 0, at column 14 on rows 1, 2 and
// 4, and at column 5 on row 5, while row 3 has no edit. Keys left of each gap keep their columns.
// Wired and wireless versions of two models, four entries in all, share this map.
const keyboard_key_map keymap_13{
    KEYBOARD_SIZE_TKL,
    {{}, {}},
    {
        {0, 0, 10, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 5, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// The 18 trackpad cells form a frame at columns 19 to 24: six on row 1, two on each of rows 2 to 4
// and six on row 5. They share one label, so a label does not identify a cell. Repeated lines such
// as the two inserts at row 1, column 0 are separate steps, each shifting the row once more;
// dropping one as a duplicate would move the keys behind it.
const keyboard_key_map keymap_14{
    KEYBOARD_SIZE_SEVENTY_FIVE,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 1, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 2, 0, "Key: Escape", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 15, 0, "Key: Insert", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 17, 0, "Key: Delete", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 19, 0, "Key: Media Previous", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 20, 0, "Key: Media Next", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 21, 0, "Key: Media Volume", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 23, 0, "Key: Media Play/Pause", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 24, 0, "Key: Media Mute", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 19, 0, "Trackpad", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 20, 0, "Trackpad", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 21, 0, "Trackpad", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 22, 0, "Trackpad", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 23, 0, "Trackpad", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 24, 0, "Trackpad", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 3, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 16, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 19, 0, "Trackpad", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 2, 24, 0, "Trackpad", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 2, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 3, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 16, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 16, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 19, 0, "Trackpad", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 3, 24, 0, "Trackpad", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 2, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 3, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 14, 0, "Key: Up Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 16, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 17, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 19, 0, "Trackpad", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 24, 0, "Trackpad", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 1, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 2, 0, "Key: Left Fn", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 3, 0, "Key: Left Windows", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 5, 0, "Key: Left Alt", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 6, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 7, 0, "Key: Space", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 11, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 12, 0, "Key: Right Control", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 13, 0, "Key: Left Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 14, 0, "Key: Down Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 15, 0, "Key: Right Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 16, 0, "Key: Right Fn", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 19, 0, "Trackpad", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 20, 0, "Trackpad", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 21, 0, "Trackpad", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 22, 0, "Trackpad", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 23, 0, "Trackpad", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 24, 0, "Trackpad", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// The inserts come first and the swaps second, so the swap columns refer to rows that have already
// been widened. The arrows lie side by side on row 5 in the order Left, Up, Right, Down, at
// columns 12 to 15. Some swaps address columns 16 to 18, past the last column, 15, of the
// 16-column laptop zone. The extra set under key 2 changes the Enter cell at row 2, column 13 for
// that layout.
const keyboard_key_map keymap_15{
    KEYBOARD_SIZE_TKL,
    {{}, {{2, {{0, 2, 13, 0, "Key: Enter (ISO)", "", KEYBOARD_OPCODE_SWAP_KEY}, {0, 3, 13, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY}}}}},
    {
        {0, 0, 1, 0, "Key: Escape", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 5, 0, "Key: Left Alt", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 9, 0, "Key: Right Alt", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 14, 0, "Key: Insert", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 15, 0, "Key: Delete", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 16, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 16, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 17, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 18, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 2, 15, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 2, 16, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 2, 17, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 13, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 15, 0, "Key: Right Shift", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 2, 0, "Key: Left Fn", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 3, 0, "Key: Left Windows", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 6, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 10, 0, "Key: Right Fn", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 11, 0, "Key: Right Control", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 12, 0, "Key: Left Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 13, 0, "Key: Up Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 14, 0, "Key: Right Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 15, 0, "Key: Down Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 16, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
    }};

// Follows the two-stage scheme of keymap_15, inserts and then swaps, with the same arrow order at
// columns 12 to 15. The end of row 0 differs: Delete at column 14 and Power at column 15, where
// keymap_15 has Insert and Delete. There are two layout-dependent sets here, under keys 1 and 2,
// so both need checking when the inserts on rows 2 to 4 change.
const keyboard_key_map keymap_16{
    KEYBOARD_SIZE_TKL,
    {{}, {{1, {{0, 4, 1, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY}}}, {2, {{0, 2, 13, 0, "Key: Enter (ISO)", "", KEYBOARD_OPCODE_SWAP_KEY}, {0, 3, 13, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY}}}}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 13, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 5, 0, "Key: Left Alt", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 6, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 9, 0, "Key: Right Alt", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 14, 0, "Key: Delete", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 15, 0, "Key: Power", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 16, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 16, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 17, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 18, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 2, 16, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 2, 17, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 2, 18, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 13, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 15, 0, "Key: Right Shift", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 2, 0, "Key: Left Fn", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 3, 0, "Key: Left Windows", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 10, 0, "Key: Right Fn", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 11, 0, "Key: Right Control", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 12, 0, "Key: Left Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 13, 0, "Key: Up Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 14, 0, "Key: Right Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 15, 0, "Key: Down Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 16, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
    }};

// The four equal removes at row 5, column 9 are intentional repeats. Each one closes the gap, so
// the next key slides into column 9 and is taken by the following line; together they delete four
// neighbouring keys. A further remove at column 11 then clears the way, and the arrows go in from
// left to right at columns 12 to 15, ending at the last column of the 16-column zone.
const keyboard_key_map keymap_17{
    KEYBOARD_SIZE_SEVENTY_FIVE,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 2, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 0, 14, 0, "Key: Insert", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 15, 0, "Key: Delete", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 2, 0, "Key: Left Fn", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 4, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 9, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 9, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 9, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 9, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 11, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 12, 0, "Key: Left Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 13, 0, "Key: Up Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 14, 0, "Key: Right Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 15, 0, "Key: Down Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// Wide keys may own several cells under one label: Right Shift has columns 12, 13 and 14 of row 4,
// and Space has columns 5 and 8 of row 5. The two lines at row 5, column 8 must keep their order.
// The remove takes out one key, the next slides into its place, and the swap then labels that
// cell; reversed, the new label would be removed again.
const keyboard_key_map keymap_18{
    KEYBOARD_SIZE_SEVENTY_FIVE,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 2, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 0, 14, 0, "Key: Insert", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 15, 0, "Key: Delete", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 15, 0, "Key: Backspace", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 1, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 15, 0, "Key: \\ (ANSI)", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 1, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 15, 0, "Key: Enter", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 12, 0, "Key: Right Shift", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 13, 0, "Key: Right Shift", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 14, 0, "Key: Right Shift", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 1, 0, "Key: Left Fn", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 5, 0, "Key: Space", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 6, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 8, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 8, 0, "Key: Space", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 11, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 12, 0, "Key: Left Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 13, 0, "Key: Up Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 14, 0, "Key: Right Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 15, 0, "Key: Down Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// The media keys replace cells at columns 18 to 21 by swap, where keymap_24 inserts them. The
// final columns are the same, but nothing to their right moves. The volume keys go to row 4 at
// columns 15 and 17, on either side of column 16. The swaps count the leading column, so they
// belong after the inserts.
const keyboard_key_map keymap_19{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 18, 0, "Key: Media Previous", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 19, 0, "Key: Media Play/Pause", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 20, 0, "Key: Media Next", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 21, 0, "Key: Media Mute", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 15, 0, "Key: Media Volume +", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 4, 17, 0, "Key: Media Volume -", "", KEYBOARD_OPCODE_SWAP_KEY},
    }};

// The middle block holds sets of changes keyed by layout number, here 1 and 2. Both touch row 4,
// column 1, and set 2 labels that cell as the ISO backslash key and also changes row 2, column 13.
// The edit list itself is a single insert at row 1, column 13. The doubled backslash in the label
// is an escape and stands for one character.
const keyboard_key_map keymap_20{
    KEYBOARD_SIZE_FULL,
    {{}, {{1, {{0, 4, 1, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY}}}, {2, {{0, 2, 13, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY}, {0, 4, 1, 0, "Key: \\ (ISO)", "", KEYBOARD_OPCODE_SWAP_KEY}}}}},
    {
        {0, 1, 13, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// Carries the layout sets of keymap_20 without its insert on row 1. The edit list is empty on
// purpose: for pids 0x0292 and 0x0290 the full-size base needs nothing beyond the layout-dependent
// changes.
const keyboard_key_map keymap_21{
    KEYBOARD_SIZE_FULL,
    {{}, {{1, {{0, 4, 1, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY}}}, {2, {{0, 2, 13, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY}, {0, 4, 1, 0, "Key: \\ (ISO)", "", KEYBOARD_OPCODE_SWAP_KEY}}}}},
    {
    }};

// The same two layout sets as keymap_21 on a tenkeyless base, plus swaps of the last three cells
// of row 0. Columns 14 to 16 are the end of the 17-column zone_19 that both entries using this map
// point to.
const keyboard_key_map keymap_22{
    KEYBOARD_SIZE_TKL,
    {{}, {{1, {{0, 4, 1, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY}}}, {2, {{0, 2, 13, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY}, {0, 4, 1, 0, "Key: \\ (ISO)", "", KEYBOARD_OPCODE_SWAP_KEY}}}}},
    {
        {0, 0, 14, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 15, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 16, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
    }};

// The plain shift: one insert at column 0 of each of the six rows and nothing else. keymap_0
// starts with the same six lines and then adds its changes to the bottom row. Used by pids 0x0227
// and 0x021E.
const keyboard_key_map keymap_23{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// keymap_23 with four media keys at the end of row 0. Three entries use it, two of which also have
// the 3 x 22 underglow zone; the map covers key rows 0 to 5 and names nothing in those extra rows.
const keyboard_key_map keymap_24{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 18, 0, "Key: Media Previous", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 19, 0, "Key: Media Play/Pause", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 20, 0, "Key: Media Next", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 21, 0, "Key: Media Mute", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// One leading column on each of five rows. There is no row 5 here, because the sixty percent
// boards that use this map have the 5 x 15 zone_27.
const keyboard_key_map keymap_25{
    KEYBOARD_SIZE_SIXTY,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// The media keys start at column 17, one less than in keymap_24, because no leading column is
// inserted here. If one were ever added, these four columns would have to grow by one to keep the
// keys in the same place relative to the rest of the board.
const keyboard_key_map keymap_26{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 17, 0, "Key: Media Previous", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 18, 0, "Key: Media Play/Pause", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 19, 0, "Key: Media Next", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 20, 0, "Key: Media Mute", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// An unedited tenkeyless layout. It is still worth having, because it gives pid 0x026B a named
// layout, whereas a null pointer in the entry would give it none.
const keyboard_key_map keymap_27{
    KEYBOARD_SIZE_TKL,
    {{}, {}},
    {
    }};

// Row 0 gets two named cells, at columns 18 and 20, in place of the four separate media keys of
// other maps. The media group therefore has one entry and not one per button. The remove at row 5,
// column 17 comes last and shifts just the part of the bottom row to its right.
const keyboard_key_map keymap_28{
    KEYBOARD_SIZE_FULL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 18, 0, "Media group", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 20, 0, "Media: Volume Dial", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 17, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
    }};

// The order on row 0 matters. The insert at column 0 fixes the numbering, columns 15 and 16 are
// swapped in place, and the insert at column 17 then moves the end of the row so that the dial can
// be swapped in at column 18. That is the last column of zone_32, the 19-column zone used by pid
// 0x02A7.
const keyboard_key_map keymap_29{
    KEYBOARD_SIZE_TKL,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 15, 0, "Xbox Game Bar", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 16, 0, "Key: Media Play/Pause", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 17, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 18, 0, "Media: Volume Dial", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// Close to keymap_17 but not interchangeable with it. Row 0 ends in Delete and Power instead of
// Insert and Delete, and after the four removes at row 5, column 9 there is a remove and then a
// swap at column 10, where keymap_17 has one remove at column 11. Compare both maps before copying
// a change from one to the other.
const keyboard_key_map keymap_30{
    KEYBOARD_SIZE_SEVENTY_FIVE,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 2, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 0, 14, 0, "Key: Delete", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 15, 0, "Key: Power", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 2, 0, "Key: Left Fn", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 4, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 9, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 9, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 9, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 9, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 10, 0, "", "", KEYBOARD_OPCODE_REMOVE_KEY},
        {0, 5, 10, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 12, 0, "Key: Left Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 13, 0, "Key: Up Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 14, 0, "Key: Right Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 15, 0, "Key: Down Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// Rows 1 to 4 are widened by inserts at columns 0 and 14, while rows 0 and 5 are rewritten mostly
// by swaps, which put Escape and Left Control at column 1. On row 5 the last two arrows are
// inserted at columns 14 and 15 and the first two are swapped in at 12 and 13, so the cluster
// again reads Left, Up, Right, Down. Used by pids 0x028C and 0x029D.
const keyboard_key_map keymap_31{
    KEYBOARD_SIZE_SEVENTY_FIVE,
    {{}, {}},
    {
        {0, 0, 0, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 1, 0, "Key: Escape", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 14, 0, "Key: Delete", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 0, 15, 0, "Key: Power", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 1, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 0, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 4, 14, 0, "", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 0, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 1, 0, "Key: Left Control", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 2, 0, "Key: Left Fn", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 3, 0, "Key: Left Windows", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 5, 0, "Key: Left Alt", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 6, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 7, 0, "Key: Space", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 9, 0, "Key: Right Alt", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 10, 0, "", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 11, 0, "Key: Right Control", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 12, 0, "Key: Left Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 13, 0, "Key: Up Arrow", "", KEYBOARD_OPCODE_SWAP_KEY},
        {0, 5, 14, 0, "Key: Right Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 5, 15, 0, "Key: Down Arrow", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

// The base is empty, so a key that is not listed does not exist. Rows 0 to 2 follow number = row x
// 5 + column + 1, so row 2, column 3 is key 14. Row 3 breaks the rule after key 19: the scroll
// wheel takes column 4 and key 20 moves to column 5. That makes 21 names in the 24 cells of
// zone_80.
const keyboard_key_map keymap_32{
    KEYBOARD_SIZE_EMPTY,
    {{}, {}},
    {
        {0, 0, 0, 0, "Key: 01", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 1, 0, "Key: 02", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 2, 0, "Key: 03", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 3, 0, "Key: 04", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 0, 4, 0, "Key: 05", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 0, 0, "Key: 06", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 1, 0, "Key: 07", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 2, 0, "Key: 08", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 3, 0, "Key: 09", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 1, 4, 0, "Key: 10", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 0, 0, "Key: 11", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 1, 0, "Key: 12", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 2, 0, "Key: 13", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 3, 0, "Key: 14", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 2, 4, 0, "Key: 15", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 0, 0, "Key: 16", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 1, 0, "Key: 17", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 2, 0, "Key: 18", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 3, 0, "Key: 19", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 4, 0, "Key: Scroll Wheel", "", KEYBOARD_OPCODE_INSERT_KEY},
        {0, 3, 5, 0, "Key: 20", "", KEYBOARD_OPCODE_INSERT_KEY},
    }};

} // namespace

// The lookup and the LED count work from this table. The two numbers before the zone list are the
// grid's rows and columns, and unused zone slots are null. The key map may be null even for a
// per-key matrix, as for pid 0x0211, so test it before following it. Names can repeat, so the pid
// identifies an entry. The size constant must move with the list: an extra row fails to compile,
// while a missing one leaves a value-initialised entry at the end.
const RazerDeviceTableEntry RazerDeviceTable[RAZER_DEVICE_TABLE_SIZE] = {
    {"Razer BlackWidow 2019", 0x0241, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_0},
    {"Razer Core", 0x0215, DEVICE_TYPE_GPU, 1, 0x3F, 0x05, 1, 9,
     {&zone_1, &zone_2, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Core X", 0x0F1A, DEVICE_TYPE_GPU, 2, 0x3F, 0x00, 1, 16,
     {&zone_1, &zone_3, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Hanbo Chroma", 0x0F35, DEVICE_TYPE_COOLER, 2, 0x3F, 0x00, 1, 70,
     {&zone_4, &zone_5, &zone_6, &zone_7, nullptr, nullptr}, nullptr},
    {"Razer Laptop Stand Chroma", 0x0F0D, DEVICE_TYPE_LEDSTRIP, 2, 0x1F, 0x00, 1, 15,
     {&zone_3, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Laptop Stand Chroma V2", 0x0F2B, DEVICE_TYPE_LEDSTRIP, 2, 0x1F, 0x00, 1, 15,
     {&zone_3, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Lian Li O11 Dynamic - Razer Edition", 0x0F13, DEVICE_TYPE_LEDSTRIP, 2, 0x1F, 0x00, 4, 16,
     {&zone_8, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Chroma HDK", 0x0F09, DEVICE_TYPE_LEDSTRIP, 2, 0x3F, 0x00, 4, 16,
     {&zone_9, &zone_10, &zone_11, &zone_12, nullptr, nullptr}, nullptr},
    {"Razer Chroma PC Case Lighting Kit", 0x0F0E, DEVICE_TYPE_LEDSTRIP, 2, 0x3F, 0x05, 2, 16,
     {&zone_9, &zone_10, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Chroma Addressable RGB Controller", 0x0F1F, DEVICE_TYPE_LEDSTRIP, 4, 0x3F, 0x05, 6, 80,
     {&zone_13, &zone_14, &zone_15, &zone_16, &zone_17, &zone_18}, nullptr},
    {"Razer BlackWidow Chroma", 0x0203, DEVICE_TYPE_KEYBOARD, 1, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_2},
    {"Razer Blackwidow Chroma Overwatch", 0x0211, DEVICE_TYPE_KEYBOARD, 1, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer BlackWidow Chroma Tournament Edition", 0x0209, DEVICE_TYPE_KEYBOARD, 1, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_3},
    {"Razer BlackWidow Chroma V2", 0x0221, DEVICE_TYPE_KEYBOARD, 1, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_2},
    {"Razer BlackWidow X Chroma", 0x0216, DEVICE_TYPE_KEYBOARD, 1, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_1},
    {"Razer BlackWidow X Chroma Tournament Edition", 0x021A, DEVICE_TYPE_KEYBOARD, 1, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_3},
    {"Razer DeathStalker V2 Pro TKL (Wired)", 0x0298, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x00, 6, 17,
     {&zone_19, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_22},
    {"Razer BlackWidow Elite", 0x0228, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_4},
    {"Razer BlackWidow V3 Mini (Wired)", 0x0258, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 5, 16,
     {&zone_20, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_6},
    {"Razer Blackwidow V4", 0x0287, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 8, 23,
     {&zone_21, &zone_22, &zone_23, nullptr, nullptr, nullptr}, &keymap_9},
    {"Razer Blackwidow V4 Pro", 0x028D, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 8, 23,
     {&zone_21, &zone_22, &zone_23, &zone_24, &zone_25, nullptr}, &keymap_10},
    {"Razer Blackwidow V4 Pro 75% (Wired)", 0x02B3, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 6, 18,
     {&zone_26, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_11},
    {"Razer Blackwidow V4 Pro 75% (Wireless)", 0x02B4, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 6, 18,
     {&zone_26, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_11},
    {"Razer Blackwidow V4 75% (Wired)", 0x02A5, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 6, 18,
     {&zone_26, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_11},
    {"Razer Blackwidow V4 X", 0x0293, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_12},
    {"Razer Blackwidow V4 TKL (Wired)", 0x02D7, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 6, 18,
     {&zone_26, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_13},
    {"Razer Blackwidow V4 Low Profile TKL (Wired)", 0x02D4, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 6, 18,
     {&zone_26, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_13},
    {"Razer Cynosa v2", 0x025E, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_19},
    {"Razer Deathstalker V2", 0x0295, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_20},
    {"Razer Huntsman Mini Analog", 0x0282, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 5, 15,
     {&zone_27, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_25},
    {"Razer Ornata Chroma V2", 0x025D, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_24},
    {"Razer Ornata V3", 0x028F, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 1, 10,
     {&zone_28, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Ornata V3 rev2", 0x02A1, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 1, 10,
     {&zone_28, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Ornata V3 TKL", 0x02A3, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 1, 8,
     {&zone_29, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Ornata V3 X", 0x0294, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 1, 1,
     {&zone_30, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Ornata V3 X Rev2", 0x02A2, DEVICE_TYPE_KEYBOARD, 2, 0x1F, 0x05, 1, 1,
     {&zone_30, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blackwidow V3", 0x024E, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_5},
    {"Razer BlackWidow V3 Pro (Wired)", 0x025A, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_7},
    {"Razer BlackWidow V3 Pro (Wireless)", 0x025C, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_7},
    {"Razer BlackWidow V3 Pro (Bluetooth)", 0x025B, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_7},
    {"Razer BlackWidow V3 TKL", 0x0A24, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 18,
     {&zone_26, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_8},
    {"Razer Cynosa Chroma", 0x022A, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_1},
    {"Razer Cynosa Lite", 0x023F, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 1, 1,
     {&zone_30, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Huntsman", 0x0227, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_23},
    {"Razer Huntsman Elite", 0x0226, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 9, 22,
     {&zone_0, &zone_31, nullptr, nullptr, nullptr, nullptr}, &keymap_24},
    {"Razer Huntsman Mini", 0x0257, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 5, 15,
     {&zone_27, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_25},
    {"Razer Huntsman Tournament Edition", 0x0243, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 18,
     {&zone_26, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_8},
    {"Razer Huntsman V2", 0x026C, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_26},
    {"Razer Huntsman V2 Analog", 0x0266, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 9, 22,
     {&zone_0, &zone_31, nullptr, nullptr, nullptr, nullptr}, &keymap_24},
    {"Razer Huntsman V2 TKL", 0x026B, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 17,
     {&zone_19, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_27},
    {"Razer Huntsman V3 Pro", 0x02A6, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_28},
    {"Razer Huntsman V3 Pro TKL White", 0x02A7, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 19,
     {&zone_32, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_29},
    {"Razer Huntsman V3 HE Magnetic Mini", 0x02E4, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Ornata Chroma", 0x021E, DEVICE_TYPE_KEYBOARD, 2, 0x3F, 0x05, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_23},
    {"Razer DeathStalker V2 Pro TKL (Wireless)", 0x0296, DEVICE_TYPE_KEYBOARD, 2, 0x9F, 0x00, 6, 17,
     {&zone_19, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_22},
    {"Razer DeathStalker V2 Pro (Wired)", 0x0292, DEVICE_TYPE_KEYBOARD, 2, 0x9F, 0x00, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_21},
    {"Razer DeathStalker V2 Pro (Wireless)", 0x0290, DEVICE_TYPE_KEYBOARD, 2, 0x9F, 0x00, 6, 22,
     {&zone_0, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_21},
    {"Razer BlackWidow V3 Mini (Wireless)", 0x0271, DEVICE_TYPE_KEYBOARD, 2, 0x9F, 0x05, 5, 16,
     {&zone_20, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_6},
    {"Razer Blackwidow V4 TKL (Wireless)", 0x02D5, DEVICE_TYPE_KEYBOARD, 2, 0x9F, 0x05, 6, 18,
     {&zone_26, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_13},
    {"Razer Blackwidow V4 Low Profile TKL (Wireless)", 0x02D2, DEVICE_TYPE_KEYBOARD, 2, 0x9F, 0x05, 6, 18,
     {&zone_26, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_13},
    {"Razer DeathStalker Chroma", 0x0204, DEVICE_TYPE_KEYBOARD, 3, 0x3F, 0x05, 1, 12,
     {&zone_33, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Naga Hex V2", 0x0050, DEVICE_TYPE_MOUSE, 1, 0x3F, 0x05, 1, 3,
     {&zone_34, &zone_35, &zone_36, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk Ultimate", 0x0086, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 14,
     {&zone_35, &zone_34, &zone_37, &zone_38, nullptr, nullptr}, nullptr},
    {"Razer Basilisk Ultimate (Wireless)", 0x0088, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 14,
     {&zone_35, &zone_34, &zone_37, &zone_38, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V3", 0x0099, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 11,
     {&zone_34, &zone_35, &zone_39, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V3 35K", 0x00CB, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 11,
     {&zone_34, &zone_35, &zone_39, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V3 Pro (Wired)", 0x00AA, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 13,
     {&zone_35, &zone_34, &zone_40, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V3 Pro (Wireless)", 0x00AB, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 13,
     {&zone_35, &zone_34, &zone_40, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V3 Pro 35K (Wired)", 0x00CC, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 13,
     {&zone_34, &zone_35, &zone_40, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V3 Pro 35K (Wireless)", 0x00CD, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 13,
     {&zone_34, &zone_35, &zone_40, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V3 Pro 35K Phantom Green Edition (Wired)", 0x00D6, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 13,
     {&zone_35, &zone_40, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V3 Pro 35K Phantom Green Edition (Wireless)", 0x00D7, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 13,
     {&zone_35, &zone_40, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V3 Pro 35K Phantom Green Edition (Bluetooth)", 0x00D8, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 13,
     {&zone_35, &zone_40, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V3 Pro (Bluetooth)", 0x00AC, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 13,
     {&zone_35, &zone_34, &zone_40, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V3 X HyperSpeed", 0x00B9, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 1,
     {&zone_35, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V4 Pro (Wired)", 0x00E2, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 13,
     {&zone_34, &zone_35, &zone_41, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V4 Pro (Wireless)", 0x00E3, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 13,
     {&zone_34, &zone_35, &zone_41, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Cobra Pro (Wired)", 0x00AF, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 11,
     {&zone_34, &zone_35, &zone_42, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Cobra Pro (Wireless)", 0x00B0, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 11,
     {&zone_34, &zone_35, &zone_42, nullptr, nullptr, nullptr}, nullptr},
    {"Razer DeathAdder Essential V2", 0x0098, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 2,
     {&zone_34, &zone_35, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer DeathAdder V2", 0x0084, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 2,
     {&zone_35, &zone_34, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer DeathAdder V2 Mini", 0x008C, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 1,
     {&zone_34, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Mamba Elite", 0x006C, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 20,
     {&zone_35, &zone_34, &zone_43, &zone_44, nullptr, nullptr}, nullptr},
    {"Razer Naga Classic", 0x0093, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 3,
     {&zone_34, &zone_35, &zone_36, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Naga Left Handed", 0x008D, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 3,
     {&zone_34, &zone_35, &zone_36, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Naga Pro V2 (Wired)", 0x00A7, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 2,
     {&zone_34, &zone_36, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Naga Pro V2 (Wireless)", 0x00A8, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 2,
     {&zone_34, &zone_36, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Naga Pro V3 (Wired)", 0x00E7, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 3,
     {&zone_34, &zone_35, &zone_36, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Naga Pro V3 (Wireless)", 0x00E8, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 3,
     {&zone_34, &zone_35, &zone_36, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Mouse Bungee V3 Chroma", 0x0F1D, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x00, 1, 8,
     {&zone_2, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Cobra", 0x00A3, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x05, 1, 1,
     {&zone_34, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Naga Pro (Wired)", 0x008F, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x05, 1, 3,
     {&zone_35, &zone_34, &zone_36, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Naga Pro (Wireless)", 0x0090, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x05, 1, 3,
     {&zone_35, &zone_34, &zone_36, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Viper 8kHz", 0x0091, DEVICE_TYPE_MOUSE, 2, 0x1F, 0x05, 1, 1,
     {&zone_34, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer DeathAdder Elite", 0x005C, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x00, 1, 2,
     {&zone_34, &zone_35, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Mamba Hyperflux (Wired)", 0x0069, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x00, 1, 2,
     {&zone_35, &zone_34, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Viper Mini", 0x008A, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x04, 1, 1,
     {&zone_34, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Viper", 0x0078, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x04, 1, 1,
     {&zone_34, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Abyssus Elite DVa Edition", 0x006A, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 1,
     {&zone_34, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Abyssus Essential", 0x006B, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 1,
     {&zone_34, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk", 0x0064, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 2,
     {&zone_34, &zone_35, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk Essential", 0x0065, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 1,
     {&zone_34, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Basilisk V2", 0x0085, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 2,
     {&zone_35, &zone_34, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer DeathAdder Essential", 0x006E, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 2,
     {&zone_34, &zone_35, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer DeathAdder Essential (White Edition)", 0x0071, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 2,
     {&zone_34, &zone_35, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer DeathAdder V2 (Wired)", 0x007C, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 1,
     {&zone_34, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer DeathAdder V2 (Wireless)", 0x007D, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 1,
     {&zone_34, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Lancehead 2017 (Wired)", 0x0059, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 16,
     {&zone_45, &zone_46, &zone_34, &zone_35, nullptr, nullptr}, nullptr},
    {"Razer Lancehead 2017 (Wireless)", 0x005A, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 16,
     {&zone_45, &zone_46, &zone_34, &zone_35, nullptr, nullptr}, nullptr},
    {"Razer Lancehead 2019 (Wired)", 0x0070, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 16,
     {&zone_45, &zone_46, &zone_34, &zone_35, nullptr, nullptr}, nullptr},
    {"Razer Lancehead 2019 (Wireless)", 0x006F, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 16,
     {&zone_45, &zone_46, &zone_34, &zone_35, nullptr, nullptr}, nullptr},
    {"Razer Lancehead Tournament Edition", 0x0060, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 16,
     {&zone_35, &zone_34, &zone_45, &zone_46, nullptr, nullptr}, nullptr},
    {"Razer Mamba 2018 (Wired)", 0x0073, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 2,
     {&zone_47, &zone_48, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Mamba 2018 (Wireless)", 0x0072, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 2,
     {&zone_47, &zone_48, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Naga Trinity", 0x0067, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 3,
     {&zone_35, &zone_34, &zone_36, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Viper Ultimate (Wired)", 0x007A, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 1,
     {&zone_34, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Viper Ultimate (Wireless)", 0x007B, DEVICE_TYPE_MOUSE, 2, 0x3F, 0x05, 1, 1,
     {&zone_34, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Diamondback Chroma", 0x004C, DEVICE_TYPE_MOUSE, 3, 0x3F, 0x05, 1, 21,
     {&zone_49, &zone_34, &zone_35, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Mamba 2015 (Wired)", 0x0044, DEVICE_TYPE_MOUSE, 3, 0x3F, 0x05, 1, 15,
     {&zone_50, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Mamba (Wireless)", 0x0045, DEVICE_TYPE_MOUSE, 3, 0x3F, 0x05, 1, 15,
     {&zone_50, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Mamba Tournament Edition", 0x0046, DEVICE_TYPE_MOUSE, 3, 0x3F, 0x05, 1, 16,
     {&zone_46, &zone_45, &zone_34, &zone_35, nullptr, nullptr}, nullptr},
    {"Razer Naga Chroma", 0x0053, DEVICE_TYPE_MOUSE, 3, 0x3F, 0x05, 1, 3,
     {&zone_35, &zone_34, &zone_36, nullptr, nullptr, nullptr}, nullptr},
    {"Razer DeathAdder Chroma", 0x0043, DEVICE_TYPE_MOUSE, 5, 0x1F, 0x05, 1, 2,
     {&zone_34, &zone_35, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Naga Epic Chroma", 0x003E, DEVICE_TYPE_MOUSE, 5, 0x1F, 0x05, 1, 2,
     {&zone_35, &zone_36, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Mamba 2012 (Wired)", 0x0024, DEVICE_TYPE_MOUSE, 5, 0x3F, 0x05, 1, 15,
     {&zone_51, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Mamba 2012 (Wireless)", 0x0025, DEVICE_TYPE_MOUSE, 5, 0x3F, 0x05, 1, 15,
     {&zone_51, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Firefly V2 Pro", 0x0C08, DEVICE_TYPE_MOUSEMAT, 2, 0x1F, 0x00, 1, 17,
     {&zone_52, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Goliathus Chroma 3XL", 0x0C06, DEVICE_TYPE_MOUSEMAT, 2, 0x1F, 0x00, 1, 1,
     {&zone_53, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Firefly Hyperflux", 0x0068, DEVICE_TYPE_MOUSEMAT, 2, 0x3F, 0x00, 1, 14,
     {&zone_35, &zone_34, &zone_54, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Firefly V2", 0x0C04, DEVICE_TYPE_MOUSEMAT, 2, 0x3F, 0x00, 1, 19,
     {&zone_49, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Goliathus", 0x0C01, DEVICE_TYPE_MOUSEMAT, 2, 0x3F, 0x00, 1, 1,
     {&zone_53, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Goliathus Extended", 0x0C02, DEVICE_TYPE_MOUSEMAT, 2, 0x3F, 0x00, 1, 1,
     {&zone_53, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Strider Chroma", 0x0C05, DEVICE_TYPE_MOUSEMAT, 2, 0x3F, 0x00, 1, 19,
     {&zone_49, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Firefly", 0x0C00, DEVICE_TYPE_MOUSEMAT, 3, 0x3F, 0x05, 1, 15,
     {&zone_3, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken 7.1 Chroma", 0x0504, DEVICE_TYPE_HEADSET, 0, 0x00, 0x00, 1, 1,
     {&zone_55, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken 7.1 V2", 0x0510, DEVICE_TYPE_HEADSET, 0, 0x00, 0x00, 1, 1,
     {&zone_55, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken Ultimate", 0x0527, DEVICE_TYPE_HEADSET, 0, 0x00, 0x00, 1, 1,
     {&zone_55, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken V3 HyperSense", 0x0533, DEVICE_TYPE_HEADSET, 0, 0x00, 0x00, 1, 1,
     {&zone_55, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken V3 X", 0x0537, DEVICE_TYPE_HEADSET, 0, 0x00, 0x00, 1, 1,
     {&zone_55, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken V3", 0x0549, DEVICE_TYPE_HEADSET, 0, 0x00, 0x00, 1, 1,
     {&zone_55, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken Kitty V2 Pro", 0x0554, DEVICE_TYPE_HEADSET, 0, 0x00, 0x00, 1, 4,
     {&zone_56, &zone_57, &zone_58, &zone_59, nullptr, nullptr}, nullptr},
    {"Razer Kraken Kitty Edition", 0x0F19, DEVICE_TYPE_HEADSET, 2, 0x1F, 0x05, 1, 4,
     {&zone_60, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken Kitty Black Edition V2", 0x0560, DEVICE_TYPE_HEADSET, 2, 0x3F, 0x00, 1, 4,
     {&zone_61, &zone_62, &zone_63, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Tiamat 7.1 V2", 0x0F03, DEVICE_TYPE_HEADSET, 2, 0x3F, 0x05, 1, 17,
     {&zone_64, &zone_61, &zone_62, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken V4 (Wired)", 0x056B, DEVICE_TYPE_HEADSET, 2, 0x60, 0x00, 1, 9,
     {&zone_65, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken V4 (Wireless)", 0x056C, DEVICE_TYPE_HEADSET, 2, 0x60, 0x00, 1, 9,
     {&zone_65, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken Kitty V3 Pro (Wired)", 0x0587, DEVICE_TYPE_HEADSET, 2, 0x60, 0x00, 1, 10,
     {&zone_65, &zone_66, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken Kitty V3 Pro (Wireless)", 0x0588, DEVICE_TYPE_HEADSET, 2, 0x60, 0x00, 1, 10,
     {&zone_65, &zone_66, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Base Station V2 Chroma", 0x0F20, DEVICE_TYPE_HEADSET_STAND, 2, 0x1F, 0x00, 1, 8,
     {&zone_2, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Base Station Chroma", 0x0F08, DEVICE_TYPE_HEADSET_STAND, 2, 0x3F, 0x00, 1, 15,
     {&zone_3, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Mouse Dock Chroma", 0x007E, DEVICE_TYPE_LIGHT, 2, 0x3F, 0x05, 1, 1,
     {&zone_67, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Mouse Dock Pro", 0x00A4, DEVICE_TYPE_LIGHT, 2, 0xFF, 0x00, 1, 9,
     {&zone_68, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Leviathan V2", 0x0532, DEVICE_TYPE_SPEAKER, 2, 0x1F, 0x00, 2, 9,
     {&zone_69, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Leviathan V2 X", 0x054A, DEVICE_TYPE_SPEAKER, 2, 0x1F, 0x00, 1, 14,
     {&zone_70, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Nommo Chroma", 0x0517, DEVICE_TYPE_SPEAKER, 2, 0x3F, 0x05, 2, 24,
     {&zone_71, &zone_72, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Nommo Pro", 0x0518, DEVICE_TYPE_SPEAKER, 2, 0x3F, 0x05, 2, 8,
     {&zone_73, &zone_74, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Seiren Emote", 0x0F1B, DEVICE_TYPE_MICROPHONE, 2, 0x3F, 0x05, 4, 16,
     {&zone_75, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Charging Pad Chroma", 0x0F26, DEVICE_TYPE_ACCESSORY, 2, 0x1F, 0x00, 1, 10,
     {&zone_76, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Thunderbolt 4 Dock Chroma", 0x0F21, DEVICE_TYPE_ACCESSORY, 2, 0x3F, 0x05, 1, 12,
     {&zone_77, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Thunderbolt 5 Dock Chroma", 0x0F52, DEVICE_TYPE_ACCESSORY, 2, 0x3F, 0x05, 1, 12,
     {&zone_77, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Chroma Mug Holder", 0x0F07, DEVICE_TYPE_ACCESSORY, 3, 0x3F, 0x05, 1, 15,
     {&zone_3, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Tartarus Pro", 0x0244, DEVICE_TYPE_KEYPAD, 2, 0x1F, 0x00, 1, 21,
     {&zone_78, &zone_79, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Tartarus V2", 0x022B, DEVICE_TYPE_KEYPAD, 2, 0x1F, 0x00, 4, 6,
     {&zone_80, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_32},
    {"Razer Tartarus Chroma", 0x0208, DEVICE_TYPE_KEYPAD, 5, 0x1F, 0x05, 1, 1,
     {&zone_81, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Orbweaver Chroma", 0x0207, DEVICE_TYPE_KEYPAD, 5, 0x3F, 0x05, 4, 5,
     {&zone_78, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade 14 (2022)", 0x028C, DEVICE_TYPE_LAPTOP, 1, 0x1F, 0x00, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_31},
    {"Razer Blade 14 (2023)", 0x029D, DEVICE_TYPE_LAPTOP, 1, 0x1F, 0x00, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_31},
    {"Razer Blade 15 (2022)", 0x028A, DEVICE_TYPE_LAPTOP, 1, 0x1F, 0x00, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_16},
    {"Razer Blade 15 (2021 Base)", 0x027A, DEVICE_TYPE_LAPTOP, 1, 0x1F, 0x05, 1, 16,
     {&zone_83, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade (2016)", 0x020F, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade (Late 2016)", 0x0224, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade 15 (2018 Advanced)", 0x0233, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade 15 (2018 Base)", 0x023B, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade 15 (2018 Mercury)", 0x0240, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade 15 (2019 Advanced)", 0x023A, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade 15 (2019 Base)", 0x0246, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 1, 1,
     {&zone_30, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade 15 (2019 Mercury)", 0x0245, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade 15 (2019 Studio)", 0x024D, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade 15 (2020 Advanced)", 0x0253, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade 15 (2020 Base)", 0x0255, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 1, 16,
     {&zone_83, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade (Late 2020)", 0x0268, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade 15 (2021 Advanced)", 0x026D, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade 15 (2021 Base)", 0x026F, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 1, 16,
     {&zone_83, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade 15 (Late 2021 Advanced)", 0x0276, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_15},
    {"Razer Blade 14 (2021)", 0x0270, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_30},
    {"Razer Book 13 (2020)", 0x026A, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_30},
    {"Razer Blade Pro (2016)", 0x0210, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 25,
     {&zone_84, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade Pro (2017)", 0x0225, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 25,
     {&zone_84, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_14},
    {"Razer Blade Pro (2017 FullHD)", 0x022F, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 25,
     {&zone_84, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade Pro (2019)", 0x0234, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade Pro (Late 2019)", 0x024C, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade Pro 17 (2020)", 0x0256, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade Pro 17 (2021)", 0x0279, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_17},
    {"Razer Blade Stealth (2016)", 0x0205, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, &keymap_18},
    {"Razer Blade Stealth (Late 2016)", 0x0220, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade Stealth (2017)", 0x022D, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade Stealth (Late 2017)", 0x0232, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade Stealth (2019)", 0x0239, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 6, 16,
     {&zone_82, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade Stealth (Late 2019)", 0x024A, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 1, 1,
     {&zone_30, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade Stealth (2020)", 0x0252, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 1, 1,
     {&zone_30, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Blade Stealth (Late 2020)", 0x0259, DEVICE_TYPE_LAPTOP, 1, 0x3F, 0x05, 1, 16,
     {&zone_83, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken 7.1", 0x0501, DEVICE_TYPE_HEADSET, 0, 0x00, 0x00, 1, 1,
     {&zone_55, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
    {"Razer Kraken 7.1", 0x0506, DEVICE_TYPE_HEADSET, 0, 0x00, 0x00, 1, 1,
     {&zone_55, nullptr, nullptr, nullptr, nullptr, nullptr}, nullptr},
};

// Returns a position in RazerDeviceTable, not a pointer to an entry. The position follows from the
// order of the rows, so inserting or sorting rows changes it; store the pid if a value has to
// outlive an edit of the table. For example, 0x0215 gives 1 and 0x0F35 gives 3.
std::size_t FindRazerDeviceIndex(uint16_t pid)
{
    // The start value is also the result when no row matches. A pid that is not in the table
    // therefore yields 0, the same value as a match on the first row, 0x0241.
    std::size_t index = 0;
    // The scan visits the whole table by position, so the rows need no particular order. The cost
    // is one comparison per row for each call.
    for(std::size_t i = 0; i < RAZER_DEVICE_TABLE_SIZE; i++)
    {
        if(RazerDeviceTable[i].pid == pid)
        {
            // There is no early exit after a match. If two rows had the same pid, the later one
            // would overwrite the earlier result.
            index = i;
        }
    }
    return index;
}

// Adds up the sizes of the zones an entry points to and leaves the entry's own row and column
// numbers aside. The two can differ: pid 0x0287 gives 6 x 23 + 9 + 9 = 156, while its grid is 8 x
// 23 = 184. The result does not depend on the order of the zones, and an entry whose zone slots
// are all null gives 0.
uint32_t RazerZoneLedCount(const RazerDeviceTableEntry& entry)
{
    uint32_t count = 0;
    // The loop covers each slot of the fixed array, used or not, instead of stopping at the first
    // null one. A null slot between two zones would therefore not cut the sum short.
    for(const RazerZoneEntry* zone : entry.zones)
    {
        // Most entries fill fewer slots than the array has, and the rest are null pointers.
        // Without this test the next step would read through one of them.
        if(zone != nullptr)
        {
            // The zone type plays no part, so linear zones with several rows are counted in full:
            // zone_69 adds 2 x 9 = 18. For pid 0x0F35 the running sum is 16, 34, 52 and 70.
            count += zone->rows * zone->columns;
        }
    }
    return count;
}
