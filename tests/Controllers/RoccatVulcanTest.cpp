/*
 * Runs the Roccat Vulcan detect function against a fake HID bus and checks which interfaces get
 * paired, which LED and matrix tables each product id and layout code yields, and which bytes are
 * sent. Detect rebuilds the bus, lets a callback such as the one from Info queue replies, and
 * hands back the controller or null. Mode and readiness traffic is then read from the control
 * path, colour frames from the LED path. The fake bus and the set of claimed paths are shared
 * between tests, so Detect clears both first. Tests that build keyboards create a FakeClock
 * beforehand, which lets them inspect pauses.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "RoccatRegistrations.h"
#include "ZoneRows.h"

#include "Controllers/RoccatController/RoccatControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
// The two interfaces get different paths so that queued replies, recorded reports and open handles
// can be told apart: feature reports are expected on CONTROL, colour output reports on LEDS.
const char* const CONTROL = "/dev/hidraw60";
const char* const LEDS    = "/dev/hidraw61";

// What distinguishes one keyboard from another on the bus. The control collection is always placed
// on interface 1 by Detect, so only its usage page varies here, while the LED interface varies in
// both number and page. The values are given positionally in the constants below, so reordering
// the fields would silently change the records that are built.
struct Keyboard
{
    uint16_t vid = 0x1E7D;
    uint16_t pid;
    uint16_t control_page;
    // Interface number of the LED collection: 3 for the 0x1E7D keyboards used here and 4 for the
    // Turtle Beach one. A record with the wrong number would leave the control collection without
    // a partner.
    int      led_interface;
    uint16_t led_page;
};

// These four cover the pairing variants: LED page 0xFF00 or 0x0001, interface 3 or 4, and vendor
// 0x1E7D or 0x10F5. TKL also stands for the keyboards whose device info uses the short 0x0F reply,
// for which callers pass extended = false to Info.
const Keyboard MAX     = {0x1E7D, 0x2EE2, 0xFF01, 3, 0xFF00};
const Keyboard MAGMA   = {0x1E7D, 0x3124, 0xFF01, 3, 0xFF00};
const Keyboard TKL     = {0x1E7D, 0x2FEE, 0x000B, 3, 0x0001};
const Keyboard TB_TKLP = {0x10F5, 0x5001, 0x0001, 4, 0xFF00};

// Puts the keyboard's two interfaces on a cleared fake bus (the control
// collection `control_copies` times), queues `prepare`'s replies and runs the
// detect function on the first control record.
std::unique_ptr<RGBController> Detect(const Keyboard& k, const std::function<void()>& prepare = nullptr,
                                      int control_copies = 1, bool with_leds = true)
{
    // Both resets are needed. The bus reset drops records and reports from an earlier call, and
    // clearing the claims lets the same two paths be used again; with a claim left over, detection
    // would return nothing, as PairingNeedsBothInterfaces shows.
    FakeHid::Reset();
    ClearRoccatClaimedPaths();
    FakeHid::VirtualDevice control = HidRecord(CONTROL, k.vid, k.pid, 1, k.control_page, 0x0001);
    // The copies share one path and differ only in usage: two copies give usages 1 and 2, like one
    // interface listed once per top-level collection.
    for(int i = 0; i < control_copies; i++)
    {
        control.usage = static_cast<uint16_t>(i + 1);
        FakeHid::AddDevice(control);
    }
    if(with_leds)
    {
        // Leaving this record out gives a control collection with no LED partner, the case in
        // which Detect is expected to return null.
        FakeHid::AddDevice(HidRecord(LEDS, k.vid, k.pid, k.led_interface, k.led_page, 0x0001));
    }
    if(prepare)
    {
        // Replies are queued after the bus reset, which would otherwise discard them, and before
        // detection, which already reads them while the controller is being built.
        prepare();
    }
    // The loop leaves the usage at the last copy's number, so it is set back to 1 to describe the
    // first record. The info points into `control`, which therefore has to stay alive until the
    // detect call has returned.
    control.usage        = 1;
    hid_device_info info = FakeHid::InfoOf(control);
    return TakeSingleAdapter(DetectRoccatVulcanKeyboardControllers(&info, "Roccat Test"));
}

// Device info with this firmware byte and layout code, read twice; then ready.
std::function<void()> Info(uint8_t firmware, uint8_t layout, bool extended = true)
{
    // The lambda captures by value because it is run later, inside Detect, when the parameters of
    // Info no longer exist.
    return [=] {
        // Firmware sits in byte 2 and the layout code in byte 6. Info(105, 6) gives 09 00 69 00 00
        // 00 06 00 plus one more zero, nine bytes; with extended = false the report id is 0x0F and
        // the reply stays at eight bytes. Firmware 105 shows up as version "1.05".
        std::vector<uint8_t> reply = {static_cast<uint8_t>(extended ? 0x09 : 0x0F), 0, firmware, 0, 0, 0, layout, 0};
        if(extended)
        {
            reply.push_back(0);
        }
        // Two replies because the info report is requested twice during construction;
        // ConstructionSequenceAndReadiness sees "get 09 /9" two times in a row. Byte 0 of the
        // reply doubles as the report id under which it is queued.
        for(int i = 0; i < 2; i++)
        {
            FakeHid::QueueReplyForId(CONTROL, FakeHid::Report::GetFeature, reply[0], reply);
        }
    };
}

std::vector<std::vector<uint8_t>> Frames()
{
    // Colour frames are the output reports on the LED path. Mode reports go to CONTROL as feature
    // reports and so never appear in this list.
    return OutputReports(LEDS);
}


// Lists the family's detect functions as template arguments, so the registration check and full
// detection passes run over the mice, mousepads and headset as well as the Vulcan keyboards.
class RoccatFamilyDetectionTest
    : public HIDFamilyDetectionTest<&DetectRoccatBurstCoreControllers, &DetectRoccatBurstProControllers,
                                    &DetectRoccatKoneProControllers, &DetectRoccatBurstProAirControllers,
                                    &DetectRoccatKoneProAirControllers, &DetectRoccatKoneXPControllers,
                                    &DetectRoccatKoneAimoControllers, &DetectRoccatKovaControllers,
                                    &DetectRoccatSenseAimoControllers, &DetectRoccatHordeAimoControllers,
                                    &DetectRoccatEloControllers, &DetectRoccatVulcanKeyboardControllers>
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the hook is registered on state that it
        // provides.
        HIDFamilyDetectionTest::SetUp();
        // The two-pass test depends on this hook. Paths claimed in the first pass would otherwise
        // still count as taken in the second, and no keyboard would be found there.
        dm->RegisterPreDetectionHook(ClearRoccatClaimedPaths);
    }
};
}

TEST_F(RoccatFamilyDetectionTest, AllRegistrations)
{
    // A fatal failure inside a helper function only leaves that helper. The wrapper makes it end
    // this test too.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, ROCCAT_ROWS));
}

TEST_F(RoccatFamilyDetectionTest, ATwiceListedControlCollectionGivesOneKeyboardPerPass)
{
    FakeClock clock;
    // Two records with the same path but usages 1 and 2, so the detect function can be offered the
    // same control interface twice. The claim on the path has to keep the second offer from
    // producing a second keyboard.
    FakeHid::VirtualDevice control = HidRecord(CONTROL, 0x1E7D, 0x2F4E, 1, 0xFF01, 0x0001);
    FakeHid::AddDevice(control);
    control.usage = 0x0002;
    FakeHid::AddDevice(control);
    FakeHid::AddDevice(HidRecord(LEDS, 0x1E7D, 0x2F4E, 3, 0xFF00, 0x0001));
    // The first pass checks that the duplicate is dropped. The second checks that the claims were
    // released in between and that the handles of the first pass were closed, since the counts
    // must be 1 again and not 2.
    for(int pass = 0; pass < 2; pass++)
    {
        SCOPED_TRACE(pass);
        RunPass();
        EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Roccat Vulcan II"});
        EXPECT_EQ(FakeHid::OpenHandles(CONTROL), 1);
        EXPECT_EQ(FakeHid::OpenHandles(LEDS), 1);
    }
}

TEST(RoccatVulcanTest, PairingNeedsBothInterfaces)
{
    FakeClock clock;
    // No replies are queued in these cases, so they also show that a keyboard is built even when
    // the device info cannot be read. The outcome depends on the pairing alone.
    struct Case
    {
        const char* what;
        Keyboard    k;
        bool        with_leds;
        bool        built;
    } cases[] = {
        {"Turtle Beach TKL Pro pairs interface 4", TB_TKLP, true, true},
        {"Vulcan TKL pairs usage page 0x0001 on interface 3", TKL, true, true},
        {"no LED interface", MAX, false, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto d = Detect(c.k, nullptr, 1, c.with_leds);
        EXPECT_EQ(d != nullptr, c.built);
        // The controller is destroyed before the handles are counted. For the case without an LED
        // interface the pointer is already null, and the zero counts then show that a failed
        // pairing leaves neither path open.
        d.reset();
        EXPECT_EQ(FakeHid::OpenHandles(CONTROL), 0);
        EXPECT_EQ(FakeHid::OpenHandles(LEDS), 0);
    }

    // Claimed paths stay claimed until the hook runs.
    auto first = Detect(MAGMA);
    ASSERT_NE(first, nullptr);
    // The record outlives the info, which points into it.
    const auto      record = HidRecord(CONTROL, 0x1E7D, 0x3124, 1, 0xFF01, 0x0001);
    hid_device_info info   = FakeHid::InfoOf(record);
    // With `first` still alive its paths are claimed, so detection on the same record returns an
    // empty list. The handle count of 1 below shows that the refused attempt did not leave another
    // handle open.
    EXPECT_TRUE(DetectRoccatVulcanKeyboardControllers(&info, "again").empty());
    EXPECT_EQ(FakeHid::OpenHandles(CONTROL), 1);
    // Claims are not tied to the controller's lifetime: they are dropped by this call, and
    // destroying `first` closes its handles. After both steps the same info yields a keyboard
    // again.
    ClearRoccatClaimedPaths();
    first.reset();
    auto again = TakeSingleAdapter(DetectRoccatVulcanKeyboardControllers(&info, "again"));
    EXPECT_NE(again, nullptr);
    again.reset();
    FakeHid::Reset();
}

TEST(RoccatVulcanTest, Layouts)
{
    FakeClock clock;
    // Expected shape for one product id and layout code. `leds` counts the whole device,
    // `keyboard_leds` only zone 0. They differ only on the II Max, whose seven extra zones add 15
    // + 3 + 1 + 3 + 1 + 1 + 16 = 40 LEDs: 108 + 40 = 148 for ANSI and 111 + 40 = 151 for JIS.
    struct Case
    {
        const char* what;
        Keyboard    k;
        uint8_t     code;
        size_t      leds;
        uint32_t    keyboard_leds;
        size_t      zones;
        uint32_t    height, width;
    } cases[] = {
        {"II Max ANSI", MAX, 0, 148, 108, 8, 6, 24},
        {"II Max JIS", MAX, 6, 151, 111, 8, 6, 24},
        {"II Max ISO code falls back to ANSI", MAX, 2, 148, 108, 8, 6, 24},
        {"Vulcan II has ISO only", {0x1E7D, 0x2F4E, 0xFF01, 3, 0xFF00}, 0, 0, 0, 1, 0, 0},
        {"Vulcan II ISO", {0x1E7D, 0x2F4E, 0xFF01, 3, 0xFF00}, 3, 108, 108, 1, 6, 24},
        {"Vulcan TKL ANSI", TKL, 0, 85, 85, 1, 6, 19},
        {"Vulcan TKL ISO", TKL, 1, 86, 86, 1, 6, 19},
        {"code 5 is ANSI", TKL, 5, 85, 85, 1, 6, 19},
        {"Vulcan 100 ISO", {0x1E7D, 0x307A, 0x000B, 3, 0x0001}, 2, 105, 105, 1, 6, 24},
        {"Vulcan Pro ANSI", {0x1E7D, 0x30F7, 0xFF01, 3, 0xFF00}, 0, 104, 104, 1, 6, 24},
        {"II Mini", {0x1E7D, 0x2F09, 0xFF01, 3, 0xFF00}, 2, 69, 69, 1, 5, 15},
        {"TB TKL Pro", TB_TKLP, 2, 85, 85, 1, 6, 19},
        {"Magma ignores the code", MAGMA, 2, 5, 5, 1, 1, 5},
    };
    // Codes are read per product: 2 is ISO on the Vulcan 100 but falls back to ANSI on the II Max.
    // The Vulcan II with code 0 has no table at all, and is still built with one zone holding no
    // LEDs and a 0 by 0 matrix.
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        // Product ids 0x2FEE and 0x307A answer with the short 0x0F report, the others with the
        // 0x09 one. Queuing the wrong kind would leave the request without its reply, and the
        // version check below would have nothing to read.
        auto        d = Detect(c.k, Info(105, c.code, c.k.pid != 0x2FEE && c.k.pid != 0x307A));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->leds.size(), c.leds);
        ASSERT_EQ(d->zones.size(), c.zones);
        EXPECT_EQ(d->zones[0].leds_count, c.keyboard_leds);
        EXPECT_EQ(d->zones[0].matrix_map.height, c.height);
        EXPECT_EQ(d->zones[0].matrix_map.width, c.width);
        EXPECT_EQ(d->version, "1.05");
        // Ids 0x307A and 0x3098 take Direct without brightness.
        const bool          plain_direct = c.k.pid == 0x307A || c.k.pid == 0x3098;
        // The table varies only in Direct. Without brightness, flag bit 0x10 is missing (0x20
        // instead of 0x30) and the three trailing brightness numbers are 0; otherwise they are 1,
        // 69 and 69. The other modes keep their brightness on each keyboard tested.
        const BrightModeRow modes[]      = {
            {{"Direct", 11, plain_direct ? 0x20u : 0x30u, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
             plain_direct ? 0u : 1u, plain_direct ? 0u : 69u, plain_direct ? 0u : 69u},
            {{"Static", 1, 0x230, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 1, 69, 69},
            {{"Rainbow Wave", 10, 0x211, 0, 0, 0, MODE_COLORS_NONE, 0, 1, 11, 6}, 1, 69, 69},
            {{"Default", 2, 0x210, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 1, 69, 69},
        };
        ExpectModeRows(d->modes, modes);
        // Every matrix cell names an LED of the layout, each LED at most once.
        std::vector<int> seen(d->leds.size(), 0);
        // 0xFFFFFFFF marks a cell without a key. Other cells are range-checked with ASSERT before
        // `seen` is indexed, as an index past the end would read outside the vector. LEDs in no
        // cell are allowed, which the II Max needs for its indicators and palm rest.
        for(uint32_t cell : d->zones[0].matrix_map.map)
        {
            if(cell != 0xFFFFFFFF)
            {
                ASSERT_LT(cell, d->leds.size());
                EXPECT_EQ(++seen[cell], 1);
            }
        }
        // The LED value decides where a colour lands in the outgoing frame, so two LEDs with one
        // value would overwrite each other. The set drops duplicates; equal sizes mean there were
        // none.
        std::set<unsigned> values;
        for(const led& l : d->leds)
        {
            values.insert(l.value);
        }
        EXPECT_EQ(values.size(), d->leds.size()) << "LED values are unique";
        // The warning is expected for just one case, the II Max with the ISO code 2 that falls
        // back to ANSI. The Vulcan II without a table for code 0 must not log it.
        EXPECT_EQ(log.Count(LL_WARNING, "has no layout here") > 0, c.k.pid == 0x2EE2 && c.code == 2);
    }
    FakeHid::Reset();
}

// Two layouts compared cell by cell and LED by LED with the typed tables: the
// Vulcan II Mini (LED values are the indices; ANSI differs only in Enter's
// name) and the Turtle Beach Vulcan II TKL Pro.
TEST(RoccatVulcanTest, WholeMiniAndTklProLayouts)
{
    FakeClock          clock;
    constexpr uint32_t NO = 0xFFFFFFFF;
    // Turns the LED list into strings so that one vector comparison covers names and order, and
    // values too when asked: an LED named "Key: Escape" with value 0 becomes "Key: Escape 0".
    auto leds = [](const RGBController& dev, bool with_values) {
        std::vector<std::string> out;
        for(const led& l : dev.leds)
        {
            out.push_back(with_values ? l.name + " " + std::to_string(l.value) : l.name);
        }
        return out;
    };
    // Five rows of 15 cells, row by row, each holding an LED index. Index 57 sits in the third row
    // although its LED has no name, so that position is still addressable.
    const std::vector<uint32_t> mini_matrix = {
        0, 6, 12, 13, 17, 22, 28, 29, 34, 39, 43, 49, 55, 60, 64,
        1, 7, 14, 18, 19, 23, 30, 36, 35, 40, 44, 50, 56, 61, 65,
        2, 8, 15, 20, 24, 25, 31, 37, 41, 45, 46, 51, 57, NO, 66,
        3, 5, 9, 16, 21, 26, 27, 32, 38, 42, 47, 52, 58, 62, 67,
        4, 10, 11, NO, NO, 33, NO, NO, NO, 48, 53, 54, 59, 63, 68,
    };
    // In index order, which runs down the grid's columns and not along the rows. The empty string
    // is LED 57; dropping it would shift each later entry by one against the matrix above.
    std::vector<std::string> mini_iso = {
        "Key: Escape", "Key: Tab", "Key: Caps Lock", "Key: Left Shift", "Key: Left Control", "Key: \\ (ISO)",
        "Key: 1", "Key: Q", "Key: A", "Key: Z", "Key: Left Windows", "Key: Left Alt",
        "Key: 2", "Key: 3", "Key: W", "Key: S", "Key: X", "Key: 4",
        "Key: E", "Key: R", "Key: D", "Key: C", "Key: 5", "Key: T",
        "Key: F", "Key: G", "Key: V", "Key: B", "Key: 6", "Key: 7",
        "Key: Y", "Key: H", "Key: N", "Key: Space", "Key: 8", "Key: I",
        "Key: U", "Key: J", "Key: M", "Key: 9", "Key: O", "Key: K",
        "Key: ,", "Key: 0", "Key: P", "Key: L", "Key: ;", "Key: .",
        "Key: Right Alt", "Key: -", "Key: [", "Key: '", "Key: /", "Key: Right Fn",
        "Key: Right Control", "Key: =", "Key: ]", "", "Key: Right Shift", "Key: Left Arrow",
        "Key: Backspace", "Key: Enter (ISO)", "Key: Up Arrow", "Key: Down Arrow", "Key: Delete", "Key: Home",
        "Key: Page Up", "Key: Page Down", "Key: Right Arrow",
    };
    const Keyboard MINI = {0x1E7D, 0x2F09, 0xFF01, 3, 0xFF00};
    for(uint8_t code : {2, 0})
    {
        // Converted to int because a uint8_t would be streamed as a character, not as a number.
        SCOPED_TRACE(int(code));
        std::vector<std::string> names = mini_iso;
        if(code == 0)
        {
            std::replace(names.begin(), names.end(), std::string("Key: Enter (ISO)"), std::string("Key: Enter"));
        }
        auto dev = Detect(MINI, Info(105, code));
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(leds(*dev, false), names);
        // The Mini's names are compared without values above, because its values simply equal the
        // indices. The remapping to frame positions happens when colours are sent and is covered
        // by MiniRemapsAndKeepsAlive.
        for(uint32_t i = 0; i < dev->leds.size(); i++)
        {
            EXPECT_EQ(dev->leds[i].value, i);
        }
        EXPECT_EQ(dev->zones[0].matrix_map.map, mini_matrix);
    }

    // Six rows of 19 cells. The indices follow the rows for the main block, while the six keys
    // from Insert to Page Down come last as 79 to 84, which is why they jump at the right-hand
    // edge.
    const std::vector<uint32_t> tkl_pro_matrix = {
        0, NO, 1, 2, 3, 4, NO, 5, 6, 7, 8, 9, 10, 11, 12, NO, NO, NO, NO,
        13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, NO, NO, 79, 80, 81,
        27, NO, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, NO, NO, 82, 83, 84,
        40, NO, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, NO, NO, NO, NO,
        54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, NO, 66, NO, NO, NO, 75, NO,
        67, 68, 69, NO, NO, NO, 70, NO, NO, NO, NO, 71, 72, 73, 74, NO, 76, 77, 78,
    };
    // Each entry is the name followed by the LED value. Index and value drift apart wherever a
    // value is left unused: index 25 has value 25, but Backspace at index 26 has value 27. The
    // highest value is Insert's 90, and PlanarFrameOfTheTurtleBeachTklPro derives its block length
    // from it.
    const std::vector<std::string> tkl_pro_leds = {
        "Key: Escape 0", "Key: F1 1", "Key: F2 2", "Key: F3 3", "Key: F4 4", "Key: F5 5",
        "Key: F6 6", "Key: F7 7", "Key: F8 8", "Key: F9 9", "Key: F10 10", "Key: F11 11",
        "Key: F12 12", "Key: ` 13", "Key: 1 14", "Key: 2 15", "Key: 3 16", "Key: 4 17",
        "Key: 5 18", "Key: 6 19", "Key: 7 20", "Key: 8 21", "Key: 9 22", "Key: 0 23",
        "Key: - 24", "Key: = 25", "Key: Backspace 27", "Key: Tab 28", "Key: Q 29", "Key: W 30",
        "Key: E 31", "Key: R 32", "Key: T 33", "Key: Y 34", "Key: U 35", "Key: I 36",
        "Key: O 37", "Key: P 38", "Key: [ 39", "Key: ] 40", "Key: Caps Lock 42", "Key: A 43",
        "Key: S 44", "Key: D 45", "Key: F 46", "Key: G 47", "Key: H 48", "Key: J 49",
        "Key: K 50", "Key: L 51", "Key: ; 52", "Key: ' 53", "Key: # 54", "Key: Enter (ISO) 55",
        "Key: Left Shift 56", "Key: \\ (ISO) 57", "Key: Z 58", "Key: X 59", "Key: C 60", "Key: V 61",
        "Key: B 62", "Key: N 63", "Key: M 64", "Key: , 65", "Key: . 66", "Key: / 67",
        "Key: Right Shift 69", "Key: Left Control 70", "Key: Left Windows 71", "Key: Left Alt 72", "Key: Space 74", "Key: Right Alt 77",
        "Key: Right Fn 78", "Key: Menu 79", "Key: Right Control 80", "Key: Up Arrow 81", "Key: Left Arrow 82", "Key: Down Arrow 83",
        "Key: Right Arrow 84", "Key: Insert 90", "Key: Home 89", "Key: Page Up 88", "Key: Delete 85", "Key: End 86",
        "Key: Page Down 87",
    };
    auto dev = Detect(TB_TKLP, Info(105, 2));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(leds(*dev, true), tkl_pro_leds);
    EXPECT_EQ(dev->zones[0].matrix_map.map, tkl_pro_matrix);
    FakeHid::Reset();
}

// The full-size and tenkeyless tables, both regional forms, and the Vulcan II:
// LEDs in column order over the grid, each with its table's LED value, and
// every cell.
TEST(RoccatVulcanTest, WholeFullSizeAndTenkeylessLayouts)
{
    FakeClock          clock;
    // Marks a matrix cell with no key, here and in the tables that follow. It is the largest
    // uint32_t, so it cannot collide with an LED index.
    constexpr uint32_t NO = 0xFFFFFFFF;
    // Six rows of 24 cells. Indices count down each column, skipping gaps: column 0 holds 0 to 5,
    // column 1 holds 6, 7 and 8 in rows 1, 4 and 5, and column 2 starts at 9 with F1.
    const std::vector<uint32_t> PRO_ISO_MATRIX = {
        0, NO, 9, 15, 20, 25, NO, 35, 40, 45, 50, 56, 62, 67, 72, NO, 75, 79, 84, NO, NO, NO, NO, NO,
        1, 6, 10, 16, 21, 26, 30, 36, 41, 46, 51, 57, 63, 68, NO, NO, 76, 80, 85, NO, 88, 93, 97, 102,
        2, NO, 11, 17, 22, 27, 31, 37, 42, 47, 52, 58, 64, 69, NO, NO, 77, 81, 86, NO, 89, 94, 98, 103,
        3, NO, 12, 18, 23, 28, 32, 38, 43, 48, 53, 59, 65, 70, 73, NO, NO, NO, NO, NO, 90, 95, 99, NO,
        4, 7, 13, 19, 24, 29, 33, 39, 44, 49, 54, 60, NO, 71, NO, NO, NO, 82, NO, NO, 91, 96, 100, 104,
        5, 8, 14, NO, NO, NO, 34, NO, NO, NO, 55, 61, 66, NO, 74, NO, 78, 83, 87, NO, 92, NO, 101, NO,
    };
    // Position in this list is the LED index used by the matrix; the number in the string is the
    // value that places the colour in a frame. The two are independent: Left Shift is index 4 with
    // value 0, and Escape is index 0 with value 2.
    const std::vector<std::string> PRO_ISO_LEDS = {
        "Key: Escape 2", "Key: ` 3", "Key: Tab 4", "Key: Caps Lock 5", "Key: Left Shift 0", "Key: Left Control 1",
        "Key: 1 8", "Key: \\ (ISO) 6", "Key: Left Windows 7", "Key: F1 13", "Key: 2 14", "Key: Q 9",
        "Key: A 10", "Key: Z 11", "Key: Left Alt 12", "Key: F2 20", "Key: 3 21", "Key: W 15",
        "Key: S 16", "Key: X 17", "Key: F3 25", "Key: 4 26", "Key: E 22", "Key: D 23",
        "Key: C 24", "Key: F4 30", "Key: 5 31", "Key: R 27", "Key: F 28", "Key: V 29",
        "Key: 6 36", "Key: T 32", "Key: G 33", "Key: B 34", "Key: Space 35", "Key: F5 40",
        "Key: 7 41", "Key: Y 37", "Key: H 38", "Key: N 39", "Key: F6 47", "Key: 8 48",
        "Key: U 42", "Key: J 43", "Key: M 44", "Key: F7 53", "Key: 9 54", "Key: I 49",
        "Key: K 50", "Key: , 51", "Key: F8 59", "Key: 0 60", "Key: O 55", "Key: L 56",
        "Key: . 57", "Key: Right Alt 58", "Key: F9 65", "Key: - 66", "Key: P 61", "Key: ; 62",
        "Key: / 63", "Key: Right Fn 64", "Key: F10 71", "Key: = 72", "Key: [ 67", "Key: ' 68",
        "Key: Menu 70", "Key: F11 77", "Key: Backspace 80", "Key: ] 73", "Key: # 74", "Key: Right Shift 75",
        "Key: F12 79", "Key: Enter (ISO) 82", "Key: Right Control 76", "Key: Print Screen 83", "Key: Insert 84", "Key: Delete 85",
        "Key: Left Arrow 86", "Key: Scroll Lock 87", "Key: Home 88", "Key: End 89", "Key: Up Arrow 90", "Key: Down Arrow 91",
        "Key: Pause/Break 92", "Key: Page Up 93", "Key: Page Down 94", "Key: Right Arrow 95", "Key: Num Lock 97", "Key: Number Pad 7 98",
        "Key: Number Pad 4 99", "Key: Number Pad 1 100", "Key: Number Pad 0 101", "Key: Number Pad / 103", "Key: Number Pad 8 104", "Key: Number Pad 5 105",
        "Key: Number Pad 2 106", "Key: Number Pad * 108", "Key: Number Pad 9 109", "Key: Number Pad 6 110", "Key: Number Pad 3 111", "Key: Number Pad . 112",
        "Key: Number Pad - 114", "Key: Number Pad + 115", "Key: Number Pad Enter 117",
    };
    const std::vector<uint32_t> PRO_ANSI_MATRIX = {
        0, NO, 8, 14, 19, 24, NO, 34, 39, 44, 49, 55, 61, 66, 70, NO, 74, 78, 83, NO, NO, NO, NO, NO,
        1, 6, 9, 15, 20, 25, 29, 35, 40, 45, 50, 56, 62, 67, NO, NO, 75, 79, 84, NO, 87, 92, 96, 101,
        2, NO, 10, 16, 21, 26, 30, 36, 41, 46, 51, 57, 63, 68, 71, NO, 76, 80, 85, NO, 88, 93, 97, 102,
        3, NO, 11, 17, 22, 27, 31, 37, 42, 47, 52, 58, 64, NO, 72, NO, NO, NO, NO, NO, 89, 94, 98, NO,
        4, NO, 12, 18, 23, 28, 32, 38, 43, 48, 53, 59, NO, 69, NO, NO, NO, 81, NO, NO, 90, 95, 99, 103,
        5, 7, 13, NO, NO, NO, 33, NO, NO, NO, 54, 60, 65, NO, 73, NO, 77, 82, 86, NO, 91, NO, 100, NO,
    };
    const std::vector<std::string> PRO_ANSI_LEDS = {
        "Key: Escape 2", "Key: ` 3", "Key: Tab 4", "Key: Caps Lock 5", "Key: Left Shift 0", "Key: Left Control 1",
        "Key: 1 8", "Key: Left Windows 7", "Key: F1 13", "Key: 2 14", "Key: Q 9", "Key: A 10",
        "Key: Z 11", "Key: Left Alt 12", "Key: F2 20", "Key: 3 21", "Key: W 15", "Key: S 16",
        "Key: X 17", "Key: F3 25", "Key: 4 26", "Key: E 22", "Key: D 23", "Key: C 24",
        "Key: F4 30", "Key: 5 31", "Key: R 27", "Key: F 28", "Key: V 29", "Key: 6 36",
        "Key: T 32", "Key: G 33", "Key: B 34", "Key: Space 35", "Key: F5 40", "Key: 7 41",
        "Key: Y 37", "Key: H 38", "Key: N 39", "Key: F6 47", "Key: 8 48", "Key: U 42",
        "Key: J 43", "Key: M 44", "Key: F7 53", "Key: 9 54", "Key: I 49", "Key: K 50",
        "Key: , 51", "Key: F8 59", "Key: 0 60", "Key: O 55", "Key: L 56", "Key: . 57",
        "Key: Right Alt 58", "Key: F9 65", "Key: - 66", "Key: P 61", "Key: ; 62", "Key: / 63",
        "Key: Right Fn 64", "Key: F10 71", "Key: = 72", "Key: [ 67", "Key: ' 68", "Key: Menu 70",
        "Key: F11 77", "Key: Backspace 80", "Key: ] 73", "Key: Right Shift 75", "Key: F12 79", "Key: \\ (ANSI) 81",
        "Key: Enter 82", "Key: Right Control 76", "Key: Print Screen 83", "Key: Insert 84", "Key: Delete 85", "Key: Left Arrow 86",
        "Key: Scroll Lock 87", "Key: Home 88", "Key: End 89", "Key: Up Arrow 90", "Key: Down Arrow 91", "Key: Pause/Break 92",
        "Key: Page Up 93", "Key: Page Down 94", "Key: Right Arrow 95", "Key: Num Lock 97", "Key: Number Pad 7 98", "Key: Number Pad 4 99",
        "Key: Number Pad 1 100", "Key: Number Pad 0 101", "Key: Number Pad / 103", "Key: Number Pad 8 104", "Key: Number Pad 5 105", "Key: Number Pad 2 106",
        "Key: Number Pad * 108", "Key: Number Pad 9 109", "Key: Number Pad 6 110", "Key: Number Pad 3 111", "Key: Number Pad . 112", "Key: Number Pad - 114",
        "Key: Number Pad + 115", "Key: Number Pad Enter 117",
    };
    // Cell for cell the same grid as PRO_ISO_MATRIX. What sets the Vulcan 100 apart is the LED
    // values in the list below.
    const std::vector<uint32_t> V100_ISO_MATRIX = {
        0, NO, 9, 15, 20, 25, NO, 35, 40, 45, 50, 56, 62, 67, 72, NO, 75, 79, 84, NO, NO, NO, NO, NO,
        1, 6, 10, 16, 21, 26, 30, 36, 41, 46, 51, 57, 63, 68, NO, NO, 76, 80, 85, NO, 88, 93, 97, 102,
        2, NO, 11, 17, 22, 27, 31, 37, 42, 47, 52, 58, 64, 69, NO, NO, 77, 81, 86, NO, 89, 94, 98, 103,
        3, NO, 12, 18, 23, 28, 32, 38, 43, 48, 53, 59, 65, 70, 73, NO, NO, NO, NO, NO, 90, 95, 99, NO,
        4, 7, 13, 19, 24, 29, 33, 39, 44, 49, 54, 60, NO, 71, NO, NO, NO, 82, NO, NO, 91, 96, 100, 104,
        5, 8, 14, NO, NO, NO, 34, NO, NO, NO, 55, 61, 66, NO, 74, NO, 78, 83, 87, NO, 92, NO, 101, NO,
    };
    // Same names in the same order as the Pro's ISO list, but with values of its own: Escape is 0
    // and not 2, and Number Pad Enter is 131 and not 117. ModeReports relies on Escape being 0
    // when it looks for its colour at the start of the colour area.
    const std::vector<std::string> V100_ISO_LEDS = {
        "Key: Escape 0", "Key: ` 1", "Key: Tab 2", "Key: Caps Lock 3", "Key: Left Shift 4", "Key: Left Control 5",
        "Key: 1 6", "Key: \\ (ISO) 9", "Key: Left Windows 10", "Key: F1 11", "Key: 2 12", "Key: Q 7",
        "Key: A 8", "Key: Z 15", "Key: Left Alt 16", "Key: F2 17", "Key: 3 18", "Key: W 13",
        "Key: S 14", "Key: X 21", "Key: F3 23", "Key: 4 24", "Key: E 19", "Key: D 20",
        "Key: C 27", "Key: F4 28", "Key: 5 29", "Key: R 25", "Key: F 26", "Key: V 32",
        "Key: 6 33", "Key: T 30", "Key: G 31", "Key: B 36", "Key: Space 37", "Key: F5 48",
        "Key: 7 49", "Key: Y 34", "Key: H 35", "Key: N 52", "Key: F6 53", "Key: 8 54",
        "Key: U 50", "Key: J 51", "Key: M 57", "Key: F7 59", "Key: 9 60", "Key: I 55",
        "Key: K 56", "Key: , 63", "Key: F8 65", "Key: 0 66", "Key: O 61", "Key: L 62",
        "Key: . 69", "Key: Right Alt 70", "Key: F9 78", "Key: - 72", "Key: P 67", "Key: ; 68",
        "Key: / 75", "Key: Right Fn 76", "Key: F10 84", "Key: = 79", "Key: [ 73", "Key: ' 74",
        "Key: Menu 83", "Key: F11 85", "Key: Backspace 87", "Key: ] 80", "Key: # 96", "Key: Right Shift 82",
        "Key: F12 86", "Key: Enter (ISO) 88", "Key: Right Control 89", "Key: Print Screen 99", "Key: Insert 100", "Key: Delete 101",
        "Key: Left Arrow 102", "Key: Scroll Lock 103", "Key: Home 104", "Key: End 105", "Key: Up Arrow 106", "Key: Down Arrow 107",
        "Key: Pause/Break 108", "Key: Page Up 109", "Key: Page Down 110", "Key: Right Arrow 111", "Key: Num Lock 113", "Key: Number Pad 7 114",
        "Key: Number Pad 4 115", "Key: Number Pad 1 116", "Key: Number Pad 0 117", "Key: Number Pad / 119", "Key: Number Pad 8 120", "Key: Number Pad 5 121",
        "Key: Number Pad 2 122", "Key: Number Pad * 124", "Key: Number Pad 9 125", "Key: Number Pad 6 126", "Key: Number Pad 3 127", "Key: Number Pad . 128",
        "Key: Number Pad - 129", "Key: Number Pad + 130", "Key: Number Pad Enter 131",
    };
    // The same grid as PRO_ANSI_MATRIX, again paired with the Vulcan 100's own values.
    const std::vector<uint32_t> V100_ANSI_MATRIX = {
        0, NO, 8, 14, 19, 24, NO, 34, 39, 44, 49, 55, 61, 66, 70, NO, 74, 78, 83, NO, NO, NO, NO, NO,
        1, 6, 9, 15, 20, 25, 29, 35, 40, 45, 50, 56, 62, 67, NO, NO, 75, 79, 84, NO, 87, 92, 96, 101,
        2, NO, 10, 16, 21, 26, 30, 36, 41, 46, 51, 57, 63, 68, 71, NO, 76, 80, 85, NO, 88, 93, 97, 102,
        3, NO, 11, 17, 22, 27, 31, 37, 42, 47, 52, 58, 64, NO, 72, NO, NO, NO, NO, NO, 89, 94, 98, NO,
        4, NO, 12, 18, 23, 28, 32, 38, 43, 48, 53, 59, NO, 69, NO, NO, NO, 81, NO, NO, 90, 95, 99, 103,
        5, 7, 13, NO, NO, NO, 33, NO, NO, NO, 54, 60, 65, NO, 73, NO, 77, 82, 86, NO, 91, NO, 100, NO,
    };
    const std::vector<std::string> V100_ANSI_LEDS = {
        "Key: Escape 0", "Key: ` 1", "Key: Tab 2", "Key: Caps Lock 3", "Key: Left Shift 4", "Key: Left Control 5",
        "Key: 1 6", "Key: Left Windows 10", "Key: F1 11", "Key: 2 12", "Key: Q 7", "Key: A 8",
        "Key: Z 15", "Key: Left Alt 16", "Key: F2 17", "Key: 3 18", "Key: W 13", "Key: S 14",
        "Key: X 21", "Key: F3 23", "Key: 4 24", "Key: E 19", "Key: D 20", "Key: C 27",
        "Key: F4 28", "Key: 5 29", "Key: R 25", "Key: F 26", "Key: V 32", "Key: 6 33",
        "Key: T 30", "Key: G 31", "Key: B 36", "Key: Space 37", "Key: F5 48", "Key: 7 49",
        "Key: Y 34", "Key: H 35", "Key: N 52", "Key: F6 53", "Key: 8 54", "Key: U 50",
        "Key: J 51", "Key: M 57", "Key: F7 59", "Key: 9 60", "Key: I 55", "Key: K 56",
        "Key: , 63", "Key: F8 65", "Key: 0 66", "Key: O 61", "Key: L 62", "Key: . 69",
        "Key: Right Alt 70", "Key: F9 78", "Key: - 72", "Key: P 67", "Key: ; 68", "Key: / 75",
        "Key: Right Fn 76", "Key: F10 84", "Key: = 79", "Key: [ 73", "Key: ' 74", "Key: Menu 83",
        "Key: F11 85", "Key: Backspace 87", "Key: ] 80", "Key: Right Shift 82", "Key: F12 86", "Key: \\ (ANSI) 81",
        "Key: Enter 88", "Key: Right Control 89", "Key: Print Screen 99", "Key: Insert 100", "Key: Delete 101", "Key: Left Arrow 102",
        "Key: Scroll Lock 103", "Key: Home 104", "Key: End 105", "Key: Up Arrow 106", "Key: Down Arrow 107", "Key: Pause/Break 108",
        "Key: Page Up 109", "Key: Page Down 110", "Key: Right Arrow 111", "Key: Num Lock 113", "Key: Number Pad 7 114", "Key: Number Pad 4 115",
        "Key: Number Pad 1 116", "Key: Number Pad 0 117", "Key: Number Pad / 119", "Key: Number Pad 8 120", "Key: Number Pad 5 121", "Key: Number Pad 2 122",
        "Key: Number Pad * 124", "Key: Number Pad 9 125", "Key: Number Pad 6 126", "Key: Number Pad 3 127", "Key: Number Pad . 128", "Key: Number Pad - 129",
        "Key: Number Pad + 130", "Key: Number Pad Enter 131",
    };
    // The full-size ISO grid cut to 19 columns, without the number pad. Up to column 15 the
    // indices match PRO_ISO_MATRIX; from there on they close up, because column 17 has no key in
    // row 0.
    const std::vector<uint32_t> TKL_ISO_MATRIX = {
        0, NO, 9, 15, 20, 25, NO, 35, 40, 45, 50, 56, 62, 67, 72, NO, 75, NO, NO,
        1, 6, 10, 16, 21, 26, 30, 36, 41, 46, 51, 57, 63, 68, NO, NO, 76, 79, 83,
        2, NO, 11, 17, 22, 27, 31, 37, 42, 47, 52, 58, 64, 69, NO, NO, 77, 80, 84,
        3, NO, 12, 18, 23, 28, 32, 38, 43, 48, 53, 59, 65, 70, 73, NO, NO, NO, NO,
        4, 7, 13, 19, 24, 29, 33, 39, 44, 49, 54, 60, NO, 71, NO, NO, NO, 81, NO,
        5, 8, 14, NO, NO, NO, 34, NO, NO, NO, 55, 61, 66, NO, 74, NO, 78, 82, 85,
    };
    // Keys shared with the Vulcan Pro keep the Pro's values. "Media Mute" takes the cell that
    // Print Screen has on the larger boards, with value 92, which belongs to Pause/Break there.
    const std::vector<std::string> TKL_ISO_LEDS = {
        "Key: Escape 2", "Key: ` 3", "Key: Tab 4", "Key: Caps Lock 5", "Key: Left Shift 0", "Key: Left Control 1",
        "Key: 1 8", "Key: \\ (ISO) 6", "Key: Left Windows 7", "Key: F1 13", "Key: 2 14", "Key: Q 9",
        "Key: A 10", "Key: Z 11", "Key: Left Alt 12", "Key: F2 20", "Key: 3 21", "Key: W 15",
        "Key: S 16", "Key: X 17", "Key: F3 25", "Key: 4 26", "Key: E 22", "Key: D 23",
        "Key: C 24", "Key: F4 30", "Key: 5 31", "Key: R 27", "Key: F 28", "Key: V 29",
        "Key: 6 36", "Key: T 32", "Key: G 33", "Key: B 34", "Key: Space 35", "Key: F5 40",
        "Key: 7 41", "Key: Y 37", "Key: H 38", "Key: N 39", "Key: F6 47", "Key: 8 48",
        "Key: U 42", "Key: J 43", "Key: M 44", "Key: F7 53", "Key: 9 54", "Key: I 49",
        "Key: K 50", "Key: , 51", "Key: F8 59", "Key: 0 60", "Key: O 55", "Key: L 56",
        "Key: . 57", "Key: Right Alt 58", "Key: F9 65", "Key: - 66", "Key: P 61", "Key: ; 62",
        "Key: / 63", "Key: Right Fn 64", "Key: F10 71", "Key: = 72", "Key: [ 67", "Key: ' 68",
        "Key: Menu 70", "Key: F11 77", "Key: Backspace 80", "Key: ] 73", "Key: # 74", "Key: Right Shift 75",
        "Key: F12 79", "Key: Enter (ISO) 82", "Key: Right Control 76", "Key: Media Mute 92", "Key: Insert 84", "Key: Delete 85",
        "Key: Left Arrow 86", "Key: Home 88", "Key: End 89", "Key: Up Arrow 90", "Key: Down Arrow 91", "Key: Page Up 93",
        "Key: Page Down 94", "Key: Right Arrow 95",
    };
    const std::vector<uint32_t> TKL_ANSI_MATRIX = {
        0, NO, 8, 14, 19, 24, NO, 34, 39, 44, 49, 55, 61, 66, 70, NO, 74, NO, NO,
        1, 6, 9, 15, 20, 25, 29, 35, 40, 45, 50, 56, 62, 67, NO, NO, 75, 78, 82,
        2, NO, 10, 16, 21, 26, 30, 36, 41, 46, 51, 57, 63, 68, 71, NO, 76, 79, 83,
        3, NO, 11, 17, 22, 27, 31, 37, 42, 47, 52, 58, 64, NO, 72, NO, NO, NO, NO,
        4, NO, 12, 18, 23, 28, 32, 38, 43, 48, 53, 59, NO, 69, NO, NO, NO, 80, NO,
        5, 7, 13, NO, NO, NO, 33, NO, NO, NO, 54, 60, 65, NO, 73, NO, 77, 81, 84,
    };
    // 85 LEDs, one fewer than ISO, with Media Mute again at value 92.
    const std::vector<std::string> TKL_ANSI_LEDS = {
        "Key: Escape 2", "Key: ` 3", "Key: Tab 4", "Key: Caps Lock 5", "Key: Left Shift 0", "Key: Left Control 1",
        "Key: 1 8", "Key: Left Windows 7", "Key: F1 13", "Key: 2 14", "Key: Q 9", "Key: A 10",
        "Key: Z 11", "Key: Left Alt 12", "Key: F2 20", "Key: 3 21", "Key: W 15", "Key: S 16",
        "Key: X 17", "Key: F3 25", "Key: 4 26", "Key: E 22", "Key: D 23", "Key: C 24",
        "Key: F4 30", "Key: 5 31", "Key: R 27", "Key: F 28", "Key: V 29", "Key: 6 36",
        "Key: T 32", "Key: G 33", "Key: B 34", "Key: Space 35", "Key: F5 40", "Key: 7 41",
        "Key: Y 37", "Key: H 38", "Key: N 39", "Key: F6 47", "Key: 8 48", "Key: U 42",
        "Key: J 43", "Key: M 44", "Key: F7 53", "Key: 9 54", "Key: I 49", "Key: K 50",
        "Key: , 51", "Key: F8 59", "Key: 0 60", "Key: O 55", "Key: L 56", "Key: . 57",
        "Key: Right Alt 58", "Key: F9 65", "Key: - 66", "Key: P 61", "Key: ; 62", "Key: / 63",
        "Key: Right Fn 64", "Key: F10 71", "Key: = 72", "Key: [ 67", "Key: ' 68", "Key: Menu 70",
        "Key: F11 77", "Key: Backspace 80", "Key: ] 73", "Key: Right Shift 75", "Key: F12 79", "Key: \\ (ANSI) 81",
        "Key: Enter 82", "Key: Right Control 76", "Key: Media Mute 92", "Key: Insert 84", "Key: Delete 85", "Key: Left Arrow 86",
        "Key: Home 88", "Key: End 89", "Key: Up Arrow 90", "Key: Down Arrow 91", "Key: Page Up 93", "Key: Page Down 94",
        "Key: Right Arrow 95",
    };
    // The Vulcan II: the ISO grid with three media keys after the rest.
    const std::vector<uint32_t> V2_MATRIX = {
        0, NO, 9, 15, 20, 25, NO, 35, 40, 45, 50, 56, 62, 67, 72, NO, 75, 79, 84, NO, 105, 106, 107, NO,
        1, 6, 10, 16, 21, 26, 30, 36, 41, 46, 51, 57, 63, 68, NO, NO, 76, 80, 85, NO, 88, 93, 97, 102,
        2, NO, 11, 17, 22, 27, 31, 37, 42, 47, 52, 58, 64, 69, NO, NO, 77, 81, 86, NO, 89, 94, 98, 103,
        3, NO, 12, 18, 23, 28, 32, 38, 43, 48, 53, 59, 65, 70, 73, NO, NO, NO, NO, NO, 90, 95, 99, NO,
        4, 7, 13, 19, 24, 29, 33, 39, 44, 49, 54, 60, NO, 71, NO, NO, NO, 82, NO, NO, 91, 96, 100, 104,
        5, 8, 14, NO, NO, NO, 34, NO, NO, NO, 55, 61, 66, NO, 74, NO, 78, 83, 87, NO, 92, NO, 101, NO,
    };
    // The first 105 entries equal the Vulcan Pro ISO list. The media keys follow as indices 105 to
    // 107 with values 118, 120 and 121; 119 is not used, so the values cannot be produced by
    // counting on.
    const std::vector<std::string> V2_LEDS = {
        "Key: Escape 2", "Key: ` 3", "Key: Tab 4", "Key: Caps Lock 5", "Key: Left Shift 0", "Key: Left Control 1",
        "Key: 1 8", "Key: \\ (ISO) 6", "Key: Left Windows 7", "Key: F1 13", "Key: 2 14", "Key: Q 9",
        "Key: A 10", "Key: Z 11", "Key: Left Alt 12", "Key: F2 20", "Key: 3 21", "Key: W 15",
        "Key: S 16", "Key: X 17", "Key: F3 25", "Key: 4 26", "Key: E 22", "Key: D 23",
        "Key: C 24", "Key: F4 30", "Key: 5 31", "Key: R 27", "Key: F 28", "Key: V 29",
        "Key: 6 36", "Key: T 32", "Key: G 33", "Key: B 34", "Key: Space 35", "Key: F5 40",
        "Key: 7 41", "Key: Y 37", "Key: H 38", "Key: N 39", "Key: F6 47", "Key: 8 48",
        "Key: U 42", "Key: J 43", "Key: M 44", "Key: F7 53", "Key: 9 54", "Key: I 49",
        "Key: K 50", "Key: , 51", "Key: F8 59", "Key: 0 60", "Key: O 55", "Key: L 56",
        "Key: . 57", "Key: Right Alt 58", "Key: F9 65", "Key: - 66", "Key: P 61", "Key: ; 62",
        "Key: / 63", "Key: Right Fn 64", "Key: F10 71", "Key: = 72", "Key: [ 67", "Key: ' 68",
        "Key: Menu 70", "Key: F11 77", "Key: Backspace 80", "Key: ] 73", "Key: # 74", "Key: Right Shift 75",
        "Key: F12 79", "Key: Enter (ISO) 82", "Key: Right Control 76", "Key: Print Screen 83", "Key: Insert 84", "Key: Delete 85",
        "Key: Left Arrow 86", "Key: Scroll Lock 87", "Key: Home 88", "Key: End 89", "Key: Up Arrow 90", "Key: Down Arrow 91",
        "Key: Pause/Break 92", "Key: Page Up 93", "Key: Page Down 94", "Key: Right Arrow 95", "Key: Num Lock 97", "Key: Number Pad 7 98",
        "Key: Number Pad 4 99", "Key: Number Pad 1 100", "Key: Number Pad 0 101", "Key: Number Pad / 103", "Key: Number Pad 8 104", "Key: Number Pad 5 105",
        "Key: Number Pad 2 106", "Key: Number Pad * 108", "Key: Number Pad 9 109", "Key: Number Pad 6 110", "Key: Number Pad 3 111", "Key: Number Pad . 112",
        "Key: Number Pad - 114", "Key: Number Pad + 115", "Key: Number Pad Enter 117", "Key: Media Previous 118", "Key: Media Play/Pause 120", "Key: Media Next 121",
    };
    // The Vulcan II Max: the key LEDs (ANSI with an unnamed LED 7 and \\ (ANSI)
    // before Right Shift), the media keys, then the 40 further LEDs in no cell.
    const std::vector<std::string> MAX_ANSI_LEDS = {
        "Key: Escape 2", "Key: ` 3", "Key: Tab 4", "Key: Caps Lock 5", "Key: Left Shift 0", "Key: Left Control 1",
        "Key: 1 8", " 6", "Key: Left Windows 7", "Key: F1 13", "Key: 2 14", "Key: Q 9",
        "Key: A 10", "Key: Z 11", "Key: Left Alt 12", "Key: F2 20", "Key: 3 21", "Key: W 15",
        "Key: S 16", "Key: X 17", "Key: F3 25", "Key: 4 26", "Key: E 22", "Key: D 23",
        "Key: C 24", "Key: F4 31", "Key: 5 30", "Key: R 27", "Key: F 28", "Key: V 33",
        "Key: 6 36", "Key: T 32", "Key: G 29", "Key: B 34", "Key: Space 40", "Key: F5 35",
        "Key: 7 41", "Key: Y 37", "Key: H 38", "Key: N 39", "Key: F6 47", "Key: 8 48",
        "Key: U 61", "Key: J 43", "Key: M 44", "Key: F7 53", "Key: 9 54", "Key: I 49",
        "Key: K 50", "Key: , 51", "Key: F8 59", "Key: 0 60", "Key: O 55", "Key: L 56",
        "Key: . 57", "Key: Right Alt 58", "Key: F9 65", "Key: - 66", "Key: P 42", "Key: ; 62",
        "Key: / 63", "Key: Right Fn 64", "Key: F10 71", "Key: = 72", "Key: [ 67", "Key: ' 68",
        "Key: Menu 70", "Key: F11 77", "Key: Backspace 80", "Key: ] 73", "Key: \\ (ANSI) 81", "Key: Right Shift 75",
        "Key: F12 79", "Key: Enter 82", "Key: Right Control 76", "Key: Print Screen 83", "Key: Insert 84", "Key: Delete 85",
        "Key: Left Arrow 86", "Key: Scroll Lock 87", "Key: Home 88", "Key: End 89", "Key: Up Arrow 90", "Key: Down Arrow 91",
        "Key: Pause/Break 92", "Key: Page Up 93", "Key: Page Down 94", "Key: Right Arrow 95", "Key: Num Lock 96", "Key: Number Pad 7 97",
        "Key: Number Pad 4 98", "Key: Number Pad 1 108", "Key: Number Pad 0 100", "Key: Number Pad / 101", "Key: Number Pad 8 102", "Key: Number Pad 5 103",
        "Key: Number Pad 2 104", "Key: Number Pad * 105", "Key: Number Pad 9 106", "Key: Number Pad 6 107", "Key: Number Pad 3 99", "Key: Number Pad . 109",
        "Key: Number Pad - 110", "Key: Number Pad + 111", "Key: Number Pad Enter 113", "Key: Media Previous 114", "Key: Media Play/Pause 115", "Key: Media Next 116",
        "Key: F1 LED 2 137", "Key: F2 LED 2 123", "Key: F3 LED 2 129", "Key: F4 LED 2 135", "Key: F5 LED 2 141", "Key: F6 LED 2 118",
        "Key: F7 LED 2 124", "Key: F8 LED 2 130", "Key: F9 LED 2 136", "Key: F10 LED 2 142", "Key: F11 LED 2 122", "Key: F12 LED 2 128",
        "Key: Print Screen LED 2 134", "Key: Scroll Lock LED 2 140", "Key: Pause/Break LED 2 146", "Key: Insert LED 2 117", "Key: Home LED 2 126", "Key: Page Up LED 2 132",
        "Key: Num Lock LED 2 139", "Key: Delete LED 2 120", "Key: End LED 2 144", "Key: Page Down LED 2 138", "Key: Caps Lock LED 2 125", "Key: Left Windows LED 2 131",
        "Palm Rest LED 1 150", "Palm Rest LED 2 173", "Palm Rest LED 3 167", "Palm Rest LED 4 161", "Palm Rest LED 5 155", "Palm Rest LED 6 149",
        "Palm Rest LED 7 172", "Palm Rest LED 8 166", "Palm Rest LED 9 160", "Palm Rest LED 10 154", "Palm Rest LED 11 148", "Palm Rest LED 12 171",
        "Palm Rest LED 13 165", "Palm Rest LED 14 159", "Palm Rest LED 15 153", "Palm Rest LED 16 147",
    };
    // Index 7, the unnamed LED listed as " 6" above (empty name, space, value 6), appears in no
    // cell: row 4, column 1 is empty. Zone 0 therefore has 108 LEDs but only 107 filled cells.
    // Right Shift is in column 12 here, one to the left of its place on the Pro.
    const std::vector<uint32_t> MAX_ANSI_MATRIX = {
        0, NO, 9, 15, 20, 25, NO, 35, 40, 45, 50, 56, 62, 67, 72, NO, 75, 79, 84, NO, 105, 106, 107, NO,
        1, 6, 10, 16, 21, 26, 30, 36, 41, 46, 51, 57, 63, 68, NO, NO, 76, 80, 85, NO, 88, 93, 97, 102,
        2, NO, 11, 17, 22, 27, 31, 37, 42, 47, 52, 58, 64, 69, 70, NO, 77, 81, 86, NO, 89, 94, 98, 103,
        3, NO, 12, 18, 23, 28, 32, 38, 43, 48, 53, 59, 65, 73, NO, NO, NO, NO, NO, NO, 90, 95, 99, NO,
        4, NO, 13, 19, 24, 29, 33, 39, 44, 49, 54, 60, 71, NO, NO, NO, NO, 82, NO, NO, 91, 96, 100, 104,
        5, 8, 14, NO, NO, NO, 34, NO, NO, NO, 55, 61, 66, 74, NO, NO, 78, 83, 87, NO, 92, NO, 101, NO,
    };
    // 111 key LEDs, three more than ANSI, then the same 40 further LEDs with the same values.
    // Index order still follows the columns, so the added keys push later indices up, and the
    // media keys begin at 108 instead of 105. Names with Japanese characters are compared byte for
    // byte, so the encoding of these literals matters.
    const std::vector<std::string> MAX_JIS_LEDS = {
        "Key: Escape 2", "Key: E/J 3", "Key: Tab 4", "Key: Caps Lock 5", "Key: Left Shift 0", "Key: Left Control 1",
        "Key: 1 8", "Key: F1 13", "Key: 2 14", "Key: Q 9", "Key: A 10", "Key: Z 11",
        "Key: Left Windows 7", "Key: F2 20", "Key: 3 21", "Key: W 15", "Key: S 16", "Key: X 17",
        "Key: Left Alt 12", "Key: F3 25", "Key: 4 26", "Key: E 22", "Key: D 23", "Key: C 24",
        "Key: 無変換 18", "Key: F4 31", "Key: 5 30", "Key: R 27", "Key: F 28", "Key: V 33",
        "Key: 6 36", "Key: T 32", "Key: G 29", "Key: B 34", "Key: Space 40", "Key: F5 35",
        "Key: 7 41", "Key: Y 37", "Key: H 38", "Key: N 39", "Key: F6 47", "Key: 8 48",
        "Key: U 61", "Key: J 43", "Key: M 44", "Key: F7 53", "Key: 9 54", "Key: I 49",
        "Key: K 50", "Key: , 51", "Key: 変換 45", "Key: F8 59", "Key: 0 60", "Key: O 55",
        "Key: L 56", "Key: . 57", "Key: かな 52", "Key: F9 65", "Key: - 66", "Key: P 42",
        "Key: ; 62", "Key: / 63", "Key: Right Fn 64", "Key: F10 71", "Key: ^ 72", "Key: @ 67",
        "Key: : 68", "Key: \\ 69", "Key: Menu 70", "Key: F11 77", "Key: ¥ 78", "Key: [ 73",
        "Key: ] 74", "Key: F12 79", "Key: Backspace 80", "Key: Enter (ISO) 82", "Key: Right Shift 75", "Key: Right Control 76",
        "Key: Print Screen 83", "Key: Insert 84", "Key: Delete 85", "Key: Left Arrow 86", "Key: Scroll Lock 87", "Key: Home 88",
        "Key: End 89", "Key: Up Arrow 90", "Key: Down Arrow 91", "Key: Pause/Break 92", "Key: Page Up 93", "Key: Page Down 94",
        "Key: Right Arrow 95", "Key: Num Lock 96", "Key: Number Pad 7 97", "Key: Number Pad 4 98", "Key: Number Pad 1 108", "Key: Number Pad 0 100",
        "Key: Number Pad / 101", "Key: Number Pad 8 102", "Key: Number Pad 5 103", "Key: Number Pad 2 104", "Key: Number Pad * 105", "Key: Number Pad 9 106",
        "Key: Number Pad 6 107", "Key: Number Pad 3 99", "Key: Number Pad . 109", "Key: Number Pad - 110", "Key: Number Pad + 111", "Key: Number Pad Enter 113",
        "Key: Media Previous 114", "Key: Media Play/Pause 115", "Key: Media Next 116", "Key: F1 LED 2 137", "Key: F2 LED 2 123", "Key: F3 LED 2 129",
        "Key: F4 LED 2 135", "Key: F5 LED 2 141", "Key: F6 LED 2 118", "Key: F7 LED 2 124", "Key: F8 LED 2 130", "Key: F9 LED 2 136",
        "Key: F10 LED 2 142", "Key: F11 LED 2 122", "Key: F12 LED 2 128", "Key: Print Screen LED 2 134", "Key: Scroll Lock LED 2 140", "Key: Pause/Break LED 2 146",
        "Key: Insert LED 2 117", "Key: Home LED 2 126", "Key: Page Up LED 2 132", "Key: Num Lock LED 2 139", "Key: Delete LED 2 120", "Key: End LED 2 144",
        "Key: Page Down LED 2 138", "Key: Caps Lock LED 2 125", "Key: Left Windows LED 2 131", "Palm Rest LED 1 150", "Palm Rest LED 2 173", "Palm Rest LED 3 167",
        "Palm Rest LED 4 161", "Palm Rest LED 5 155", "Palm Rest LED 6 149", "Palm Rest LED 7 172", "Palm Rest LED 8 166", "Palm Rest LED 9 160",
        "Palm Rest LED 10 154", "Palm Rest LED 11 148", "Palm Rest LED 12 171", "Palm Rest LED 13 165", "Palm Rest LED 14 159", "Palm Rest LED 15 153",
        "Palm Rest LED 16 147",
    };
    // The yen key is index 70 in row 1, column 13, which moves Backspace to column 14. The three
    // media keys fill columns 20 to 22 of the top row, as on the ANSI form.
    const std::vector<uint32_t> MAX_JIS_MATRIX = {
        0, NO, 7, 13, 19, 25, NO, 35, 40, 45, 51, 57, 63, 69, 73, NO, 78, 82, 87, NO, 108, 109, 110, NO,
        1, 6, 8, 14, 20, 26, 30, 36, 41, 46, 52, 58, 64, 70, 74, NO, 79, 83, 88, NO, 91, 96, 100, 105,
        2, NO, 9, 15, 21, 27, 31, 37, 42, 47, 53, 59, 65, 71, 75, NO, 80, 84, 89, NO, 92, 97, 101, 106,
        3, NO, 10, 16, 22, 28, 32, 38, 43, 48, 54, 60, 66, 72, NO, NO, NO, NO, NO, NO, 93, 98, 102, NO,
        4, NO, 11, 17, 23, 29, 33, 39, 44, 49, 55, 61, 67, NO, 76, NO, NO, 85, NO, NO, 94, 99, 103, 107,
        5, NO, 12, 18, 24, NO, 34, NO, NO, 50, 56, 62, 68, NO, 77, NO, 81, 86, 90, NO, 95, NO, 104, NO,
    };
    // Only the keyboard zone depends on the layout, so its LED count is the parameter. Zone order
    // follows LED order: with 111 keys, 15 + 3 + 1 + 3 + 1 + 1 = 24 indicator LEDs come next and
    // the palm rest begins at index 135. Swapping two rows would attach the wrong LEDs to a name.
    const auto max_zones = [](uint32_t keys) {
        return std::vector<ZoneRow>{
            {"Keyboard", ZONE_TYPE_MATRIX, keys, keys, keys, 0},
            {"F-Key Indicators", ZONE_TYPE_LINEAR, 15, 15, 15, 0},
            {"Nav Cluster Indicators", ZONE_TYPE_LINEAR, 3, 3, 3, 0},
            {"Num Lock Indicator", ZONE_TYPE_LINEAR, 1, 1, 1, 0},
            {"Nav Cluster Indicators 2", ZONE_TYPE_LINEAR, 3, 3, 3, 0},
            {"Caps Lock Indicator", ZONE_TYPE_LINEAR, 1, 1, 1, 0},
            {"Win Key Indicator", ZONE_TYPE_LINEAR, 1, 1, 1, 0},
            {"Palm Rest", ZONE_TYPE_LINEAR, 16, 16, 16, 0},
        };
    };
    const std::vector<ZoneRow> MAX_ANSI_ZONES = max_zones(108);
    const std::vector<ZoneRow> MAX_JIS_ZONES  = max_zones(111);
    const Keyboard PRO  = {0x1E7D, 0x30F7, 0xFF01, 3, 0xFF00};
    const Keyboard V2   = {0x1E7D, 0x2F4E, 0xFF01, 3, 0xFF00};
    const Keyboard V100 = {0x1E7D, 0x307A, 0x000B, 3, 0x0001};
    // The tables are held by reference and the zones as a span, so nothing is copied, and the
    // vectors declared above have to outlive this array. An empty `zones` means the zone list is
    // not compared.
    struct Case
    {
        const char*                     what;
        Keyboard                        k;
        uint8_t                         code;
        const std::vector<uint32_t>&    matrix;
        const std::vector<std::string>& leds;
        std::span<const ZoneRow>        zones = {};
    } cases[] = {
        {"Vulcan Pro ISO", PRO, 2, PRO_ISO_MATRIX, PRO_ISO_LEDS},
        {"Vulcan Pro ANSI", PRO, 0, PRO_ANSI_MATRIX, PRO_ANSI_LEDS},
        {"Vulcan 100 ISO", V100, 2, V100_ISO_MATRIX, V100_ISO_LEDS},
        {"Vulcan 100 ANSI", V100, 0, V100_ANSI_MATRIX, V100_ANSI_LEDS},
        {"Vulcan TKL ISO", TKL, 2, TKL_ISO_MATRIX, TKL_ISO_LEDS},
        {"Vulcan TKL ANSI", TKL, 0, TKL_ANSI_MATRIX, TKL_ANSI_LEDS},
        {"Vulcan II ISO", V2, 3, V2_MATRIX, V2_LEDS},
        {"Vulcan II Max ANSI", MAX, 0, MAX_ANSI_MATRIX, MAX_ANSI_LEDS, MAX_ANSI_ZONES},
        {"Vulcan II Max JIS", MAX, 6, MAX_JIS_MATRIX, MAX_JIS_LEDS, MAX_JIS_ZONES},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Chooses the report kind by product id, as in the Layouts test: the TKL and the Vulcan
        // 100 use the short reply.
        auto dev = Detect(c.k, Info(105, c.code, c.k.pid != 0x2FEE && c.k.pid != 0x307A));
        ASSERT_NE(dev, nullptr);
        std::vector<std::string> leds;
        // Name and value are joined into one string, so a mismatch in either shows up at its
        // position when the vectors are compared. An LED with an empty name yields a string that
        // starts with a space.
        for(const led& l : dev->leds)
        {
            leds.push_back(l.name + " " + std::to_string(l.value));
        }
        EXPECT_EQ(leds, c.leds);
        EXPECT_EQ(dev->zones[0].matrix_map.map, c.matrix);
        // Only the two II Max cases supply zone rows; for the others this step is skipped.
        if(!c.zones.empty())
        {
            ExpectZoneRows(dev->zones, c.zones);
        }
    }
    FakeHid::Reset();
}

TEST(RoccatVulcanTest, NamedKeysOfTheLayouts)
{
    FakeClock clock;
    // Layout code 6 selects JIS. The keys and indicators take 111 + 24 = 135 LEDs, so the
    // sixteenth palm rest LED is index 150, the last one.
    auto      max = Detect(MAX, Info(105, 6));
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(max->zones[7].name, "Palm Rest");
    EXPECT_EQ(max->leds[150].name, "Palm Rest LED 16");
    EXPECT_EQ(max->leds[150].value, 147u);
    auto ansi = Detect(MAX, Info(105, 0));
    ASSERT_NE(ansi, nullptr);
    // LED 7 is kept with an empty name and value 6 in the ANSI layout, although no cell refers to
    // it. Removing it would shift each later index.
    EXPECT_EQ(ansi->leds[7].name, "");
    EXPECT_EQ(ansi->leds[7].value, 6u);
    // No device info is queued here. The Magma has a fixed strip of five LEDs that does not depend
    // on the layout code, and its names count from 1, so index 4 is "LED 5".
    auto magma = Detect(MAGMA);
    ASSERT_NE(magma, nullptr);
    EXPECT_EQ(magma->leds[4].name, "Keyboard LED 5");
    auto tkl = Detect(TKL, Info(105, 0, false));
    ASSERT_NE(tkl, nullptr);
    EXPECT_EQ(tkl->leds[0].name, "Key: Escape");
    FakeHid::Reset();
}

TEST(RoccatVulcanTest, ConstructionSequenceAndReadiness)
{
    FakeClock   clock;
    LogRecorder log;
    // Info returns a function, hence the second pair of parentheses that runs it. After the two
    // info replies come two answers for report 4: the first has 00 in byte 1 and means not ready,
    // the second has 01 and means ready. Nothing is queued for later polls, so the next wait runs
    // to its limit.
    auto        d = Detect(MAGMA, [] {
        Info(116, 0)();
        FakeHid::QueueReplyForId(CONTROL, FakeHid::Report::GetFeature, 4, Bytes("04 00 00 00"));
        FakeHid::QueueReplyForId(CONTROL, FakeHid::Report::GetFeature, 4, Bytes("04 01 00 00"));
    });
    ASSERT_NE(d, nullptr);
    std::vector<std::string> control = HidExchange(CONTROL);
    // The expected Direct mode report: id 0x11, length 0x001a = 26 with the low byte first, mode
    // 0x0b = 11, and 0x45 = 69 for the brightness. Bytes not listed are zero, including the colour
    // area.
    std::vector<uint8_t>     mode    = Bytes("11 1a 00 0b 06 45");
    mode.resize(26, 0);
    unsigned sum = 0;
    // The checksum is the sum of the 24 bytes before it, stored low byte first. Here 0x11 + 0x1a +
    // 0x0b + 0x06 + 0x45 = 129, so the report ends in 81 00.
    for(size_t i = 0; i < 24; i++)
    {
        sum += mode[i];
    }
    mode[24] = static_cast<uint8_t>(sum);
    mode[25] = static_cast<uint8_t>(sum >> 8);
    // The order matters: info is read twice, the mode is set, readiness is polled until the second
    // read succeeds, and then the report starting 0e 05 01 is sent, followed by its own round of
    // polling.
    std::vector<std::string> want = {"get 09 /9", "get 09 /9", TrafficLine("feature", mode, 26), "get 04 /4",
                                     "get 04 /4", TrafficLine("feature", Bytes("0e 05 01"), 5)};
    // The second wait gives up after 100 reads. There is a pause between reads but none after the
    // last one, which is why 100 reads go with 99 pauses.
    want.insert(want.end(), 100, "get 04 /4");
    EXPECT_EQ(control, want);
    // First poll ready on its second read; the second never: 1 + 99 pauses of 25 ms.
    std::vector<Clock::duration> sleeps = clock.Sleeps();
    EXPECT_EQ(sleeps.size(), 100u);
    EXPECT_TRUE(std::all_of(sleeps.begin(), sleeps.end(), [](Clock::duration s) { return s == 25ms; }));
    // Running out of polls is logged once and is not fatal; the controller was still returned. The
    // Magma ignores the layout code, so no debug line about a layout is expected either.
    EXPECT_EQ(log.Count(LL_WARNING, "device did not report ready"), 1u);
    EXPECT_FALSE(log.Has(LL_DEBUG, "layout"));
    // One black frame: L = 64 in byte 3.
    ASSERT_EQ(Frames().size(), 1u);
    EXPECT_EQ(TrafficLine("output", Frames()[0], 65), "output 00 a1 01 40 /65");
    FakeHid::Reset();
}

TEST(RoccatVulcanTest, ColourFrames)
{
    FakeClock clock;
    // Magma: one report, groups of five from byte 4.
    auto magma = Detect(MAGMA);
    ASSERT_NE(magma, nullptr);
    // Construction already sends a black frame, so the recorded reports are dropped to leave only
    // the one caused by UpdateLEDs.
    FakeHid::ClearReports();
    // Every LED and channel gets a different byte, so any swap of LEDs or channels would show up
    // in the expected string: reds 10 to 14, then greens 20 to 24, then blues 30 to 34.
    for(uint32_t i = 0; i < 5; i++)
    {
        magma->SetColor(i, ToRGBColor(0x10 + i, 0x20 + i, 0x30 + i));
    }
    magma->UpdateLEDs();
    // The frames are read only after the device has gone idle, when the update has been sent in
    // full.
    ASSERT_TRUE(WaitForDeviceIdle(*magma));
    ASSERT_EQ(Frames().size(), 1u);
    EXPECT_EQ(TrafficLine("output", Frames()[0], 65),
              "output 00 a1 01 40 10 11 12 13 14 20 21 22 23 24 30 31 32 33 34 /65");
    // The old controller is destroyed before the next Detect resets the bus its handles belong to.
    magma.reset();

    // Basic protocol: seven reports, only the first with the header; L = 436
    // low byte first on firmware 1.05.
    auto tkl = Detect(TKL, Info(105, 0, false));
    ASSERT_NE(tkl, nullptr);
    FakeHid::ClearReports();
    tkl->SetAllColors(ToRGBColor(0x01, 0x02, 0x03));
    tkl->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*tkl));
    std::vector<std::vector<uint8_t>> frames = Frames();
    ASSERT_EQ(frames.size(), 7u);
    // Byte 0 is the report id, then a1 01 and the length 0x01b4 = 436 as b4 01. The later reports
    // carry plain stream data from byte 1 on, so a1 must not be found there.
    EXPECT_EQ(Hex(std::vector<uint8_t>(frames[0].begin(), frames[0].begin() + 5)), "00 a1 01 b4 01");
    for(size_t r = 1; r < frames.size(); r++)
    {
        EXPECT_NE(frames[r][1], 0xA1);
    }
    // Escape (value 2): red, green and blue twelve apart from stream byte 4.
    EXPECT_EQ(frames[0][1 + 4 + 2], 0x01);
    EXPECT_EQ(frames[0][1 + 4 + 2 + 12], 0x02);
    EXPECT_EQ(frames[0][1 + 4 + 2 + 24], 0x03);
    tkl.reset();

    // Extended protocol with L > 255: numbered reports, L high byte first on 1.16.
    auto max = Detect(MAX, Info(116, 0));
    ASSERT_NE(max, nullptr);
    FakeHid::ClearReports();
    max->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*max));
    frames = Frames();
    ASSERT_EQ(frames.size(), 9u);
    // Here the length 0x0237 = 567 goes out as 02 37, high byte first, in contrast to the b4 01
    // order seen for the TKL on firmware 1.05.
    EXPECT_EQ(Hex(std::vector<uint8_t>(frames[0].begin(), frames[0].begin() + 5)), "00 a1 01 02 37");
    // In this protocol each report repeats a1 and carries its own number, counted from 1, so
    // frames[1] begins 00 a1 02. The two length bytes are zero after the first report.
    for(size_t r = 1; r < frames.size(); r++)
    {
        EXPECT_EQ(Hex(std::vector<uint8_t>(frames[r].begin(), frames[r].begin() + 5)),
                  "00 a1 " + Hex(std::vector<uint8_t>{static_cast<uint8_t>(r + 1)}) + " 00 00");
    }
    max.reset();
    FakeHid::Reset();
}

TEST(RoccatVulcanTest, ModeReports)
{
    FakeClock clock;
    auto      d = Detect({0x1E7D, 0x307A, 0x000B, 3, 0x0001}, Info(105, 0, false));
    ASSERT_NE(d, nullptr);
    // Direct has no brightness on the Vulcan 100 Aimo: 69 goes out.
    std::vector<uint8_t> first = FakeHid::Reports(CONTROL).at(2).bytes;
    ASSERT_EQ(first.size(), 443u);
    // The length bytes bb 01 give 0x01bb = 443, the size of the report. Byte 4 is the mode value,
    // 0x0b = 11 for Direct, and byte 7 is the brightness, 0x45 = 69.
    EXPECT_EQ(Hex(std::vector<uint8_t>(first.begin(), first.begin() + 9)), "0d bb 01 00 0b 06 00 45 00");

    FakeHid::ClearReports();
    d->SetAllColors(ToRGBColor(0x0A, 0x0B, 0x0C));
    SelectMode(*d, ModeIndexOrFail(*d, "Static"));
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    // The reports were cleared before the mode change, so index 0 is the first one that Static
    // sends. Its mode byte is 1, the value Static has in the mode table.
    std::vector<uint8_t> report = FakeHid::Reports(CONTROL).at(0).bytes;
    ASSERT_EQ(report.size(), 443u);
    EXPECT_EQ(report[4], 1);
    // Escape (value 0) at the start of the colour area, twelve apart.
    EXPECT_EQ(report[9], 0x0A);
    EXPECT_EQ(report[21], 0x0B);
    EXPECT_EQ(report[33], 0x0C);
    unsigned sum = 0;
    // Sums bytes 0 to 440 and leaves out the two checksum bytes at 441 and 442. The sum of 441
    // bytes can reach 112455, more than 16 bits hold, so the comparison masks it to the part that
    // is stored, low byte first.
    for(size_t i = 0; i + 2 < report.size(); i++)
    {
        sum += report[i];
    }
    EXPECT_EQ(report[441] | (report[442] << 8), static_cast<int>(sum & 0xFFFF));
    // In Static the colours travel inside the mode report itself, so the LED interface must stay
    // silent.
    EXPECT_TRUE(Frames().empty()) << "Static sends no frame";
    FakeHid::Reset();
}

namespace
{
// The byte of colour-area position p in an extended frame with L > 255.
uint8_t WideFrameByte(const std::vector<std::vector<uint8_t>>& frames, size_t p)
{
    // A report has a 5-byte prefix (id, a1, number and two length bytes) followed by 60 colour
    // bytes. Position 54 is report 0, byte 59; position 91 is report 1, byte 36. The at() calls
    // throw if a position lies outside the recorded frames, so a short transfer fails the test
    // instead of reading stray memory.
    return frames.at(p / 60).at(5 + p % 60);
}
}

TEST(RoccatVulcanTest, MiniRemapsAndKeepsAlive)
{
    FakeClock clock;
    auto      d = Detect({0x1E7D, 0x2F09, 0xFF01, 3, 0xFF00}, Info(105, 2));
    ASSERT_NE(d, nullptr);
    FakeHid::ClearReports();
    // LED 17 is the "4" key, whose value equals its index. It is the only LED set here, so the
    // channel bytes found below must come from it.
    d->SetColor(17, ToRGBColor(0x11, 0x22, 0x33));
    d->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    std::vector<std::vector<uint8_t>> frames = Frames();
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(Hex(std::vector<uint8_t>(frames[0].begin(), frames[0].begin() + 5)), "00 a1 01 59 01")
        << "the Mini sends L low byte first";
    // The Mini stores each LED as three neighbouring bytes, red, green, blue, and moves value 17
    // to slot 18: 3 * 18 = 54, so 54 to 56 hold the colour. Position 51 = 3 * 17 is where it would
    // be without the remapping, and has to stay 0.
    EXPECT_EQ(WideFrameByte(frames, 54), 0x11) << "value 17 goes to position 18";
    EXPECT_EQ(WideFrameByte(frames, 55), 0x22);
    EXPECT_EQ(WideFrameByte(frames, 56), 0x33);
    EXPECT_EQ(WideFrameByte(frames, 51), 0x00);

    FakeHid::ClearReports();
    SelectMode(*d, ModeIndexOrFail(*d, "Static"));
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    std::vector<std::string> traffic = HidTraffic(CONTROL);
    ASSERT_GE(traffic.size(), 4u);
    // The prefix compared is 25 characters long: "feature " and six bytes. The length is 4c 01,
    // low byte first, and the mode value 1 for Static comes at byte 4. On the Magma, which uses
    // the same report id, the mode is at byte 3.
    EXPECT_EQ(traffic[0].substr(0, 25), "feature 11 4c 01 02 01 06") << "header of the Mini's mode report";
    const std::string keepalive = "feature 13 7b 1e";
    // rfind with position 0 matches only at the beginning of the line, so this counts lines that
    // start with the keepalive bytes. Three are expected after the mode report, which explains the
    // minimum of four lines above.
    EXPECT_EQ(std::count_if(traffic.begin(), traffic.end(),
                            [&](const std::string& l) { return l.rfind(keepalive, 0) == 0; }),
              3);
    FakeHid::Reset();
}

TEST(RoccatVulcanTest, PlanarFrameOfTheTurtleBeachTklPro)
{
    FakeClock clock;
    auto      d = Detect(TB_TKLP, Info(105, 2));
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->leds.size(), 85u);
    // The channel block length comes from the highest LED value, not from the LED count, since
    // some values are unused: 85 LEDs, but the highest value is 90, so t is 91.
    uint32_t largest = 0;
    for(const led& l : d->leds)
    {
        largest = std::max(largest, l.value);
    }
    const size_t t = largest + 1;
    FakeHid::ClearReports();
    d->SetColor(0, ToRGBColor(0x0A, 0x0B, 0x0C));    // Escape, value 0
    d->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    std::vector<std::vector<uint8_t>> frames = Frames();
    ASSERT_EQ(frames.size(), 5u);
    // Whole planes follow each other: all reds, then all greens, then all blues. Escape has value
    // 0, so its bytes are at 0, 91 and 182, the last two in the second and fourth report. Three
    // planes of 91 make 273 bytes, which need five reports of 60.
    EXPECT_EQ(WideFrameByte(frames, 0), 0x0A);
    EXPECT_EQ(WideFrameByte(frames, t), 0x0B);
    EXPECT_EQ(WideFrameByte(frames, 2 * t), 0x0C);
    FakeHid::Reset();
}
