/*
 * Builds the G203 Lightsync controller on a fake mouse and checks its tables, its report bytes and
 * what it does when an exchange fails. The controller reads an answer after each report, so
 * DetectAnswering installs a responder before the real detection runs. The traffic test then
 * compares what each action sends, and the last test makes one chosen read or write fail and looks
 * at which reports still went out and whether a handle is open.
 */
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/LogitechController/LogitechG203LController/LogitechG203LControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice G203L = HidRecord("/dev/hidraw41", 0x046D, 0xC092, 1, 0xFF00, 0x0002, L"G203SN");
const char* const            NAME  = "Logitech G203 Lightsync";

// The mouse answers every report it takes with one long report.
void AnswerEveryReport()
{
    FakeHid::SetResponder(G203L.path, [](const std::vector<uint8_t>&) {
        return std::vector<std::vector<uint8_t>>{std::vector<uint8_t>(20, 0x11)};
    });
}

// Has the form of a detect function, so the helpers can call it in place of the real one. The
// responder must be set first, because building the controller already sends a report and waits
// for the answer.
DetectedControllers DetectAnswering(hid_device_info* info, const std::string& name)
{
    AnswerEveryReport();
    return DetectLogitechG203LControllers(info, name);
}

void PaintThree(RGBController& d)
{
    d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
    d.SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
    d.SetColor(2, ToRGBColor(0x77, 0x88, 0x99));
}

// The named mode with this speed, brightness, direction and first colour.
std::function<void(RGBController&)> Effect(const char* name, uint32_t speed, uint32_t brightness,
                                           uint32_t direction = MODE_DIRECTION_LEFT, rgb_color color = 0)
{
    // The lambda runs after Effect has returned, so it captures the parameters by value.
    return SelectNamedMode(name, [=](mode& m) {
        m.speed      = speed;
        m.brightness = brightness;
        m.direction  = direction;
        // Cycle, Wave and Colormixing have no colours, and writing index 0 of their empty list
        // would be out of range.
        if(!m.colors.empty())
        {
            m.colors[0] = color;
        }
    });
}

// Each LED takes four bytes, its id and then red, green and blue, and ff follows the last group. A
// one-LED update has the same form with a single group: index 1 goes out as 02 44 55 66 ff.
const char* const COLOURS = "output 11 ff 12 10 01 11 22 33 02 44 55 66 03 77 88 99 ff /20";
const char* const COMMIT  = "output 11 ff 12 70 /20";
}

TEST(LogitechG203LTest, IdentityModesAndZone)
{
    EXPECT_EQ(DetectOnFake(DetectLogitechG203LControllers, G203L, NAME, true), nullptr);
    EXPECT_EQ(FakeHid::OpenHandles(G203L.path), 0);

    std::unique_ptr<RGBController> dev = DetectOnFake(DetectAnswering, G203L, NAME);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {NAME, "Logitech", "Logitech Mouse Device", "", "G203SN", "HID: /dev/hidraw41",
                          DEVICE_TYPE_MOUSE});
    // Speed runs backwards: the minimum 20000 is the slowest and the maximum 1000 the fastest. The
    // number behind the name is the value sent for an effect, not its position: Wave comes after
    // Breathing but has 3 where Breathing has 4.
    const ModeRow modes[] = {
        {"Direct", 7, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 1, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Cycle", 2, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 20000, 1000, 10000},
        {"Breathing", 4, 0x51, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 20000, 1000, 10000},
        {"Wave", 3, 0x13, 0, 0, 0, MODE_COLORS_NONE, MODE_DIRECTION_LEFT, 20000, 1000, 10000},
        {"Colormixing", 6, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 20000, 1000, 10000},
    };
    ExpectModeRows(dev->modes, modes);
    for(const mode& m : dev->modes)
    {
        SCOPED_TRACE(m.name);
        const bool has = (m.flags & MODE_FLAG_HAS_BRIGHTNESS) != 0;
        EXPECT_EQ(m.brightness_max, has ? 20u : 0u);
        EXPECT_EQ(m.brightness, has ? 20u : 0u);
    }
    EXPECT_EQ(dev->GetActiveMode(), 0);
    const ZoneRow zones[] = {{"Mouse Zone", ZONE_TYPE_LINEAR, 3, 3, 3, 0}};
    ExpectZoneRows(dev->zones, zones);
    ASSERT_EQ(dev->leds.size(), 3u);
    const char* const names[] = {"Mouse Left", "Mouse Center", "Mouse Right"};
    for(uint32_t i = 0; i < 3; i++)
    {
        EXPECT_EQ(dev->leds[i].name, names[i]);
        // The value is the LED's id in the colour reports, one above its index.
        EXPECT_EQ(dev->leds[i].value, i + 1);
    }
    EXPECT_EQ(ReadTimeouts(G203L.path), std::vector<int>{10}) << "the start-up report waits 10 ms for its answer";
    dev.reset();
    EXPECT_EQ(FakeHid::OpenHandles(G203L.path), 0);
    FakeHid::Reset();
}

