/*
 * Runs DMX detection on entries from the settings and checks the device and the serial output it
 * produces. A pseudo-terminal stands in for the port: a test sets colours, calls UpdateLEDs, waits
 * for the device to go idle and reads back the 513 bytes of a frame. Breaks and RTS changes are
 * recorded separately, since they are not part of the byte stream. The keep-alive tests build the
 * controller directly and watch for the frames it sends unasked.
 */
#include "Backstop.h"
#include "DetectionFixture.h"
#include "DeviceIdle.h"
#include "FakeSerialPort.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "ManualClock.h"
#include "ModeRows.h"
#include "OpenDescriptors.h"
#include "ZoneRows.h"

#include "Controllers/DMXController/DMXControllerDetect.h"
#include "serial/serial_termios2.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using nlohmann::json;
using namespace std::chrono_literals;

namespace
{
// The clock and the line recorder are members, so they exist before a test makes its device and
// outlive it.
class DMXTest : public DetectionFixture
{
protected:
    // All entries end up in one controller, so more than one is a failure. Without entries there
    // is no controller and the result is null.
    std::unique_ptr<RGBController> Detect(const json& entries)
    {
        settings->SetSettings("DMXDevices", {{"devices", entries}});
        DetectedControllers found = DetectDMXControllers();
        EXPECT_LE(found.size(), 1u);
        return found.empty() ? nullptr : std::unique_ptr<RGBController>(found[0]);
    }

    // The slots of the frame that are not 0, as "channel=value".
    static std::string Slots(const std::string& frame)
    {
        // Counting starts at 1 because byte 0 is the start code, which makes the index equal the
        // channel number. A frame with 0x0a in byte 1 and 0x14 in byte 512 reads "1=0a 512=14".
        std::string text;
        for(size_t c = 1; c < frame.size(); c++)
        {
            if(frame[c] != 0)
            {
                text += (text.empty() ? "" : " ") + std::to_string(c) + "=" + HexOfString(frame.substr(c, 1));
            }
        }
        return text;
    }

    ManualClock          clock;
    RecordingSerialLines lines;
};
}

TEST_F(DMXTest, NoEntriesNoDevice)
{
    // Covers both ways of having nothing to do: no section written yet, and a section with an
    // empty list.
    EXPECT_EQ(DetectDMXControllers().size(), 0u);
    EXPECT_EQ(Detect(json::array()), nullptr);
}

TEST_F(DMXTest, OneDeviceForEveryEntryOnTheFirstPort)
{
    FakeSerialPty                  pty;
    FakeSerialPty                  other;
    std::unique_ptr<RGBController> one = Detect({{{"name", "Spot"}, {"port", pty.Path()}}});
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->name, "Spot");
    // Lets go of the port before the group opens the same one, which keeps the descriptor count
    // below exact.
    one.reset();

    std::unique_ptr<RGBController> group = Detect(
        {{{"name", "Spot"}, {"port", pty.Path()}}, {{"name", "Wash"}, {"port", other.Path()}}, {{"name", "Bar"}}});
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name, "DMX Device Group");
    EXPECT_EQ(group->location, "DMX: " + pty.Path());
    EXPECT_EQ(group->description, "DMX Device");
    const ZoneRow zones[] = {{"Spot", ZONE_TYPE_SINGLE, 1, 1, 1, 0},
                             {"Wash", ZONE_TYPE_SINGLE, 1, 1, 1, 0},
                             {"Bar", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(group->zones, zones);
    EXPECT_EQ(LEDNamesAndValues(group->leds),
              (std::vector<std::pair<std::string, uint32_t>>{{"Spot LED 0", 0}, {"Wash LED 0", 0}, {"Bar LED 0", 0}}));
    const ModeRow modes[] = {{"Direct", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(group->modes, modes);
    ExpectModeBrightness(group->modes, std::vector<BrightnessRow>{{0, 255, 255}});
    EXPECT_EQ(group->type, DEVICE_TYPE_LEDSTRIP);
    EXPECT_EQ(group->vendor + group->version + group->serial, "");
    // The fake terminal holds one descriptor itself, as the other port shows, so the second one
    // here is the controller's.
    EXPECT_EQ(DescriptorsOn(pty.Path()), 2u);
    EXPECT_EQ(DescriptorsOn(other.Path()), 1u) << "only the first entry's port opens";
}

TEST_F(DMXTest, ABreakThenTheWholeFrame)
{
    FakeSerialPty                  pty;
    // Uses the lowest and highest channel, so a frame shifted by one byte would fail. Blue has no
    // channel, and its value 30 must not appear in any slot.
    std::unique_ptr<RGBController> device =
        Detect({{{"name", "Spot"}, {"port", pty.Path()}, {"red_channel", 1}, {"green_channel", 512}}});
    ASSERT_NE(device, nullptr);
    // Drops what was recorded while the port was opened, leaving just the events of this frame.
    lines.Clear();
    device->colors[0] = ToRGBColor(10, 20, 30);
    device->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*device));
    // One start code and 512 slots make 513 bytes.
    ASSERT_TRUE(pty.WaitForWritten(513));
    // Time for surplus bytes to turn up before the exact size is checked.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(pty.Written().size(), 513u);
    EXPECT_EQ(Slots(pty.Written()), "1=0a 512=14");
    EXPECT_EQ(pty.Written()[0], 0);
    EXPECT_EQ(lines.Events(), (std::vector<RecordingSerialLines::Event>{{RecordingSerialLines::BREAK, true},
                                                                         {RecordingSerialLines::BREAK, false}}));
}

TEST_F(DMXTest, ChannelsCarryTheirEntrysColour)
{
    struct Case
    {
        const char*            what;
        json                   entries;
        std::vector<rgb_color> colors;
        uint32_t               brightness;
        std::string            slots;
        size_t                 warnings;
    };
    // In the second case both entries use slot 7, and the later one's green, 50, wins as 0x32.
    // Brightness goes out in its own slot, 128 as 0x80, and leaves the colours unscaled: 200 is
    // still 0xc8. In the last case 600 and 513 both lie outside the 512 slots, but the entry
    // holding them gives a single warning.
    const Case cases[] = {
        {"red, green and blue", {{{"red_channel", 1}, {"green_channel", 2}, {"blue_channel", 3}}}, {ToRGBColor(10, 20, 30)}, 255, "1=0a 2=14 3=1e", 0},
        {"a later entry wins a slot",
         {{{"red_channel", 7}}, {{"green_channel", 7}}},
         {ToRGBColor(10, 20, 30), ToRGBColor(40, 50, 60)}, 255, "7=32", 0},
        {"brightness slot", {{{"red_channel", 1}, {"green_channel", 2}, {"blue_channel", 3}, {"brightness_channel", 4}}},
         {ToRGBColor(200, 100, 50)}, 128, "1=c8 2=64 3=32 4=80", 0},
        {"a missing blue goes nowhere",
         {{{"red_channel", 1}, {"green_channel", 2}, {"blue_channel", 3}}, {{"red_channel", 4}, {"green_channel", 5}}},
         {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)}, 255, "1=01 2=02 3=03 4=04 5=05", 0},
        {"channel 600 ignored", {{{"red_channel", 600}, {"green_channel", 2}, {"blue_channel", 513}}, {{"red_channel", 9}}},
         {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)}, 255, "2=02 9=04", 1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeSerialPty pty;
        LogRecorder   log;
        json          entries = c.entries;
        // The path exists only at run time, so it is added to a copy of the case. The first entry
        // gets it, as that is the entry whose port opens.
        entries[0]["port"]    = pty.Path();
        std::unique_ptr<RGBController> device = Detect(entries);
        ASSERT_NE(device, nullptr);
        // Checked before a frame is sent: the warning comes from setting up the channels.
        EXPECT_EQ(log.Count(LL_WARNING, "above 512"), c.warnings);
        device->modes[0].brightness = c.brightness;
        device->colors              = c.colors;
        device->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*device));
        ASSERT_TRUE(pty.WaitForWritten(513));
        EXPECT_EQ(Slots(pty.Written().substr(0, 513)), c.slots);
    }
}

