/*
 * Detects each keypad, hub and light board on a fake HID node and checks its layout, names and
 * written reports. Tests fill the colours with a ramp in which each frame byte holds its own
 * index, so a misplaced slice of the frame shows up as wrong numbers. Hubs and the light board
 * read their lengths or layout while being detected, so those replies are handed over before the
 * controller exists. FakeHid is shared by all tests and reset at the end of those that use it
 * directly. The tile walk is also tested without a device, on a bare layout block.
 */
#include "AdapterTables.h"
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "RGBControllerBounds.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/GaiZhongGaiController/GaiZhongGaiControllerDetect.h"
#include "Controllers/GaiZhongGaiController/GaiZhongGaiLightBoardLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <span>

namespace
{
constexpr uint16_t VID = 0x3061;

// Every product gets the same path, so a test works with one device at a time and clears its
// reports between steps. Release 0x0102 is what comes back as the version text Ver0102.
FakeHid::VirtualDevice Device(uint16_t pid)
{
    return {.path = "/dev/hidraw30", .vendor_id = VID, .product_id = pid, .release_number = 0x0102,
            .interface_number = 3};
}

// Colour i sends frame bytes 3i, 3i+1, 3i+2 (green, red, blue) as their own index.
void RampColors(RGBController& d)
{
    for(size_t i = 0; i < d.colors.size(); i++)
    {
        // Arguments are red, green, blue, while the frame is green first, hence 3i+1 in the red
        // place. Values wrap at 256: LED 85 holds 255, 0 and 1 in frame order.
        d.colors[i] = ToRGBColor(static_cast<uint8_t>(3 * i + 1), static_cast<uint8_t>(3 * i),
                                 static_cast<uint8_t>(3 * i + 2));
    }
}

struct Packet
{
    // Sent as byte 1 of the report, after the zero report ID.
    uint8_t packet;
    // Offset into the frame in bytes, not LEDs; the count is in bytes too.
    size_t  first;
    size_t  count;
};

// A colour report of the ramp: bytes first..first+count, zero at and past frame_len.
std::string RampReport(const Packet& p, size_t frame_len)
{
    std::vector<uint8_t> r(65, 0);
    r[1] = p.packet;
    for(size_t i = 0; i < p.count; i++)
    {
        // The cast wraps just as RampColors does. For the dial, first is 255 and the frame has 267
        // bytes, so the slice holds 255, then 0 to 10, then zeros up to its 63 bytes.
        r[2 + i] = p.first + i < frame_len ? static_cast<uint8_t>(p.first + i) : 0;
    }
    return Hex(r);
}

// Keeps the output writes alone, in the order they were sent, so reads and feature reports don't
// disturb the comparison.
std::vector<std::string> Written(const std::string& path)
{
    std::vector<std::string> out;
    for(const FakeHid::Report& r : FakeHid::Reports(path))
    {
        if(r.kind == FakeHid::Report::Write)
        {
            out.push_back(Hex(r.bytes));
        }
    }
    return out;
}

// A Green hub reply to 0x87 / 0x88: the eight lengths big-endian from byte 2.
std::vector<uint8_t> ChannelReply(std::vector<uint16_t> lengths)
{
    std::vector<uint8_t> r(65, 0);
    // Lengths past the eighth are ignored and those not given stay zero. A length of 300 in the
    // second channel lands in bytes 4 and 5 as 01 2c.
    for(size_t c = 0; c < lengths.size() && c < 8; c++)
    {
        r[2 + 2 * c] = static_cast<uint8_t>(lengths[c] >> 8);
        r[3 + 2 * c] = static_cast<uint8_t>(lengths[c]);
    }
    return r;
}

// Builds the 128-byte block a light board hands over: tile bytes from the start, settings from
// byte 120. More than 120 tile bytes would be overwritten by the settings, and more than 128 would
// run past the array.
std::array<uint8_t, 128> Layout(std::vector<uint8_t> tiles, uint8_t rotation, uint8_t col_off, uint8_t row_off,
                                uint8_t columns, uint8_t rows)
{
    std::array<uint8_t, 128> l = {};
    std::copy(tiles.begin(), tiles.end(), l.begin());
    l[120] = 100;
    l[121] = rotation;
    l[122] = col_off;
    l[123] = row_off;
    l[124] = columns;
    l[125] = rows;
    return l;
}

// Binds the shared detection fixture to this detector, so that TEST_F can use its records and its
// pass over the fake devices.
class GaiZhongGaiDetectionTest : public HIDFamilyDetectionTest<&DetectGaiZhongGaiKeyboardControllers>
{
};
}

