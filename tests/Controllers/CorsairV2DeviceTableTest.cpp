/*
 * Checks the table of V2 devices at two levels. The fixture tests build an adapter for a product
 * id through Make() and look at its zones, its LED names and values and the colour buffer it
 * sends, in which an LED's value is its position. The last test compares the table itself, entry
 * by entry, with a copy written out here: the key values of a base layout plus the edits that turn
 * it into a model's own keyboard. A change to the table therefore has to be made in both places.
 */
#include "CorsairV2TestSupport.h"
#include "LogRecorder.h"

#include "Controllers/CorsairPeripheralV2Controller/CorsairPeripheralV2Devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace CorsairV2Test;

namespace
{
// The number of LED positions of a colour buffer (planar, or interleaved after its two-byte header).
size_t Positions(const std::vector<uint8_t>& buffer)
{
    // A planar buffer is a multiple of 3 long, and the two header bytes leave a remainder of 2. 18
    // bytes give 6 positions, and so do 20: (20 - 2) / 3.
    return buffer.size() % 3 == 2 ? (buffer.size() - 2) / 3 : buffer.size() / 3;
}

// Several LEDs can share a name, as the three Space keys of the K65 Mini do, so this returns all
// their values. Sorting makes the result independent of LED order. An empty result means that no
// LED has the name, which the cases use to state that a key is absent.
std::vector<uint32_t> ValuesNamed(const RGBController& dev, const std::string& name)
{
    std::vector<uint32_t> values;
    for(const led& l : dev.leds)
    {
        if(l.name == name)
        {
            values.push_back(l.value);
        }
    }
    std::sort(values.begin(), values.end());
    return values;
}

class CorsairV2DeviceTableTest : public AdapterFixture
{
protected:
    // Sends the current colours once and returns that buffer.
    std::vector<uint8_t> Buffer()
    {
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        std::vector<std::vector<uint8_t>> sent = SentBuffers();
        // No buffer or several come back as an empty one, so a missing or doubled write fails the
        // caller's size check instead of passing unnoticed.
        return sent.size() == 1 ? sent[0] : std::vector<uint8_t>{};
    }
};
}

