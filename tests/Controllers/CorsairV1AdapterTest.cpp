/*
 * Checks, on a fake HID device, what detected Corsair keyboards, mice, mats and stands expose
 * through RGBController and which reports they send. Detect builds a controller from a canned
 * firmware reply and the fixture's dev keeps it. The tests then read its zones, LEDs and modes, or
 * run one action and compare the traffic. Keyboard tables and map rows share one numbering: a
 * key's place in its joined table is its LED index, and the maps use that index. The position
 * beside a key is a separate number, its byte offset within a colour plane.
 */
#include "AdapterHelpers.h"
#include "CorsairV1TestSupport.h"
#include "MatrixRows.h"
#include "ModeRows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

using namespace CorsairV1Test;

namespace
{
// Marks a matrix cell with no LED behind it; the duplicate and range checks skip it.
constexpr uint32_t NA = 0xFFFFFFFF;

// One expected zone. The LED count is compared with the zone's count, minimum and maximum alike,
// so a zone that could be resized would fail. Height and width stay 0 for zones that have no
// matrix map.
struct ZoneRow
{
    std::string name;
    uint32_t    type;
    uint32_t    leds;
    uint32_t    height = 0;
    uint32_t    width  = 0;
};

// A spot check of one map cell, looked up row by row: in map A, row 5 and column 21 is entry 5 *
// 23 + 21 = 136, which holds LED 110.
struct Cell
{
    uint32_t row, col, led;
};

// Keyboard LEDs as the keyboards' tables give them: name and position in
// the colour planes.
struct Key
{
    const char* name;
    size_t      position;
};
// The order is the LED order, not the position order: F1 is LED 10 but sits at position 12. Along
// F1 to F11 the positions rise by twelve, from 12 to 132. The two ISO keys come last, as LEDs 111
// and 112, although their positions 16 and 114 fall in gaps further up. Model-specific keys follow
// from LED 113, so adding a key here would shift the index of each tail entry.
const Key COMMON_KEYS[] = {
    {"Key: Escape", 0}, {"Key: `", 1}, {"Key: Tab", 2}, {"Key: Caps Lock", 3}, {"Key: Left Shift", 4},
    {"Key: Left Control", 5}, {"Key: F12", 6}, {"Key: =", 7}, {"Key: Windows Lock", 8}, {"Key: Number Pad 7", 9},
    {"Key: F1", 12}, {"Key: 1", 13}, {"Key: Q", 14}, {"Key: A", 15}, {"Key: Left Windows", 17},
    {"Key: Print Screen", 18}, {"Key: Media Mute", 20}, {"Key: Number Pad 8", 21}, {"Key: F2", 24}, {"Key: 2", 25},
    {"Key: W", 26}, {"Key: S", 27}, {"Key: Z", 28}, {"Key: Left Alt", 29}, {"Key: Scroll Lock", 30},
    {"Key: Backspace", 31}, {"Key: Media Stop", 32}, {"Key: Number Pad 9", 33}, {"Key: F3", 36}, {"Key: 3", 37},
    {"Key: E", 38}, {"Key: D", 39}, {"Key: X", 40}, {"Key: Pause/Break", 42}, {"Key: Delete", 43},
    {"Key: Media Previous", 44}, {"Key: F4", 48}, {"Key: 4", 49}, {"Key: R", 50}, {"Key: F", 51}, {"Key: C", 52},
    {"Key: Space", 53}, {"Key: Insert", 54}, {"Key: End", 55}, {"Key: Media Play/Pause", 56},
    {"Key: Number Pad 4", 57}, {"Key: F5", 60}, {"Key: 5", 61}, {"Key: T", 62}, {"Key: G", 63}, {"Key: V", 64},
    {"Key: Home", 66}, {"Key: Page Down", 67}, {"Key: Media Next", 68}, {"Key: Number Pad 5", 69}, {"Key: F6", 72},
    {"Key: 6", 73}, {"Key: Y", 74}, {"Key: H", 75}, {"Key: B", 76}, {"Key: Page Up", 78}, {"Key: Right Shift", 79},
    {"Key: Num Lock", 80}, {"Key: Number Pad 6", 81}, {"Key: F7", 84}, {"Key: 7", 85}, {"Key: U", 86},
    {"Key: J", 87}, {"Key: N", 88}, {"Key: Right Alt", 89}, {"Key: ]", 90}, {"Key: Right Control", 91},
    {"Key: Number Pad /", 92}, {"Key: Number Pad 1", 93}, {"Key: F8", 96}, {"Key: 8", 97}, {"Key: I", 98},
    {"Key: K", 99}, {"Key: M", 100}, {"Key: Right Windows", 101}, {"Key: \\ (ANSI)", 102}, {"Key: Up Arrow", 103},
    {"Key: Number Pad *", 104}, {"Key: Number Pad 2", 105}, {"Key: F9", 108}, {"Key: 9", 109}, {"Key: O", 110},
    {"Key: L", 111}, {"Key: ,", 112}, {"Key: Menu", 113}, {"Key: Left Arrow", 115}, {"Key: Number Pad -", 116},
    {"Key: Number Pad 3", 117}, {"Key: F10", 120}, {"Key: 0", 121}, {"Key: P", 122}, {"Key: ;", 123},
    {"Key: .", 124}, {"Key: Enter", 126}, {"Key: Down Arrow", 127}, {"Key: Number Pad +", 128},
    {"Key: Number Pad 0", 129}, {"Key: F11", 132}, {"Key: -", 133}, {"Key: [", 134}, {"Key: '", 135},
    {"Key: /", 136}, {"Key: Brightness", 137}, {"Key: Right Arrow", 139}, {"Key: Number Pad Enter", 140},
    {"Key: Number Pad .", 141}, {"Key: / (ISO)", 16}, {"Key: \\ (ISO)", 114},
};
// LEDs 113 to 115 on the models that have them. Positions are only unique within one model: 47 is
// Logo Left here and M3 in K95_TAIL, 125 is Profile here and Preset in PLATINUM_TAIL. Join one
// tail at a time to the common keys.
const Key LUX_TAIL[] = {
    {"Key: Logo Left", 47}, {"Key: Logo Right", 59}, {"Key: Profile", 125},
};
// G1 to G6 and Preset become LEDs 113 to 119 and complete the keyboard zone. The light bar starts
// at LED 120 and forms the second zone, so its entries have to stay behind the keys. Its positions
// don't rise with its numbers: bar 3 is at 146, bar 4 at 158, bar 5 at 160 and bar 6 at 147.
const Key PLATINUM_TAIL[] = {
    {"Key: Macro G1", 10}, {"Key: Macro G2", 22}, {"Key: Macro G3", 34}, {"Key: Macro G4", 46},
    {"Key: Macro G5", 58}, {"Key: Macro G6", 70}, {"Key: Preset", 125}, {"Light Bar 1", 144}, {"Light Bar 2", 145},
    {"Light Bar 3", 146}, {"Light Bar 4", 158}, {"Light Bar 5", 160}, {"Light Bar 6", 147}, {"Light Bar 7", 148},
    {"Light Bar 8", 149}, {"Light Bar 9", 150}, {"Light Bar 10", 151}, {"Light Bar 11", 152}, {"Light Bar 12", 153},
    {"Light Bar 13", 154}, {"Light Bar 14", 155}, {"Light Bar 15", 159}, {"Light Bar 16", 162},
    {"Light Bar 17", 161}, {"Light Bar 18", 156}, {"Light Bar 19", 157},
};
// G1 to G18 become LEDs 113 to 130, and MR, M1, M2 and M3 become 131 to 134. G1 to G10 step by
// twelve from position 10 to 118, then G11 goes back to 59, so the position can't be computed from
// the key number.
const Key K95_TAIL[] = {
    {"Key: Macro G1", 10}, {"Key: Macro G2", 22}, {"Key: Macro G3", 34}, {"Key: Macro G4", 46},
    {"Key: Macro G5", 58}, {"Key: Macro G6", 70}, {"Key: Macro G7", 82}, {"Key: Macro G8", 94},
    {"Key: Macro G9", 106}, {"Key: Macro G10", 118}, {"Key: Macro G11", 59}, {"Key: Macro G12", 71},
    {"Key: Macro G13", 83}, {"Key: Macro G14", 95}, {"Key: Macro G15", 107}, {"Key: Macro G16", 119},
    {"Key: Macro G17", 131}, {"Key: Macro G18", 143}, {"Key: MR", 11}, {"Key: M1", 23}, {"Key: M2", 35},
    {"Key: M3", 47},
};

// Cells are LED indices and a dot is an empty cell, 23 to a row. The 10 in the first row is F1,
// entry 10 of COMMON_KEYS. Maps C, D and E are built from these same rows, so a change here
// reaches them too.
const char* const MAP_A[] = {
    "0 .   10 18 28 36 .  46 55 64 74 .  84 93 102 6   15 24  33 26  35 44  53",
    "1 11  19 29 37 47 56 65 75 85 94 .  103 7 25  .   42 51  60 62  72 82  91",
    "2 .   12 20 30 38 .  48 57 66 76 86 95 104 70 80  34 43  52 9   17 27  100",
    "3 .   13 21 31 39 .  49 58 67 77 87 96 105 98 112 .  .   .  45  54 63  .",
    "4 111 22 32 40 50 .  59 .  68 78 88 97 106 61 .   .  81  .  73  83 92  109",
    "5 14  23 .  .  .  .  41 .  .  .  .  69 79  89 71  90 99  108 101 . 110 .",
};
// Has its own top row for Brightness, Windows Lock and Mute (107, 8 and 16), and places some gaps
// differently from map A: LED 56 is in column 7 here and in column 6 there. That is why it is
// written out instead of derived. The logo and profile LEDs 113 to 115 have no cell.
const char* const MAP_B[] = {
    ".  .   .  .  .  .  .  .  .  .  .  .  .  .  .   .   107 8  .  .   16 .   .",
    "0  .   10 18 28 36 .  46 55 64 74 .  84 93 102 6   15  24 33 26  35 44  53",
    "1  11  19 29 37 47 .  56 65 75 85 94 103 7 25  .   42  51 60 62  72 82  91",
    "2  .   12 20 30 38 48 57 66 76 86 .  95 104 70 80  34  43 52 9   17 27  100",
    "3  .   13 21 31 39 49 58 67 77 87 .  96 105 98 112 .   .  .  45  54 63  .",
    "4  111 .  22 32 40 50 59 68 78 88 97 .  106 61 .   .   81 .  73  83 92  109",
    "5  .   14 23 .  .  .  41 .  .  .  69 .  79  89 71  90  99 108 101 . 110 .",
};

// The six rows of map A, each behind `before[row]`, under `first`.
std::vector<std::string> BelowAndBehind(const std::string& first, const std::vector<std::string>& before)
{
    // The top row is taken as it stands and gets no prefix, so it must already have the full
    // width: 26 cells when three are put before each 23-cell row.
    std::vector<std::string> rows = {first};
    for(size_t r = 0; r < std::size(MAP_A); r++)
    {
        // An empty list means no prefix at all. Otherwise it needs an entry for each of the six
        // rows, since it is indexed without a check. With "113" before it, the first row starts
        // "113 0 .", which moves Escape to column 1.
        rows.push_back(before.empty() ? MAP_A[r] : before[r] + " " + MAP_A[r]);
    }
    return rows;
}

// Joins the tables in the order given, which fixes the LED indices: the common keys must come
// first for a tail to start at 113.
std::vector<Key> Keys(std::initializer_list<std::span<const Key>> parts)
{
    std::vector<Key> out;
    for(std::span<const Key> p : parts)
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

// One colour plane as the frame's three data reports carry it.
std::vector<uint8_t> Plane(const std::vector<std::vector<uint8_t>>& writes, size_t plane)
{
    std::vector<uint8_t> out;
    for(size_t r = 0; r < 3; r++)
    {
        // A plane takes four writes, of which the first three carry colours, so plane 1 is read
        // from writes 4, 5 and 6, and write 7 is passed over. Dropping the five leading bytes of a
        // 65-byte report leaves 60, or 180 for the plane. The caller has to make sure that all
        // twelve writes exist.
        const std::vector<uint8_t>& w = writes[4 * plane + r];
        out.insert(out.end(), w.begin() + 5, w.end());
    }
    return out;
}

// Holds the controller under test. Tests with several cases assign dev again in each round; Detect
// runs before the assignment destroys the previous controller.
class CorsairV1AdapterTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The controller goes before the fake is reset, so that its destructor still finds the
        // fake device as the test left it.
        dev.reset();
        FakeHid::Reset();
    }

