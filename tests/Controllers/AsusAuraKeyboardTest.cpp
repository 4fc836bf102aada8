/*
 * Checks a keyboard RGB controller, its layout tables and its detector against a fake HID layer,
 * comparing exact bytes, read timeouts and names with values written out by hand. The controller
 * tests open a fake node at PATH, make one call and read back the recorded traffic and timeouts.
 * The layout tests turn readable row listings into name grids and an LED order, then compare these
 * with the table records. The adapter tests run the detector and act on the resulting
 * RGBController. The fake HID state is global, so a test has to start from a reset and leaves the
 * fake reset when it ends.
 */
#include "AdapterTables.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "ModeRows.h"

#include "Controllers/AsusAuraUSBController/AsusAuraKeyboardController/AsusAuraKeyboardController.h"
#include "Controllers/AsusAuraUSBController/AsusAuraKeyboardController/AsusAuraKeyboardControllerDetect.h"
#include "Controllers/AsusAuraUSBController/AsusAuraKeyboardController/AsusAuraKeyboardLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
// The one node path that device creation, traffic lookups, queued replies and the expected
// location string "HID: " + PATH share. A second path would leave HidTraffic looking at the wrong
// node.
const std::string PATH = "/dev/hidraw50";

// Builds a vendor-page node without adding it to the fake. The default interface 1 fits most
// registrations below, while 0x1945 and 0x1899 are registered on interface 2. The release number
// matters for 0x184D, whose layout is taken from it: 0x2100 gives 204.
FakeHid::VirtualDevice Keyboard(uint16_t pid, uint16_t release = 0, int interface = 1)
{
    FakeHid::VirtualDevice v{PATH, 0x0B05, pid};
    v.interface_number = interface;
    v.usage_page       = 0xFF00;
    v.release_number   = release;
    return v;
}

// Gives a controller on a freshly reset fake, so traffic, timeouts and unused replies of an
// earlier controller are gone. In "ctl = OpenController(...)" the reset and the new open run
// first, and the old controller is destroyed after them. Replies must therefore be queued after
// this call, not before it.
std::unique_ptr<AuraKeyboardController> OpenController(uint16_t pid, uint16_t release = 0,
                                                       std::wstring serial = L"")
{
    FakeHid::Reset();
    FakeHid::VirtualDevice v = Keyboard(pid, release);
    // The serial number belongs to the node, so it has to be set before AddDevice is called and
    // the path is opened.
    v.serial_number          = std::move(serial);
    FakeHid::AddDevice(v);
    return std::make_unique<AuraKeyboardController>(hid_open_path(PATH.c_str()), PATH.c_str(), pid, release, "kb");
}

// An output report line as HidTraffic gives it: `parts` are (first byte, hex).
std::string Out(std::initializer_list<std::pair<size_t, const char*>> parts)
{
    // The buffer is a whole report of 65 bytes, zero where no part writes. The parts therefore
    // need to name just the bytes that matter, and the compared line still covers the rest as
    // zeros.
    std::vector<uint8_t> bytes(65, 0);
    for(const auto& [at, hex] : parts)
    {
        std::vector<uint8_t> b = Bytes(hex);
        // Offsets count from byte 0, the leading 00 of the line. For the first effect case the
        // part at 0 fills bytes 0 to 12 and the part at 16 puts 00 00 ff on bytes 16 to 18,
        // leaving 13 to 15 zero for the black colour. A part has to end by byte 64.
        std::copy(b.begin(), b.end(), bytes.begin() + static_cast<long>(at));
    }
    return TrafficLine("output", bytes, 65);
}

// Builds a reply from sparse (offset, value) pairs. The size is a parameter so that a test can cut
// the reply short: with size 13 the last byte is number 12, and a reader that needs byte 13 must
// cope.
std::vector<uint8_t> Reply(std::initializer_list<std::pair<size_t, uint8_t>> bytes, size_t size = 65)
{
    std::vector<uint8_t> r(size, 0);
    for(const auto& [at, value] : bytes)
    {
        // The checked access makes an offset beyond the chosen size throw rather than write
        // outside the buffer.
        r.at(at) = value;
    }
    return r;
}

// Primary colours light one channel each, so a swapped channel order shows up in the bytes. A
// plain 0 in the colour lists below stands for black.
const rgb_color RED = ToRGBColor(0xFF, 0, 0), GREEN = ToRGBColor(0, 0xFF, 0), BLUE = ToRGBColor(0, 0, 0xFF),
                WHITE = ToRGBColor(0xFF, 0xFF, 0xFF);

// Colour i has the value i in its three channels, which makes it recognisable in a report: 03 03
// 03 is the third colour. Counting from 1 keeps black out of the list, since some report forms
// treat black in a special way.
std::vector<rgb_color> Greys(int n)
{
    std::vector<rgb_color> out;
    for(int i = 1; i <= n; i++)
    {
        out.push_back(ToRGBColor(i, i, i));
    }
    return out;
}

// One SetMode call on a new controller together with the complete list of reports it must produce,
// in sending order.
struct EffectCase
{
    const char*              what;
    uint16_t                 pid;
    uint8_t                  mode;
    std::vector<rgb_color>   colors;
    // These follow the argument order of SetMode, not the order in the report. The common form
    // carries speed, brightness, flag and direction in bytes 5 to 8, so speed 8, brightness 100,
    // flag 0x10 and direction 0 read as 08 64 10 00.
    uint8_t                  direction, flag, speed, brightness;
    std::vector<std::string> traffic;
};

// Runs each case on its own controller, which goes out of scope before the next case resets the
// fake. It compares both the bytes and the read timeouts, so a report sent without its flush or
// without waiting for its reply fails even when the bytes are right.
void ExpectEffects(std::span<const EffectCase> cases)
{
    for(const EffectCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto ctl = OpenController(c.pid);
        ctl->SetMode(c.mode, c.colors, c.direction, c.flag, c.speed, c.brightness);
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        // Each report: the input flushed (nothing there), then its 20 ms reply.
        std::vector<int> reads;
        // The expected reads grow with the reports: a case with three reports expects the pair 0
        // and REPLY_TIMEOUT_MS three times over.
        for(size_t i = 0; i < c.traffic.size(); i++)
        {
            reads.insert(reads.end(), {0, AuraKeyboardController::REPLY_TIMEOUT_MS});
        }
        EXPECT_EQ(ReadTimeouts(PATH), reads);
    }
    FakeHid::Reset();
}

// Covers the common single-report form: a header in bytes 0 to 9, then colours from byte 10 at
// three bytes each. Wave and ripple use stops instead, with the count in byte 10 and four bytes
// per stop from byte 11, a percentage followed by red, green and blue.
TEST(AsusAuraKeyboardTest, PerKeyEffects)
{
    // The wave case has four colours, so its stops lie at 25, 50, 75 and 100 percent, or 19, 32,
    // 4b and 64 in hex. Black is second: its four bytes 15 to 18 stay zero, its percentage
    // included, yet byte 10 still counts 4 and green keeps its place at byte 19. With two ripple
    // colours the stops become 50 and 100.
    const EffectCase cases[] = {
        {"a black colour leaves its bytes 0", 0x18AA, 1, {RED, 0, BLUE}, 0, 0x10, 8, 100,
         {Out({{0, "00 51 2c 01 00 08 64 10 00 02 ff 00 00"}, {16, "00 00 ff"}})}},
        {"wave: stops of 100 / n, black without its stop", 0x18AA, 4, {RED, 0, GREEN, BLUE}, 4, 0, 0x1e, 0x4b,
         {Out({{0, "00 51 2c 04 00 1e 4b 00 04 02 04 19 ff 00 00"}, {19, "4b 00 ff 00 64 00 00 ff"}})}},
        {"ripple takes stops too", 0x18AA, 5, {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66)}, 0, 0,
         0x1e, 0x64, {Out({{0, "00 51 2c 05 00 1e 64 00 00 02 02 32 11 22 33 64 44 55 66"}})}},
        {"no colours: the header alone", 0x194B, 2, {}, 0, 0, 3, 0x32, {Out({{0, "00 51 2c 02 00 03 32 00 00 02"}})}},
    };
    ExpectEffects(cases);
}

// Covers 0x1899 and 0x1945, whose colours go to five numbered entries instead of stops. An entry
// is a number from 1 to 5 followed by red, green and blue.
TEST(AsusAuraKeyboardTest, ZoneEffects)
{
    // For 0x1899 byte 9 holds 05 and the entries start at bytes 10, 14, 18, 22 and 26. With three
    // colours given, entries 4 and 5 keep their numbers and are black. For 0x1945 mode 4 is sent
    // as 03 in two reports: the first carries entry 5 alone at byte 10, the second entries 1 to 4.
    // A list of one colour must still produce both reports.
    const EffectCase cases[] = {
        {"K5 wave: five numbered entries", 0x1899, 4, {RED, GREEN, BLUE, WHITE, 0}, 4, 0, 0x1e, 0x64,
         {Out({{0, "00 51 2c 04 00 1e 64 00 04 05 01 ff 00 00 02 00 ff 00 03 00 00 ff 04 ff ff ff 05"}})}},
        {"K5 wave: missing colours are black", 0x1899, 4, {RED, GREEN, BLUE}, 4, 0, 0x1e, 0x64,
         {Out({{0, "00 51 2c 04 00 1e 64 00 04 05 01 ff 00 00 02 00 ff 00 03 00 00 ff 04 00 00 00 05"}})}},
        {"K5 breathing: colours from byte 9", 0x1899, 1, {RED, BLUE}, 0, 1, 0x1e, 0x64,
         {Out({{0, "00 51 2c 01 00 1e 64 01 00 ff 00 00 00 00 ff"}})}},
        {"K1 wave: the fifth colour, then all five from one buffer", 0x1945, 4,
         {RED, GREEN, BLUE, WHITE, ToRGBColor(0x12, 0x34, 0x56)}, 8, 0, 1, 0x64,
         {Out({{0, "00 51 2c 03 00 01 64 00 08 00 05 12 34 56"}}),
          Out({{0, "00 51 2c 03 00 01 64 00 08 00 01 ff 00 00 02 00 ff 00 03 00 00 ff 04 ff ff ff"}})}},
        {"K1 wave: a short list sends black", 0x1945, 4, {RED}, 8, 0, 1, 0x64,
         {Out({{0, "00 51 2c 03 00 01 64 00 08 00 05"}}), Out({{0, "00 51 2c 03 00 01 64 00 08 00 01 ff 00 00 02"},
                                                                {18, "03 00 00 00 04"}})}},
    };
    ExpectEffects(cases);
}

// Covers models that spread long effects over several reports. Byte 4 counts the reports still to
// come, so a gradient runs 02, 01, 00 and a quicksand 01, 00. Continuation reports repeat bytes 0
// to 3 and take their data from byte 5.
TEST(AsusAuraKeyboardTest, SplitReportEffects)
{
    // With eight colours stop i lies at 100 * i / 8 rounded down: 12, 25, 37, 50, 62, 75 and 87,
    // in hex 0c, 19, 25, 32, 3e, 4b and 57. Two stops go into the first report, four into the
    // second and one into the third; stop 8 is counted in byte 10 but not sent. Black keeps its
    // percentage here, unlike in the common form, so the second of two stops still shows 64.
    const EffectCase cases[] = {
        {"eight-colour gradient: stops 1 to 7 over three reports", 0x1AB3, 4, Greys(8), 4, 0, 0x1e, 0x64,
         {Out({{0, "00 51 2c 04 02 1e 64 00 04 02 08 0c 01 01 01 19 02 02 02"}}),
          Out({{0, "00 51 2c 04 01 25 03 03 03 32 04 04 04 3e 05 05 05 4b 06 06 06"}}),
          Out({{0, "00 51 2c 04 00 57 07 07 07"}})}},
        {"gradient of two: only stops 1 and 2, black sent as it is", 0x1A83, 5, {RED, 0}, 0, 0, 0x1e, 0x64,
         {Out({{0, "00 51 2c 05 02 1e 64 00 00 02 02 32 ff 00 00 64"}}), Out({{0, "00 51 2c 05 01"}}),
          Out({{0, "00 51 2c 05"}})}},
        {"quicksand in two reports", 0x1AAE, 7, Greys(6), 2, 0x10, 0x1e, 0x64,
         {Out({{0, "00 51 2c 07 01 1e 64 10 02 02 01 01 01 02 02 02 03 03 03"}}),
          Out({{0, "00 51 2c 07 00 04 04 04 05 05 05 06 06 06"}})}},
        {"quicksand with four colours: the rest black", 0x1B78, 7, Greys(4), 2, 0x10, 0x1e, 0x64,
         {Out({{0, "00 51 2c 07 01 1e 64 10 02 02 01 01 01 02 02 02 03 03 03"}}),
          Out({{0, "00 51 2c 07 00 04 04 04"}})}},
        {"other modes take the common form", 0x1AB3, 1, {RED}, 0, 0x10, 0x1e, 0x64,
         {Out({{0, "00 51 2c 01 00 1e 64 10 00 02 ff"}})}},
    };
    ExpectEffects(cases);
}