TEST_F(DMXTest, PortRunsAt250000BaudWithTwoStopBits)
{
    FakeSerialPty                  pty;
    std::unique_ptr<RGBController> device = Detect({{{"port", pty.Path()}}});
    ASSERT_NE(device, nullptr);
    int fd = -1;
    ASSERT_EQ(DescriptorsOn(pty.Path(), &fd), 2u);
    // 250000 has no standard termios speed constant, so the rate is read back through the
    // project's own helper.
    EXPECT_EQ(serial_get_baud(fd), 250000);
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    // The mask keeps data size, stop bits and parity: eight bits, two stop bits and no parity
    // flag.
    EXPECT_EQ(tio.c_cflag & (CSIZE | CSTOPB | PARENB), tcflag_t(CS8 | CSTOPB));
    EXPECT_EQ(lines.Events().back(), (RecordingSerialLines::Event{RecordingSerialLines::RTS, false}));
}

TEST(DMXKeepAlive, SmallestTimeOfTheEntriesAsksForFrames)
{
    ManualClock          clock;
    RecordingSerialLines lines;
    FakeSerialPty        pty;
    // The entries ask for 2000 and 500 ms, and the smaller one sets the pace for the whole device.
    RGBController_DMX    device({{"A", pty.Path(), 2000, 1, 2, 3, 0}, {"B", "", 500, 4, 5, 6, 0}});
    // The first look asks for a frame at once; its break moves the clock on by 1 ms.
    ASSERT_TRUE(pty.WaitForWritten(513));
    ASSERT_TRUE(WaitForDeviceIdle(device));
    // The thread looks every 250 ms, half the keep-alive time. These steps end just past one look,
    // at 251 ms, which is still too early for a frame.
    for(auto step : {249ms, 2ms})
    {
        // Real time for the thread to get back to waiting before the clock moves again.
        std::this_thread::sleep_for(20ms);
        clock.Advance(step);
    }
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(pty.Written().size(), 513u) << "251 ms after the last frame";
    // Brings the silence to 501 ms, past the 500 ms limit, so the second frame is due.
    clock.Advance(250ms);
    EXPECT_TRUE(pty.WaitForWritten(2 * 513)) << "501 ms after the last frame";
}

TEST(DMXKeepAlive, DestructorDoesNotWaitOutThePause)
{
    RecordingSerialLines lines;
    FakeSerialPty        pty;
    auto                 device = std::make_unique<RGBController_DMX>(
        std::vector<DMXDevice>{{"A", pty.Path(), 600000, 1, 2, 3, 0}});
    // The first frame proves that the thread is running and about to pause.
    ASSERT_TRUE(pty.WaitForWritten(513));
    auto start = std::chrono::steady_clock::now();
    // Runs on the real clock, so a destructor that sat out the pause would show in the measured
    // time.
    device.reset();
    // Far less than the five-minute pause the thread sat in.
    EXPECT_LT(std::chrono::steady_clock::now() - start, BACKSTOP);
}
