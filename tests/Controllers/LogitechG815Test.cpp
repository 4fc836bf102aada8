/*
 * Checks the keyboard driver on a fake HID node: its identity, modes and key layout, the reports
 * it sends, its read timeouts and the conditions under which detection builds a controller. Key
 * colours go out as differences from the last frame, packed by colour and closed with a commit
 * report, so the order of updates inside a case decides what is expected. The node has two
 * collections on one path, and detection needs both. The report log is shared, so cases clear it
 * where earlier traffic would show.
 */
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"
#include "IdentityRow.h"
#include "LogitechKeyTable.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LogitechController/LogitechG815Controller/LogitechG815ControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* const            PATH   = "/dev/hidraw40";
// Two collections of one node, told apart by usage 0x0602 and 0x0604. Only the first has a serial,
// which the identity check expects.
const FakeHid::VirtualDevice FRAMES = HidRecord(PATH, 0x046D, 0xC33F, 1, 0xFF43, 0x0602, L"G815SN");
const FakeHid::VirtualDevice HELD   = HidRecord(PATH, 0x046D, 0xC33F, 1, 0xFF43, 0x0604);
const char* const            NAME   = "Logitech G815 RGB Mechanical Gaming Keyboard";

const char* const COMMIT = "output 11 ff 10 7f /20";


// LEDs 0 to 25 are the letters, wire key codes 0x01 to 0x1A.
std::function<void(RGBController&)> PaintLetters(uint32_t count, rgb_color color)
{
    // Captures by value, because the returned function runs after count and color have gone out of
    // scope.
    return [=](RGBController& d) {
        for(uint32_t i = 0; i < count; i++)
        {
            d.SetColor(i, color);
        }
        d.UpdateLEDs();
    };
}

const rgb_color RED  = ToRGBColor(0xFF, 0, 0);
const rgb_color BLUE = ToRGBColor(0, 0, 0xFF);
const rgb_color TEAL = ToRGBColor(0x11, 0x22, 0x33);

// The keyboard's detection with its 0x0604 collection listed after the one
// detected, for the traffic tables.
DetectedControllers DetectWithHeldCollection(hid_device_info* info, const std::string& name)
{
    // The helpers take a single record, so the second one is added here, before the driver looks
    // for it.
    FakeHid::AddDevice(HELD);
    return DetectLogitechG815Controllers(info, name);
}

// The G815 with both collections on its node.
std::unique_ptr<RGBController> DetectG815()
{
    return DetectOnFake(DetectWithHeldCollection, FRAMES, NAME);
}

void ExpectG815Traffic(std::span<const TrafficCase> cases)
{
    ExpectTrafficTable(DetectWithHeldCollection, FRAMES, NAME, cases);
}
}

TEST(LogitechG815Test, IdentityModesAndKeyboardZone)
{
    std::unique_ptr<RGBController> dev = DetectG815();
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {NAME, "Logitech", "Logitech G815 Keyboard Device", "", "G815SN", "HID: /dev/hidraw40",
                          DEVICE_TYPE_KEYBOARD});
    // Position and value differ: Direct is entry 0 with value 5, Off is entry 2 with value 0.
    // SelectMode takes the position.
    const ModeRow modes[] = {
        {"Direct", 5, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 1, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Off", 0, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Cycle", 3, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 200, 10, 50},
        {"Breathing", 2, 0x41, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 200, 10, 50},
    };
    ExpectModeRows(dev->modes, modes);
    EXPECT_EQ(dev->GetActiveMode(), 0);

    const ZoneRow zones[] = {{"Keyboard", ZONE_TYPE_MATRIX, 117, 117, 117, 0}};
    ExpectZoneRows(dev->zones, zones);
    std::vector<std::pair<std::string, uint32_t>> got;
    for(const led& l : dev->leds)
    {
        got.emplace_back(l.name, l.value);
    }
    EXPECT_EQ(got, LogitechG815KeyTable());

    // Cells hold LED indexes and a dot is a cell without an LED. Each of the 7 rows needs 27
    // entries, the width passed below.
    const char* const grid[] = {
        "110 . . . . . . . . . 111 . . . . . . . . . . . . . . . .",
        ". . 37 . 54 55 56 57 . 58 59 60 61 . 62 63 64 65 . 66 67 68 . 106 107 108 109",
        "112 . 49 26 27 28 29 30 31 32 33 34 35 . 41 42 38 . . 69 70 71 . 79 80 81 82",
        "113 . 39 . 16 22 4 17 . 19 24 20 8 14 15 43 44 45 . 72 73 74 . 91 92 93 83",
        "114 . 53 . 0 18 3 5 . 6 7 9 10 11 47 48 46 36 . . . . . 88 89 90 .",
        "115 . 99 96 25 23 2 21 . 1 . 13 12 50 51 52 103 . . . 78 . . 85 86 87 84",
        "116 . 98 101 100 . . . . 40 . . . . 104 105 97 102 . 76 77 75 . 94 . 95 .",
    };
    ExpectMatrixRows(dev->zones[0].matrix_map, grid, 27);
    dev.reset();
    FakeHid::Reset();
}

