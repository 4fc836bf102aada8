/*
 * Runs the detection functions for the ASUS Aura headset stand, monitor and mousemat against
 * virtual HID devices, then compares what the controllers expose and write with literal
 * expectations. Traffic tests are tables: a case holds an action on the detected controller, or
 * nullptr for detection alone, and the report lines it must produce, written as hex bytes with the
 * report length after the slash. Small helpers build those lines from colours and register
 * numbers, and others edit and select modes. Actions that send more than once wait for the device
 * to go idle in between, so that reports neither mix nor arrive late. The last test goes through
 * the registrations instead of calling a detection function directly.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "AdapterTables.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/AsusAuraUSBController/AsusAuraHeadsetStandController/AsusAuraHeadsetStandControllerDetect.h"
#include "Controllers/AsusAuraUSBController/AsusAuraMonitorController/AsusAuraMonitorControllerDetect.h"
#include "Controllers/AsusAuraUSBController/AsusAuraMousematController/AsusAuraMousematControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
// Builds a device with the vendor id 0x0B05. The usage follows from the usage page: a nonzero page
// gets usage 1, as the registrations with a page expect, and page 0 gets usage 0, for devices
// matched without one.
FakeHid::VirtualDevice Node(const char* path, uint16_t pid, int interface, uint16_t usage_page)
{
    FakeHid::VirtualDevice v{path, 0x0B05, pid};
    v.interface_number = interface;
    v.usage_page       = usage_page;
    v.usage            = usage_page ? 0x0001 : 0;
    return v;
}

// The stand is described by interface 0 and no usage page, the mat by usage page 0xFF06 and
// interface -1. This mirrors how their registration rows identify them.
const FakeHid::VirtualDevice THRONE  = Node("/dev/hidraw20", 0x18D9, 0, 0);
const FakeHid::VirtualDevice BALTEUS = Node("/dev/hidraw21", 0x1891, -1, 0xFF06);

// Three different bytes, so a swapped channel in an effect report changes the expected line.
const rgb_color RED_11_22_33 = ToRGBColor(0x11, 0x22, 0x33);

// LED k gets (3k + 1, 3k + 2, 3k + 3), so a misplaced LED or channel shows.
void ColorEveryLED(RGBController& d)
{
    SetDistinctColors(d);
}

// One direct report of the four-byte entries (0, red, green, blue) of LEDs
// first to last - 1, as ColorEveryLED colours them.
std::string DirectLine(const std::string& head, uint32_t first, uint32_t last)
{
    // The head is five bytes and an LED takes four, so 15 LEDs fill the report exactly: 5 + 15 * 4
    // = 65. A shorter range leaves zeros at the end, which the line does not show; only the /65
    // tells of them.
    std::string line = "output " + head;
    for(uint32_t k = first; k < last; k++)
    {
        char entry[20];
        // LED 15 gives 3 * 15 + 1 = 46, so its entry reads 00 2e 2f 30. An entry is 12 characters
        // plus the terminator as long as the values fit in a byte; the highest LED used here, 17,
        // ends at 54.
        std::snprintf(entry, sizeof(entry), " 00 %02x %02x %02x", 3 * k + 1, 3 * k + 2, 3 * k + 3);
        line += entry;
    }
    return line + " /65";
}

void Select(RGBController& d, const char* mode_name)
{
    SelectMode(d, ModeIndexOrFail(d, mode_name));
}

// Active mode, edited through the device model's setters.
void SelectWithColor(RGBController& d, const char* mode_name, rgb_color color)
{
    // The colour is stored before the mode is selected, so that the report sent on selection
    // already carries it.
    int idx = ModeIndexOrFail(d, mode_name);
    d.SetModeColor(idx, 0, color);
    SelectMode(d, idx);
}

// ---- Throne ---------------------------------------------------------------

const std::string THRONE_DIRECT_0 = DirectLine("00 c0 81 00 00", 0, 15);
// The stand has 18 LEDs, three more than one report holds. The second report has 01 in its fourth
// byte and carries LEDs 15 to 17.
const std::string THRONE_DIRECT_1 = DirectLine("00 c0 81 01 00", 15, 18);

// An effect report of the stand carries the mode value, speed and brightness after 00 51 28 00 00,
// then two zero bytes and red, green, blue where the mode has a colour. The mode byte is the value
// column of the mode table in the next test, for instance 02 for Breathing.
TEST(AsusAuraUSBAccessoryTest, ThroneTraffic)
{
    const TrafficCase cases[] = {
        {"detection asks for the version", nullptr, {"output 00 12 /65"}},
        {"Breathing: colour, speed and brightness unscaled",
         [](RGBController& d) {
             // All edits come before SelectMode, and just one report is expected: the setters
             // themselves must not write. Speed 0x40 and brightness 3 appear as the bytes 40 and
             // 03.
             int idx = ModeIndexOrFail(d, "Breathing");
             d.SetModeColor(idx, 0, RED_11_22_33);
             d.SetModeSpeed(idx, 0x40);
             d.SetModeBrightness(idx, 3);
             SelectMode(d, idx);
         },
         {"output 00 51 28 00 00 02 40 03 00 00 11 22 33 /65"}},
        {"Static and Flashing send speed 0",
         [](RGBController& d) {
             for(const char* name : {"Static", "Flashing"})
             {
                 // Both modes have a speed range of 0 to 0, so the value is put straight into the
                 // mode. It must not reach the device: the byte after the mode is expected to be
                 // 00, not 40.
                 d.modes[ModeIndexOrFail(d, name)].speed = 0x40;
                 SelectWithColor(d, name, RED_11_22_33);
                 // The report for Static has to be out before Flashing is selected, or the two
                 // expected lines could not be relied on. A failing ASSERT leaves only this
                 // lambda, not the whole test.
                 ASSERT_TRUE(WaitForDeviceIdle(d));
             }
         },
         {"output 00 51 28 00 00 01 00 04 00 00 11 22 33 /65", "output 00 51 28 00 00 03 00 04 00 00 11 22 33 /65"}},
        {"Rainbow Wave: default speed and brightness, no colour", [](RGBController& d) { Select(d, "Rainbow Wave"); },
         {"output 00 51 28 00 00 05 7f 04 /65"}},
        {"Direct sends both direct reports",
         [](RGBController& d) {
             // The colours are set first, since selecting Direct sends whatever the LEDs hold at
             // that moment.
             ColorEveryLED(d);
             Select(d, "Direct");
         },
         {THRONE_DIRECT_0, THRONE_DIRECT_1}},
        {"an LED update in Static still sends both direct reports",
         [](RGBController& d) {
             Select(d, "Static");
             // The report for Static must have been written before the record is cleared. Without
             // the wait it could arrive after ClearReports and show up as an extra line.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             ColorEveryLED(d);
             d.UpdateLEDs();
         },
         {THRONE_DIRECT_0, THRONE_DIRECT_1}},
        {"a zone update sends the whole stand",
         [](RGBController& d) {
             ColorEveryLED(d);
             // Zone 1 is the logo with its single LED, yet both reports with all 18 LEDs are
             // expected.
             d.UpdateZoneLEDs(1);
         },
         {THRONE_DIRECT_0, THRONE_DIRECT_1}},
        {"save in Direct",
         [](RGBController& d) {
             ColorEveryLED(d);
             // No update is requested after colouring, so the direct reports expected here come
             // from SaveMode itself, which sends the colours ahead of the save command 50 55.
             d.SaveMode();
         },
         {THRONE_DIRECT_0, THRONE_DIRECT_1, "output 00 50 55 /65"}},
    };
    ExpectTrafficTable(DetectAsusAuraHeadsetStandControllers, THRONE, "ASUS ROG Throne", cases);
}

TEST(AsusAuraUSBAccessoryTest, ThroneIdentityAndZones)
{
    // The product id is the one registered for the plain Throne while the name passed in says QI.
    // The controller must therefore take its name from the argument, not from the device.
    std::unique_ptr<RGBController> d = DetectOnFake(DetectAsusAuraHeadsetStandControllers, THRONE, "ASUS ROG Throne QI");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, "ASUS ROG Throne QI");
    EXPECT_EQ(d->type, DEVICE_TYPE_HEADSET_STAND);
    EXPECT_EQ(d->location, "HID: /dev/hidraw20");
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value; brightness
    const uint32_t      MS = MODE_COLORS_MODE_SPECIFIC;
    // The flags agree with the other columns: bit 0x01 is set just on the rows with a speed range,
    // 0x10 on those with a brightness range and 0x40 on those with their own colours. A new row
    // should keep this agreement.
    const BrightModeRow rows[] = {
        {{"Direct", 0x00, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 0, 0},
        {{"Static", 0x01, 0x150, 1, 1, 1, MS, 0, 0, 0, 0}, 0, 4, 4},
        {{"Breathing", 0x02, 0x151, 1, 1, 1, MS, 0, 0, 255, 127}, 0, 4, 4},
        {{"Flashing", 0x03, 0x150, 1, 1, 1, MS, 0, 0, 0, 0}, 0, 4, 4},
        {{"Spectrum Cycle", 0x04, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 255, 127}, 0, 4, 4},
        {{"Rainbow Wave", 0x05, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 255, 127}, 0, 4, 4},
    };
    ExpectModeRows(d->modes, std::span<const BrightModeRow>(rows));
    // The zone sizes add up to 17 + 1 = 18 LEDs, the number the two direct reports carry, with the
    // logo last.
    const ZoneRow zones[] = {
        {"Underglow", ZONE_TYPE_LINEAR, 17, 17, 17, 0},
        {"Logo", ZONE_TYPE_SINGLE, 1, 1, 1, 0},
    };
    ExpectZoneRows(d->zones, zones);
    std::vector<std::string> names = NumberedLEDNames({{"Underglow", 17}}, " LED ", 0);
    names.push_back("Logo LED");
    ExpectLEDNames(d->leds, names);
    for(const led& l : d->leds)
    {
        EXPECT_EQ(l.value, 0u) << l.name;
    }
}

// ---- Version replies of the stand and the mat -----------------------------

TEST(AsusAuraUSBAccessoryTest, VersionReplies)
{
    struct Case
    {
        const char*                   what;
        // A reference is enough, because the table only names THRONE and BALTEUS, which outlive
        // it.
        const FakeHid::VirtualDevice& device;
        FamilyDetect                  detect;
        std::string                   reply;    // empty: none
        std::string                   version;
    };
    // Bytes count from 0. The stand joins bytes 6 and 7 as four hex digits, so 00 1a becomes 001A,
    // and needs eight bytes. The mat joins bytes 6 to 8 with dots and needs nine; its first part
    // is not padded, so 01 02 03 becomes 1.02.03. A reply one byte too short gives an empty
    // version, not a partial one.
    const Case cases[] = {
        {"stand: bytes 6 and 7", THRONE, DetectAsusAuraHeadsetStandControllers, "00 12 00 00 00 00 00 1a", "001A"},
        {"stand: short reply", THRONE, DetectAsusAuraHeadsetStandControllers, "00 12 00 00 00 00 01", ""},
        {"stand: no reply", THRONE, DetectAsusAuraHeadsetStandControllers, "", ""},
        {"mat: bytes 6 to 8", BALTEUS, DetectAsusAuraMousematControllers, "ee 12 00 00 00 00 1a 0b ff", "1A.0B.FF"},
        {"mat: one-digit first part", BALTEUS, DetectAsusAuraMousematControllers, "ee 12 00 00 00 00 01 02 03", "1.02.03"},
        {"mat: short reply", BALTEUS, DetectAsusAuraMousematControllers, "ee 12 00 00 00 00 1a 0b", ""},
        {"mat: no reply", BALTEUS, DetectAsusAuraMousematControllers, "", ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The version is read during detection, so the reply has to be queued from this callback;
        // after DetectOnFake returns it would be too late.
        std::unique_ptr<RGBController> d = DetectOnFake(c.detect, c.device, "name", false, [&] {
            // An empty text queues nothing at all, which makes the read run into its timeout.
            // Queueing zero bytes would be a different case.
            if(!c.reply.empty())
            {
                FakeHid::QueueReply(c.device.path, FakeHid::Report::Read, Bytes(c.reply));
            }
        });
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->version, c.version);
        // The reply is waited for, but not for ever.
        EXPECT_EQ(ReadTimeouts(c.device.path), std::vector<int>{500});
    }
    // The fake HID state is shared between tests, so the last device and its replies are dropped
    // here.
    FakeHid::Reset();
}

// ---- Monitors -------------------------------------------------------------

std::string Register(int reg, int value)
{
    // One register write is an 8-byte feature report: four fixed bytes, the register, its value
    // and two zero bytes. Register(0x13, 0xFF) stands for 03 02 a1 80 13 ff.
    return TrafficLine("feature", Bytes("03 02 a1 80 " + Hex({static_cast<uint8_t>(reg), static_cast<uint8_t>(value)})), 8);
}

// Expected after the colour registers of an update, once per update and not once per LED.
const std::string APPLY = Register(0xA0, 0x01);

// Full red, half green and no blue, so the order of the three register writes can be told from
// their values.
void LED1(RGBController& d)
{
    d.SetColor(1, ToRGBColor(0xFF, 0x80, 0x00));
    d.UpdateSingleLED(1);
}

// Uses the values 1 to 9 once each, so a register that receives the wrong LED or channel is
// noticed.
void AllLEDs(RGBController& d)
{
    d.SetColor(0, ToRGBColor(0x01, 0x02, 0x03));
    d.SetColor(1, ToRGBColor(0x04, 0x05, 0x06));
    d.SetColor(2, ToRGBColor(0x07, 0x08, 0x09));
    d.UpdateLEDs();
}

// LED k occupies three registers from base + 3k, in the order red, blue, green. With base 0x10,
// LED 1 is at 0x13 to 0x15, so the colour ff 80 00 is written as ff, 00, 80. The models differ in
// the base and in whether registers 0x20 and 0x30 are zeroed first.
TEST(AsusAuraUSBAccessoryTest, MonitorRegisterWrites)
{
    struct Model
    {
        const char*              name;
        uint16_t                 pid;
        std::vector<TrafficCase> cases;
    };
    const std::vector<std::string> clear = {Register(0x20, 0), Register(0x30, 0)};
    // Takes both lists by value and extends its own copy, so clear and the expected tails can be
    // used again for other cases.
    auto                           with  = [](std::vector<std::string> head, std::vector<std::string> tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const std::vector<std::string> led1_at_10 = {Register(0x13, 0xFF), Register(0x14, 0x00), Register(0x15, 0x80), APPLY};
    // Blue goes before green, which is why LED 0 with the colour 1, 2, 3 appears as 1, 3, 2.
    const std::vector<std::string> all_at_10  = {Register(0x10, 1), Register(0x11, 3), Register(0x12, 2),
                                                 Register(0x13, 4), Register(0x14, 6), Register(0x15, 5),
                                                 Register(0x16, 7), Register(0x17, 9), Register(0x18, 8), APPLY};
    // The XG279Q has base 0, so its LED 1 starts at register 3. In the cases that expect nothing,
    // the apply write must be absent too: one selects a mode, the other updates LED 7 on a monitor
    // with three LEDs.
    const Model models[] = {
        {"ASUS ROG Strix XG27AQ", 0x198C,
         {{"detection writes nothing", nullptr, {}},
          {"LED 1: red, blue, green, then apply", LED1, led1_at_10},
          {"every LED", AllLEDs, all_at_10},
          {"a mode update writes nothing", [](RGBController& d) { SelectMode(d, 0); }, {}},
          {"an LED the monitor does not have", [](RGBController& d) { d.UpdateSingleLED(7); }, {}}}},
        {"ASUS ROG Strix XG279Q", 0x1919,
         {{"LED 1 from base 0", LED1, {Register(0x03, 0xFF), Register(0x04, 0x00), Register(0x05, 0x80), APPLY}}}},
        {"ASUS ROG PG32UQ", 0x19B9,
         {{"LED 1 after clearing", LED1, with(clear, led1_at_10)},
          {"every LED after clearing", AllLEDs, with(clear, all_at_10)}}},
        {"ASUS ROG Strix XG32VC", 0x1968, {{"LED 1 after clearing", LED1, with(clear, led1_at_10)}}},
    };
    for(const Model& m : models)
    {
        SCOPED_TRACE(m.name);
        // Path, interface and usage page are the same for every model. Only the product id and the
        // name vary, so the differences in register use must follow from those.
        FakeHid::VirtualDevice monitor = Node("/dev/hidraw22", m.pid, 1, 0xFFA0);
        ExpectTrafficTable(DetectAsusAuraMonitorControllers, monitor, m.name, m.cases);
    }
}

TEST(AsusAuraUSBAccessoryTest, MonitorIdentityAndZone)
{
    std::unique_ptr<RGBController> d =
        DetectOnFake(DetectAsusAuraMonitorControllers, Node("/dev/hidraw22", 0x19BB, 1, 0xFFA0), "ASUS ROG Strix XG27AQM");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, DEVICE_TYPE_MONITOR);
    // Detection writes nothing to a monitor and so never asks for a version; the field stays
    // empty.
    EXPECT_EQ(d->version, "");
    ExpectDirectModeOnly(d->modes);
    const ZoneRow zones[] = {{"Backlight", ZONE_TYPE_LINEAR, 3, 3, 3, 0}};
    ExpectZoneRows(d->zones, zones);
    const std::vector<std::pair<std::string, uint32_t>> leds = {
        {"Backlight LED 1", 0}, {"Backlight LED 2", 0}, {"Backlight LED 3", 0}};
    EXPECT_EQ(LEDNamesAndValues(d->leds), leds);
}

// ---- Identity of every accessory -------------------------------------------

TEST(AsusAuraUSBAccessoryTest, Identity)
{
    struct Case
    {
        // Held by value, unlike in the version test, because the loop gives the device a serial
        // number.
        FakeHid::VirtualDevice device;
        FamilyDetect           detect;
        device_type            type;
        const char*            description;
    };
    const Case cases[] = {
        {THRONE, DetectAsusAuraHeadsetStandControllers, DEVICE_TYPE_HEADSET_STAND, "ASUS Aura Headset Stand Device"},
        {Node("/dev/hidraw22", 0x198C, 1, 0xFFA0), DetectAsusAuraMonitorControllers, DEVICE_TYPE_MONITOR,
         "ASUS Aura Monitor Device"},
        {BALTEUS, DetectAsusAuraMousematControllers, DEVICE_TYPE_MOUSEMAT, "ASUS Aura Mousemat Device"},
    };
    // Copies each case on purpose: the table is const, and setting the serial number must not
    // touch the entry or THRONE and BALTEUS.
    for(Case c : cases)
    {
        SCOPED_TRACE(c.description);
        // HID serial numbers are wide strings; the controller is expected to hold the same text as
        // a narrow one.
        c.device.serial_number = L"ACC-0042";
        std::unique_ptr<RGBController> d = DetectOnFake(c.detect, c.device, "ASUS Accessory");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->name, "ASUS Accessory");
        EXPECT_EQ(d->vendor, "ASUS");
        EXPECT_EQ(d->type, c.type);
        EXPECT_EQ(d->description, c.description);
        EXPECT_EQ(d->location, "HID: " + c.device.path);
        EXPECT_EQ(d->serial, "ACC-0042");
    }
    FakeHid::Reset();
}

// ---- Balteus --------------------------------------------------------------

const std::string MAT_DIRECT = DirectLine("ee c0 81 00 00", 0, 15);

// The effect report: mode, speed, brightness, parameter, then colour bytes.
std::string MatEffect(const std::string& head, const std::string& colors = "")
{
    // The zero byte after the parameter separates it from the colours. Without colours it would
    // end the line, and recorded lines leave out trailing zeros, so it has to be trimmed: "04 02
    // 04 02" ends in "04 02 04 02 /65".
    return TrimTrailingZeroBytes("output ee 51 28 00 00 " + head + " 00" + (colors.empty() ? "" : " " + colors) + " /65");
}

void SetMatColors(RGBController& d, int idx, std::size_t count)
{
    // The colour list is resized first, so that each index set in the loop exists.
    d.SetModeColorsCount(idx, count);
    for(uint32_t j = 0; j < count; j++)
    {
        d.SetModeColor(idx, j, ToRGBColor(0x10 + j, 0x20 + j, 0x30 + j));
    }
}

// Selects a mode with `count` colours 10 20 30, 11 21 31, ..., a direction and a colour mode.
std::function<void(RGBController&)> Mat(const char* name, std::size_t count, uint32_t direction,
                                        uint32_t color_mode = MODE_COLORS_MODE_SPECIFIC)
{
    // Captures by copy, since the returned function runs after Mat has returned. The name is kept
    // as a pointer and must therefore be a string literal or live as long.
    return [=](RGBController& d) {
        int idx = ModeIndexOrFail(d, name);
        SetMatColors(d, idx, count);
        d.SetModeDirection(idx, direction);
        d.SetModeColorMode(idx, color_mode);
        // Selected last, so one report carries the colours, the direction and the colour mode
        // together.
        SelectMode(d, idx);
    };
}

// The parameter byte depends on the mode. Wave puts the colour count in the high nibble and the
// direction in the low one, so seven colours to the right give 71. Breathing sends 01, or 02 when
// random. Modes without a parameter send ff. Speed bytes that no case sets are the starting speeds
// of the mode table below, such as 0e for the 14 of Wave.
TEST(AsusAuraUSBAccessoryTest, MousematTraffic)
{
    const std::string seven = "10 20 30 11 21 31 12 22 32 13 23 33 14 24 34 15 25 35 16 26 36";
    const TrafficCase cases[] = {
        {"detection asks for the version", nullptr, {"output ee 12 /65"}},
        {"Wave Right: seven colours in the high nibble", Mat("Wave", 7, MODE_DIRECTION_RIGHT),
         {MatEffect("03 0e 04 71", seven)}},
        {"Breathing with two colours", Mat("Breathing", 2, 0), {MatEffect("01 01 04 01", "10 20 30 11 21 31")}},
        {"Breathing random still sends its colours", Mat("Breathing", 2, 0, MODE_COLORS_RANDOM),
         {MatEffect("01 01 04 02", "10 20 30 11 21 31")}},
        {"Comet Horizontal", Mat("Comet", 1, MODE_DIRECTION_HORIZONTAL), {MatEffect("05 02 04 02", "10 20 30")}},
        {"Comet Vertical", Mat("Comet", 1, MODE_DIRECTION_VERTICAL), {MatEffect("05 02 04 02", "10 20 30")}},
        {"Comet Right", Mat("Comet", 1, MODE_DIRECTION_RIGHT), {MatEffect("05 02 04 01", "10 20 30")}},
        {"Wave Plane Left", Mat("Wave Plane", 0, MODE_DIRECTION_LEFT), {MatEffect("04 02 04 02")}},
        {"Wave Plane Down", Mat("Wave Plane", 0, MODE_DIRECTION_DOWN), {MatEffect("04 02 04 01")}},
        {"Glowing Yoyo Right", Mat("Glowing Yoyo", 0, MODE_DIRECTION_RIGHT), {MatEffect("06 04 04 01")}},
        {"Starry Night random", Mat("Starry Night", 2, 0, MODE_COLORS_RANDOM),
         {MatEffect("08 02 04 11", "10 20 30 11 21 31")}},
        {"Static: no parameter", Mat("Static", 1, 0), {MatEffect("00 00 04 ff", "10 20 30")}},
        {"Cross: no parameter", Mat("Cross", 2, 0), {MatEffect("07 0c 04 ff", "10 20 30 11 21 31")}},
        {"speed 127 goes out as 7f",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Color Cycle");
             // 127 is the far end of the mat's speed range and goes out unscaled; the starting
             // speed of this mode is 1.
             d.SetModeSpeed(idx, 127);
             SelectMode(d, idx);
         },
         {MatEffect("02 7f 04 ff")}},
        {"more colours than the report holds: the first 18",
         [](RGBController& d) {
             int idx = ModeIndexOrFail(d, "Wave");
             // Wave is limited to seven colours in the mode table, so the list is replaced
             // directly to get 20.
             d.modes[idx].colors.assign(20, ToRGBColor(0xAA, 0xBB, 0xCC));
             SelectMode(d, idx);
         },
         {[] {
             // Ten bytes precede the colours, which leaves 55 of 65, room for 18 colours of three
             // bytes. The parameter still reflects all 20: 20 shifted left by four is 0x140, of
             // which a byte keeps 40.
             std::string colors = "aa bb cc";
             for(int j = 1; j < 18; j++)
             {
                 colors += " aa bb cc";
             }
             return MatEffect("03 0e 04 40", colors);
         }()}},
        {"Direct sends the direct report",
         [](RGBController& d) {
             ColorEveryLED(d);
             Select(d, "Direct");
         },
         {MAT_DIRECT}},
        {"an LED update in an effect sends the direct report",
         [](RGBController& d) {
             Select(d, "Static");
             // As with the stand, the effect report must be out before the record is cleared, or
             // it would be counted with the direct report.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             ColorEveryLED(d);
             // One LED is updated, but the report with all 15 is expected.
             d.UpdateSingleLED(3);
         },
         {MAT_DIRECT}},
        {"save in Direct",
         [](RGBController& d) {
             ColorEveryLED(d);
             // The colours go out before the save command, which ends in 03 for the mat and not in
             // 55 as for the stand.
             d.SaveMode();
         },
         {MAT_DIRECT, "output ee 50 03 /65"}},
    };
    ExpectTrafficTable(DetectAsusAuraMousematControllers, BALTEUS, "ASUS ROG Balteus", cases);
}

TEST(AsusAuraUSBAccessoryTest, MousematModesAndZone)
{
    std::unique_ptr<RGBController> d = DetectOnFake(DetectAsusAuraMousematControllers, BALTEUS, "ASUS ROG Balteus Qi");
    ASSERT_NE(d, nullptr);
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value; brightness
    const uint32_t      MS = MODE_COLORS_MODE_SPECIFIC, NONE = MODE_COLORS_NONE, RANDOM = MODE_COLORS_RANDOM;
    // Speed runs backwards here, from a minimum of 127 to a maximum of 0, so code that assumes min
    // is below max fails on these modes. Direct has the value 0xFF because 0 belongs to Static;
    // the other values are the mode bytes of the effect report.
    const BrightModeRow rows[] = {
        {{"Direct", 0xFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 0, 0},
        {{"Static", 0x00, 0x150, 1, 1, 1, MS, 0, 0, 0, 0}, 0, 4, 4},
        {{"Breathing", 0x01, 0x1D1, 1, 2, 1, RANDOM, 0, 127, 0, 1}, 0, 4, 4},
        {{"Color Cycle", 0x02, 0x111, 0, 0, 0, NONE, 0, 127, 0, 1}, 0, 4, 4},
        {{"Wave", 0x03, 0x153, 7, 7, 7, MS, 0, 127, 0, 14}, 0, 4, 4},
        {{"Wave Plane", 0x04, 0x117, 0, 0, 0, NONE, 0, 127, 0, 2}, 0, 4, 4},
        {{"Comet", 0x05, 0x15B, 1, 1, 1, MS, 0, 127, 0, 2}, 0, 4, 4},
        {{"Glowing Yoyo", 0x06, 0x113, 0, 0, 0, NONE, 0, 127, 0, 4}, 0, 4, 4},
        {{"Cross", 0x07, 0x151, 2, 2, 2, MS, 0, 127, 0, 12}, 0, 4, 4},
        {{"Starry Night", 0x08, 0x1D1, 2, 2, 2, RANDOM, 0, 127, 0, 2}, 0, 4, 4},
    };
    ExpectModeRows(d->modes, std::span<const BrightModeRow>(rows));
    EXPECT_EQ(d->type, DEVICE_TYPE_MOUSEMAT);
    // 15 LEDs are just what one direct report holds, so the mat needs no second one.
    const ZoneRow zones[] = {{"Mousemat", ZONE_TYPE_LINEAR, 15, 15, 15, 0}};
    ExpectZoneRows(d->zones, zones);
    ExpectLEDNames(d->leds, NumberedLEDNames({{"Mousemat", 15}}, " LED ", 0));
    for(const led& l : d->leds)
    {
        EXPECT_EQ(l.value, 0u) << l.name;
    }
}

// ---- Registrations --------------------------------------------------------

class AsusAuraUSBAccessoryDetectionTest
    : public HIDFamilyDetectionTest<&DetectAsusAuraHeadsetStandControllers, &DetectAsusAuraMonitorControllers,
                                    &DetectAsusAuraMousematControllers>
{
};

TEST_F(AsusAuraUSBAccessoryDetectionTest, RegistrationsFindEveryAccessory)
{
    // The stands are registered by interface 0 without a usage page. Monitors and mats leave the
    // interface at -1 and are told apart from their other collections by usage page and usage.
    const HIDRegistration rows[] = {
        {"ASUS ROG Throne", 0x0B05, 0x18D9, 0},
        {"ASUS ROG Throne QI GUNDAM", 0x0B05, 0x1994, 0},
        {"ASUS ROG Throne QI", 0x0B05, 0x18C5, 0},
        {"ASUS ROG PG32UQ", 0x0B05, 0x19B9, -1, 0xFFA0, 0x0001},
        {"ASUS ROG Strix XG279Q", 0x0B05, 0x1919, -1, 0xFFA0, 0x0001},
        {"ASUS ROG Strix XG27AQM", 0x0B05, 0x19BB, -1, 0xFFA0, 0x0001},
        {"ASUS ROG Strix XG27AQ", 0x0B05, 0x198C, -1, 0xFFA0, 0x0001},
        {"ASUS ROG Strix XG27W", 0x0B05, 0x1933, -1, 0xFFA0, 0x0001},
        {"ASUS ROG Strix XG32VC", 0x0B05, 0x1968, -1, 0xFFA0, 0x0001},
        {"ASUS ROG Balteus", 0x0B05, 0x1891, -1, 0xFF06, 0x0001},
        {"ASUS ROG Balteus Qi", 0x0B05, 0x1890, -1, 0xFF06, 0x0001},
    };
    // A fatal failure inside a helper only leaves that helper. This wrapper ends the test as well,
    // so the pass does not run on registrations already known to differ.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    std::vector<std::string> expected = AddHIDDevicesFor(rows, 30);
    // Other collections of a monitor and a mat are not theirs to drive.
    FakeHid::AddDevice(Node("/dev/hidraw50", 0x19B9, 1, 0xFF00));
    // Both extra devices have a registered product id but another usage page. If detection went by
    // the id alone, PG32UQ and Balteus would appear twice among the names found. They must be
    // added before the pass runs.
    FakeHid::AddDevice(Node("/dev/hidraw51", 0x1891, 1, 0x0001));
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // Sorted so that the order in which the controllers were detected does not matter, while a
    // duplicate or a missing name still does.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}
}