TEST_F(CorsairV2DeviceTableTest, EntriesGiveZonesLEDsAndBufferPositions)
{
    using Named = std::pair<const char*, std::vector<uint32_t>>;
    struct Case
    {
        const char*           what;
        uint16_t              pid;
        bool                  hw;
        device_type           type;
        std::vector<std::string> zones;
        // The full layout has 106 key values, of which ANSI drops two: 104. K57 adds 2 indicators
        // and 6 G keys: 112. K95 XT adds 4 media keys, 4 LEDs of the Profile row, 6 G keys and 19
        // Top Bar LEDs: 137. Swapping in an empty name takes a key away, as on the K70 Core TKL
        // (87 to 86), while the two Space swaps of the K65 Mini add keys (61 to 63).
        size_t                leds;
        // One more than the highest LED value, not the number of LEDs: the K100's 173 LEDs have
        // values up to 192, which makes 193 positions.
        size_t                positions;
        std::vector<Named>    named;     // LED name and the sorted values of every LED of that name
    } cases[] = {
        {"K55 RGB PRO", 0x1BA4, false, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 6, 6,
         {{"Keyboard 0", {0}}, {"Keyboard 5", {5}}}},
        {"Dark Core RGB SE", 0x1B4B, true, DEVICE_TYPE_MOUSE,
         {"Scroll Wheel", "Side Buttons", "Rear Left", "Logo", "Rear Right", "DPI & Indicator Zone"}, 12, 12,
         {{"Side Buttons 0", {1}}, {"Side Buttons 3", {4}}, {"Rear Right 0", {7}},
          {"DPI & Indicator Zone 0", {8}}, {"DPI & Indicator Zone 3", {11}}}},
        {"MM700", 0x1B9B, false, DEVICE_TYPE_MOUSEMAT, {"Left", "Right", "Logo"}, 3, 3, {{"Logo 0", {2}}}},
        {"K60 RGB PRO TKL", 0x1BC7, true, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 87, 123,
         {{"Key: Scroll Lock", {71}}, {"Key: Right Fn", {122}}}},
        {"K70 Core TKL: one key fewer", 0x2B01, true, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 86, 123,
         {{"Key: Media Mute", {70}}, {"Key: Media Volume +", {72}}, {"Key: Scroll Lock", {}}, {"Key: Print Screen", {}}}},
        {"K65 Mini: two Space keys added", 0x1BAF, true, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 63, 123,
         {{"Key: Space", {0, 1, 44}}, {"Key: Escape", {41}}, {"Key: `", {}}}},
        {"K57: indicators and G keys", 0x1B6E, false, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 112, 137,
         {{"Power/Wireless Indicator", {0}}, {"Lock/Macro Indicator", {1}}, {"Key: G1", {131}}, {"Key: G6", {136}}}},
        {"K95 XT: two inserted rows", 0x1B89, true, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 137, 156,
         {{"Key: Right Windows", {112}}, {"Key: Right Fn", {}}, {"Profile", {128}}, {"G6", {136}},
          {"Top Bar 1", {137}}, {"Top Bar 19", {155}}}},
        {"K100: three inserted rows", 0x1B7C, true, DEVICE_TYPE_KEYBOARD, {"Keyboard"}, 173, 193,
         {{"iCue", {137}}, {"Logo R", {192}}, {"Key: Media Mute", {102}}, {"Underglow 1", {138}},
          {"Underglow 44", {181}}, {"Wheel 1", {182}}, {"Wheel 8", {189}}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(c.pid, c.hw);
        EXPECT_EQ(dev->GetDeviceType(), c.type);
        std::vector<std::string> zones;
        for(const zone& z : dev->zones)
        {
            zones.push_back(z.name);
            EXPECT_EQ(z.leds_min, z.leds_count);
            EXPECT_EQ(z.leds_max, z.leds_count);
        }
        EXPECT_EQ(zones, c.zones);
        EXPECT_EQ(dev->leds.size(), c.leds);
        EXPECT_EQ(Positions(Buffer()), c.positions);
        for(const Named& n : c.named)
        {
            EXPECT_EQ(ValuesNamed(*dev, n.first), n.second) << n.first;
        }
        ASSERT_TRUE(DeleteAdapter(dev, clock));
    }
}

TEST_F(CorsairV2DeviceTableTest, KeyboardMatrixMapsHoldKeyIndices)
{
    Make(0x1B7C, true);
    ASSERT_EQ(dev->zones.size(), 1u);
    const zone& z = dev->zones[0];
    EXPECT_EQ(z.type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(z.matrix_map.height, 12u);
    EXPECT_EQ(z.matrix_map.width, 24u);
    std::vector<uint32_t> cells = z.matrix_map.map;
    // 0xFFFFFFFF marks a cell without a key. These have to go first, because they would fail both
    // the range check and the duplicate check.
    cells.erase(std::remove(cells.begin(), cells.end(), 0xFFFFFFFF), cells.end());
    ASSERT_FALSE(cells.empty());
    for(uint32_t cell : cells)
    {
        // Cells hold indices into the LED list, not LED values. On this keyboard the values reach
        // 192 while there are 173 LEDs, so mixing up the two would fail here.
        ASSERT_LT(cell, dev->leds.size());
    }
    std::sort(cells.begin(), cells.end());
    EXPECT_EQ(std::adjacent_find(cells.begin(), cells.end()), cells.end()) << "a key stands in one cell";
}

TEST_F(CorsairV2DeviceTableTest, PhysicalLayoutChoosesTheRegionalLayout)
{
    struct Case
    {
        const char* what;
        // Non-zero means a failed read, and the value is then ignored: the third case carries 2,
        // the ISO value, and still gets ANSI.
        int         status;
        uint32_t    value;
        int         layout;    // the regional layout the key list was built for
        // ANSI has 104 keys. ISO has the ISO backslash and # in place of the ANSI backslash, which
        // makes 105, and JIS gets the same keys here.
        size_t      keys;
        bool        iso_keys;
    } cases[] = {
        {"2: ISO", 0, 2, KEYBOARD_LAYOUT_ISO_QWERTY, 105, true},
        {"4: JIS", 0, 4, KEYBOARD_LAYOUT_JIS, 105, true},
        {"failed read: ANSI", 1, 2, KEYBOARD_LAYOUT_ANSI_QWERTY, 104, false},
        {"other value: ANSI", 0, 3, KEYBOARD_LAYOUT_ANSI_QWERTY, 104, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Has to exist before Make(), because the overlay message is logged while the adapter is
        // built.
        LogRecorder log;
        Make(0x1BA0, false, "Corsair K60 RGB PRO",
             [&] { ReplyTo({0x00, 0x08, 0x02, 0x41}, static_cast<uint8_t>(c.status), c.value); });
        // The message is expected, since the layouts carry no regional overlays, as the
        // whole-table test checks. Here it serves to show which regional layout was chosen.
        EXPECT_TRUE(log.Has(LL_DEBUG, "[KLM] Regional overlay " + std::to_string(c.layout) + " was not found."));
        EXPECT_EQ(dev->leds.size(), c.keys);
        EXPECT_EQ(ValuesNamed(*dev, "Key: \\ (ISO)").size(), c.iso_keys ? 1u : 0u);
        EXPECT_EQ(ValuesNamed(*dev, "Key: #").size(), c.iso_keys ? 1u : 0u);
        EXPECT_EQ(ValuesNamed(*dev, "Key: \\ (ANSI)").size(), c.iso_keys ? 0u : 1u);
        ASSERT_TRUE(DeleteAdapter(dev, clock));
    }
}

TEST_F(CorsairV2DeviceTableTest, PositionsNoKeyUsesSendBlack)
{
    Make(0x1BC7, true);    // tenkeyless, ANSI, planar
    dev->SetAllColors(ToRGBColor(0xFF, 0x80, 0x40));
    std::vector<uint8_t> buffer = Buffer();
    // The three planes follow each other, 123 bytes each, so position p has its red at p, its
    // green at 123 + p and its blue at 246 + p. For the last position, 122, these are bytes 122,
    // 245 and 368.
    ASSERT_EQ(buffer.size(), 3u * 123);
    // No key has the values 0 to 3, the ISO keys (50, 100), the number pad (83 to 99) or 112 to 121.
    for(size_t p : {0, 3, 50, 83, 99, 100, 112, 121})
    {
        SCOPED_TRACE(p);
        EXPECT_EQ(buffer[p], 0x00);
        EXPECT_EQ(buffer[123 + p], 0x00);
        EXPECT_EQ(buffer[246 + p], 0x00);
    }
    // 4 and 122 are the lowest and highest values in use, so both ends of the used range are
    // covered.
    for(size_t p : {4, 41, 82, 122})
    {
        SCOPED_TRACE(p);
        EXPECT_EQ(buffer[p], 0xFF);
        EXPECT_EQ(buffer[123 + p], 0x80);
        EXPECT_EQ(buffer[246 + p], 0x40);
    }
}

namespace
{
// A layout edit as the keyboard's table writes it: opcode, (row, column), name, value.
struct Edit
{
    uint32_t    opcode;
    uint8_t     row, col;
    std::string name;
    uint32_t    value;

    // Lets gtest compare whole vectors of edits, and with them their order.
    bool operator==(const Edit&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Edit& e)
{
    // gtest prints a mismatch through this operator. The casts are needed because a stream writes
    // a uint8_t as a character.
    return out << e.opcode << " (" << int(e.row) << "," << int(e.col) << ") \"" << e.name << "\" " << e.value;
}

// The table's shorthand for a run: "<prefix><number>" with number and value
// advancing together, down the rows or along the row.
std::vector<Edit> EditRun(uint32_t opcode, uint8_t row, uint8_t col, bool down, const std::string& prefix, int number,
                      uint32_t value, int count)
{
    std::vector<Edit> out;
    for(int i = 0; i < count; i++)
    {
        // Number, value and cell advance in step. EditRun(0, 1, 0, true, "G", 1, 131, 6) gives G1
        // with 131 at (1,0) down to G6 with 136 at (6,0). With down false the column moves
        // instead.
        out.push_back({opcode, static_cast<uint8_t>(down ? row + i : row), static_cast<uint8_t>(down ? col : col + i),
                       prefix + std::to_string(number + i), value + static_cast<uint32_t>(i)});
    }
    return out;
}

std::vector<Edit> Join(std::initializer_list<std::vector<Edit>> parts)
{
    std::vector<Edit> out;
    for(const std::vector<Edit>& p : parts)
    {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

struct GoldenLayout
{
    uint32_t                     size;
    // Not owned: it points at one of the value lists in the test, which are declared before the
    // map of layouts and so outlive it.
    const std::vector<uint32_t>* values;
    std::vector<Edit>            edits;
};

struct GoldenZone
{
    const char* name;
    uint32_t    type;
    uint8_t     rows, cols;
};

// One expected table row. layout is a key into the map of layouts, which lets models with the same
// keyboard share one; the devices with a single row have none.
struct GoldenEntry
{
    uint16_t                pid;
    uint32_t                type;
    uint8_t                 rows, cols;
    std::vector<GoldenZone> zones;
    const char*             layout;    // null: none
    uint8_t                 read_address_id;
    uint16_t                packet_length;
};
}

TEST(CorsairV2DeviceTable, EveryEntryAndLayoutWhole)
{
    // Values in key order, not sorted. The list holds keys of both ANSI and ISO keyboards, such as
    // 50 and 100, and the regional layout decides later which of them become LEDs.
    const std::vector<uint32_t> full = {
        41, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 53, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 45,
        46, 42, 73, 74, 75, 83, 84, 85, 86, 43, 20, 26, 8, 21, 23, 28, 24, 12, 18, 19, 47, 48, 49, 76, 77, 78, 95, 96,
        97, 87, 57, 4, 22, 7, 9, 10, 11, 13, 14, 15, 51, 52, 50, 40, 92, 93, 94, 106, 100, 29, 27, 6, 25, 5, 17, 16, 54,
        55, 56, 110, 82, 89, 90, 91, 88, 105, 108, 107, 44, 111, 122, 101, 109, 80, 81, 79, 98, 99,
    };
    // The full list without the number pad's 17 values, 83 to 99: 106 - 17 = 89.
    const std::vector<uint32_t> tenkeyless = {
        41, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 53, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 45,
        46, 42, 73, 74, 75, 43, 20, 26, 8, 21, 23, 28, 24, 12, 18, 19, 47, 48, 49, 76, 77, 78, 57, 4, 22, 7, 9, 10, 11,
        13, 14, 15, 51, 52, 50, 40, 106, 100, 29, 27, 6, 25, 5, 17, 16, 54, 55, 56, 110, 82, 105, 108, 107, 44, 111,
        122, 101, 109, 80, 81, 79,
    };
    // The tenkeyless list without 53 and without 58 to 82, which is 26 values fewer: 89 - 26 = 63.
    const std::vector<uint32_t> sixty = {
        41, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 45, 46, 42, 43, 20, 26, 8, 21, 23, 28, 24, 12, 18, 19, 47, 48, 49,
        57, 4, 22, 7, 9, 10, 11, 13, 14, 15, 51, 52, 50, 40, 106, 100, 29, 27, 6, 25, 5, 17, 16, 54, 55, 56, 110, 105,
        108, 107, 44, 111, 122, 101, 109,
    };
    // Catches a slip in the lists above before it shows up as a wrong table.
    ASSERT_EQ(full.size(), 106u);
    ASSERT_EQ(tenkeyless.size(), 89u);
    ASSERT_EQ(sixty.size(), 63u);

    // Opcodes: 0 insert key, 1 swap key, 4 insert row.
    const std::vector<Edit> media = {{0, 0, 17, "Key: Media Stop", 123}, {0, 0, 18, "Key: Media Previous", 126},
                                     {0, 0, 19, "Key: Media Play/Pause", 124}, {0, 0, 20, "Key: Media Next", 125}};
    // Row numbers hold at the edit's place in the sequence. The K95 XT first inserts the Profile
    // row at 0, so its G keys start in row 1, and then inserts the Top Bar row above both. Six key
    // rows and two inserted ones make the 8 rows of its entry. An edit moved to another place in
    // the list would therefore mean a different cell.
    const std::map<std::string, GoldenLayout> layouts = {
        {"K57", {0xF, &full, Join({{{4, 0, 17, "Power/Wireless Indicator", 0}, {0, 0, 18, "Lock/Macro Indicator", 1}},
                                   EditRun(0, 1, 0, true, "Key: G", 1, 131, 6)})}},
        {"K60", {0xF, &full, {}}},
        {"K60 TKL", {0x7, &tenkeyless, {}}},
        {"K65 Mini", {0x1, &sixty, {{1, 0, 0, "Key: Escape", 41}, {1, 4, 4, "Key: Space", 0}, {1, 4, 8, "Key: Space", 1}}}},
        {"K70 Core", {0xF, &full, {}}},
        {"K70 Core TKL",
         {0x7, &tenkeyless, {{1, 0, 14, "Key: Media Mute", 70}, {1, 0, 15, "", 71}, {1, 0, 16, "Key: Media Volume +", 72}}}},
        {"K70 PRO",
         {0xF, &full,
          {{4, 0, 0, "Profile", 128}, {0, 0, 1, "Light", 113}, {0, 0, 2, "Lock", 114}, {0, 0, 10, "Logo", 138},
           {0, 0, 18, "Key: Media Mute", 102}, {0, 1, 17, "Key: Media Stop", 123}, {0, 1, 18, "Key: Media Previous", 126},
           {0, 1, 19, "Key: Media Play/Pause", 124}, {0, 1, 20, "Key: Media Next", 125}, {0, 6, 5, "Key: Space", 140},
           {0, 6, 7, "Key: Space", 141}}}},
        {"K70 TKL",
         {0x7, &tenkeyless,
          {{4, 0, 1, "Key: Media Stop", 123}, {0, 0, 2, "Key: Media Previous", 126}, {0, 0, 3, "Key: Media Play/Pause", 124},
           {0, 0, 4, "Key: Media Next", 125}, {0, 0, 7, "Logo L", 1}, {0, 0, 8, "Logo R", 3}, {0, 0, 11, "Profile", 128},
           {0, 0, 12, "Light", 113}, {0, 0, 13, "Lock", 114}, {0, 0, 14, "Key: Media Mute", 102}}}},
        {"K95 XT",
         {0xF, &full,
          Join({{{1, 5, 11, "Key: Right Windows", 112}}, media,
                {{4, 0, 4, "Profile", 128}, {0, 0, 5, "Light", 113}, {0, 0, 6, "Lock", 114}, {0, 0, 18, "Key: Media Mute", 102}},
                EditRun(0, 1, 0, true, "G", 1, 131, 6), {{4, 0, 0, "Top Bar 1", 137}},
                EditRun(0, 0, 1, false, "Top Bar ", 2, 138, 18)})}},
        {"K100",
         {0xF, &full,
          Join({media,
                {{4, 0, 1, "Profile", 128}, {0, 0, 2, "iCue", 137}, {0, 0, 3, "Lock", 114}, {0, 0, 10, "Logo L", 190},
                 {0, 0, 11, "Logo M", 191}, {0, 0, 12, "Logo R", 192}, {0, 0, 18, "Key: Media Mute", 102}},
                EditRun(0, 1, 0, true, "G", 1, 131, 6), {{4, 0, 0, "Underglow 1", 138}},
                EditRun(0, 0, 1, false, "Underglow ", 2, 139, 21), EditRun(0, 0, 0, true, "Underglow ", 23, 160, 11),
                EditRun(0, 0, 23, true, "Underglow ", 34, 171, 11), {{4, 0, 0, "Wheel 1", 182}},
                EditRun(0, 0, 1, false, "Wheel ", 2, 183, 7)})}},
    };

    const uint32_t S = ZONE_TYPE_SINGLE, L = ZONE_TYPE_LINEAR, M = ZONE_TYPE_MATRIX;
    const uint32_t KB = DEVICE_TYPE_KEYBOARD, MS = DEVICE_TYPE_MOUSE, MAT = DEVICE_TYPE_MOUSEMAT;
    // The columns of a mouse's or mousemat's zones add up to the columns of its entry: here 1 + 4
    // + 1 + 1 + 1 + 4 = 12.
    const std::vector<GoldenZone> dark_core = {{"Scroll Wheel", S, 1, 1}, {"Side Buttons", L, 1, 4}, {"Rear Left", S, 1, 1},
                                               {"Logo", S, 1, 1}, {"Rear Right", S, 1, 1}, {"DPI & Indicator Zone", L, 1, 4}};
    const std::vector<GoldenZone> ironclaw = {{"Logo", S, 1, 1}, {"Scroll Wheel", S, 1, 1}, {"Buttons", S, 1, 1},
                                              {"Side Zone", L, 1, 3}};
    const std::vector<GoldenZone> katar = {{"Scroll Wheel", S, 1, 1}, {"DPI", S, 1, 1}};
    const std::vector<GoldenZone> mm700 = {{"Left", S, 1, 1}, {"Right", S, 1, 1}, {"Logo", S, 1, 1}};
    // In the table's own order, because the comparison goes by index. There are 34 entries for the
    // 39 registrations in the detection test: its five receivers are absent here, since a receiver
    // takes the kind and zones of the device paired to it.
    const GoldenEntry entries[] = {
        {0x1BA4, KB, 1, 6, {{"Keyboard", L, 1, 6}}, nullptr, 0x5F, 65},
        {0x1B6E, KB, 7, 22, {{"Keyboard", M, 7, 22}}, "K57", 0x5F, 65},
        {0x1BA0, KB, 6, 21, {{"Keyboard", M, 6, 21}}, "K60", 0x5F, 65},
        {0x1B8D, KB, 6, 21, {{"Keyboard", M, 6, 21}}, "K60", 0x5F, 65},
        {0x1BAD, KB, 6, 21, {{"Keyboard", M, 6, 21}}, "K60", 0x5F, 65},
        {0x1BC7, KB, 6, 21, {{"Keyboard", M, 6, 21}}, "K60 TKL", 0x5F, 65},
        {0x1BED, KB, 6, 21, {{"Keyboard", M, 6, 21}}, "K60 TKL", 0x5F, 65},
        {0x1BAF, KB, 6, 14, {{"Keyboard", M, 6, 14}}, "K65 Mini", 0x6E, 1025},
        {0x1BFD, KB, 6, 21, {{"Keyboard", M, 6, 21}}, "K70 Core", 0x5F, 65},
        {0x2B01, KB, 6, 17, {{"Keyboard", M, 6, 17}}, "K70 Core TKL", 0x5F, 65},
        {0x1BC4, KB, 7, 21, {{"Keyboard", M, 7, 21}}, "K70 PRO", 0x5F, 65},
        {0x1BB3, KB, 7, 21, {{"Keyboard", M, 7, 21}}, "K70 PRO", 0x5F, 1025},
        {0x1B73, KB, 7, 17, {{"Keyboard", M, 7, 17}}, "K70 TKL", 0x5F, 65},
        {0x1BB9, KB, 7, 17, {{"Keyboard", M, 7, 17}}, "K70 TKL", 0x5F, 65},
        {0x1B89, KB, 8, 22, {{"Keyboard", M, 8, 22}}, "K95 XT", 0x5F, 65},
        {0x1B7D, KB, 12, 24, {{"Keyboard", M, 12, 24}}, "K100", 0x5F, 65},
        {0x1B7C, KB, 12, 24, {{"Keyboard", M, 12, 24}}, "K100", 0x5F, 65},
        {0x1BC5, KB, 12, 24, {{"Keyboard", M, 12, 24}}, "K100", 0x5F, 65},
        {0x1B4B, MS, 1, 12, dark_core, nullptr, 0x5F, 65},
        {0x1B7E, MS, 1, 12, dark_core, nullptr, 0x5F, 65},
        {0x1B5E, MS, 1, 2, {{"Indicator", S, 1, 1}, {"Logo", S, 1, 1}}, nullptr, 0x5F, 65},
        {0x1B4C, MS, 1, 6, ironclaw, nullptr, 0x5F, 65},
        {0x2B32, MS, 1, 6, ironclaw, nullptr, 0x5F, 65},
        {0x1B93, MS, 1, 2, katar, nullptr, 0x5F, 65},
        {0x1BBA, MS, 1, 2, katar, nullptr, 0x5F, 65},
        {0x1BAC, MS, 1, 2, katar, nullptr, 0x5F, 65},
        {0x1B70, MS, 1, 2, {{"Middle Button", S, 1, 1}, {"Logo", S, 1, 1}}, nullptr, 0x5F, 65},
        {0x1B9E, MS, 1, 3, {{"Logo", S, 1, 1}, {"Scroll Wheel", S, 1, 1}, {"Indicator", S, 1, 1}}, nullptr, 0x5F, 65},
        {0x1BB5, MS, 1, 2, {{"Logo", S, 1, 1}, {"DPI", S, 1, 1}}, nullptr, 0x5F, 65},
        {0x1BF0, MS, 1, 2, {{"Logo", S, 1, 1}, {"Scroll Wheel", S, 1, 1}}, nullptr, 0x5F, 65},
        {0x1BF1, MS, 1, 2, {{"Logo", S, 1, 1}, {"Bottom", S, 1, 1}}, nullptr, 0x5F, 65},
        {0x1BE3, MS, 1, 5,
         {{"Logo", S, 1, 1}, {"Scroll Wheel", S, 1, 1}, {"Front Right", S, 1, 1}, {"Side Buttons", S, 1, 1},
          {"Front Left", S, 1, 1}},
         nullptr, 0x5F, 65},
        {0x1B9B, MAT, 1, 3, mm700, nullptr, 0x5F, 65},
        {0x1BC9, MAT, 1, 3, mm700, nullptr, 0x5F, 65},
    };

    const auto& table = CorsairV2DeviceTable();
    ASSERT_EQ(table.size(), std::size(entries));
    for(size_t i = 0; i < std::size(entries); i++)
    {
        const GoldenEntry&               want = entries[i];
        const CorsairV2DeviceTableEntry& got  = table[i];
        SCOPED_TRACE(testing::Message() << "entry " << i << " pid " << std::hex << want.pid);
        EXPECT_EQ(got.pid, want.pid);
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.rows, want.rows);
        EXPECT_EQ(got.cols, want.cols);
        EXPECT_EQ(got.read_address_id, want.read_address_id);
        EXPECT_EQ(got.packet_length, want.packet_length);
        std::vector<std::string> got_zones, want_zones;
        for(const CorsairV2ZoneEntry* z : got.zones)
        {
            // The zones are pointers, and the first null one ends the list.
            if(!z)
            {
                break;
            }
            got_zones.push_back(std::string(z->name) + " " + std::to_string(z->type) + " " + std::to_string(z->rows) +
                                "x" + std::to_string(z->cols));
        }
        for(const GoldenZone& z : want.zones)
        {
            want_zones.push_back(std::string(z.name) + " " + std::to_string(z.type) + " " + std::to_string(z.rows) + "x" +
                                 std::to_string(z.cols));
        }
        EXPECT_EQ(got_zones, want_zones);
        // Fatal, because got.layout is dereferenced below whenever the expected entry names a
        // layout.
        ASSERT_EQ(got.layout != nullptr, want.layout != nullptr);
        if(!want.layout)
        {
            continue;
        }
        const GoldenLayout& layout = layouts.at(want.layout);
        SCOPED_TRACE(want.layout);
        EXPECT_EQ(got.layout->size, layout.size);
        EXPECT_EQ(got.layout->values.key_values, *layout.values);
        EXPECT_TRUE(got.layout->values.regional_overlay.empty());
        std::vector<Edit> edits;
        for(const keyboard_led& e : got.layout->edits)
        {
            // Edit has no members for these two fields, so their fixed values are checked here.
            EXPECT_EQ(e.zone, 0u);
            EXPECT_STREQ(e.alt_name, "");
            edits.push_back({e.opcode, e.row, e.col, e.name, e.value});
        }
        EXPECT_EQ(edits, layout.edits);
    }
}