TEST(LogitechG815Test, ChangedKeysPackedByColour)
{
    // A quad report (1f) has room for four entries of key code, red, green and blue; a colour
    // group (6f) holds one colour and up to 13 codes. Both fill the 16 bytes after the header. Up
    // to four keys of a colour go into quads, five or more into groups, and ff ends a report that
    // is not full. Fourteen keys give a group of 13 and a second group for the one left over.
    const TrafficCase cases[] = {
        {"nothing changed: nothing sent", [](RGBController& d) { d.UpdateLEDs(); }, {}},
        {"two red keys share one key quad with its end marker",
         PaintLetters(2, RED),
         {"output 11 ff 10 1f 01 ff 00 00 02 ff 00 00 ff /20", COMMIT}},
        {"four keys of one colour fill the quad, with no end marker",
         PaintLetters(4, TEAL),
         {"output 11 ff 10 1f 01 11 22 33 02 11 22 33 03 11 22 33 04 11 22 33 /20", COMMIT}},
        {"five keys of one colour are one colour group",
         PaintLetters(5, TEAL),
         {"output 11 ff 10 6f 11 22 33 01 02 03 04 05 ff /20", COMMIT}},
        {"thirteen keys fill a colour group",
         PaintLetters(13, TEAL),
         {"output 11 ff 10 6f 11 22 33 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d /20", COMMIT}},
        {"fourteen keys take two colour groups",
         PaintLetters(14, TEAL),
         {"output 11 ff 10 6f 11 22 33 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d /20",
          "output 11 ff 10 6f 11 22 33 0e ff /20", COMMIT}},
        {"colours go in ascending value, keys in LED order, and a reused quad keeps no stale slot",
         [](RGBController& d) {
             for(uint32_t i = 0; i < 6; i++)
             {
                 // Red compares lower than blue because red is the low byte of the colour value.
                 // Codes 02, 04 and 06 therefore come first in red, 01 in blue takes the fourth
                 // slot, and 03 and 05 start a second quad closed by ff.
                 d.SetColor(i, i % 2 == 0 ? BLUE : RED);
             }
             d.UpdateLEDs();
         },
         {"output 11 ff 10 1f 02 ff 00 00 04 ff 00 00 06 ff 00 00 01 00 00 ff /20",
          "output 11 ff 10 1f 03 00 00 ff 05 00 00 ff ff /20", COMMIT}},
        {"a colour group goes out at once, the key quad it interrupts after it",
         [](RGBController& d) {
             for(uint32_t i = 0; i < 5; i++)
             {
                 d.SetColor(i, BLUE);
             }
             // Red sorts first and waits in a quad that is not full. The five blue keys then form
             // a group, which is sent before that quad is flushed.
             d.SetColor(36, RED);
             d.UpdateLEDs();
         },
         {"output 11 ff 10 6f 00 00 ff 01 02 03 04 05 ff /20", "output 11 ff 10 1f 25 ff 00 00 ff /20", COMMIT}},
        {"wire codes of the other blocks",
         [](RGBController& d) {
             for(uint32_t i : {98u, 106u, 110u, 111u})
             {
                 // The red codes come in LED order, 68 9e d2 99, not sorted by code. They fill the
                 // first quad, which leaves blue b4 for a second.
                 d.SetColor(i, RED);
             }
             d.SetColor(112, BLUE);
             d.UpdateLEDs();
         },
         {"output 11 ff 10 1f 68 ff 00 00 9e ff 00 00 d2 ff 00 00 99 ff /20",
          "output 11 ff 10 1f b4 00 00 ff ff /20", COMMIT}},
        {"a frame already sent is not sent again; a key back to black is",
         [](RGBController& d) {
             PaintLetters(2, RED)(d);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             // Nothing changed since the last frame, so this adds neither keys nor a commit.
             d.UpdateLEDs();
             ASSERT_TRUE(WaitForDeviceIdle(d));
             // Black counts as a colour to send: code 02 goes out with 00 00 00 instead of being
             // dropped.
             d.SetColor(1, 0);
             d.UpdateLEDs();
         },
         {"output 11 ff 10 1f 01 ff 00 00 02 ff 00 00 ff /20", COMMIT, "output 11 ff 10 1f 02 00 00 00 ff /20",
          COMMIT}},
        {"a single LED or a zone update sends every changed key",
         [](RGBController& d) {
             d.SetColor(0, RED);
             d.SetColor(1, RED);
             // Names LED 0 but also sends LED 1, which changed too. The later zone update then
             // holds only code 03, since the first two keys match what was sent.
             d.UpdateSingleLED(0);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             d.SetColor(2, RED);
             d.UpdateZoneLEDs(0);
         },
         {"output 11 ff 10 1f 01 ff 00 00 02 ff 00 00 ff /20", COMMIT, "output 11 ff 10 1f 03 ff 00 00 ff /20",
          COMMIT}},
    };
    ExpectG815Traffic(cases);
}