TEST(GaiZhongGaiTest, ColourPacketsByProduct)
{
    struct Case
    {
        const char*         name;
        uint16_t            pid;
        size_t              leds;
        std::vector<Packet> packets;
        // One pause falls between packets, none after the last: four packets make three pauses.
        size_t              pauses;
    };
    // The 68+4 PRO splits its 204 bytes into 63, 63, 63 and 15. The keypads skip the first 68 LEDs
    // and start at byte 204, which is 3 times 68; the dial starts at LED 85, byte 255. Their LED
    // counts still include the skipped ones.
    const Case cases[] = {
        {"68+4 PRO", 0x4700, 68, {{0x10, 0, 63}, {0x11, 63, 63}, {0x12, 126, 63}, {0x13, 189, 15}}, 3},
        {"42 PRO", 0x4701, 42, {{0x10, 0, 63}, {0x11, 63, 63}}, 1},
        {"17 PRO", 0x4771, 85, {{0x10, 204, 51}}, 0},
        {"17+4+Touch PRO", 0x4770, 88, {{0x10, 204, 60}}, 0},
        {"20 PRO", 0x4772, 88, {{0x10, 204, 60}}, 0},
        {"Dial", 0x4720, 89, {{0x10, 255, 63}}, 0},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeClock                      clock;
        const FakeHid::VirtualDevice   dev = Device(c.pid);
        std::unique_ptr<RGBController> d   = DetectOnFake(DetectGaiZhongGaiKeyboardControllers, dev, c.name);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->colors.size(), c.leds);
        EXPECT_EQ(d->GetVersion(), "Ver0102");
        RampColors(*d);
        // Detection may have slept and written already; both records are emptied so that the
        // update alone is measured.
        clock.ClearSleeps();
        FakeHid::ClearReports();
        d->UpdateLEDs();
        // The update is finished on the controller's side only once it is idle; reading sooner
        // could miss packets.
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        std::vector<std::string> expected;
        for(const Packet& p : c.packets)
        {
            expected.push_back(RampReport(p, 3 * c.leds));
        }
        EXPECT_EQ(Written(dev.path), expected);
        EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(c.pauses, std::chrono::milliseconds(2)));
        FakeHid::ClearReports();
        // Destroying the controller must write one last packet, 00 ff, and the list was just
        // cleared so that it stands alone.
        d.reset();
        EXPECT_EQ(Written(dev.path), std::vector<std::string>{Hex(Bytes("00 ff", 65))});
    }
    FakeHid::Reset();
}