    // Selects the mode by name after `setup` changed it through the device model.
    std::vector<std::string> Select(const std::string& mode_name,
                                    const std::function<void(RGBController&, uint32_t)>& setup = nullptr)
    {
        const int index = ModeIndexOrFail(*dev, mode_name);
        if(setup)
        {
            // Runs ahead of the captured action, so the returned traffic is that of SetActiveMode,
            // called with the settings already in place.
            setup(*dev, static_cast<uint32_t>(index));
        }
        return TrafficOf(*dev, [index](RGBController& d) { d.SetActiveMode(index); });
    }

    std::unique_ptr<RGBController> dev;
};

// Reports as text: the leading bytes in hex, then the report's size. Software control opens the
// startup sequence, and hardware control closes the storing of an effect.
const std::string SOFTWARE_CONTROL = "output 00 07 04 02 /65";
const std::string HARDWARE_CONTROL = "output 00 07 04 01 /65";
const std::string FILE_SELECT      = "output 00 07 17 05 00 6c 67 68 74 5f 30 30 2e 64 /65";    // "lght_00.d"

// The reports that store one effect, the record line given.
std::vector<std::string> Effect(const std::string& record, const std::string& brightness = "01")
{
    // The order is part of the expectation, as the lists are compared whole: brightness, file
    // selection, the record, two closing commands, and only then the hand-over to hardware
    // control. Brightness travels in its own report and not in the record, so a test that changes
    // it passes it separately.
    return {"output 00 07 05 02 00 " + brightness + " /65",
            FILE_SELECT,
            "output 00 7f 01 0d 00 " + record + " /65",
            "output 00 07 17 09 /65",
            "output 00 07 17 08 /65",
            HARDWARE_CONTROL};
}
}