// Covers 0x184D, which has its own header: the mode is in byte 5, the speed in byte 6, and byte 7
// combines flag and direction, so flag 2 with direction 6 reads 26. The brightness argument is 0
// in these cases and has no byte of its own in the expected reports.
TEST(AsusAuraKeyboardTest, ClaymoreEffects)
{
    // Colours start at byte 11 and the ff markers at 17, 29, 41 and 53 are written over them. In
    // the breathing case blue should occupy 17 to 19 as 00 00 ff, but the marker turns it into ff
    // 00 ff. Quicksand escapes this by sending six colours from byte 5 of a separate 51 91 report;
    // the seventh colour of its first case is dropped.
    const EffectCase cases[] = {
        {"breathing: colours from byte 11, markers over them", 0x184D, 1, {RED, 0, BLUE, ToRGBColor(1, 2, 3)}, 0, 0,
         0x6b, 0,
         {Out({{0, "00 51 2c 00 00 01 6b 00 ff ff ff ff 00 00 00 00 00 ff 00 ff 01 02 03"}, {29, "ff"}, {41, "ff"},
               {53, "ff"}})}},
        {"spectrum: byte 10 0x80", 0x184D, 2, {}, 0, 1, 0x79, 0,
         {Out({{0, "00 51 2c 00 00 02 79 80 ff ff 80"}, {17, "ff"}, {29, "ff"}, {41, "ff"}, {53, "ff"}})}},
        {"rainbow wave: flag 0 and no colours lights 11-13", 0x184D, 4, {}, 4, 0, 0x32, 0,
         {Out({{0, "00 51 2c 00 00 04 32 04 ff ff ff ff ff ff"}, {17, "ff"}, {29, "ff"}, {41, "ff"}, {53, "ff"}})}},
        {"colour wave: flag 2 plus the direction", 0x184D, 4, {GREEN, BLUE}, 6, 2, 0x32, 0,
         {Out({{0, "00 51 2c 00 00 04 32 26 ff ff ff 00 ff 00 00 00 ff ff"}, {29, "ff"}, {41, "ff"},
               {53, "ff"}})}},
        {"quicksand: its colour report first, the effect without colours", 0x184D, 7,
         {RED, 0, BLUE, GREEN, WHITE, ToRGBColor(1, 2, 3), WHITE}, 2, 0, 0x67, 0,
         {Out({{0, "00 51 91 00 00 ff 00 00 00 00 00 00 00 ff 00 ff 00 ff ff ff 01 02 03"}}),
          Out({{0, "00 51 2c 00 00 07 67 02 ff ff ff"}, {17, "ff"}, {29, "ff"}, {41, "ff"}, {53, "ff"}})}},
        {"quicksand with one colour: the rest black", 0x184D, 7, {RED}, 2, 0, 0x67, 0,
         {Out({{0, "00 51 91 00 00 ff"}}),
          Out({{0, "00 51 2c 00 00 07 67 02 ff ff ff"}, {17, "ff"}, {29, "ff"}, {41, "ff"}, {53, "ff"}})}},
    };
    ExpectEffects(cases);
}

// Pins the three short command reports and then the limit on draining old input before a request.
TEST(AsusAuraKeyboardTest, ApplySaveAndControlReports)
{
    auto ctl = OpenController(0x184D);
    ctl->ApplyMode(7);
    ctl->SetControlMode(3);
    ctl->SaveMode();
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 51 28 00 00 07 /65", "output 00 41 03 /65",
                                                          "output 00 50 55 /65"}));
    // Each request is a flush read of 0 followed by a wait for the reply. The wait after SaveMode
    // is 60 ms, three times that of the two commands before it.
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{0, 20, 0, 20, 0, 60}));

    // Pending input is drained before a request, but not for ever.
    ctl = OpenController(0x18AA);
    // Queues five reports more than one flush may take, so that the limit and not an empty queue
    // ends the draining.
    for(int i = 0; i < AuraKeyboardController::MAX_FLUSHED_REPORTS + 5; i++)
    {
        FakeHid::QueueReply(PATH, FakeHid::Report::Read, {0x01});
    }
    ctl->SaveMode();
    // The flush makes MAX_FLUSHED_REPORTS reads and the wait for the reply is the one extra.
    // Draining until the queue ran dry would instead take MAX_FLUSHED_REPORTS + 5 reads, then an
    // empty one and the reply read.
    EXPECT_EQ(ReadTimeouts(PATH).size(), size_t(AuraKeyboardController::MAX_FLUSHED_REPORTS + 1));
    ctl.reset();
    FakeHid::Reset();
}

// Checks how per-key colours are cut into reports. The header takes 5 bytes and an entry 4, so 15
// entries fill 5 + 60 = 65 bytes exactly, and 16 entries are the smallest list that needs a second
// report.
TEST(AsusAuraKeyboardTest, DirectColours)
{
    std::vector<std::pair<uint32_t, rgb_color>> entries;
    for(uint32_t i = 0; i < 16; i++)
    {
        // The codes start at 0x110, above one byte, so that the cut to the low byte becomes
        // visible: 0x11f is sent as 1f. The running colour values 1 to 48 make a misplaced or
        // skipped channel show at once.
        entries.emplace_back(0x110 + i, ToRGBColor(3 * i + 1, 3 * i + 2, 3 * i + 3));
    }
    // Entry j: code, then red, green, blue.
    std::string first = "00 c0 81 0f 00";
    // Builds the expected first report in the order of the entries. For i = 1 it appends 11 04 05
    // 06.
    for(uint32_t i = 0; i < 15; i++)
    {
        char entry[20];
        std::snprintf(entry, sizeof(entry), " %02x %02x %02x %02x", 0x10 + i, 3 * i + 1, 3 * i + 2, 3 * i + 3);
        first += entry;
    }
    // The same fifteen colours with 00 in the place of the code, for models that identify LEDs by
    // their position in the report instead of by a key code.
    const std::string first_positional = [&] {
        std::string s = "00 c0 81 0f 00";
        for(uint32_t i = 0; i < 15; i++)
        {
            char entry[20];
            std::snprintf(entry, sizeof(entry), " 00 %02x %02x %02x", 3 * i + 1, 3 * i + 2, 3 * i + 3);
            s += entry;
        }
        return s;
    }();

    struct Case
    {
        const char*              what;
        uint16_t                 pid;
        std::vector<std::string> traffic;
    };
    // Byte 3 is the number of entries in that report, 0f and then 01. The second report holds the
    // sixteenth entry, with colour 2e 2f 30 from 3 * 15 + 1 to 3 * 15 + 3.
    const Case cases[] = {
        {"16 keys: 15, then 1, codes cut to their low byte", 0x18AA,
         {Out({{0, first.c_str()}}), Out({{0, "00 c0 81 01 00 1f 2e 2f 30"}})}},
        {"K1: no key codes", 0x1945, {Out({{0, first_positional.c_str()}}), Out({{0, "00 c0 81 01 00 00 2e 2f 30"}})}},
        {"K5: no key codes", 0x1899, {Out({{0, first_positional.c_str()}}), Out({{0, "00 c0 81 01 00 00 2e 2f 30"}})}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto ctl = OpenController(c.pid);
        ctl->SetDirectColors(entries);
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        // Both reports go through the flush and reply cycle, so the second is not sent until the
        // wait for the first has ended.
        EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{0, 20, 0, 20}));
    }

    auto ctl = OpenController(0x18AA);
    // An empty list must not send a report with a count of 0. Since the traffic is still empty
    // afterwards, the next check can compare the whole recording with the one line of
    // SetSingleLED.
    ctl->SetDirectColors({});
    EXPECT_TRUE(HidTraffic(PATH).empty());
    // A single LED uses the same direct report with a count of 1, code first and then red, green
    // and blue.
    ctl->SetSingleLED(0x2A, 0x11, 0x22, 0x33);
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 c0 81 01 00 2a 11 22 33 /65"});
    ctl.reset();
    FakeHid::Reset();
}

// Checks where each model family keeps its version bytes and that a missing or short answer gives
// an empty string. The text is three bytes in two-digit upper-case hex joined by dots, as in
// 01.02.AB.
TEST(AsusAuraKeyboardTest, VersionQueries)
{
    // Version, layout and number-pad queries wait with this timeout, while ordinary reports use
    // the 20 ms reply wait. The expected reads tell the two apart.
    const int Q = AuraKeyboardController::QUERY_TIMEOUT_MS;
    struct Case
    {
        const char*              what;
        uint16_t                 pid;
        std::vector<uint8_t>     request;    // the reply answers it; empty: none comes
        std::vector<uint8_t>     reply;
        std::string              version;
        std::vector<std::string> traffic;
        std::vector<int>         reads;
    };
    // Stray values catch a reader that uses the wrong offsets: the default case puts EE in byte 4
    // and the 0x19F8 case 77 in the same byte, and neither may appear in the text. The newer form
    // reads backwards, so bytes 4 to 6 holding 03 02 01 give 01.02.03. The short reply has 13
    // bytes, ending at number 12, so byte 13 is absent and no text results. For 0x184D the first
    // of two requests has the ordinary 20 ms wait.
    const Case cases[] = {
        {"default: bytes 5-7", 0x18AA, {0x00, 0x12, 0x00}, Reply({{4, 0xEE}, {5, 0x01}, {6, 0x02}, {7, 0xAB}}),
         "01.02.AB", {"output 00 12 /65"}, {0, Q}},
        {"newer models: bytes 6, 5, 4", 0x1AB3, {0x00, 0x12, 0x00}, Reply({{4, 0x03}, {5, 0x02}, {6, 0x01}}),
         "01.02.03", {"output 00 12 /65"}, {0, Q}},
        {"Scope NX 2.4GHz: bytes 13, 12, 11", 0x19F8, {0x00, 0x12, 0x00},
         Reply({{11, 0x0C}, {12, 0x0B}, {13, 0x0A}, {4, 0x77}}), "0A.0B.0C", {"output 00 12 /65"}, {0, Q}},
        {"Claymore: the second reply's bytes 8-10", 0x184D, {0x00, 0x12, 0x22},
         Reply({{8, 0x10}, {9, 0x20}, {10, 0x30}}), "10.20.30", {"output 00 10 01 /65", "output 00 12 22 /65"},
         {0, 20, 0, Q}},
        {"a silent keyboard: bounded wait, no text", 0x18AA, {}, {}, "", {"output 00 12 /65"}, {0, Q}},
        {"a short reply: no text", 0x19F8, {0x00, 0x12, 0x00}, Reply({{11, 1}}, 13), "", {"output 00 12 /65"},
         {0, Q}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto ctl = OpenController(c.pid);
        if(!c.request.empty())
        {
            // The reply is tied to its request instead of being queued at once. A reply that was
            // already waiting would be swallowed by the flush read that comes before the request,
            // and the read list would no longer be 0, Q.
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, c.request, c.reply);
        }
        EXPECT_EQ(ctl->GetVersion(), c.version);
        EXPECT_EQ(HidTraffic(PATH), c.traffic);
        EXPECT_EQ(ReadTimeouts(PATH), c.reads);
    }
    FakeHid::Reset();
}

// Covers the other queries: the layout from a reply or from the release number, the number-pad
// location, and the serial number with its per-model length.
TEST(AsusAuraKeyboardTest, LayoutNumpadAndSerialQueries)
{
    const int Q = AuraKeyboardController::QUERY_TIMEOUT_MS;
    auto ctl = OpenController(0x1AAE, 0, L"ABCDEFGHIJKLMNOPQRST");
    // The layout number is byte 4 times 100 plus byte 5, so 2 and 60 give 260.
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x12, 0x12}, Reply({{4, 2}, {5, 60}}));
    EXPECT_EQ(ctl->GetLayout(), 260);
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 12 12 /65"});
    // For 0x1AAE the serial text ends after 12 characters of the 20 given. The check on 0x18AA
    // below shows that other models return the string in full.
    EXPECT_EQ(ctl->GetSerialString(), "ABCDEFGHIJKL");
    // Silent or short: the ANSI default.
    ctl = OpenController(0x1AAE);
    EXPECT_EQ(ctl->GetLayout(), 0);
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{0, Q}));
    ctl = OpenController(0x1AAE);
    // Five bytes end at number 4, so the second half of the layout number is missing. The result
    // has to be 0 and not the 200 that byte 4 alone would suggest.
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x12, 0x12}, Reply({{4, 2}}, 5));
    EXPECT_EQ(ctl->GetLayout(), 0);

    ctl = OpenController(0x18AA, 0, L"ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(ctl->GetSerialString(), "ABCDEFGHIJKLMNOPQRST");

    struct Release
    {
        uint16_t release;
        int      layout;
    };
    // For 0x184D the layout comes from the release number. Two of the values, 0x1000 and 0xF000,
    // end at the same 117, and the traffic stays empty because nothing has to be asked.
    for(const Release& r : {Release{0x2100, 204}, Release{0x3000, 221}, Release{0x1000, 117}, Release{0xF000, 117}})
    {
        ctl = OpenController(0x184D, r.release);
        EXPECT_EQ(ctl->GetLayout(), r.layout) << r.release;
        EXPECT_TRUE(HidTraffic(PATH).empty());
    }
    // Works on the controller that the last turn of the loop left open. Bytes 2 and 128 are read
    // as location 258, which RecordChoice below uses for the right-hand pad.
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x40, 0x60}, Reply({{4, 2}, {5, 128}}));
    EXPECT_EQ(ctl->GetNumpadLocation(), 258);
    // The queued reply was used up by the first call, so this one meets a silent keyboard and
    // falls back to 0. The request is still sent again, which shows that the location is not
    // remembered between calls.
    EXPECT_EQ(ctl->GetNumpadLocation(), 0);
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 40 60 /65", "output 00 40 60 /65"}));
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{0, Q, 0, Q}));
    ctl.reset();
    FakeHid::Reset();
}