TEST(LogitechG815Test, ModeReports)
{
    // Zone effects go to zone 00 and then 01. The period is speed times 100: 50 gives 13 88 and
    // 200 gives 4e 20. Breathing puts it right after the colour, while Cycle leaves two zero bytes
    // in between.
    const TrafficCase cases[] = {
        {"Direct: the four setup reports, the single key and the commit, no keys resent",
         [](RGBController& d) {
             PaintLetters(2, RED)(d);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             // Drops the painted frame, as the later clear drops Static's commit, so the expected
             // list starts at the switch to Direct. The painted keys still match the last frame,
             // which is why none is resent.
             FakeHid::ClearReports();
             SelectMode(d, 1);
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             SelectMode(d, 0);
         },
         {"output 11 ff 08 3e /20", "output 11 ff 08 1e /20",
          "output 11 ff 0f 1e 00 00 00 00 00 00 00 00 00 00 00 00 01 /20",
          "output 11 ff 0f 1e 01 00 00 00 00 00 00 00 00 00 00 00 01 /20", "output 11 ff 10 1f 29 /20", COMMIT}},
        {"Breathing at speed 50 in both zones with its colour",
         SelectNamedMode("Breathing", [](mode& m) { m.colors[0] = ToRGBColor(0x12, 0x34, 0x56); }),
         {"output 11 ff 0d 3d 00 02 12 34 56 13 88 00 64 /20", "output 11 ff 0d 3d 01 02 12 34 56 13 88 00 64 /20",
          COMMIT}},
        {"Cycle at speed 200 carries no colour",
         SelectNamedMode("Cycle", [](mode& m) { m.speed = 200; }),
         {"output 11 ff 0d 3d 00 03 00 00 00 00 00 4e 20 64 /20", "output 11 ff 0d 3d 01 03 00 00 00 00 00 4e 20 64 /20",
          COMMIT}},
        {"Static has no zone effect: only the commit",
         SelectNamedMode("Static", [](mode& m) { m.colors[0] = RED; }), {COMMIT}},
        {"Off has no zone effect: only the commit", SelectNamedMode("Off"), {COMMIT}},
    };
    ExpectG815Traffic(cases);
}

TEST(LogitechG815Test, AnswerWaitsAreBounded)
{
    std::unique_ptr<RGBController> dev = DetectG815();
    ASSERT_NE(dev, nullptr);
    // Static sends its commit alone, which gives the first 300. Direct then adds five waits of
    // 1000, for the four setup reports and the single key, before its own commit.
    SelectMode(*dev, 1);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    SelectMode(*dev, 0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    PaintLetters(1, RED)(*dev);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // Commit, then the setup reports and the single key, commit, then a frame
    // and its commit.
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{300, 1000, 1000, 1000, 1000, 1000, 300, 300, 300}));
    dev.reset();
    FakeHid::Reset();
}

TEST(LogitechG815Test, DetectionNeedsBothCollectionsOfItsNode)
{
    // The detected field indexes into records, so a case can list the collections in one order and
    // detect on either. The one listed first builds the controller and the second gives none,
    // which keeps it to one controller per node.
    const struct Case
    {
        const char*                         what;
        std::vector<FakeHid::VirtualDevice> records;    // in listing order
        size_t                              detected;   // the record detected on
        bool                                open_fails;
        bool                                built;
    } cases[] = {
        {"both collections", {FRAMES, HELD}, 0, false, true},
        {"0x0604 listed and detected first", {HELD, FRAMES}, 0, false, true},
        {"no 0x0604 collection", {FRAMES}, 0, false, false},
        {"the node cannot be opened", {FRAMES, HELD}, 0, true, false},
        {"the 0x0604 collection is another keyboard's",
         {FRAMES, HidRecord("/dev/hidraw41", 0x046D, 0xC33F, 1, 0xFF43, 0x0604)}, 0, false, false},
        {"the 0x0604 collection is on another usage page",
         {FRAMES, HidRecord(PATH, 0x046D, 0xC33F, 1, 0xFF00, 0x0604)}, 0, false, false},
        {"the record listed second: the first one built the node", {HELD, FRAMES}, 1, false, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts from an empty fake, or a record of the previous case could supply the collection
        // this one leaves out.
        FakeHid::Reset();
        for(const FakeHid::VirtualDevice& r : c.records)
        {
            FakeHid::AddDevice(r);
        }
        FakeHid::FailOpen(PATH, c.open_fails);
        hid_device_info                info = FakeHid::InfoOf(c.records[c.detected]);
        std::unique_ptr<RGBController> dev   = TakeSingleAdapter(DetectLogitechG815Controllers(&info, NAME));
        EXPECT_EQ(dev != nullptr, c.built);
        // A built controller holds two handles on the node, and a refused case must leave none
        // behind.
        EXPECT_EQ(FakeHid::OpenHandles(PATH), c.built ? 2 : 0);
        EXPECT_EQ(FakeHid::OpenHandles("/dev/hidraw41"), 0);
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{}) << "nothing is sent at construction";
        dev.reset();
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    }
    FakeHid::Reset();
}
