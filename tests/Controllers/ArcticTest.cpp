#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeSerialPort.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "ModeRows.h"
#include "PauseWatchClock.h"
#include "ZoneRows.h"

#include "Controllers/ArcticController/ArcticControllerDetect.h"
#include "Controllers/ArcticController/RGBController_Arctic.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const std::string QUERY_HEX = "01 02 03 ff 05 ff 02 03 5c 01 fe 01 fe";
constexpr std::size_t FRAME_SIZE = 21;

std::string Raw(const std::string& hex)
{
    std::vector<uint8_t> b = Bytes(hex);
    return std::string(b.begin(), b.end());
}

// A 15-byte answer: the marker, twelve bytes, their XOR and their sum.
std::string Answer(uint8_t marker = 0x5C, uint8_t xor_fix = 0, uint8_t sum_fix = 0)
{
    std::vector<uint8_t> a = {marker, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};
    uint8_t x = 0, sum = 0;
    for(std::size_t i = 1; i < a.size(); i++)
    {
        x ^= a[i];
        sum = static_cast<uint8_t>(sum + a[i]);
    }
    a.push_back(static_cast<uint8_t>(x ^ xor_fix));
    a.push_back(static_cast<uint8_t>(sum + sum_fix));
    return std::string(a.begin(), a.end());
}

ArcticPortLookup Ports(std::vector<std::string> paths)
{
    return [paths](uint16_t vid, uint16_t pid) {
        EXPECT_EQ(vid, 0x1A86);
        EXPECT_EQ(pid, 0x7523);
        return paths;
    };
}

std::string Frame(const std::string& colours)
{
    return "01 02 03 ff 05 ff 02 03 00 " + colours;
}

const std::string BLACK_FRAME = Frame("00 00 00 00 00 00 00 00 00 00 00 00");

// A controller that answers on `pty`, detected; its query, the first frame
// and the resend thread's first pause are behind it.
std::unique_ptr<RGBController> DetectAnswering(FakeSerialPty& pty, PauseWatchClock& clock)
{
    pty.ScriptReply(Raw(QUERY_HEX), Answer());
    std::unique_ptr<RGBController> d = TakeSingleAdapter(DetectArcticControllersWithLookup(Ports({pty.Path()})));
    EXPECT_NE(d, nullptr);
    EXPECT_TRUE(pty.WaitForWritten(13 + FRAME_SIZE));
    EXPECT_TRUE(clock.WaitForPause(RGBController_Arctic::CHECK_EVERY));
    if(d)
    {
        EXPECT_TRUE(WaitForDeviceIdle(*d));
    }
    return d;
}
}