// A layout table with the name used in failure messages and the records it must hold.
struct NamedTable
{
    const char*                  name;
    const AuraKeyboardLayoutMap* table;
    // Maps a layout code to its LED count: 4 is the ISO record, 11 the Nordic and 17 the ANSI one.
    // The whole map is compared, so a surplus or missing record fails as well as a wrong count.
    std::map<int, uint32_t>      led_counts;
};

const std::vector<NamedTable>& Tables()
{
    // Holds addresses, not copies. Later checks recognise a table by comparing t.table with the
    // address an accessor returns, which relies on an accessor returning the same object on each
    // call.
    static const std::vector<NamedTable> tables = {
        {"claymore", &aura_claymore_layouts(), {{4, 89}, {17, 88}}},
        {"claymore numpad right", &aura_claymore_numpad_right_layouts(), {{4, 106}, {17, 105}}},
        {"claymore numpad left", &aura_claymore_numpad_left_layouts(), {{4, 106}, {17, 105}}},
        {"falchion", &aura_falchion_layouts(), {{4, 69}, {17, 68}}},
        {"azoth", &aura_azoth_layouts(), {{4, 82}, {17, 81}}},
        {"flare ii animate", &aura_flare_ii_animate_layouts(), {{4, 135}, {17, 134}}},
        {"flare ii", &aura_flare_ii_layouts(), {{4, 107}, {17, 106}}},
        {"flare", &aura_flare_layouts(), {{4, 108}, {17, 107}}},
        {"scope ii 96 rx", &aura_scope_ii_96_rx_layouts(), {{4, 104}}},
        {"scope ii 96", &aura_scope_ii_96_layouts(), {{4, 102}, {11, 102}, {17, 101}}},
        {"scope ii", &aura_scope_ii_layouts(), {{4, 108}, {17, 107}}},
        {"scope", &aura_scope_layouts(), {{4, 107}, {17, 106}}},
        // The keyboards' 110 LEDs and the four keys their list lacked.
        {"scope tkl", &aura_scope_tkl_layouts(), {{4, 114}, {17, 114}}},
        {"tuf k3 gen ii", &aura_tuf_k3_gen_ii_layouts(), {{17, 97}}},
        {"default", &aura_default_keyboard_layouts(), {{4, 105}, {17, 104}}},
        {"tuf k1 k5", &aura_tuf_k1_k5_layouts(), {{4, 5}, {17, 5}}},
    };
    return tables;
}

// Tells keys from logos, underglow and numbered LEDs by the prefix; rfind with position 0 looks at
// the start of the name and nowhere else.
bool IsKey(const std::string& name)
{
    return name.rfind("Key: ", 0) == 0;
}

// Checks the rules a record must keep, whatever its keyboard: keys and led_count agree, cells fill
// rows times columns, each LED sits in exactly one cell, and codes do not repeat.
TEST(AsusAuraKeyboardTest, EveryLayoutRecordIsConsistent)
{
    for(const NamedTable& t : Tables())
    {
        std::map<int, uint32_t> counts;
        for(const auto& [code, rec] : *t.table)
        {
            SCOPED_TRACE(std::string(t.name) + " code " + std::to_string(code));
            counts[code] = rec.led_count;
            EXPECT_EQ(rec.keys.size(), rec.led_count);
            // Fatal because the rows worked out below depend on the grid having this size.
            ASSERT_EQ(rec.cells.size(), size_t(rec.rows) * rec.columns);

            // Counts how often the grid mentions each LED, so that one without a cell and one with
            // two are both found.
            std::vector<int> seen(rec.led_count, 0);
            std::set<int>    codes;
            for(uint32_t cell = 0; cell < rec.cells.size(); cell++)
            {
                const uint32_t idx = rec.cells[cell];
                // This value marks a cell without an LED. It has to be skipped before the range
                // check, which it would fail.
                if(idx == 0xFFFFFFFF)
                {
                    continue;
                }
                // Fatal because idx is used directly on seen and rec.keys in the next steps.
                ASSERT_LT(idx, rec.led_count);
                seen[idx]++;
                const AuraKeyboardKey& key = rec.keys[idx];
                // The insertion reports false for a code that is already in the set, so two LEDs
                // sharing a code within one record are caught.
                EXPECT_TRUE(codes.insert(key.code).second) << key.name << " repeats code " << int(key.code);
                // The row bits of a key code are its row (one below a top logo row).
                const int row = static_cast<int>(cell / rec.columns) - (t.table == &aura_flare_ii_layouts() ? 1 : 0);
                // The Enter key of the azoth table breaks the row rule: its code 106 has the low
                // bits 2 while its cell is in row 3. The prefix match covers both "Key: Enter
                // (ISO)" and "Key: Enter".
                const bool iso_enter_of_azoth =
                    t.table == &aura_azoth_layouts() && key.name.rfind("Key: Enter", 0) == 0;
                if(IsKey(key.name) && !iso_enter_of_azoth)
                {
                    // The low three bits of a code give the row: 20 for Z is 2 * 8 + 4, and Z is
                    // in row 4. In the flare ii table Escape has code 0 in grid row 1, which the
                    // subtraction above brings back to 0.
                    EXPECT_EQ(key.code & 7, row) << key.name;
                }
            }
            // A 0 here is an LED that the grid never shows, a 2 one that has two cells.
            EXPECT_EQ(seen, std::vector<int>(rec.led_count, 1));
        }
        EXPECT_EQ(counts, t.led_counts) << t.name;
    }
}

// Finds the nth LED of a name, counted from 0, or null. Names can repeat, as "Key: Space" does.
// The result points into the record.
const AuraKeyboardKey* KeyNamed(const AuraKeyboardLayout& rec, const std::string& name, int nth = 0)
{
    for(const AuraKeyboardKey& k : rec.keys)
    {
        // The short circuit lets nth drop on matching names and on no others. With nth = 2 two
        // matches are passed over and the third is returned.
        if(k.name == name && nth-- == 0)
        {
            return &k;
        }
    }
    return nullptr;
}

// Turns the pointer from KeyNamed into the LED's index by its distance from the start of the
// array. For a repeated name this is the first one, and -1 means there is none.
int IndexOf(const AuraKeyboardLayout& rec, const std::string& name)
{
    const AuraKeyboardKey* k = KeyNamed(rec, name);
    return k ? static_cast<int>(k - rec.keys.data()) : -1;
}

// (row, column) of a LED, (-1, -1) when it has no cell.
std::pair<int, int> CellOf(const AuraKeyboardLayout& rec, const std::string& name)
{
    const int idx = IndexOf(rec, name);
    // The test idx >= 0 is needed for missing names. Converted to unsigned, -1 is 0xFFFFFFFF, the
    // mark of an empty cell, and the search would report the first empty cell instead of (-1, -1).
    for(uint32_t cell = 0; idx >= 0 && cell < rec.cells.size(); cell++)
    {
        if(rec.cells[cell] == uint32_t(idx))
        {
            // Cells are stored row after row. In a grid of 19 columns cell 60 is row 3, column 3.
            return {int(cell / rec.columns), int(cell % rec.columns)};
        }
    }
    return {-1, -1};
}

// Pins selected codes and cells by hand, then compares ANSI and Nordic records with their ISO
// partners, and last checks the LED numbering.
TEST(AsusAuraKeyboardTest, FixedCodesCellsAndOrder)
{
    struct Case
    {
        const AuraKeyboardLayoutMap* table;
        int                          code;
        const char*                  name;
        int                          key_code;
        std::pair<int, int>          cell;
    };
    // The rows pick places where tables differ from the common pattern. In the claymore tables the
    // logo and Z have codes 8 lower in record 17 than in record 4, 61 against 69 and 12 against
    // 20, while A keeps 19. The flare ii table has a logo row on top, so its Escape is in grid row
    // 1 although its code is 0.
    const Case cases[] = {
        {&aura_claymore_layouts(), 4, "Logo", 69, {6, 8}},
        {&aura_claymore_layouts(), 17, "Logo", 61, {6, 8}},
        {&aura_claymore_layouts(), 4, "Key: Z", 20, {4, 2}},
        {&aura_claymore_layouts(), 17, "Key: Z", 12, {4, 2}},
        {&aura_claymore_layouts(), 17, "Key: A", 19, {3, 2}},
        {&aura_claymore_numpad_left_layouts(), 4, "Logo", 101, {6, 13}},
        {&aura_claymore_numpad_left_layouts(), 17, "Logo", 93, {6, 13}},
        {&aura_azoth_layouts(), 4, "Key: Enter (ISO)", 106, {3, 14}},
        {&aura_azoth_layouts(), 17, "Key: Enter", 106, {3, 14}},
        {&aura_flare_ii_animate_layouts(), 4, "Underglow LED 30", 238, {6, 29}},
        {&aura_flare_ii_layouts(), 4, "Logo 1", 176, {0, 26}},
        {&aura_flare_ii_layouts(), 4, "Key: Escape", 0, {1, 0}},
        {&aura_flare_layouts(), 17, "Underglow right", 186, {3, 25}},
        {&aura_scope_ii_96_rx_layouts(), 4, "Logo", 136, {0, 17}},
        {&aura_scope_ii_96_layouts(), 11, "Key: \u00a7 \u00bd", 1, {1, 0}},
        {&aura_scope_ii_96_layouts(), 17, "Key: \\ (ANSI)", 122, {2, 13}},
        {&aura_scope_ii_layouts(), 4, "Logo", 160, {0, 21}},
        {&aura_scope_layouts(), 17, "Logo 2", 176, {0, 23}},
        {&aura_scope_tkl_layouts(), 4, "Logo 2", 144, {6, 1}},
        {&aura_scope_tkl_layouts(), 4, "Underglow 26", 206, {7, 25}},
        {&aura_scope_tkl_layouts(), 17, "Key: I", 74, {2, 9}},
        {&aura_scope_tkl_layouts(), 17, "Key: Left Windows", 13, {5, 1}},
        {&aura_default_keyboard_layouts(), 17, "Key: \\ (ANSI)", 122, {2, 14}},
        {&aura_default_keyboard_layouts(), 17, "Key: Enter", 123, {3, 14}},
        {&aura_tuf_k1_k5_layouts(), 17, "Keyboard LED 5", 4, {0, 4}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " in code " + std::to_string(c.code));
        const AuraKeyboardLayout& rec = c.table->at(c.code);
        const AuraKeyboardKey*    key = KeyNamed(rec, c.name);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->code, c.key_code);
        EXPECT_EQ(CellOf(rec, c.name), c.cell);
    }

    // ANSI records lose the ISO keys; the Nordic one renames and keeps codes.
    for(const NamedTable& t : Tables())
    {
        // Takes just the tables with both records. The scope tkl and k1 k5 tables are left out
        // because their two records hold the same LEDs, so no ISO key is missing from record 17.
        if(t.table->count(4) && t.table->count(17) && t.table != &aura_scope_tkl_layouts() &&
           t.table != &aura_tuf_k1_k5_layouts())
        {
            SCOPED_TRACE(t.name);
            const AuraKeyboardLayout& ansi = t.table->at(17);
            EXPECT_EQ(KeyNamed(ansi, "Key: #"), nullptr);
            EXPECT_EQ(KeyNamed(ansi, "Key: \\ (ISO)"), nullptr);
            EXPECT_EQ(KeyNamed(ansi, "Key: Enter (ISO)"), nullptr);
            ASSERT_NE(KeyNamed(ansi, "Key: \\ (ANSI)"), nullptr);
            // On ANSI the backslash lies one row above Enter: cell (2, 14) over (3, 14) in the
            // default table.
            EXPECT_EQ(CellOf(ansi, "Key: \\ (ANSI)").first + 1, CellOf(ansi, "Key: Enter").first);

            // Keys both records have keep their codes, but for the Claymore's bottom letter row and logo.
            const bool claymore = t.table == &aura_claymore_layouts() ||
                                  t.table == &aura_claymore_numpad_right_layouts() ||
                                  t.table == &aura_claymore_numpad_left_layouts();
            // The keys whose codes are 8 lower in the ANSI record of the claymore tables. 8 is one
            // step above the three row bits, so the row check still holds for them.
            const std::set<std::string> lowered = {"Key: Z", "Key: X", "Key: C", "Key: V", "Key: B", "Key: N",
                                                   "Key: M", "Key: ,", "Key: .", "Key: /", "Logo"};
            // Counts how often a name has come up, so that the second Space of one record is
            // compared with the second Space of the other and not with the first again.
            std::map<std::string, int> nth;
            for(const AuraKeyboardKey& k : ansi.keys)
            {
                // Enter has a different label in the ISO record, so it is looked up under that
                // name.
                const std::string      name = k.name == "Key: Enter" ? "Key: Enter (ISO)" : k.name;
                const AuraKeyboardKey* same = KeyNamed(t.table->at(4), name, nth[name]++);
                if(same)
                {
                    EXPECT_EQ(k.code, same->code - (claymore && lowered.count(k.name) ? 8 : 0)) << k.name;
                }
            }
        }
    }
    const AuraKeyboardLayout& iso    = aura_scope_ii_96_layouts().at(4);
    const AuraKeyboardLayout& nordic = aura_scope_ii_96_layouts().at(11);
    EXPECT_EQ(nordic.cells, iso.cells);
    EXPECT_EQ(nordic.keys[IndexOf(nordic, "Key: < >")].code, iso.keys[IndexOf(iso, "Key: \\ (ISO)")].code);
    EXPECT_EQ(KeyNamed(nordic, "Key: `"), nullptr);

    // Keys of several LEDs, each with its own code.
    std::vector<int> spaces;
    // Fetches the five Space LEDs by their order of appearance, since their names are equal.
    for(int n = 0; n < 5; n++)
    {
        const AuraKeyboardKey* k = KeyNamed(aura_scope_ii_96_rx_layouts().at(4), "Key: Space", n);
        ASSERT_NE(k, nullptr);
        spaces.push_back(k->code);
    }
    // In LED order: the three inner ones, then the outer two last.
    EXPECT_EQ(spaces, (std::vector<int>{45, 53, 61, 37, 69}));
    const AuraKeyboardLayout& rx = aura_scope_ii_96_rx_layouts().at(4);
    // The logo is in the top row of column 17 but is numbered after the column's bottom key, which
    // is why the listing below puts it in column_last.
    EXPECT_EQ(IndexOf(rx, "Logo"), IndexOf(rx, "Key: Number Pad .") + 1);
    EXPECT_EQ(rx.keys.back().code, 69);

    // Column by column; the other LEDs after the keys where a table says so.
    const AuraKeyboardLayout& def = aura_default_keyboard_layouts().at(4);
    EXPECT_EQ(def.keys[0].name, "Key: Escape");
    EXPECT_EQ(def.keys[1].name, "Key: `");
    EXPECT_EQ(def.keys[7].name, "Key: \\ (ISO)");
    EXPECT_EQ(def.keys.back().name, "Key: Number Pad Enter");
    const AuraKeyboardLayout& flare = aura_flare_layouts().at(4);
    // The flare record has 108 LEDs, so its three extra ones take 105, 106 and 107 after the 105
    // keys. Their columns play no part in this.
    EXPECT_EQ(IndexOf(flare, "Logo"), 105);
    EXPECT_EQ(IndexOf(flare, "Underglow right"), 107);
    EXPECT_EQ(IndexOf(aura_flare_ii_animate_layouts().at(17), "Underglow LED 1"), 104);
    const AuraKeyboardLayout& tkl = aura_scope_tkl_layouts().at(4);
    EXPECT_EQ(IndexOf(tkl, "Key: Left Control"), 5);
    // Of the 114 LEDs the last 28 are two logos and 26 underglow LEDs, which leaves 86 keys with
    // indexes 0 to 85.
    EXPECT_EQ(IndexOf(tkl, "Logo 1"), 86);
}