namespace
{
// The shared key names of the 68+4 PRO, the keypads and the dial, and the 42 PRO's own.
const char* const SHARED_NAMES[90] = {
    "Key: Left Control", "Key: Left Windows", "Key: Left Alt", "Key: Space", "Key: Right Alt", "Key: Menu",
    "Key: Right Fn", "Key: Left Arrow", "Key: Down Arrow", "Key: Right Arrow", "Key: Left Shift", "Key: Z",
    "Key: X", "Key: C", "Key: V", "Key: B", "Key: N", "Key: M", "Key: ,", "Key: .", "Key: /", "Key: Right Shift",
    "Key: Up Arrow", "Key: Caps Lock", "Key: A", "Key: S", "Key: D", "Key: F", "Key: G", "Key: H", "Key: J",
    "Key: K", "Key: L", "Key: ;", "Key: '", "Key: Enter", "Key: Tab", "Key: Q", "Key: W", "Key: E", "Key: R",
    "Key: T", "Key: Y", "Key: U", "Key: I", "Key: O", "Key: P", "Key: [", "Key: ]", "Key: \\ (ANSI)",
    "Key: Delete", "Key: Page Down", "Key: Escape", "Key: 1", "Key: 2", "Key: 3", "Key: 4", "Key: 5", "Key: 6",
    "Key: 7", "Key: 8", "Key: 9", "Key: 0", "Key: -", "Key: =", "Key: Backspace", "Key: Print Screen",
    "Key: Page Up", "Key: Number Pad Enter", "Key: Number Pad .", "Key: Number Pad 0", "Key: Number Pad 3",
    "Key: Number Pad 2", "Key: Number Pad 1", "Key: Number Pad 6", "Key: Number Pad 5", "Key: Number Pad 4",
    "Key: Number Pad +", "Key: Number Pad 9", "Key: Number Pad 8", "Key: Number Pad 7", "Key: Number Pad -",
    "Key: Number Pad *", "Key: Number Pad /", "Key: Num Lock", "RGB Strip 1", "RGB Strip 2", "RGB Strip 3",
    "RGB Strip 4", "RGB Strip 5",
};
// The position in the list is the LED number. This board counts from the bottom right key, so
// Right Arrow is 0 and Escape is 41, and it can't share the other list.
const char* const NAMES_42_PRO[42] = {
    "Key: Right Arrow", "Key: Down Arrow", "Key: Left Arrow", "Key: Right Fn", "Key: Space", "Key: Left Alt",
    "Key: Left Windows", "Key: Left Control", "Key: Right Shift", "Key: Up Arrow", "Key: /", "Key: M", "Key: N",
    "Key: B", "Key: V", "Key: C", "Key: X", "Key: Z", "Key: Left Shift", "Key: Enter", "Key: L", "Key: K",
    "Key: J", "Key: H", "Key: G", "Key: F", "Key: D", "Key: S", "Key: A", "Key: Caps Lock", "Key: Backspace",
    "Key: P", "Key: O", "Key: I", "Key: U", "Key: Y", "Key: T", "Key: R", "Key: E", "Key: W", "Key: Q",
    "Key: Escape",
};
// One string per row from the top; a number is the LED at that place and a dot is a place without
// one. LED numbers rise from the bottom row up.
const char* const MATRIX_68_4[] = {
    "52 53 54 55 56 57 58 59 60 61 62 63 64 65 . 66 67", "36 . 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51",
    "23 . 24 25 26 27 28 29 30 31 32 33 34 . 35 . .",    "10 . 11 12 13 14 15 16 17 18 19 20 . 21 . 22 .",
    "0 1 2 . . . 3 . . . 4 5 6 . 7 8 9",
};
const char* const MATRIX_42[] = {
    "41 40 39 38 37 36 35 34 33 32 31 30", "29 28 27 26 25 24 23 22 21 20 . 19",
    "18 . 17 16 15 14 13 12 11 10 9 8",    "7 6 5 . 4 . . 3 . 2 1 0",
};
// LEDs 68 to 84 are the keypad keys and 85 to 87 the strip lights, here in the last column. The 17
// PRO has no strip and the 20 PRO shows it as the top row, in the order 86, 87, 85.
const char* const MATRIX_17_4_TOUCH[] = {"84 83 82 81 .", "80 79 78 77 85", "76 75 74 . 86", "73 72 71 68 87",
                                         "70 . 69 . ."};
const char* const MATRIX_17[]         = {"84 83 82 81", "80 79 78 77", "76 75 74 .", "73 72 71 68", "70 . 69 ."};
const char* const MATRIX_20[] = {"86 87 85 .", "84 83 82 81", "80 79 78 77", "76 75 74 .", "73 72 71 68", "70 . 69 ."};
// The dial has four strip lights, 85 to 88, running clockwise from the top right.
const char* const MATRIX_DIAL[] = {"88 85", "87 86"};
}

TEST(GaiZhongGaiTest, ModeMatrixAndNamesOfTheFixedProducts)
{
    struct Case
    {
        const char*                  name;
        uint16_t                     pid;
        uint32_t                     leds;
        // The span carries the number of rows, which differs by product; the width is given apart.
        std::span<const char* const> matrix;
        uint32_t                     columns;
        const char* const*           names;
    };
    const Case cases[] = {
        {"68+4 PRO", 0x4700, 68, MATRIX_68_4, 17, SHARED_NAMES},
        {"42 PRO", 0x4701, 42, MATRIX_42, 12, NAMES_42_PRO},
        {"17+4+Touch PRO", 0x4770, 88, MATRIX_17_4_TOUCH, 5, SHARED_NAMES},
        {"17 PRO", 0x4771, 85, MATRIX_17, 4, SHARED_NAMES},
        {"20 PRO", 0x4772, 88, MATRIX_20, 4, SHARED_NAMES},
        {"Dial", 0x4720, 89, MATRIX_DIAL, 2, SHARED_NAMES},
    };
    const ModeRow modes[] = {{"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeClock                      clock;
        std::unique_ptr<RGBController> d = DetectOnFake(DetectGaiZhongGaiKeyboardControllers, Device(c.pid), c.name);
        ASSERT_NE(d, nullptr);
        ExpectModeRows(d->modes, modes);
        // Smallest, largest and current size are equal, so the zone can't be resized.
        const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, c.leds, c.leds, c.leds, 0}};
        ExpectZoneRows(d->zones, zones);
        ExpectMatrixRows(d->zones[0].matrix_map, c.matrix, c.columns);
        // Takes the first names up to the LED count. On the keypads and the dial that includes
        // keys which the matrix leaves out, because LED numbers still start at 0.
        ExpectLEDNames(d->leds, std::vector<std::string>(c.names, c.names + c.leds));
        d.reset();
    }
    FakeHid::Reset();
}