TEST(LogitechG203LTest, Traffic)
{
    // The place and byte order of the speed depend on the effect: Cycle sends 20000 as 4e 20,
    // Colormixing sends 10000 as 10 27, and Wave splits 0x1234 into 34 and, three bytes later, 12.
    // Brightness goes out times five, so 20 becomes 64 (100) and 10 becomes 32 (50). Wave's
    // direction byte is 01 for right and 06 for left.
    const TrafficCase cases[] = {
        {"start-up", nullptr, {"output 11 ff 0e 50 01 03 07 /20"}},
        {"an LED update sends the colours and the commit twice",
         [](RGBController& d) {
             PaintThree(d);
             d.UpdateLEDs();
         },
         {COLOURS, COMMIT, COLOURS, COMMIT}},
        {"one LED: its id and colour, twice",
         [](RGBController& d) {
             PaintThree(d);
             d.UpdateSingleLED(1);
         },
         {"output 11 ff 12 10 02 44 55 66 ff /20", COMMIT, "output 11 ff 12 10 02 44 55 66 ff /20", COMMIT}},
        {"Direct sends the colours once and no effect",
         [](RGBController& d) {
             PaintThree(d);
             // The device starts in Direct, so Off comes first to make the return to Direct a real
             // change. The painted colours outlast the detour.
             SelectNamedMode("Off")(d);
             EXPECT_TRUE(WaitForDeviceIdle(d)) << "the Off report goes out before the clear";
             FakeHid::ClearReports();
             SelectNamedMode("Direct")(d);
         },
         {COLOURS, COMMIT}},
        {"Off", SelectNamedMode("Off"), {"output 11 ff 0e 10 00 00 00 00 00 00 00 00 00 00 00 00 01 /20"}},
        {"Static with its colour",
         Effect("Static", 0, 0, 0, ToRGBColor(0xAA, 0xBB, 0xCC)),
         {"output 11 ff 0e 10 00 01 aa bb cc 02 00 00 00 00 00 00 01 /20"}},
        {"Cycle at the slowest speed and full brightness",
         Effect("Cycle", 20000, 20),
         {"output 11 ff 0e 10 00 02 00 00 00 00 00 4e 20 64 00 00 01 /20"}},
        {"Breathing at brightness 0 goes out as 1",
         Effect("Breathing", 1000, 0, 0, ToRGBColor(0x01, 0x02, 0x03)),
         {"output 11 ff 0e 10 00 04 01 02 03 03 e8 00 01 00 00 00 01 /20"}},
        {"Wave to the right",
         Effect("Wave", 0x1234, 10, MODE_DIRECTION_RIGHT),
         {"output 11 ff 0e 10 00 03 00 00 00 00 00 00 34 01 32 12 01 /20"}},
        {"Wave to the left", Effect("Wave", 0x1234, 10), {"output 11 ff 0e 10 00 03 00 00 00 00 00 00 34 06 32 12 01 /20"}},
        {"Colormixing at its starting speed",
         Effect("Colormixing", 10000, 20),
         {"output 11 ff 0e 10 00 06 00 00 00 00 00 00 10 27 64 00 01 /20"}},
    };
    ExpectTrafficTable(DetectAnswering, G203L, NAME, cases);
}

// A one-LED update is four exchanges: colours, commit, colours, commit.
TEST(LogitechG203LTest, ReopensAfterAFailedExchange)
{
    const std::string single = "output 11 ff 12 10 01 11 22 33 ff /20";
    // result is what the failing call returns: 0 for a read that timed out, -1 for an error. skip
    // counts the calls that pass before it: 1 lets the colours be answered and hits the commit's
    // read, and 4 outlasts the four reads. A refused write still counts in sent, because the fake
    // records it.
    const struct Case
    {
        const char*      what;
        FakeHid::Report::Kind fail;
        int              result;
        int              skip;
        bool             reopen_fails;
        size_t           sent;
        int              handles;
    } cases[] = {
        {"answered: the node is never reopened", FakeHid::Report::Read, 20, 4, true, 4, 1},
        {"no answer in time, the reopen fails: nothing more is sent", FakeHid::Report::Read, 0, 0, true, 1, 0},
        {"a read error, likewise", FakeHid::Report::Read, -1, 0, true, 1, 0},
        {"a refused write, likewise", FakeHid::Report::Write, -1, 0, true, 1, 0},
        {"the commit unanswered: the colours went, the rest does not", FakeHid::Report::Read, 0, 1, true, 2, 0},
        {"no answer, reopened: the lost report is not sent again, the next goes on", FakeHid::Report::Read, 0, 0,
         false, 4, 1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectAnswering, G203L, NAME);
        ASSERT_NE(dev, nullptr);
        dev->SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
        FakeHid::ClearReports();
        // Both faults are armed after detection, which needs a working open and an answered
        // start-up report of its own.
        FakeHid::FailOpen(G203L.path, c.reopen_fails);
        FakeHid::FailNext(G203L.path, c.fail, c.result, 1, c.skip);
        dev->UpdateSingleLED(0);
        const std::vector<std::string> all = {single, COMMIT, single, COMMIT};
        EXPECT_EQ(HidTraffic(G203L.path), std::vector<std::string>(all.begin(), all.begin() + c.sent));
        EXPECT_EQ(FakeHid::OpenHandles(G203L.path), c.handles);
        dev.reset();
        // This also covers the cases where the failed reopen has already left the controller
        // without a handle.
        EXPECT_EQ(FakeHid::OpenHandles(G203L.path), 0);
    }
    FakeHid::Reset();
}