// A record as its listing gives it: rows of cells from column 0, " | "
// between cells, "–" an empty cell, GRAVE the grave accent, keys by their bare
// label and the other LEDs by their names; a row may end "; column N: name".
struct Listing
{
    // The size of the finished grid. A listed row may end early, and the cells it does not reach
    // stay empty.
    uint32_t                         rows, columns;
    std::vector<std::string>         lines;
    std::pair<int, int>              pad = {-1, -1};    // top-left cell of the number-pad block
    std::vector<std::pair<int, int>> after_keys;        // LEDs numbered after all the others, in order
    std::vector<std::pair<int, int>> column_last;       // LEDs numbered last in their column
};

using NameGrid = std::vector<std::vector<std::string>>;

// Splits on the three characters " | ", so a label such as "/" or "Number Pad ." stays whole. A
// row without a bar gives one cell, and so does an empty row.
std::vector<std::string> ListedCells(const std::string& row)
{
    std::vector<std::string> out;
    for(size_t start = 0;;)
    {
        const size_t bar = row.find(" | ", start);
        out.push_back(row.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if(bar == std::string::npos)
        {
            return out;
        }
        // Steps over the three characters of the separator.
        start = bar + 3;
    }
}

// Turns a label of a listing into the LED name used by the tables: "A" becomes "Key: A", "GRAVE"
// becomes "Key: `", and "Logo 1" stays as it is. The dash and an empty label give an empty string,
// which means no LED.
std::string ListedName(const std::string& label)
{
    for(const char* own : {"Logo", "Underglow", "Keyboard LED"})
    {
        if(label.rfind(own, 0) == 0)
        {
            return label;
        }
    }
    return label == "–" || label.empty() ? "" : "Key: " + (label == "GRAVE" ? std::string("`") : label);
}

// Writes one listed row into the grid from a given column on, so the same code places a main row
// at column 0 and a number-pad row at column 20. The text is taken by value because the column
// suffix is cut off it.
void PlaceListedRow(NameGrid& grid, size_t row, size_t first_column, std::string text)
{
    const size_t named = text.find("; column ");
    if(named != std::string::npos)
    {
        // The suffix "; column " is 9 characters long, so the number starts at named + 9 and the
        // conversion stops at the colon. "; column 25: Underglow right" fills column 25 without
        // listing the empty cells before it.
        const size_t colon = text.find(": ", named + 9);
        grid.at(row).at(std::stoul(text.substr(named + 9))) = ListedName(text.substr(colon + 2));
        // Cuts the suffix off, or it would be read as part of the last cell's label.
        text.resize(named);
    }
    const std::vector<std::string> cells = ListedCells(text);
    for(size_t c = 0; c < cells.size(); c++)
    {
        // An empty label leaves the cell untouched, so a dash cannot clear an LED that was placed
        // before it.
        if(!ListedName(cells[c]).empty())
        {
            grid.at(row).at(first_column + c) = ListedName(cells[c]);
        }
    }
}

// Builds the full name grid of a listing: the main rows first, then the number-pad block if the
// listing has one.
NameGrid ListedGrid(const Listing& l)
{
    // The block is the same for the tables that use it, so those listings give just its top-left
    // cell. With pad at (1, 20) Num Lock lands on (1, 20) and Number Pad Enter on (4, 23).
    static const char* const PAD[] = {
        "Num Lock | Number Pad / | Number Pad * | Number Pad -",
        "Number Pad 7 | Number Pad 8 | Number Pad 9 | Number Pad +",
        "Number Pad 4 | Number Pad 5 | Number Pad 6 | –",
        "Number Pad 1 | Number Pad 2 | Number Pad 3 | Number Pad Enter",
        "Number Pad 0 | – | Number Pad . | –",
    };
    NameGrid grid(l.rows, std::vector<std::string>(l.columns));
    for(size_t r = 0; r < l.lines.size(); r++)
    {
        PlaceListedRow(grid, r, 0, l.lines[r]);
    }
    // The default pad of (-1, -1) stops this loop before its first turn. The sign has to be tested
    // before the casts to size_t below.
    for(size_t r = 0; l.pad.first >= 0 && r < std::size(PAD); r++)
    {
        PlaceListedRow(grid, size_t(l.pad.first) + r, size_t(l.pad.second), PAD[r]);
    }
    return grid;
}

// The ANSI key set of an ISO grid: the cell right of Left Shift and the one
// left of Enter go, Enter loses its "(ISO)" and the cell above it is "\ (ANSI)".
NameGrid AnsiGrid(NameGrid grid)
{
    for(size_t r = 0; r < grid.size(); r++)
    {
        for(size_t c = 0; c < grid[r].size(); c++)
        {
            if(grid[r][c] == "Key: Left Shift")
            {
                grid[r].at(c + 1).clear();
            }
        }
    }
    for(size_t r = 0; r < grid.size(); r++)
    {
        for(size_t c = 0; c < grid[r].size(); c++)
        {
            if(grid[r][c] == "Key: Enter (ISO)")
            {
                grid[r].at(c - 1).clear();
                grid[r][c]             = "Key: Enter";
                grid.at(r - 1).at(c)   = "Key: \\ (ANSI)";
                return grid;
            }
        }
    }
    // Reached when no ISO Enter was found. The failure is recorded and the grid still returned, so
    // the caller's comparisons go on and show the difference.
    ADD_FAILURE() << "no ISO Enter";
    return grid;
}

// Gives the Nordic names to an ISO grid. Only labels change, no cell is added or removed, which
// matches the check that the Nordic and ISO records have equal cells.
NameGrid NordicGrid(NameGrid grid)
{
    const std::map<std::string, std::string> renamed = {
        {"Key: `", "Key: \u00a7 \u00bd"}, {"Key: -", "Key: + ?"},          {"Key: =", "Key: \u00b4 `"},
        {"Key: [", "Key: \u00c5"},        {"Key: ]", "Key: \u00a8 ^"},      {"Key: ;", "Key: \u00d6 \u00c6"},
        {"Key: '", "Key: \u00c4 \u00d8"}, {"Key: #", "Key: ' *"},           {"Key: \\ (ISO)", "Key: < >"},
        {"Key: /", "Key: - _"},
    };
    for(auto& row : grid)
    {
        for(std::string& name : row)
        {
            // Names outside the map stay as they are, so letters, function keys and the number pad
            // pass through.
            if(renamed.count(name))
            {
                name = renamed.at(name);
            }
        }
    }
    return grid;
}

// The names of a grid in LED order: column by column from the top, the
// column-last LEDs at the foot of their column, the after-keys LEDs at the end.
std::vector<std::string> ListedOrder(const Listing& l, const NameGrid& grid)
{
    // The sort key is group, column, row and name. Group 0 holds the LEDs numbered by column,
    // group 1 those numbered after them.
    std::vector<std::tuple<size_t, size_t, size_t, std::string>> order;
    for(size_t c = 0; c < l.columns; c++)
    {
        for(size_t r = 0; r < l.rows; r++)
        {
            const std::pair<int, int> cell{int(r), int(c)};
            if(grid[r][c].empty())
            {
                continue;
            }
            const auto tail = std::find(l.after_keys.begin(), l.after_keys.end(), cell);
            if(tail != l.after_keys.end())
            {
                // In group 1 the position within after_keys takes the place of the column, so the
                // listing decides the order whatever the cells are. For the rx listing cell (5, 4)
                // comes first and (5, 8) second.
                order.emplace_back(1, size_t(tail - l.after_keys.begin()), 0, grid[r][c]);
                continue;
            }
            // Adding the row count moves an LED below the real rows of its column. The rx logo at
            // (0, 17) gets row 6 and so follows "Number Pad ." in row 5.
            const bool foot = std::count(l.column_last.begin(), l.column_last.end(), cell) > 0;
            order.emplace_back(0, c, foot ? l.rows + r : r, grid[r][c]);
        }
    }
    // The name is never needed to settle the order, since two different cells do not share the
    // first three values.
    std::sort(order.begin(), order.end());
    std::vector<std::string> names;
    for(const auto& o : order)
    {
        names.push_back(std::get<3>(o));
    }
    return names;
}

// Joins each row into one line, with "-" for an empty cell, so that a failed comparison prints
// whole rows. The dash also keeps the line from being empty after the first cell, on which the
// choice of separator depends.
std::vector<std::string> GridRows(const NameGrid& grid)
{
    std::vector<std::string> rows;
    for(const auto& row : grid)
    {
        std::string line;
        for(const std::string& name : row)
        {
            line += (line.empty() ? "" : " | ") + (name.empty() ? std::string("-") : name);
        }
        rows.push_back(line);
    }
    return rows;
}

// The same kind of grid as ListedGrid makes, built from a table record, so that the two can be
// compared directly.
NameGrid RecordGrid(const AuraKeyboardLayout& rec)
{
    NameGrid grid(rec.rows, std::vector<std::string>(rec.columns));
    for(size_t cell = 0; cell < rec.cells.size(); cell++)
    {
        // The mark for an empty cell is larger than any key count and fails this test, which
        // leaves an empty name.
        if(rec.cells[cell] < rec.keys.size())
        {
            grid[cell / rec.columns][cell % rec.columns] = rec.keys[rec.cells[cell]].name;
        }
    }
    return grid;
}

// The names by LED index, the counterpart of what ListedOrder works out from a listing.
std::vector<std::string> RecordOrder(const AuraKeyboardLayout& rec)
{
    std::vector<std::string> names;
    for(const AuraKeyboardKey& k : rec.keys)
    {
        names.push_back(k.name);
    }
    return names;
}

// (row, column, code) of a cell; code -1 for an empty cell.
using CellCode = std::tuple<int, int, int>;

// Reads the codes at the given cells and returns them in the form of the input. The caller can
// then compare the result with its own expectation, and a wrong code shows up beside its row and
// column.
std::vector<CellCode> RecordCodes(const AuraKeyboardLayout& rec, const std::vector<CellCode>& cells)
{
    std::vector<CellCode> out;
    for(const auto& [r, c, code] : cells)
    {
        // Works out the cell number from row and column: (6, 8) with 19 columns is 6 * 19 + 8 =
        // 122. A cell outside the grid throws.
        const uint32_t idx = rec.cells.at(size_t(r) * rec.columns + size_t(c));
        out.emplace_back(r, c, idx < rec.keys.size() ? rec.keys[idx].code : -1);
    }
    return out;
}

// The code grid of the default table's ISO record, listed as its names are.
std::vector<CellCode> DefaultIsoCodes()
{
    // The low three bits of each number are its row, but the rest does not follow the grid column:
    // column 2 holds 24 in row 0, 25 in row 1 and 18 in row 2. The codes therefore have to be
    // listed and cannot be computed from the cell.
    const char* const rows[] = {
        "0 | – | 24 | 32 | 40 | 48 | – | 64 | 72 | 80 | 88 | 96 | 104 | 112 | 120 | – | 128 | 136 | 144",
        "1 | 17 | 25 | 33 | 41 | 49 | 57 | 65 | 73 | 81 | 89 | 97 | 105 | 121 | – | – | 129 | 137 | 145 | – | 153 | "
        "161 | 169 | 177",
        "2 | – | 18 | 26 | 34 | 42 | 50 | 58 | 66 | 74 | 82 | 90 | 98 | 106 | – | – | 130 | 138 | 146 | – | 154 | 162 "
        "| 170 | 178",
        "3 | – | 19 | 27 | 35 | 43 | 51 | 59 | 67 | 75 | 83 | 91 | 99 | 107 | 123 | – | – | – | – | – | 155 | 163 | 171",
        "4 | 12 | 20 | 28 | 36 | 44 | 52 | 60 | 68 | 76 | 84 | 92 | – | 124 | – | – | – | 140 | – | – | 156 | 164 | 172 "
        "| 180",
        "5 | 13 | 21 | – | – | – | 53 | – | – | – | 77 | 93 | 101 | – | 125 | – | 133 | 141 | 149 | – | 157 | – | 173",
    };
    std::vector<CellCode> out;
    for(int r = 0; r < int(std::size(rows)); r++)
    {
        const std::vector<std::string> cells = ListedCells(rows[r]);
        for(int c = 0; c < int(cells.size()); c++)
        {
            // Gaps are skipped, so no claim is made about them here; the conversion to a number
            // would also throw on a dash.
            if(cells[c] != "–")
            {
                out.emplace_back(r, c, std::stoi(cells[c]));
            }
        }
    }
    return out;
}

// The ANSI record keeps the codes, without "\ (ISO)" and "#", with "\ (ANSI)" 122.
std::vector<CellCode> DefaultAnsiCodes()
{
    std::vector<CellCode> out;
    for(const CellCode& cc : DefaultIsoCodes())
    {
        const auto [r, c, code] = cc;
        if(std::make_pair(r, c) != std::make_pair(4, 1) && std::make_pair(r, c) != std::make_pair(3, 13))
        {
            out.push_back(cc);
        }
    }
    out.emplace_back(2, 14, 122);
    return out;
}

// Returns an extended copy, so one list of Space codes can serve several cases with different logo
// entries.
std::vector<CellCode> Plus(std::vector<CellCode> cells, CellCode more)
{
    cells.push_back(more);
    return cells;
}

// Lists count neighbouring cells of a row from left to right. Used for after_keys, where this
// order becomes the numbering order.
std::vector<std::pair<int, int>> RowCells(int row, int first, int count)
{
    std::vector<std::pair<int, int>> cells;
    for(int c = first; c < first + count; c++)
    {
        cells.emplace_back(row, c);
    }
    return cells;
}

// Writes a numbered run in the listing format: "Keyboard LED " with 5 gives "Keyboard LED 1 |
// Keyboard LED 2" and so on up to 5. The prefix brings its own trailing space.
std::string ListedRun(const std::string& prefix, int count)
{
    std::string row;
    for(int n = 1; n <= count; n++)
    {
        row += (n > 1 ? " | " : "") + prefix + std::to_string(n);
    }
    return row;
}

// The n-th underglow LED of a row has code 8 (n - 1) + 6 and column n - 1.
std::vector<CellCode> UnderglowCodes(int row, int count)
{
    std::vector<CellCode> out;
    for(int n = 1; n <= count; n++)
    {
        // For n = 30 this gives column 29 and code 238, the pair that FixedCodesCellsAndOrder pins
        // for "Underglow LED 30".
        out.emplace_back(row, n - 1, 8 * (n - 1) + 6);
    }
    return out;
}

// Appends the rows of b to a copy of a, so the shared row lists can be combined without being
// changed.
std::vector<std::string> Rows(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Rows 0 to 5 of the full-size listings (Claymore, default table).
const std::vector<std::string> FULL_SIZE_ROWS = {
    "Escape | – | F1 | F2 | F3 | F4 | – | F5 | F6 | F7 | F8 | F9 | F10 | F11 | F12 | – | Print Screen | Scroll Lock | "
    "Pause/Break",
    "GRAVE | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 0 | - | = | Backspace | – | – | Insert | Home | Page Up",
    "Tab | – | Q | W | E | R | T | Y | U | I | O | P | [ | ] | – | – | Delete | End | Page Down",
    "Caps Lock | – | A | S | D | F | G | H | J | K | L | ; | ' | # | Enter (ISO)",
    "Left Shift | \\ (ISO) | Z | X | C | V | B | N | M | , | . | / | – | Right Shift | – | – | – | Up Arrow",
    "Left Control | Left Windows | Left Alt | – | – | – | Space | – | – | – | Right Alt | Right Fn | Menu | – | "
    "Right Control | – | Left Arrow | Down Arrow | Right Arrow",
};
// Eight empty cells put the logo in column 8. These namespace-level lists are initialised from top
// to bottom, so a list that copies from FULL_SIZE_ROWS, as SCOPE_MIDDLE_ROWS does, has to stay
// below it.
const std::string CLAYMORE_LOGO_ROW = "– | – | – | – | – | – | – | – | Logo";

// The Flare II rows below its own top row.
const std::vector<std::string> FLARE_II_ROWS = {
    "Escape | – | F1 | F2 | F3 | F4 | – | F5 | F6 | F7 | F8 | F9 | F10 | F11 | F12 | – | – | – | – | Print Screen | "
    "Scroll Lock | Pause/Break",
    "GRAVE | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 0 | - | = | Backspace | – | – | – | – | – | Insert | Home | Page Up",
    "Tab | – | Q | W | E | R | T | Y | U | I | O | P | [ | ] | – | – | – | – | – | Delete | End | Page Down",
    "Caps Lock | – | A | S | D | F | G | H | J | K | L | ; | ' | # | Enter (ISO)",
    "Left Shift | \\ (ISO) | Z | X | C | V | B | N | M | , | . | / | – | Right Shift | – | – | – | – | – | – | "
    "Up Arrow",
    "Left Control | Left Windows | Left Alt | – | – | – | Space | – | – | – | Right Alt | Right Fn | Menu | – | "
    "Right Control | – | – | – | – | Left Arrow | Down Arrow | Right Arrow",
};

// Rows 1 to 4 of the Scope II 96 listings.
const std::vector<std::string> SCOPE_96_ROWS = {
    "GRAVE | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 0 | - | = | Backspace | – | Num Lock | Number Pad / | Number Pad * | "
    "Number Pad -",
    "Tab | Q | W | E | R | T | Y | U | I | O | P | [ | ] | – | – | Number Pad 7 | Number Pad 8 | Number Pad 9 | "
    "Number Pad +",
    "Caps Lock | A | S | D | F | G | H | J | K | L | ; | ' | # | Enter (ISO) | – | Number Pad 4 | Number Pad 5 | "
    "Number Pad 6",
    "Left Shift | \\ (ISO) | Z | X | C | V | B | N | M | , | . | / | Right Shift | – | Up Arrow | Number Pad 1 | "
    "Number Pad 2 | Number Pad 3 | Number Pad Enter",
};

// Rows 1 to 4 of the Scope and Scope II listings.
const std::vector<std::string> SCOPE_MIDDLE_ROWS(FULL_SIZE_ROWS.begin() + 1, FULL_SIZE_ROWS.begin() + 5);

// Compares whole records with readable listings. For each case the listing becomes a grid, is
// changed to the ANSI or Nordic key set if needed, and is then held against the record's size,
// names by cell, LED order and known codes. The scope tkl table follows its own order and is
// checked separately at the end.
TEST(AsusAuraKeyboardTest, EveryRecordAsListed)
{
    const Listing claymore = {7, 19, Rows(FULL_SIZE_ROWS, {CLAYMORE_LOGO_ROW})};
    // The main block is the same as without a pad; the number pad starts at column 20 of a grid
    // that is 24 wide.
    const Listing claymore_right = {7, 24, Rows(FULL_SIZE_ROWS, {CLAYMORE_LOGO_ROW}), {1, 20}};
    // Here the pad comes first and moves the main block five columns to the right, so Escape is in
    // column 5 and the logo in column 13. The pad helper is not used, as its keys are written into
    // the rows.
    const Listing claymore_left = {
        7,
        24,
        {
            "– | – | – | – | – | Escape | – | F1 | F2 | F3 | F4 | – | F5 | F6 | F7 | F8 | F9 | F10 | F11 | F12 | – | "
            "Print Screen | Scroll Lock | Pause/Break",
            "Num Lock | Number Pad / | Number Pad * | Number Pad - | – | GRAVE | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 0 | - "
            "| = | Backspace | – | – | Insert | Home | Page Up",
            "Number Pad 7 | Number Pad 8 | Number Pad 9 | Number Pad + | – | Tab | – | Q | W | E | R | T | Y | U | I | O | "
            "P | [ | ] | – | – | Delete | End | Page Down",
            "Number Pad 4 | Number Pad 5 | Number Pad 6 | – | – | Caps Lock | – | A | S | D | F | G | H | J | K | L | ; | "
            "' | # | Enter (ISO)",
            "Number Pad 1 | Number Pad 2 | Number Pad 3 | Number Pad Enter | – | Left Shift | \\ (ISO) | Z | X | C | V | B "
            "| N | M | , | . | / | – | Right Shift | – | – | – | Up Arrow",
            "Number Pad 0 | – | Number Pad . | – | – | Left Control | Left Windows | Left Alt | – | – | – | Space | – | – | "
            "– | Right Alt | Right Fn | Menu | – | Right Control | – | Left Arrow | Down Arrow | Right Arrow",
            "– | – | – | – | – | – | – | – | – | – | – | – | – | Logo",
        },
    };
    const Listing falchion = {
        5,
        16,
        {
            "Escape | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 0 | - | = | Backspace | – | Insert",
            "Tab | – | Q | W | E | R | T | Y | U | I | O | P | [ | ] | – | Delete",
            "Caps Lock | – | A | S | D | F | G | H | J | K | L | ; | ' | # | Enter (ISO) | Page Up",
            "Left Shift | \\ (ISO) | Z | X | C | V | B | N | M | , | . | / | Right Shift | – | Up Arrow | Page Down",
            "Left Control | Left Windows | Left Alt | – | – | – | Space | – | – | – | Right Alt | Right Fn | "
            "Right Control | Left Arrow | Down Arrow | Right Arrow",
        },
    };
    const Listing azoth = {
        6,
        16,
        {
            "Escape | F1 | F2 | F3 | F4 | F5 | F6 | F7 | F8 | F9 | F10 | F11 | F12",
            "GRAVE | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 0 | - | = | Backspace | – | Insert",
            "Tab | – | Q | W | E | R | T | Y | U | I | O | P | [ | ] | – | Delete",
            "Caps Lock | – | A | S | D | F | G | H | J | K | L | ; | ' | # | Enter (ISO) | Page Up",
            "Left Shift | \\ (ISO) | Z | X | C | V | B | N | M | , | . | / | Right Shift | – | Up Arrow | Page Down",
            "Left Control | Left Windows | Left Alt | – | – | – | Space | – | – | – | Right Alt | Right Fn | "
            "Right Control | Left Arrow | Down Arrow | Right Arrow",
        },
    };
    // The 30 underglow LEDs form row 6 and are all in after_keys, so they are numbered after the
    // keys instead of one at the end of each column.
    const Listing flare_ii_animate = {7, 30, Rows(FLARE_II_ROWS, {ListedRun("Underglow LED ", 30)}), {1, 26},
                                      RowCells(6, 0, 30)};
    // Adds 26 empty cells in front, so that the two logos land in columns 26 and 27.
    std::string flare_ii_logos;
    for(int c = 0; c < 26; c++)
    {
        flare_ii_logos += "– | ";
    }
    // The logo row on top moves the keys down by one, so the pad starts in row 2 here and in row 1
    // for the animate table.
    const Listing flare_ii = {7, 30, Rows({flare_ii_logos + "Logo 1 | Logo 2"}, FLARE_II_ROWS), {2, 26},
                              {{0, 26}, {0, 27}}};
    // Column 0 is kept for "Underglow left", which moves the main block one column to the right
    // and the pad to column 21. The three LEDs that are not keys are numbered last, in the order
    // given.
    const Listing flare = {
        6,
        26,
        {
            "– | Escape | – | F1 | F2 | F3 | F4 | – | F5 | F6 | F7 | F8 | F9 | F10 | F11 | F12 | – | Print Screen | "
            "Scroll Lock | Pause/Break | – | Logo",
            "– | GRAVE | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 0 | - | = | Backspace | – | – | Insert | Home | Page Up",
            "– | Tab | – | Q | W | E | R | T | Y | U | I | O | P | [ | ] | – | – | Delete | End | Page Down",
            "Underglow left | Caps Lock | – | A | S | D | F | G | H | J | K | L | ; | ' | # | Enter (ISO); column 25: "
            "Underglow right",
            "– | Left Shift | \\ (ISO) | Z | X | C | V | B | N | M | , | . | / | – | Right Shift | – | – | – | Up Arrow",
            "– | Left Control | Left Windows | Left Alt | – | – | – | Space | – | – | – | Right Alt | Right Fn | Menu | – "
            "| Right Control | – | Left Arrow | Down Arrow | Right Arrow",
        },
        {1, 21},
        {{0, 21}, {3, 0}, {3, 25}},
    };
    // Five cells carry the name Space. The three inner ones are numbered in their columns and the
    // outer two at the very end. The pad is given as (-1, -1) because its keys are part of the
    // rows.
    const Listing scope_96_rx = {
        6,
        19,
        Rows(Rows({"Escape | F1 | F2 | F3 | F4 | F5 | F6 | F7 | F8 | F9 | F10 | F11 | F12 | Insert | Delete | Page Up | "
                   "Page Down | Logo"},
                  SCOPE_96_ROWS),
             {"Left Control | Left Windows | Left Alt | – | Space | Space | Space | Space | Space | – | Right Alt | "
              "Right Fn | Right Control | Left Arrow | Down Arrow | Right Arrow | Number Pad 0 | Number Pad ."}),
        {-1, -1},
        {{5, 4}, {5, 8}},
        {{0, 17}},
    };
    // Unlike the rx listing, the logo has column 18 and no special place, so it is numbered first
    // in that column by the ordinary rule.
    const Listing scope_96 = {
        6,
        19,
        Rows(Rows({"Escape | F1 | F2 | F3 | F4 | F5 | F6 | F7 | F8 | F9 | F10 | F11 | F12 | Insert | Delete | Page Up | "
                   "Page Down | – | Logo"},
                  SCOPE_96_ROWS),
             {"Left Control | Left Windows | Left Alt | – | – | Space | Space | Space | – | – | Right Alt | Right Fn | "
              "Right Control | Left Arrow | Down Arrow | Right Arrow | Number Pad 0 | Number Pad ."}),
    };
    const Listing scope_ii = {
        6,
        24,
        Rows(Rows({"Escape | – | F1 | F2 | F3 | F4 | – | F5 | F6 | F7 | F8 | F9 | F10 | F11 | F12 | – | Print Screen | "
                   "Scroll Lock | Pause/Break | – | – | Logo"},
                  SCOPE_MIDDLE_ROWS),
             {"Left Control | Left Windows | Left Alt | – | – | Space | Space | Space | – | – | Right Alt | Right Fn | "
              "Menu | – | Right Control | – | Left Arrow | Down Arrow | Right Arrow"}),
        {1, 20},
    };
    const Listing scope = {
        6,
        24,
        Rows(Rows({"Escape | – | F1 | F2 | F3 | F4 | – | F5 | F6 | F7 | F8 | F9 | F10 | F11 | F12 | – | Print Screen | "
                   "Scroll Lock | Pause/Break | – | – | – | Logo 1 | Logo 2"},
                  SCOPE_MIDDLE_ROWS),
             {FULL_SIZE_ROWS[5]}),
        {1, 20},
        {{0, 22}, {0, 23}},
    };
    // This listing is already written with ANSI keys, since its table has no ISO record. Its case
    // below therefore uses LISTED and not ANSI, whose conversion would fail for want of an ISO
    // Enter.
    const Listing k3_gen_ii = {
        6,
        19,
        {
            "Escape | – | F1 | F2 | F3 | F4 | – | F5 | F6 | F7 | F8 | F9 | F10 | F11 | F12 | Delete | Insert | Page Up | "
            "Page Down",
            "GRAVE | 1 | 2 | 3 | 4 | 5 | 6 | 7 | 8 | 9 | 0 | - | = | Backspace | – | Num Lock | Number Pad / | "
            "Number Pad * | Number Pad -",
            "Tab | – | Q | W | E | R | T | Y | U | I | O | P | [ | ] | \\ (ANSI) | Number Pad 7 | Number Pad 8 | "
            "Number Pad 9 | Number Pad +",
            "Caps Lock | – | A | S | D | F | G | H | J | K | L | ; | ' | Enter | – | Number Pad 4 | Number Pad 5 | "
            "Number Pad 6",
            "Left Shift | – | Z | X | C | V | B | N | M | , | . | / | Right Shift | – | Up Arrow | Number Pad 1 | "
            "Number Pad 2 | Number Pad 3 | Number Pad Enter",
            "Left Control | Left Windows | Left Alt | – | – | – | Space | – | – | – | Right Fn | Right Control | – | "
            "Left Arrow | Down Arrow | Right Arrow | Number Pad 0 | Number Pad .",
        },
    };
    const Listing standard = {6, 24, FULL_SIZE_ROWS, {1, 20}};
    const Listing k1_k5    = {1, 5, {ListedRun("Keyboard LED ", 5)}};

    // The three Space cells follow 8 * column + 5: columns 5, 6 and 7 give 45, 53 and 61.
    const std::vector<CellCode> spaces_3 = {{5, 5, 45}, {5, 6, 53}, {5, 7, 61}};
    const std::vector<CellCode> k1_k5_codes = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 4, 4}};

    // Says which change turns the listing into the expected grid. One listing can thus serve up to
    // three records of a table.
    enum Variant
    {
        LISTED,
        ANSI,
        NORDIC
    };
    struct Case
    {
        const char*                  what;
        const AuraKeyboardLayoutMap* table;
        int                          code;
        // Points at one of the listings above, which live until the test ends.
        const Listing*               listing;
        Variant                      variant;
        std::vector<CellCode>        codes;    // the codes the listings fix
    };
    const Case cases[] = {
        {"claymore ISO", &aura_claymore_layouts(), 4, &claymore, LISTED, {{6, 8, 69}}},
        {"claymore ANSI", &aura_claymore_layouts(), 17, &claymore, ANSI, {{6, 8, 61}}},
        {"claymore pad right ISO", &aura_claymore_numpad_right_layouts(), 4, &claymore_right, LISTED, {{6, 8, 69}}},
        {"claymore pad right ANSI", &aura_claymore_numpad_right_layouts(), 17, &claymore_right, ANSI, {{6, 8, 61}}},
        {"claymore pad left ISO", &aura_claymore_numpad_left_layouts(), 4, &claymore_left, LISTED, {{6, 13, 101}}},
        {"claymore pad left ANSI", &aura_claymore_numpad_left_layouts(), 17, &claymore_left, ANSI, {{6, 13, 93}}},
        {"falchion ISO", &aura_falchion_layouts(), 4, &falchion, LISTED, {}},
        {"falchion ANSI", &aura_falchion_layouts(), 17, &falchion, ANSI, {}},
        {"azoth ISO", &aura_azoth_layouts(), 4, &azoth, LISTED, {{3, 14, 106}}},
        {"azoth ANSI", &aura_azoth_layouts(), 17, &azoth, ANSI, {}},
        {"flare ii animate ISO", &aura_flare_ii_animate_layouts(), 4, &flare_ii_animate, LISTED, UnderglowCodes(6, 30)},
        {"flare ii animate ANSI", &aura_flare_ii_animate_layouts(), 17, &flare_ii_animate, ANSI, UnderglowCodes(6, 30)},
        {"flare ii ISO", &aura_flare_ii_layouts(), 4, &flare_ii, LISTED, {{0, 26, 176}, {0, 27, 168}}},
        {"flare ii ANSI", &aura_flare_ii_layouts(), 17, &flare_ii, ANSI, {{0, 26, 176}, {0, 27, 168}}},
        {"flare ISO", &aura_flare_layouts(), 4, &flare, LISTED, {{0, 21, 184}, {3, 0, 185}, {3, 25, 186}}},
        {"flare ANSI", &aura_flare_layouts(), 17, &flare, ANSI, {{0, 21, 184}, {3, 0, 185}, {3, 25, 186}}},
        {"scope ii 96 rx ISO", &aura_scope_ii_96_rx_layouts(), 4, &scope_96_rx, LISTED,
         {{0, 17, 136}, {5, 4, 37}, {5, 5, 45}, {5, 6, 53}, {5, 7, 61}, {5, 8, 69}}},
        {"scope ii 96 ISO", &aura_scope_ii_96_layouts(), 4, &scope_96, LISTED, Plus(spaces_3, {0, 18, 136})},
        {"scope ii 96 Nordic", &aura_scope_ii_96_layouts(), 11, &scope_96, NORDIC, Plus(spaces_3, {0, 18, 136})},
        {"scope ii 96 ANSI", &aura_scope_ii_96_layouts(), 17, &scope_96, ANSI, Plus(spaces_3, {0, 18, 136})},
        {"scope ii ISO", &aura_scope_ii_layouts(), 4, &scope_ii, LISTED, Plus(spaces_3, {0, 21, 160})},
        {"scope ii ANSI", &aura_scope_ii_layouts(), 17, &scope_ii, ANSI, Plus(spaces_3, {0, 21, 160})},
        {"scope ISO", &aura_scope_layouts(), 4, &scope, LISTED, {{0, 22, 168}, {0, 23, 176}}},
        {"scope ANSI", &aura_scope_layouts(), 17, &scope, ANSI, {{0, 22, 168}, {0, 23, 176}}},
        {"tuf k3 gen ii ANSI", &aura_tuf_k3_gen_ii_layouts(), 17, &k3_gen_ii, LISTED, {}},
        {"default ISO", &aura_default_keyboard_layouts(), 4, &standard, LISTED, DefaultIsoCodes()},
        {"default ANSI", &aura_default_keyboard_layouts(), 17, &standard, ANSI, DefaultAnsiCodes()},
        {"tuf k1 k5 ISO", &aura_tuf_k1_k5_layouts(), 4, &k1_k5, LISTED, k1_k5_codes},
        {"tuf k1 k5 ANSI", &aura_tuf_k1_k5_layouts(), 17, &k1_k5, LISTED, k1_k5_codes},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Fatal because a missing code would make the lookup in the next step throw.
        ASSERT_EQ(c.table->count(c.code), 1u);
        const AuraKeyboardLayout& rec  = c.table->at(c.code);
        NameGrid                  grid = ListedGrid(*c.listing);
        grid = c.variant == ANSI ? AnsiGrid(grid) : c.variant == NORDIC ? NordicGrid(grid) : grid;
        // The size is checked first and stops the test, so the cell comparisons below never run on
        // grids of different shape.
        ASSERT_EQ(std::make_tuple(rec.rows, rec.columns), std::make_tuple(c.listing->rows, c.listing->columns));
        // The three comparisons find different faults: a name in the wrong cell, a wrong LED
        // number, and a wrong code. A case with an empty code list relies on the first two.
        EXPECT_EQ(GridRows(RecordGrid(rec)), GridRows(grid));
        EXPECT_EQ(RecordOrder(rec), ListedOrder(*c.listing, grid));
        EXPECT_EQ(RecordCodes(rec, c.codes), c.codes);
    }

    // The Scope TKL list: the keyboards' own order, codes of the LEDs that
    // are not keys; the four keys it lacked come in between.
    std::vector<std::string> tkl;
    // This order follows neither rows nor columns throughout, so it is written out as a flat list
    // instead of going through ListedOrder.
    for(const std::string& label : ListedCells(
            "Escape | GRAVE | Tab | Caps Lock | Left Shift | Left Control | \\ (ISO) | 1 | 2 | Q | A | Z | F1 | 3 | "
            "W | S | X | F2 | 4 | E | D | C | F3 | 5 | R | F | V | F4 | 6 | T | G | B | Space | F5 | 7 | Y | H | N | "
            "F6 | 8 | U | J | M | F7 | 9 | O | L | , | Right Alt | F8 | 0 | P | ; | . | Right Fn | F9 | - | [ | ' | / | "
            "Menu | F10 | = | ] | # | F11 | F12 | Backspace | \\ (ANSI) | Right Shift | Enter | Right Control | Insert "
            "| Delete | Left Arrow | Home | End | Up Arrow | Down Arrow | Page Up | Page Down | Right Arrow | Logo 1 | "
            "Logo 2 | " + ListedRun("Underglow ", 26)))
    {
        tkl.push_back(ListedName(label));
    }
    // One expected list serves both codes, since the two records have the same LEDs.
    for(int code : {4, 17})
    {
        SCOPED_TRACE("scope tkl code " + std::to_string(code));
        const AuraKeyboardLayout& rec   = aura_scope_tkl_layouts().at(code);
        std::vector<std::string>  names = RecordOrder(rec);
        // Takes out the four keys that the list above does not mention. What remains has to match
        // in order, wherever those four stand among the others.
        std::erase_if(names, [](const std::string& n) {
            return n == "Key: I" || n == "Key: K" || n == "Key: Left Windows" || n == "Key: Left Alt";
        });
        EXPECT_EQ(names, tkl);
        // The logos come first with 128 and 144, then the underglow from 6 in steps of 8 up to 8 *
        // 25 + 6 = 206.
        std::vector<int> codes, listed = {128, 144};
        for(int n = 1; n <= 26; n++)
        {
            listed.push_back(8 * (n - 1) + 6);
        }
        for(const std::string& name : RecordOrder(rec))
        {
            if(!IsKey(name))
            {
                codes.push_back(KeyNamed(rec, name)->code);
            }
        }
        EXPECT_EQ(codes, listed);
    }
}