TEST(GaiZhongGaiTest, HubFramesInSixtyBytePackets)
{
    struct Case
    {
        // The packet count is the frame length divided by 60, rounded down, plus one, up to 32. So
        // 120 bytes fill two packets and a third goes out empty, while 700 LEDs make 2100 bytes,
        // of which 1920, or 640 LEDs, are sent.
        const char* what;
        uint16_t    leds;
        size_t      packets;
    };
    const Case cases[] = {
        {"no LEDs still sends packet 0", 0, 1},
        {"120 bytes: three packets, the last all zero", 40, 3},
        {"past 1920 bytes only 32 packets", 700, 32},
    };
    const FakeHid::VirtualDevice hub = Device(0x4712);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Only the first channel has a length, so the total equals the case's LED count while all
        // eight zones still exist.
        std::unique_ptr<RGBController> d = DetectWithReads(DetectGaiZhongGaiKeyboardControllers, hub,
                                                           "GaiZhongGai RGB HUB Blue", {ChannelReply({c.leds})});
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->zones.size(), 8u);
        ASSERT_EQ(d->colors.size(), c.leds);
        RampColors(*d);
        FakeHid::ClearReports();
        d->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        std::vector<std::string> expected;
        for(size_t k = 0; k < c.packets; k++)
        {
            // Packet k has number k and starts at frame byte 60k; past the end of the frame the
            // ramp gives zeros.
            expected.push_back(RampReport({static_cast<uint8_t>(k), 60 * k, 60}, 3u * c.leds));
        }
        EXPECT_EQ(Written(hub.path), expected);
    }
    FakeHid::Reset();
}

TEST(GaiZhongGaiTest, GreenHubResize)
{
    struct Case
    {
        const char*              what;
        uint32_t                 zone;
        uint32_t                 size;
        std::vector<std::string> traffic;
        std::vector<long long>   sleeps_ms;
    };
    // A 0x86 write carries the length of every channel, not just the changed one: 00 0a is the
    // first channel's 10, which has to be repeated. The fourth channel's 100 sits in bytes 8 and 9
    // as 00 64. At 637 that channel takes another route, with a single request, no write and no
    // wait.
    const Case cases[] = {
        {"fourth channel to 637 asks 0x88", 3, 637, {"output 00 88 /65"}, {}},
        {"other sizes write 0x86, wait, read 0x87", 1, 300, {"output 00 86 00 0a 01 2c /65", "output 00 87 /65"}, {50}},
        {"fourth channel to 100", 3, 100, {"output 00 86 00 0a 00 00 00 00 00 64 /65", "output 00 87 /65"}, {50}},
    };
    const FakeHid::VirtualDevice hub = Device(0x4711);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeClock                      clock;
        std::unique_ptr<RGBController> d = DetectWithReads(DetectGaiZhongGaiKeyboardControllers, hub,
                                                           "GaiZhongGai RGB HUB Green", {ChannelReply({10})});
        ASSERT_NE(d, nullptr);
        // The reply has eight lengths, but this hub shows four zones.
        ASSERT_EQ(d->zones.size(), 4u);
        EXPECT_EQ(d->zones[0].flags, 0x3Eu);
        EXPECT_EQ(d->zones[1].leds_max, 637u);
        FakeHid::ClearReports();
        // Queued before the resize, which reads the lengths back within the call. The first
        // channel changes from 10 to 12 and the fourth reports 5, so that taken and kept lengths
        // can be told apart.
        FakeHid::QueueReply(hub.path, FakeHid::Report::Read, ChannelReply({12, c.size, 0, 5}));
        clock.ClearSleeps();
        d->ResizeZone(c.zone, c.size);
        std::vector<long long> sleeps;
        for(Clock::duration s : clock.Sleeps())
        {
            sleeps.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(s).count());
        }
        EXPECT_EQ(HidTraffic(hub.path), c.traffic);
        EXPECT_EQ(sleeps, c.sleeps_ms);
        // Channels the user never sized take the lengths read back.
        EXPECT_EQ(d->zones[0].leds_count, 12u);
        // The resized zone keeps the size asked for, even where the reply disagrees: the fourth
        // channel reads back 5 but stays at 637 or 100.
        EXPECT_EQ(d->zones[c.zone].leds_count, c.size);
        // With 12 LEDs in the first channel, numbers 0 to 11 belong to it and 12 opens the second.
        // The old length of 10 would give another name here.
        EXPECT_EQ(d->GetLEDName(12), "RGB HUB CH2, LED 1");
    }
    FakeHid::Reset();
}