TEST(ArcticTest, PresenceCheck)
{
    struct Case
    {
        const char* what;
        std::string answer;    // empty: the port stays silent
        bool        found;
    } cases[] = {
        {"marker, XOR and sum right", Answer(), true},
        {"another marker", Answer(0x5D), false},
        {"XOR off", Answer(0x5C, 0x01), false},
        {"sum off", Answer(0x5C, 0, 1), false},
        {"fourteen bytes", Answer().substr(0, 14), false},
        {"silent", "", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingSerialLines lines;
        FakeSerialPty        pty;
        if(!c.answer.empty())
        {
            pty.ScriptReply(Raw(QUERY_HEX), c.answer);
        }
        std::unique_ptr<RGBController> d = TakeSingleAdapter(DetectArcticControllersWithLookup(Ports({pty.Path()})));
        EXPECT_EQ(d != nullptr, c.found);
        ASSERT_TRUE(pty.WaitForWritten(13));
        EXPECT_EQ(HexOfString(pty.Written().substr(0, 13)), QUERY_HEX);
        // DTR goes up once the port is open and down as a rejected port closes.
        std::vector<bool> dtr;
        for(const RecordingSerialLines::Event& e : lines.Events())
        {
            if(e.line == RecordingSerialLines::DTR)
            {
                dtr.push_back(e.on);
            }
        }
        std::vector<bool> expected = {false, true};
        if(!c.found)
        {
            expected.push_back(false);
        }
        EXPECT_EQ(dtr, expected);
        d.reset();
    }
}

TEST(ArcticTest, IdentityAndFrame)
{
    PauseWatchClock                clock;
    FakeSerialPty                  pty;
    std::unique_ptr<RGBController> d = DetectAnswering(pty, clock);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->name, "Arctic RGB Controller");
    EXPECT_EQ(d->vendor, "Arctic");
    EXPECT_EQ(d->description, "Arctic 4-Channel RGB Controller");
    EXPECT_EQ(d->location, pty.Path());
    EXPECT_EQ(d->type, DEVICE_TYPE_LEDSTRIP);
    const ZoneRow zones[] = {{"LED Strip 0", ZONE_TYPE_SINGLE, 1, 1, 1, 0},
                             {"LED Strip 1", ZONE_TYPE_SINGLE, 1, 1, 1, 0},
                             {"LED Strip 2", ZONE_TYPE_SINGLE, 1, 1, 1, 0},
                             {"LED Strip 3", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(d->zones, zones);
    EXPECT_EQ(LEDNamesAndValues(d->leds), (std::vector<std::pair<std::string, uint32_t>>{
                                              {"LED Strip 0 LED", 0},
                                              {"LED Strip 1 LED", 0},
                                              {"LED Strip 2 LED", 0},
                                              {"LED Strip 3 LED", 0}}));
    const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(d->modes, modes);

    // The resend thread's first look finds no update yet and asks for one.
    EXPECT_EQ(HexOfString(pty.Written().substr(13)), BLACK_FRAME);

    // Channel i is colour i; a full component goes out as 0xFE.
    pty.ClearWritten();
    SetDistinctColors(*d);
    d->SetColor(0, ToRGBColor(255, 0, 128));
    d->UpdateLEDs();
    ASSERT_TRUE(pty.WaitForWritten(FRAME_SIZE));
    EXPECT_EQ(HexOfString(pty.Written()), Frame("fe 00 80 04 05 06 07 08 09 0a 0b 0c"));
    d.reset();
}

TEST(ArcticTest, ResendAfterQuiet)
{
    PauseWatchClock                clock;
    FakeSerialPty                  pty;
    std::unique_ptr<RGBController> d = DetectAnswering(pty, clock);
    ASSERT_NE(d, nullptr);
    pty.ClearWritten();

    // No updates: the frame again every 500 ms, counted from when the thread waits.
    ASSERT_TRUE(clock.WaitForPause(500ms));
    for(int i = 1; i <= 2; i++)
    {
        clock.Advance(500ms);
        ASSERT_TRUE(pty.WaitForWritten(i * FRAME_SIZE));
        // The update thread is done before the clock moves on: a request that
        // came while it still ran would go with the frame it had just sent.
        ASSERT_TRUE(WaitForDeviceIdle(*d));
        ASSERT_TRUE(clock.WaitForPause(500ms));
    }

    // Updates less than 400 ms apart: nothing extra.
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    pty.ClearWritten();
    clock.Advance(300ms);
    d->UpdateLEDs();
    ASSERT_TRUE(pty.WaitForWritten(FRAME_SIZE));
    ASSERT_TRUE(WaitForDeviceIdle(*d));
    clock.Advance(200ms);
    // The check 200 ms after the update waits until 500 ms after it.
    ASSERT_TRUE(clock.WaitForPause(300ms));
    EXPECT_EQ(pty.Written().size(), FRAME_SIZE);

    // 500 ms after it, the frame goes out again.
    clock.Advance(300ms);
    ASSERT_TRUE(pty.WaitForWritten(2 * FRAME_SIZE));
    d.reset();
}

TEST(ArcticTest, TwoControllersTwoDevices)
{
    FakeSerialPty first, second, other;
    first.ScriptReply(Raw(QUERY_HEX), Answer());
    second.ScriptReply(Raw(QUERY_HEX), Answer());
    DetectedControllers found = DetectArcticControllersWithLookup(Ports({first.Path(), other.Path(), second.Path()}));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->GetLocation(), first.Path());
    EXPECT_EQ(found[1]->GetLocation(), second.Path());
    // Each resends on its own.
    EXPECT_TRUE(first.WaitForWritten(13 + FRAME_SIZE));
    EXPECT_TRUE(second.WaitForWritten(13 + FRAME_SIZE));
    for(RGBController* d : found)
    {
        delete d;
    }
}

TEST(ArcticDetectionTest, Registration)
{
    ExpectSinglePlainRegistration(DetectArcticControllers, "Arctic RGB controller");
}