TEST_F(CorsairV1AdapterTest, IdentityFromTheController)
{
    dev = Detect(0x1B49, {KEYBOARD, 0x1B, 0x49, 2, 3, 12}, "Corsair K70 RGB MK.2");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Corsair K70 RGB MK.2");
    EXPECT_EQ(dev->GetVendor(), "Corsair");
    EXPECT_EQ(dev->GetDescription(), "Corsair RGB Peripheral Device");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
    // Comes from the last two values of the reply, 3 and 12, printed in decimal.
    EXPECT_EQ(dev->GetVersion(), "3.12");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw3");
    EXPECT_EQ(dev->GetSerial(), "CV1-0007");
    EXPECT_EQ(dev->GetActiveMode(), 0);
}

TEST_F(CorsairV1AdapterTest, ZonesLEDsAndMatrixMapsByKindAndModel)
{
    struct Case
    {
        const char*                               what;
        Firmware                                  reply;
        std::vector<ZoneRow>                      zones;
        std::vector<std::pair<uint32_t, const char*>> names;
        std::vector<Cell>                         cells;    // of the first zone's map
    } cases[] = {
        {"model 0: map A", Keyboard(0x1B13), {{"Keyboard", ZONE_TYPE_MATRIX, 113, 6, 23}},
         {{0, "Key: Escape"}, {80, "Key: \\ (ANSI)"}, {112, "Key: \\ (ISO)"}}, {{0, 0, 0}, {5, 21, 110}, {4, 1, 111}}},
        {"model 5: map A", Keyboard(0x1B4F), {{"Keyboard", ZONE_TYPE_MATRIX, 113, 6, 23}}, {{111, "Key: / (ISO)"}},
         {{3, 14, 98}}},
        {"model 6: map B", Keyboard(0x1B33), {{"Keyboard", ZONE_TYPE_MATRIX, 116, 7, 23}},
         {{113, "Key: Logo Left"}, {115, "Key: Profile"}}, {{0, 16, 107}, {0, 17, 8}, {2, 7, 56}, {6, 2, 14}}},
        {"model 4: map C", Keyboard(0x1B49), {{"Keyboard", ZONE_TYPE_MATRIX, 116, 7, 23}},
         {{114, "Key: Logo Right"}}, {{0, 3, 115}, {0, 11, 113}, {0, 19, 16}, {1, 0, 0}, {6, 21, 110}}},
        {"model 1: map D and the light bar", Keyboard(0x1B2D),
         {{"Keyboard", ZONE_TYPE_MATRIX, 120, 7, 24}, {"Light Bar", ZONE_TYPE_LINEAR, 19}},
         {{113, "Key: Macro G1"}, {119, "Key: Preset"}, {120, "Light Bar 1"}, {138, "Light Bar 19"}},
         {{0, 3, 119}, {0, 20, 16}, {1, 0, 113}, {1, 1, 0}, {6, 0, 118}, {6, 22, 110}}},
        {"model 2: map E", Keyboard(0x1B11), {{"Keyboard", ZONE_TYPE_MATRIX, 135, 7, 26}},
         {{130, "Key: Macro G18"}, {131, "Key: MR"}, {134, "Key: M3"}},
         {{0, 3, 131}, {0, 6, 134}, {0, 19, 107}, {0, 23, 16}, {1, 2, 115}, {6, 0, 128}, {6, 3, 5}}},
        {"model 3: three single zones", Keyboard(0x1B3D),
         {{"Left", ZONE_TYPE_SINGLE, 1}, {"Middle", ZONE_TYPE_SINGLE, 1}, {"Right", ZONE_TYPE_SINGLE, 1}},
         {{0, "LEFT"}, {1, "MIDDLE"}, {2, "RIGHT"}}, {}},
        {"mouse", {MOUSE}, {{"Mouse Zone", ZONE_TYPE_SINGLE, 15}}, {{0, "Mouse LED 1"}, {14, "Mouse LED 15"}}, {}},
        {"mousemat", {PAD}, {{"Mousemat Zone", ZONE_TYPE_LINEAR, 15}},
         {{0, "Mousemat LED 1"}, {14, "Mousemat LED 15"}}, {}},
        {"stand: the logo is LED 9", {PAD, 0x34, 0x0A},
         {{"Base LED Strip", ZONE_TYPE_LINEAR, 8}, {"Logo", ZONE_TYPE_SINGLE, 1}},
         {{7, "Mousemat LED 8"}, {8, "Mousemat LED 9"}}, {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The product ID is the same for each case, so the layout can only follow from the
        // firmware reply: the mouse, the mat and the stand are found under 0x1B13 as well. A
        // failed ASSERT ends the whole test, including the cases still to come.
        dev = Detect(0x1B13, c.reply);
        ASSERT_NE(dev, nullptr);
        ASSERT_EQ(dev->zones.size(), c.zones.size());
        size_t leds = 0;
        for(size_t z = 0; z < c.zones.size(); z++)
        {
            const zone& got = dev->zones[z];
            EXPECT_EQ(got.name, c.zones[z].name);
            EXPECT_EQ(got.type, c.zones[z].type);
            EXPECT_EQ(got.leds_count, c.zones[z].leds);
            EXPECT_EQ(got.leds_min, c.zones[z].leds);
            EXPECT_EQ(got.leds_max, c.zones[z].leds);
            EXPECT_EQ(got.matrix_map.height, c.zones[z].height);
            EXPECT_EQ(got.matrix_map.width, c.zones[z].width);
            // Summed over the zones to prove that the device has no LED or colour outside them:
            // model 1 gives 120 + 19 = 139.
            leds += got.leds_count;
        }
        EXPECT_EQ(dev->leds.size(), leds);
        EXPECT_EQ(dev->colors.size(), leds);
        for(const auto& [index, name] : c.names)
        {
            ASSERT_LT(index, dev->leds.size());
            EXPECT_EQ(dev->leds[index].name, name) << "LED " << index;
        }
        const matrix_map& map = dev->zones[0].matrix_map;
        // Guards the indexing below. Zones without a map have height and width 0 and must have an
        // empty map, and their cases list no cells.
        ASSERT_EQ(map.map.size(), static_cast<size_t>(map.height) * map.width);
        std::set<uint32_t> seen;
        for(uint32_t cell : map.map)
        {
            if(cell != NA)
            {
                EXPECT_LT(cell, dev->zones[0].leds_count);
                // Inserting an index that is already in the set returns false, so an LED placed in
                // two cells is reported. An LED with no cell at all passes here.
                EXPECT_TRUE(seen.insert(cell).second) << "LED " << cell << " twice";
            }
        }
        for(const Cell& cell : c.cells)
        {
            EXPECT_EQ(map.map[cell.row * map.width + cell.col], cell.led) << cell.row << "," << cell.col;
        }
    }
}

TEST_F(CorsairV1AdapterTest, KeyboardKeysMapsAndPlanePositionsWhole)
{
    const std::vector<std::string> map_c =
        BelowAndBehind(". . . 115 107 8 . . . . . 113 114 . . . . . . 16 . . .", {});
    // One more column than map A: each lower row starts with a macro key, G1 to G6 (113 to 118),
    // and Preset (119) is in the top row.
    const std::vector<std::string> map_d = BelowAndBehind(
        ". . . 119 107 8 . . . . . . . . . . . . . . 16 . . .", {"113", "114", "115", "116", "117", "118"});
    // Three macro keys stand before each lower row, so the width is 3 + 23 = 26 and Escape moves
    // to column 3. MR and M1 to M3 are in the top row.
    const std::vector<std::string> map_e =
        BelowAndBehind(". . . 131 132 133 134 . . . . . . . . . . . . 107 8 . . 16 . .",
                       {"113 114 115", "116 117 118", "119 120 121", "122 123 124", "125 126 127", "128 129 130"});
    struct Case
    {
        const char*              what;
        uint16_t                 pid;
        std::vector<Key>         keys;
        std::vector<std::string> map;
        uint32_t                 width;
        size_t                   plane_size;    // two 60-byte reports and the third's 24 or 48
    } cases[] = {
        {"model 0", 0x1B13, Keys({COMMON_KEYS}), {std::begin(MAP_A), std::end(MAP_A)}, 23, 144},
        {"model 5", 0x1B4F, Keys({COMMON_KEYS}), {std::begin(MAP_A), std::end(MAP_A)}, 23, 144},
        {"model 6", 0x1B33, Keys({COMMON_KEYS, LUX_TAIL}), {std::begin(MAP_B), std::end(MAP_B)}, 23, 144},
        {"model 4", 0x1B49, Keys({COMMON_KEYS, LUX_TAIL}), map_c, 23, 144},
        {"model 1", 0x1B2D, Keys({COMMON_KEYS, PLATINUM_TAIL}), map_d, 24, 168},
        {"model 2", 0x1B11, Keys({COMMON_KEYS, K95_TAIL}), map_e, 26, 168},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dev = Detect(c.pid, Keyboard(c.pid));
        ASSERT_NE(dev, nullptr);
        std::vector<std::string> names, want;
        for(const led& l : dev->leds)
        {
            names.push_back(l.name);
            EXPECT_EQ(l.value, 0u) << l.name;
        }
        for(const Key& k : c.keys)
        {
            want.push_back(k.name);
        }
        EXPECT_EQ(names, want);
        std::vector<const char*> rows;
        // By reference, because the pointers collected here point into the strings of c.map; with
        // a copy they would dangle after each round.
        for(const std::string& r : c.map)
        {
            rows.push_back(r.c_str());
        }
        ExpectMatrixRows(dev->zones[0].matrix_map, rows, c.width);

        // LED i lit (3i+1, 3i+2, 3i+3): every LED's three bytes land at its own position.
        SetDistinctColors(*dev);
        TrafficOf(*dev, [](RGBController& d) { d.UpdateLEDs(); });
        const std::vector<std::vector<uint8_t>> writes = Writes();
        // Three planes of four writes. It has to stop the test on failure, as Plane indexes up to
        // write 10.
        ASSERT_EQ(writes.size(), 12u);
        for(size_t p = 0; p < 3; p++)
        {
            SCOPED_TRACE("plane " + std::to_string(p + 1));
            std::vector<uint8_t> expected(180, 0);
            for(size_t i = 0; i < c.keys.size(); i++)
            {
                // Plane p holds component p of each colour. LED 10, F1, gives 31, 32 and 33 at
                // position 12 of the three planes. The cast wraps as the colour bytes do: LED 85
                // gives 256 in the first plane, which is 0. As 3 has no factor in common with 256,
                // no two of the at most 139 LEDs share a value within a plane, so swapped keys
                // show up.
                expected[c.keys[i].position] = static_cast<uint8_t>(3 * i + p + 1);
            }
            std::fill(expected.begin() + static_cast<long>(c.plane_size), expected.end(), 0);
            EXPECT_EQ(Plane(writes, p), expected);
        }
    }
}

// The stand splits its nine LEDs over two zones, yet the count runs on: the strip has 1 to 8 and
// the logo is 9, with the mousemat prefix kept. Both cases use the same product ID, and only the
// reply tells them apart.
TEST_F(CorsairV1AdapterTest, MousematAndStandLEDsAreNumberedOverTheDevice)
{
    struct Case
    {
        const char* what;
        Firmware    reply;
        int         leds;
    } cases[] = {{"mousemat", {PAD}, 15}, {"stand", {PAD, 0x34, 0x0A}, 9}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dev = Detect(0x1B3B, c.reply);
        ASSERT_NE(dev, nullptr);
        std::vector<std::string> names, want;
        for(const led& l : dev->leds)
        {
            names.push_back(l.name);
        }
        for(int i = 1; i <= c.leds; i++)
        {
            want.push_back("Mousemat LED " + std::to_string(i));
        }
        EXPECT_EQ(names, want);
    }
}

// The product ID and the reply stay the same, so the name alone decides. "Corsair Sabre RGB
// Optical" begins with the full name of another mouse and still gets numbered names, which a
// prefix match would get wrong; the two Harpoon names test the same.
TEST_F(CorsairV1AdapterTest, MouseLEDNamesGoByTheExactDeviceName)
{
    std::vector<std::string> numbered;
    for(int i = 1; i <= 15; i++)
    {
        numbered.push_back("Mouse LED " + std::to_string(i));
    }
    auto named = [](std::vector<std::string> first) {
        // Fills up to the mouse zone's 15 LEDs with empty names, so LEDs without a label are
        // expected to exist and be nameless.
        first.resize(15);
        return first;
    };
    struct Case
    {
        const char*              name;
        std::vector<std::string> leds;
    } cases[] = {
        {"Corsair Ironclaw RGB", named({"", "", "Logo", "DPI", "Scroll Wheel"})},
        {"Corsair M65 RGB Elite", named({"", "", "Logo", "DPI", "Scroll Wheel"})},
        {"Corsair Sabre RGB", named({"", "Underglow", "Logo", "DPI", "Scroll Wheel"})},
        {"Corsair Sabre RGB Optical", numbered},
        {"Corsair Harpoon RGB PRO", named({"", "", "", "Logo"})},
        {"Corsair Harpoon RGB", numbered},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dev = Detect(0x1B2F, {MOUSE}, c.name);
        ASSERT_NE(dev, nullptr);
        std::vector<std::string> names;
        for(const led& l : dev->leds)
        {
            names.push_back(l.name);
        }
        EXPECT_EQ(names, c.leds);
    }
}

TEST_F(CorsairV1AdapterTest, HardwareModesOnTheKeyboardsThatStoreThem)
{
    dev = Detect(0x1B55, Keyboard(0x1B55, 2));
    ASSERT_NE(dev, nullptr);
    const ModeRow rows[] = {
        {"Direct", 0xFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"ColorPulse", 1, 0x2D1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
        {"ColorShift", 0, 0x2D1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
        {"ColorWave", 4, 0x2D7, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
        {"RainbowWave", 3, 0x217, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 3, 1},
        {"Rain", 6, 0x2D1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
        {"Spiral", 2, 0x213, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 3, 1},
        {"TypeKey", 8, 0x2D1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
        {"TypeRipple", 9, 0x2D1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
        {"Visor", 5, 0x2D1, 0, 0, 2, MODE_COLORS_RANDOM, 0, 1, 3, 1},
    };
    ExpectModeRows(dev->modes, rows);
    // Starts at 1 because Direct, the first mode, has no hardware brightness to check.
    for(size_t i = 1; i < dev->modes.size(); i++)
    {
        EXPECT_EQ(dev->modes[i].brightness_min, 0u);
        EXPECT_EQ(dev->modes[i].brightness_max, 3u);
        EXPECT_EQ(dev->modes[i].brightness, 1u);
    }
}

TEST_F(CorsairV1AdapterTest, EachEffectIsStoredThenHardwareControl)
{
    const rgb_color red  = ToRGBColor(0xFF, 0, 0);
    const rgb_color blue = ToRGBColor(0, 0, 0xFF);
    // The record starts with the mode's value, as in the mode table above: 8 for TypeKey, 5 for
    // Visor. Speed is usually the second byte, but TypeKey has 0 there and carries its speed 2 in
    // the fifth. The third is 1 for random colours and 0 for modes without colours. The fourth is
    // the direction: RainbowWave sends 1 by default and 3 for up, ColorWave 4 for down, and Spiral
    // has its own pair, 5 by default and 6 for right.
    struct Case
    {
        const char*                                   mode;
        std::function<void(RGBController&, uint32_t)> setup;
        std::vector<std::string>                      traffic;
    } cases[] = {
        {"ColorPulse", nullptr, Effect("01 01 01")},
        {"ColorShift",
         [&](RGBController& d, uint32_t m) {
             // Traced into the record: value 00, speed 03, then 03 for chosen colours where random
             // has 01. Red follows as ff 00 00 and blue as 00 00 ff, each with an ff behind it.
             // The brightness of 3 appears in the separate report.
             d.SetModeColorMode(m, MODE_COLORS_MODE_SPECIFIC);
             d.SetModeColor(m, 0, red);
             d.SetModeColor(m, 1, blue);
             d.SetModeSpeed(m, 3);
             d.SetModeBrightness(m, 3);
         },
         Effect("00 03 03 00 00 ff 00 00 ff 00 00 ff ff", "03")},
        {"TypeKey", [](RGBController& d, uint32_t m) { d.SetModeSpeed(m, 2); }, Effect("08 00 01 00 02")},
        {"RainbowWave", nullptr, Effect("03 01 00 01")},
        {"RainbowWave", [](RGBController& d, uint32_t m) { d.SetModeDirection(m, MODE_DIRECTION_UP); },
         Effect("03 01 00 03")},
        {"ColorWave", [](RGBController& d, uint32_t m) { d.SetModeDirection(m, MODE_DIRECTION_DOWN); },
         Effect("04 01 01 04")},
        {"Spiral", nullptr, Effect("02 01 00 05")},
        {"Spiral", [](RGBController& d, uint32_t m) { d.SetModeDirection(m, MODE_DIRECTION_RIGHT); },
         Effect("02 01 00 06")},
        {"Visor", nullptr, Effect("05 01 01")},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // A new controller for each case, so that settings don't carry over: the second
        // RainbowWave changes only the direction and relies on the default speed of 1.
        dev = Detect(0x1B49, Keyboard(0x1B49, 2));
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(Select(c.mode, c.setup), c.traffic);
    }
}

TEST_F(CorsairV1AdapterTest, DirectSendsTheStartupSequenceAgain)
{
    dev = Detect(0x1B49, Keyboard(0x1B49, 2));
    ASSERT_NE(dev, nullptr);
    // Taken before any mode change, while the recorded traffic is still that of detection alone.
    std::vector<std::string> startup = HidTraffic(PATH);
    startup.erase(startup.begin());    // the firmware request
    ASSERT_EQ(startup.size(), 7u);
    EXPECT_EQ(startup[0], SOFTWARE_CONTROL);

    // Moves to a stored effect first, which ends in hardware control, so that choosing Direct has
    // to take control back.
    Select("Rain");
    EXPECT_EQ(Select("Direct"), startup);
    dev->SetColor(0, ToRGBColor(1, 2, 3));
    // A colour update after the switch must send a full frame of three planes with four writes
    // each.
    EXPECT_EQ(TrafficOf(*dev, [](RGBController& d) { d.UpdateLEDs(); }).size(), 12u) << "frames again";
}