// A configured length is used even past leds_max, yet never past the 16
// bits the hub keeps; a client's request is held to the same.
TEST(GaiZhongGaiTest, ConfiguredHubLengthIsHeldToWhatTheHubKeeps)
{
    FakeClock                      clock;
    const FakeHid::VirtualDevice   hub = Device(0x4711);
    std::unique_ptr<RGBController> d   = DetectWithReads(DetectGaiZhongGaiKeyboardControllers, hub,
                                                         "GaiZhongGai RGB HUB Green", {ChannelReply({10})});
    ASSERT_NE(d, nullptr);
    // The hub stores two bytes per length: 700 is sent as 02 bc, and 70000 is cut to 65535, ff ff.
    // The same 70000 from a client is refused with a message instead of being cut.
    const struct
    {
        int         size;
        uint32_t    kept;
        const char* sent;
        const char* client_refusal;
    } cases[] = {
        {700, 700, "output 00 86 00 0a 02 bc /65", ""},
        {70000, 65535, "output 00 86 00 0a ff ff /65", "size 70000 is outside 0 to 65535"},
    };
    for(const auto& c : cases)
    {
        // A copy of the zone, so changing the request leaves the device as it was.
        zone request       = d->GetZone(1);
        request.flags     |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
        request.leds_count = static_cast<uint32_t>(c.size);
        EXPECT_EQ(ZoneRequestRefusal(d->GetZone(1), request, ZoneSizeKeptMax(*d)), c.client_refusal) << c.size;
        FakeHid::ClearReports();
        // The second channel reads back 5, yet the zone has to hold the configured length
        // afterwards.
        FakeHid::QueueReply(hub.path, FakeHid::Report::Read, ChannelReply({10, 5}));
        d->ResizeZone(1, c.size);
        EXPECT_EQ(d->zones[1].leds_count, c.kept) << c.size;
        EXPECT_EQ(HidTraffic(hub.path), (std::vector<std::string>{c.sent, "output 00 87 /65"})) << c.size;
    }
    FakeHid::Reset();
}

TEST(GaiZhongGaiTest, SilentDeviceGetsBoundedReads)
{
    struct Case
    {
        const char* name;
        uint16_t    pid;
        size_t      reads;
    };
    // The board asks for its layout in three pieces and goes on to the next when one stays
    // unanswered; the hub asks once. Each read gives up after 500 ms, so a silent device can't
    // hold up detection for good.
    const Case cases[] = {{"GaiZhongGai LightBoard", 0x4710, 3}, {"GaiZhongGai RGB HUB Green", 0x4711, 1}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FakeHid::VirtualDevice   dev = Device(c.pid);
        std::unique_ptr<RGBController> d   = DetectOnFake(DetectGaiZhongGaiKeyboardControllers, dev, c.name);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(ReadTimeouts(dev.path), std::vector<int>(c.reads, 500));
        // Nothing came back: no LEDs.
        EXPECT_EQ(d->colors.size(), 0u);
    }
    FakeHid::Reset();
}