// Puts name and code of each LED into one string, in LED order, so that comparing two records
// covers names, codes and numbering at once.
std::vector<std::string> Names(const AuraKeyboardLayout& rec)
{
    std::vector<std::string> out;
    for(const AuraKeyboardKey& k : rec.keys)
    {
        out.push_back(k.name + "=" + std::to_string(k.code));
    }
    return out;
}

// Checks the way from product id, number-pad value and layout number to one record, including the
// fallbacks when the wanted record does not exist.
TEST(AsusAuraKeyboardTest, RecordChoice)
{
    const AuraKeyboardLayout* none = nullptr;
    struct Case
    {
        const char*               what;
        uint16_t                  pid;
        int                       numpad;
        int                       layout;
        const AuraKeyboardLayout* expected;    // null: the empty record
    };
    // A layout number such as 111 asks for record 11. If that is absent the hundreds decide: 205
    // and 221 lead to ISO, 105 to ANSI. 260 is 0x104, whose low byte is 4. No other record stands
    // in when the fallback is missing too, so 117 on 0x1B78 and 204 on 0x1B30 give the empty
    // record. The number-pad value is set for 0x184D alone, with 258 for the right and 3 for the
    // left.
    const Case cases[] = {
        {"111: Nordic", 0x1AAE, 0, 111, &aura_scope_ii_96_layouts().at(11)},
        {"205: 5 is absent, 2xx is ISO", 0x1AAE, 0, 205, &aura_scope_ii_96_layouts().at(4)},
        {"105: ANSI", 0x1AAE, 0, 105, &aura_scope_ii_96_layouts().at(17)},
        {"260: low byte 4", 0x18AA, 0, 260, &aura_default_keyboard_layouts().at(4)},
        {"0: ANSI", 0x18AA, 0, 0, &aura_default_keyboard_layouts().at(17)},
        {"the RX has no ANSI record", 0x1B78, 0, 117, none},
        {"the K3 GEN II has no ISO record", 0x1B30, 0, 204, none},
        {"Claymore: number-pad value 258 is the right-hand pad", 0x184D, 258, 204,
         &aura_claymore_numpad_right_layouts().at(4)},
        {"Claymore: 3 the left-hand pad", 0x184D, 3, 117, &aura_claymore_numpad_left_layouts().at(17)},
        {"Claymore: 221 falls back to ISO", 0x184D, 0, 221, &aura_claymore_layouts().at(4)},
        {"K1: one record", 0x1945, 0, 111, &aura_tuf_k1_k5_layouts().at(4)},
        {"K5: one record", 0x1899, 0, 204, &aura_tuf_k1_k5_layouts().at(4)},
        {"an unknown product id: the default table", 0x1234, 0, 4, &aura_default_keyboard_layouts().at(4)},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const AuraKeyboardLayout& got = AuraKeyboardLayoutChoice(AuraKeyboardLayoutsFor(c.pid, c.numpad), c.layout);
        if(c.expected)
        {
            // Compares contents instead of addresses, so the choice may return any record with the
            // same cells, names and codes.
            EXPECT_EQ(got.cells, c.expected->cells);
            EXPECT_EQ(Names(got), Names(*c.expected));
        }
        else
        {
            EXPECT_EQ(got.led_count, 0u);
            // The product is 0 if either side is 0, which is enough for a grid without cells.
            EXPECT_EQ(got.rows * got.columns, 0u);
        }
    }
    // These three checks confirm what the one-record cases rest on: both codes of the k1 k5 and
    // scope tkl tables hold the same LEDs.
    EXPECT_EQ(Names(aura_tuf_k1_k5_layouts().at(4)), Names(aura_tuf_k1_k5_layouts().at(17)));
    EXPECT_EQ(Names(aura_scope_tkl_layouts().at(4)), Names(aura_scope_tkl_layouts().at(17)));
    EXPECT_EQ(aura_scope_tkl_layouts().at(4).cells, aura_scope_tkl_layouts().at(17).cells);
}