TEST(GaiZhongGaiTest, LightBoardReadsItsLayoutInThreePieces)
{
    const std::array<uint8_t, 128> layout = Layout({33, 4}, 9, 0, 252, 16, 16);
    const FakeHid::VirtualDevice   board  = Device(0x4710);
    std::vector<std::vector<uint8_t>> replies;
    // The 128 bytes come as 60, 60 and 8. Each request names offset and length, so the last is 78
    // 08 for 120 and 8, and the data starts at byte 3 of the reply.
    for(size_t offset : {0, 60, 120})
    {
        std::vector<uint8_t> r(65, 0);
        std::copy_n(layout.begin() + offset, offset == 120 ? 8 : 60, r.begin() + 3);
        replies.push_back(r);
    }
    std::unique_ptr<RGBController> d = DetectWithReads(DetectGaiZhongGaiKeyboardControllers, board,
                                                       "GaiZhongGai LightBoard", replies);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(HidTraffic(board.path),
              (std::vector<std::string>{"output 00 85 00 3c /65", "output 00 85 3c 3c /65", "output 00 85 78 08 /65"}));
    ASSERT_EQ(d->zones.size(), 1u);
    // Six LEDs for the hexagon and three for the triangle.
    EXPECT_EQ(d->zones[0].leds_count, 9u);
    EXPECT_EQ(d->zones[0].matrix_map.height, 16u);
    EXPECT_EQ(d->GetLEDName(8), "RGB HUB CH1, LED 9");
    d.reset();
    FakeHid::Reset();
}

TEST(GaiZhongGaiTest, TileWalk)
{
    // A hexagon with a triangle on its first side, facing right: the
    // hexagon's first LED at (1.73, 1.5), the triangle's three next (depth
    // first), the hexagon's second at (4.33, 3).
    const std::array<uint8_t, 128> two_tiles = Layout({33, 4}, 9, 0, 252, 16, 16);
    const LightBoardLayout         placed    = BuildLightBoardLayout(two_tiles.data());
    EXPECT_EQ(placed.led_count, 9u);
    // Cells are row times 16 columns plus column. Rows count down as y grows: the LED at y 1.5 is
    // on row 2 and the one at y 3 on row 1. The hexagon's second LED is number 4, because the
    // triangle took 1 to 3 in between.
    EXPECT_EQ(placed.grid[2 * 16 + 2], 0u);
    EXPECT_EQ(placed.grid[1 * 16 + 4], 4u);
    // Checks that each filled cell names an existing LED and that some are filled; it doesn't ask
    // for all nine to be on the grid.
    std::set<uint32_t> seen;
    for(uint32_t cell : placed.grid)
    {
        if(cell != LightBoardLayout::NO_LED)
        {
            EXPECT_LT(cell, 9u);
            seen.insert(cell);
        }
    }
    EXPECT_FALSE(seen.empty());

    // With any of these as the first tile byte the walk places nothing, and the 4 after it is
    // never reached as a tile. All 1024 cells must then say NO_LED, not just the 256 that 16 by 16
    // uses.
    for(uint8_t empty : {224, 255, 0, 16})
    {
        SCOPED_TRACE(static_cast<int>(empty));
        const std::array<uint8_t, 128> none = Layout({empty, 4}, 9, 0, 252, 16, 16);
        const LightBoardLayout         p    = BuildLightBoardLayout(none.data());
        EXPECT_EQ(p.led_count, 0u);
        EXPECT_EQ(std::count(p.grid.begin(), p.grid.end(), LightBoardLayout::NO_LED), 1024);
    }

    // Every side of every tile taken: the walk stops at 120 tiles.
    std::vector<uint8_t> full(120, 63);
    const std::array<uint8_t, 128> crowded = Layout(full, 0, 0, 0, 32, 32);
    // There are 120 tile bytes in a layout, so the walk must not read on into the settings behind
    // them. Six LEDs for each tile make 720.
    EXPECT_EQ(BuildLightBoardLayout(crowded.data()).led_count, 120u * 6);
}

TEST_F(GaiZhongGaiDetectionTest, Registrations)
{
    const HIDRegistration rows[] = {
        {"GaiZhongGai 17 PRO", VID, 0x4771, 3},        {"GaiZhongGai 17+4+Touch PRO", VID, 0x4770, 3},
        {"GaiZhongGai 20 PRO", VID, 0x4772, 3},        {"GaiZhongGai 42 PRO", VID, 0x4701, 3},
        {"GaiZhongGai 68+4 PRO", VID, 0x4700, 3},      {"GaiZhongGai Dial", VID, 0x4720, 3},
        {"GaiZhongGai LightBoard", VID, 0x4710, 3},    {"GaiZhongGai RGB HUB Blue", VID, 0x4712, 3},
        {"GaiZhongGai RGB HUB Green", VID, 0x4711, 3},
    };
    // Stops the test if the registrations differ, since the pass below relies on the same rows.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    AddHIDDevicesFor(rows, 30);
    RunPass();
    // One controller for each row, so no product is missed or detected twice.
    EXPECT_EQ(ControllerNames().size(), 9u);
}