// Pins the modes offered for three models in full, then the speed ranges and mode counts of the
// other registered models.
TEST(AsusAuraKeyboardTest, ModeLists)
{
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/value; brightness
    const uint32_t   MS = MODE_COLORS_MODE_SPECIFIC;
    // The speed minimum 15 is above the maximum 0, so the number falls as the setting rises.
    // Brightness runs from 0 to 4 and starts at 4, except for Direct, which has none. Rainbow Wave
    // starts with seven colours although one is enough.
    const BrightModeRow k7[] = {
        {{"Direct", 0x0F, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 0, 0},
        {{"Static", 0x00, 0x150, 1, 1, 1, MS, 0, 0, 0, 0}, 0, 4, 4},
        {{"Breathing", 0x01, 0x1D1, 1, 2, 1, MS, 0, 15, 0, 8}, 0, 4, 4},
        {{"Spectrum Cycle", 0x02, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 15, 0, 8}, 0, 4, 4},
        {{"Rainbow Wave", 0x04, 0x15F, 1, 7, 7, MS, MODE_DIRECTION_LEFT, 15, 0, 8}, 0, 4, 4},
        {{"Reactive", 0x03, 0x1D1, 1, 2, 1, MS, 0, 15, 0, 8}, 0, 4, 4},
        {{"Ripple", 0x05, 0x1D1, 1, 8, 7, MS, 0, 15, 0, 8}, 0, 4, 4},
        {{"Starry Night", 0x06, 0x1D1, 1, 3, 1, MS, 0, 15, 0, 8}, 0, 4, 4},
        {{"Quicksand", 0x07, 0x1D5, 6, 6, 6, MS, MODE_DIRECTION_DOWN, 15, 0, 8}, 0, 4, 4},
        {{"Current", 0x08, 0x1D1, 1, 3, 1, MS, 0, 15, 0, 8}, 0, 4, 4},
        {{"Rain Drop", 0x09, 0x1D1, 1, 3, 1, MS, 0, 15, 0, 8}, 0, 4, 4},
    };
    std::unique_ptr<RGBController> d =
        DetectOnFake(DetectAsusAuraKeyboardControllers, Keyboard(0x18AA), "ASUS TUF Gaming K7");
    ASSERT_NE(d, nullptr);
    ExpectModeRows(d->modes, std::span<const BrightModeRow>(k7));

    // Here the speed rises from 0 to 2, the opposite direction to the table above, and Rainbow
    // Wave has a fixed count of five colours to match the five zones.
    const BrightModeRow k1[] = {
        {{"Direct", 0x0F, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 0, 0},
        {{"Static", 0x00, 0x150, 1, 1, 1, MS, 0, 0, 0, 0}, 0, 4, 4},
        {{"Breathing", 0x01, 0x151, 1, 2, 1, MS, 0, 0, 2, 1}, 0, 4, 4},
        {{"Spectrum Cycle", 0x02, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 2, 1}, 0, 4, 4},
        {{"Rainbow Wave", 0x04, 0x15B, 5, 5, 5, MS, MODE_DIRECTION_LEFT, 0, 2, 1}, 0, 4, 4},
    };
    d = DetectOnFake(DetectAsusAuraKeyboardControllers, Keyboard(0x1945, 0, 2), "ASUS TUF Gaming K1");
    ASSERT_NE(d, nullptr);
    ExpectModeRows(d->modes, std::span<const BrightModeRow>(k1));

    // Rainbow Wave and Color Wave share the value 0x04. They differ in flags and colour mode, so
    // code that looks a mode up by value alone cannot tell them apart.
    const ModeRow claymore[] = {
        {"Direct", 0x0F, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 0x00, 0x240, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 0x01, 0x241, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 254, 0, 107},
        {"Spectrum Cycle", 0x02, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 254, 0, 121},
        {"Reactive", 0x03, 0x2C1, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 254, 0, 56},
        {"Rainbow Wave", 0x04, 0x207, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 254, 0, 50},
        {"Color Wave", 0x04, 0x247, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 254, 0, 50},
        {"Ripple", 0x05, 0x2C1, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 254, 0, 108},
        {"Starry Night", 0x06, 0x2C1, 1, 2, 2, MODE_COLORS_MODE_SPECIFIC, 0, 254, 0, 54},
        {"Quicksand", 0x07, 0x2C1, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_DOWN, 254, 0, 103},
    };
    d = DetectOnFake(DetectAsusAuraKeyboardControllers, Keyboard(0x184D), "ASUS ROG Claymore");
    ASSERT_NE(d, nullptr);
    ExpectModeRows(d->modes, claymore);
    // The rows above have no brightness columns, so the brightness of these modes is checked here
    // to be 0 throughout.
    ExpectBrightnessRanges(d->modes, 0, 0, 0);

    // The speed range of every model; the K1 and K5 have the five modes.
    struct SpeedGroup
    {
        std::vector<uint16_t> pids;
        uint32_t              min, max, value;
    };
    // Lists 28 product ids. 0x184D is missing because its speeds were compared mode by mode above.
    const SpeedGroup groups[] = {
        {{0x1899, 0x18F8, 0x190C, 0x193C, 0x193E, 0x1951, 0x1954, 0x19F6, 0x19F8, 0x19FC, 0x19FE, 0x1A05, 0x1A83,
          0x1A85, 0x1AAE, 0x1AB3, 0x1AB5, 0x1B12, 0x1B78},
         255, 0, 30},
        {{0x1945}, 0, 2, 1},
        {{0x1875, 0x18AA, 0x18AF, 0x18CF, 0x194B, 0x19D0, 0x1B30, 0x1C5E}, 15, 0, 8},
    };
    for(const SpeedGroup& g : groups)
    {
        for(uint16_t pid : g.pids)
        {
            SCOPED_TRACE(pid);
            d = DetectOnFake(DetectAsusAuraKeyboardControllers, Keyboard(pid), "kb");
            ASSERT_NE(d, nullptr);
            // 0x1945 and 0x1899 have five modes, the others in these groups eleven.
            EXPECT_EQ(d->modes.size(), pid == 0x1945 || pid == 0x1899 ? 5u : 11u);
            for(const mode& m : d->modes)
            {
                // The range applies to modes that have the speed flag. The others must hold 0, 0,
                // 0, so a range left on a mode such as Direct fails.
                const bool has = (m.flags & MODE_FLAG_HAS_SPEED) != 0;
                const std::vector<uint32_t> expected =
                    has ? std::vector<uint32_t>{g.min, g.max, g.value} : std::vector<uint32_t>{0, 0, 0};
                EXPECT_EQ((std::vector<uint32_t>{m.speed_min, m.speed_max, m.speed}), expected) << m.name;
            }
        }
    }
    FakeHid::Reset();
}

void Select(RGBController& d, const char* name)
{
    SelectMode(d, ModeIndexOrFail(d, name));
}

// Makes an action for the traffic tables: fill in the colours of a mode, apply further settings,
// then select it. The lambda captures by value because it runs long after this function has
// returned.
std::function<void(RGBController&)> SelectWith(const char* name, std::vector<rgb_color> colors,
                                               std::function<void(RGBController&, int)> more = nullptr)
{
    return [=](RGBController& d) {
        const int idx = ModeIndexOrFail(d, name);
        // Sets the number of colours before writing them by index. With an empty list the wave
        // case below still expects seven stops, which is the count the mode starts with.
        d.SetModeColorsCount(idx, colors.size());
        for(size_t i = 0; i < colors.size(); i++)
        {
            d.SetModeColor(idx, uint32_t(i), colors[i]);
        }
        if(more)
        {
            more(d, idx);
        }
        // Selection comes last so that the report carries the finished settings; the cases expect
        // one effect report with the final colours, flag and direction.
        SelectMode(d, idx);
    };
}

// For use as the last argument of SelectWith, which passes in the mode index it has looked up.
std::function<void(RGBController&, int)> Direction(uint32_t direction)
{
    return [=](RGBController& d, int idx) { d.SetModeDirection(idx, direction); };
}

// Finds an LED by name. A missing name is recorded as a failure and gives 0, so the caller goes on
// with the first LED; one caller uses it purely as a check that the name exists.
int LEDNamed(const RGBController& d, const std::string& name)
{
    for(size_t i = 0; i < d.leds.size(); i++)
    {
        if(d.leds[i].name == name)
        {
            return int(i);
        }
    }
    ADD_FAILURE() << "no LED " << name;
    return 0;
}

// Checks what actions on the detected RGBController put on the wire, with the default settings of
// the mode lists. A null action stands for the traffic of detection itself.
TEST(AsusAuraKeyboardTest, AdapterTraffic)
{
    // Brightness is sent in steps of 25, so 4 becomes 64 hex and 3 becomes 4b. Two colours give
    // flag 10, but black as the second gives 00, and a single colour gives 10 again. The
    // directions right, down and up become 0, 2 and 6.
    const std::vector<TrafficCase> k7 = {
        {"detection: version and layout queries, Direct sends nothing", nullptr,
         {"output 00 12 /65", "output 00 12 12 /65"}},
        {"breathing red and black: flag 0x00", SelectWith("Breathing", {RED, 0}),
         {"output 00 51 2c 01 00 08 64 00 00 02 ff /65"}},
        {"breathing red and blue: flag 0x10", SelectWith("Breathing", {RED, BLUE}),
         {"output 00 51 2c 01 00 08 64 10 00 02 ff 00 00 00 00 ff /65"}},
        {"breathing red alone: flag 0x10", SelectWith("Breathing", {RED}),
         {"output 00 51 2c 01 00 08 64 10 00 02 ff /65"}},
        {"random colour: flag 1", SelectWith("Starry Night", {RED},
                                             [](RGBController& d, int idx) {
                                                 d.SetModeColorMode(idx, MODE_COLORS_RANDOM);
                                             }),
         {"output 00 51 2c 06 00 08 64 01 00 02 ff /65"}},
        {"brightness 3 sent as 75", SelectWith("Static", {RED},
                                               [](RGBController& d, int idx) { d.SetModeBrightness(idx, 3); }),
         {"output 00 51 2c 00 00 00 4b 00 00 02 ff /65"}},
        {"wave to the right: direction 0, seven black stops counted",
         SelectWith("Rainbow Wave", {}, Direction(MODE_DIRECTION_RIGHT)),
         {"output 00 51 2c 04 00 08 64 00 00 02 07 /65"}},
        {"wave upwards: direction 6", SelectWith("Rainbow Wave", {RED}, Direction(MODE_DIRECTION_UP)),
         {"output 00 51 2c 04 00 08 64 00 06 02 01 64 ff /65"}},
        {"quicksand downwards: direction 2", SelectWith("Quicksand", {RED, GREEN, BLUE, RED, GREEN, BLUE}),
         {"output 00 51 2c 07 00 08 64 00 02 02 ff 00 00 00 ff 00 00 00 ff ff 00 00 00 ff 00 00 00 ff /65"}},
        {"Direct after an effect sends nothing",
         [](RGBController& d) {
             Select(d, "Static");
             // The report of the first mode must have gone out before the recording is cleared. If
             // it came later, it would be counted against the mode selected next.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             Select(d, "Direct");
         },
         {}},
        {"a single key: one single-key report",
         [](RGBController& d) {
             // The expected code 13 hex is 19, the code of A, so this case also shows that the LED
             // index is turned into a key code.
             const int a = LEDNamed(d, "Key: A");
             d.SetColor(a, ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateSingleLED(a);
         },
         {"output 00 c0 81 01 00 13 11 22 33 /65"}},
        {"save resends the mode, then saves",
         [](RGBController& d) {
             Select(d, "Spectrum Cycle");
             ASSERT_TRUE(WaitForDeviceIdle(d));
             // Clears the report of the mode change, so that the two expected lines can only come
             // from SaveMode: the mode once more, then the save command.
             FakeHid::ClearReports();
             d.SaveMode();
         },
         {"output 00 51 2c 02 00 08 64 00 00 02 /65", "output 00 50 55 /65"}},
    };
    ExpectTrafficTable(DetectAsusAuraKeyboardControllers, Keyboard(0x18AA), "ASUS TUF Gaming K7", k7);

    // These LEDs have no key codes and are known by position. An update of LED 2 alone therefore
    // has to send the colours of all five, and the entries carry 00 where the code would be.
    const std::vector<TrafficCase> k5 = {
        {"breathing with two colours: flag 1", SelectWith("Breathing", {RED, BLUE}),
         {"output 00 51 2c 01 00 1e 64 01 00 ff 00 00 00 00 ff /65"}},
        {"a single LED sends the whole update, positional",
         [](RGBController& d) {
             SetDistinctColors(d);
             d.UpdateSingleLED(2);
         },
         {"output 00 c0 81 05 00 00 01 02 03 00 04 05 06 00 07 08 09 00 0a 0b 0c 00 0d 0e 0f /65"}},
    };
    ExpectTrafficTable(DetectAsusAuraKeyboardControllers, Keyboard(0x1899, 0, 2), "ASUS TUF Gaming K5", k5);

    // A Static effect in red: mode, speed and flag byte are 0, red starts at byte 11 and the four
    // markers follow.
    const std::string claymore_static =
        Out({{0, "00 51 2c 00 00 00 00 00 ff ff ff ff"}, {17, "ff"}, {29, "ff"}, {41, "ff"}, {53, "ff"}});
    // For 0x184D an effect is a sequence of five reports: control 1, effect, apply, save, control
    // 0. Saving is part of it, so SaveMode has nothing left to send. Trailing zeros are not shown,
    // so applying mode 0 reads 51 28 while mode 4 reads 51 28 00 00 04. Direction right is 4 here,
    // where 0x18AA uses 0, and flag 2 makes byte 7 into 24.
    const std::vector<TrafficCase> claymore = {
        {"detection: version, number pad, then Direct control",
         nullptr,
         {"output 00 10 01 /65", "output 00 12 22 /65", "output 00 40 60 /65", "output 00 41 01 /65",
          "output 00 41 03 /65"}},
        {"an effect: control 1, effect, apply, save, control 0", SelectWith("Static", {RED}),
         {"output 00 41 01 /65", claymore_static, "output 00 51 28 /65", "output 00 50 55 /65", "output 00 41 /65"}},
        {"colour wave to the right: flag 2 and direction 4",
         SelectWith("Color Wave", {GREEN, BLUE}, Direction(MODE_DIRECTION_RIGHT)),
         {"output 00 41 01 /65",
          Out({{0, "00 51 2c 00 00 04 32 24 ff ff ff 00 ff 00 00 00 ff ff"}, {29, "ff"}, {41, "ff"}, {53, "ff"}}),
          "output 00 51 28 00 00 04 /65", "output 00 50 55 /65", "output 00 41 /65"}},
        {"saving sends nothing", [](RGBController& d) { d.SaveMode(); }, {}},
    };
    ExpectTrafficTable(DetectAsusAuraKeyboardControllers, Keyboard(0x184D, 0x2000), "ASUS ROG Claymore", claymore);
}

// Follows a reported layout or number-pad position through detection to the resulting zone, its
// LED count and its matrix size.
TEST(AsusAuraKeyboardTest, ZoneFromTheReportedLayout)
{
    struct Case
    {
        const char*            what;
        FakeHid::VirtualDevice node;
        std::vector<uint8_t>   request;    // answered with `reply`
        std::vector<uint8_t>   reply;
        uint32_t               leds, height, width;
        const char*            led_name;    // one LED the zone holds
    };
    // The bytes 1 and 11 make layout 111 and so the Nordic record. The third case reports 117, for
    // which its table has no record: a controller must still appear, with an empty zone. The last
    // case sends no reply and ends with the ANSI record of 104 LEDs.
    const Case cases[] = {
        {"Scope II 96 reporting 111: Nordic", Keyboard(0x1AAE), {0x00, 0x12, 0x12}, Reply({{4, 1}, {5, 11}}), 102,
         6, 19, "Key: \u00c5"},
        {"Claymore with its pad on the right", Keyboard(0x184D, 0x2000), {0x00, 0x40, 0x60},
         Reply({{4, 0}, {5, 129}}), 106, 7, 24, "Key: Number Pad Enter"},
        {"the RX reporting 117: no LEDs", Keyboard(0x1B78), {0x00, 0x12, 0x12}, Reply({{4, 1}, {5, 17}}), 0, 0, 0,
         nullptr},
        {"a silent K7: ANSI", Keyboard(0x18AA), {}, {}, 104, 6, 24, "Key: \\ (ANSI)"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> d =
            DetectOnFake(DetectAsusAuraKeyboardControllers, c.node, "kb", false, [&] {
                // An empty request means that the keyboard stays silent, so nothing is queued.
                if(!c.request.empty())
                {
                    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, c.request, c.reply);
                }
            });
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->zones.size(), 1u);
        const zone& z = d->zones[0];
        // Minimum, maximum and actual LED count are equal, which means that the zone has a fixed
        // size.
        EXPECT_EQ(std::make_tuple(z.name, z.type, z.leds_count, z.leds_min, z.leds_max),
                  std::make_tuple(std::string("Keyboard"), uint32_t(ZONE_TYPE_MATRIX), c.leds, c.leds, c.leds));
        EXPECT_EQ(std::make_tuple(z.matrix_map.height, z.matrix_map.width), std::make_tuple(c.height, c.width));
        EXPECT_EQ(d->leds.size(), c.leds);
        if(c.led_name)
        {
            // The returned index is not needed; a missing name is reported as a failure by the
            // function itself.
            LEDNamed(*d, c.led_name);
        }
        EXPECT_EQ(std::make_tuple(d->vendor, d->description, d->type, d->location),
                  std::make_tuple(std::string("ASUS"), std::string("ASUS Aura Keyboard Device"),
                                  DEVICE_TYPE_KEYBOARD, "HID: " + PATH));
    }
    // The same keyboard as in the silent case, but with the last argument true no controller may
    // come out.
    EXPECT_EQ(DetectOnFake(DetectAsusAuraKeyboardControllers, Keyboard(0x18AA), "kb", true), nullptr);
    FakeHid::Reset();
}

using AsusAuraKeyboardDetectionTest = HIDFamilyDetectionTest<&DetectAsusAuraKeyboardControllers>;

// Compares the full registration list and then runs detection once with one fake device for each
// row.
TEST_F(AsusAuraKeyboardDetectionTest, TwentyNineRegistrations)
{
    // The rows agree in vendor id and usage page. Product id and interface make the difference,
    // with interface 2 for 0x1945 and 0x1899 and 1 for the others.
    const std::vector<HIDRegistration> rows = {
        {"ASUS ROG Azoth 2.4GHz", 0x0B05, 0x1A85, 1, 0xFF00},
        {"ASUS ROG Azoth USB", 0x0B05, 0x1A83, 1, 0xFF00},
        {"ASUS ROG Claymore", 0x0B05, 0x184D, 1, 0xFF00},
        {"ASUS ROG Falchion (Wired)", 0x0B05, 0x193C, 1, 0xFF00},
        {"ASUS ROG Falchion (Wireless)", 0x0B05, 0x193E, 1, 0xFF00},
        {"ASUS ROG Strix Flare CoD Black Ops 4 Edition", 0x0B05, 0x18AF, 1, 0xFF00},
        {"ASUS ROG Strix Flare II Animate", 0x0B05, 0x19FC, 1, 0xFF00},
        {"ASUS ROG Strix Flare II", 0x0B05, 0x19FE, 1, 0xFF00},
        {"ASUS ROG Strix Flare", 0x0B05, 0x1875, 1, 0xFF00},
        {"ASUS ROG Strix Flare PNK LTD", 0x0B05, 0x18CF, 1, 0xFF00},
        {"ASUS ROG Strix Scope II 96 RX Wireless USB", 0x0B05, 0x1B78, 1, 0xFF00},
        {"ASUS ROG Strix Scope II 96 Wireless USB", 0x0B05, 0x1AAE, 1, 0xFF00},
        {"ASUS ROG Strix Scope II", 0x0B05, 0x1AB3, 1, 0xFF00},
        {"ASUS ROG Strix Scope II RX", 0x0B05, 0x1AB5, 1, 0xFF00},
        {"ASUS ROG Strix Scope NX TKL Moonlight White", 0x0B05, 0x19D0, 1, 0xFF00},
        {"ASUS ROG Strix Scope NX Wireless Deluxe 2.4GHz", 0x0B05, 0x19F8, 1, 0xFF00},
        {"ASUS ROG Strix Scope NX Wireless Deluxe USB", 0x0B05, 0x19F6, 1, 0xFF00},
        {"ASUS ROG Strix Scope", 0x0B05, 0x18F8, 1, 0xFF00},
        {"ASUS ROG Strix Scope RX EVA-02 Edition", 0x0B05, 0x1B12, 1, 0xFF00},
        {"ASUS ROG Strix Scope RX", 0x0B05, 0x1951, 1, 0xFF00},
        {"ASUS ROG Strix Scope RX TKL Wireless Deluxe", 0x0B05, 0x1A05, 1, 0xFF00},
        {"ASUS ROG Strix Scope TKL", 0x0B05, 0x190C, 1, 0xFF00},
        {"ASUS ROG Strix Scope TKL PNK LTD", 0x0B05, 0x1954, 1, 0xFF00},
        {"ASUS TUF Gaming K1", 0x0B05, 0x1945, 2, 0xFF00},
        {"ASUS TUF Gaming K3 GEN II", 0x0B05, 0x1B30, 1, 0xFF00},
        {"ASUS TUF Gaming K3", 0x0B05, 0x194B, 1, 0xFF00},
        {"ASUS TUF Gaming K3 GEN II MIKU EDITION", 0x0B05, 0x1C5E, 1, 0xFF00},
        {"ASUS TUF Gaming K5", 0x0B05, 0x1899, 2, 0xFF00},
        {"ASUS TUF Gaming K7", 0x0B05, 0x18AA, 1, 0xFF00},
    };
    // The helper's own fatal failures would just leave the helper; this wrapper ends the test as
    // well, so detection does not run on a wrong list.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));

    const std::vector<std::string> names = AddHIDDevicesFor(rows, 60);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // The order in which controllers are found is not part of the check, so the names are sorted
    // before they are compared with the expected ones.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, names);
}
}
