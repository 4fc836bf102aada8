/*
 * Checks a 50-LED mousemat controller over a pseudo-terminal that stands in for its serial port.
 * The fixture runs the detect function on the terminal's path and owns the resulting device; tests
 * then run an action and compare the bytes that reach the other end. Colour updates send the whole
 * strip in one frame, and the mode command is a short frame of its own. Separate tests cover the
 * port speed, a port that cannot be opened and the registered USB ids.
 */
#include "DeviceIdle.h"
#include "FakeSerialPort.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/HYTEMousematController/HYTEMousematController.h"
#include "Controllers/HYTEMousematController/HYTEMousematControllerDetect.h"
#include "serial/serial_termios2.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A mat on a pseudo-terminal, found by the detect function on its path.
class HYTEMousematTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SerialDeviceInfo    info{0x3402, 0x0B00, pty.Path(), ""};
        DetectedControllers found = DetectHYTEMousematControllers(&info, "HYTE CNVS");
        // A failed assertion here stops the test body from running, so the tests can use dev
        // without a null check.
        ASSERT_EQ(found.size(), 1u);
        // Detection returns raw pointers, and the fixture takes ownership of the only one.
        dev.reset(found[0]);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }

    void TearDown() override
    {
        dev.reset();
    }

    // What an action writes once the update thread is idle.
    std::string Written(const std::function<void()>& action, std::size_t bytes)
    {
        // Waiting before the clear keeps bytes of earlier work out of the result. Waiting again
        // after the action, and then for the byte count, covers both the update thread and the
        // delay until the bytes arrive at the terminal's other end.
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        pty.ClearWritten();
        action();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_TRUE(pty.WaitForWritten(bytes));
        return pty.Written();
    }

    // Declared before dev: the device uses the port at this path, so the terminal has to outlive
    // it.
    FakeSerialPty                  pty;
    std::unique_ptr<RGBController> dev;
};

using HYTEMousematDetection = SerialFamilyDetectionTest<&DetectHYTEMousematControllers>;
}

TEST_F(HYTEMousematTest, IdentityModeAndZone)
{
    ExpectIdentity(*dev, {"HYTE CNVS", "HYTE", "HYTE Mousemat Device", "", "", pty.Path(), DEVICE_TYPE_MOUSEMAT});
    const ModeRow modes[] = {{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "Mousemat");
    EXPECT_EQ(dev->zones[0].type, static_cast<zone_type>(ZONE_TYPE_LINEAR));
    EXPECT_EQ(dev->zones[0].leds_count, 50u);
    // Equal minimum, maximum and count make the zone fixed in size.
    EXPECT_EQ(dev->zones[0].leds_min, 50u);
    EXPECT_EQ(dev->zones[0].leds_max, 50u);
    std::vector<std::string> names, expected;
    for(std::size_t i = 0; i < dev->leds.size(); i++)
    {
        names.push_back(dev->leds[i].name);
    }
    for(int i = 0; i < 50; i++)
    {
        expected.push_back("Mousemat LED " + std::to_string(i));
    }
    EXPECT_EQ(names, expected);
}

TEST_F(HYTEMousematTest, FramesOnThePort)
{
    struct Case
    {
        const char*            what;
        std::function<void()>  act;
        std::size_t            bytes;
        std::string            expected;
    };
    // The explicit length keeps the zero bytes, at which a plain C string would end. 0x32 is the
    // LED count, 50; with three bytes a colour the frame is 7 + 150 = 157 bytes.
    const std::string header("\xff\xee\x02\x01\x00\x32\x00", 7);
    // Channels are scaled by 0.72 with the fraction dropped and sent green, red, blue. LED 0 at
    // (100, 50, 200) becomes 36, 72, 144, which is 24 48 90 in hex; 255 gives 183.6 and is sent as
    // 183. The cases share one device and colours persist between them, so those that need a dark
    // mat set it to black first.
    const Case cases[] = {
        {"all white: every channel 183", [&] { dev->SetAllColors(0xFFFFFF); dev->UpdateLEDs(); }, 157,
         header + std::string(150, '\xb7')},
        {"LED 0 red, green first", [&] { dev->SetAllColors(0); dev->SetColor(0, 0x0000FF); dev->UpdateLEDs(); }, 157,
         header + std::string("\x00\xb7\x00", 3) + std::string(147, '\0')},
        {"three LEDs, every channel its own value",
         [&] {
             dev->SetAllColors(0);
             dev->SetColor(0, ToRGBColor(100, 50, 200));
             dev->SetColor(1, ToRGBColor(25, 75, 150));
             dev->SetColor(2, ToRGBColor(250, 125, 10));
             dev->UpdateLEDs();
         },
         157, header + std::string("\x24\x48\x90\x36\x12\x6c\x5a\xb4\x07", 9) + std::string(141, '\0')},
        {"LED 49 scaled blue-green", [&] { dev->SetAllColors(0); dev->SetColor(49, ToRGBColor(0, 100, 50)); dev->UpdateLEDs(); },
         157, header + std::string(147, '\0') + std::string("\x48\x00\x24", 3)},
        {"one LED sends the whole frame", [&] { dev->SetAllColors(0); dev->SetColor(1, 0xFFFFFF); dev->UpdateSingleLED(1); },
         157, header + std::string(3, '\0') + std::string(3, '\xb7') + std::string(144, '\0')},
        {"Direct mode command", [&] { dev->UpdateMode(); }, 4, std::string("\xff\xdc\x05\x00", 4)},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Comparing hex text makes a mismatch readable, as the frames contain unprintable bytes.
        EXPECT_EQ(HexOfString(Written(c.act, c.bytes)), HexOfString(c.expected));
    }
}

// The port opens raw at 2,000,000 baud; the pseudo-terminal keeps the rate.
TEST_F(HYTEMousematTest, PortRunsAtTwoMillionBaud)
{
    // Opens the same terminal a second time, beside the fixture's device, to get at the
    // descriptor, which the RGBController interface held in dev does not give.
    HYTEMousematController controller(pty.Path(), "HYTE CNVS");
    ASSERT_TRUE(controller.IsOpen());
    EXPECT_EQ(serial_get_baud(controller.Descriptor()), 2000000);
}

// A port that does not open gives no device, and says why once.
TEST(HYTEMousematFailureTest, PortThatDoesNotOpenGivesNoDevice)
{
    // The detector remembers a logged port for the whole process: a port of
    // its own for each run of this test.
    static int             run  = 0;
    // The counter changes the name when the test is repeated within one process.
    const std::string      port = "/nonexistent/ttyCNVS" + std::to_string(run++);
    LogRecorder            log;
    SerialDeviceInfo       info{0x3402, 0x0B01, port, ""};
    for(int pass = 0; pass < 3; pass++)
    {
        EXPECT_TRUE(DetectHYTEMousematControllers(&info, "HYTE CNVS").empty()) << pass;
    }
    // Three passes, one warning. The comma ends the port name in the search text, so run 1 does
    // not also match a message about run 10.
    EXPECT_EQ(log.Count(LL_WARNING, port + ","), 1u);
}

TEST_F(HYTEMousematDetection, Registrations)
{
    ASSERT_EQ(records.size(), 2u);
    // The records must keep this order, since they are compared by index.
    const uint16_t pids[] = {0x0B00, 0x0B01};
    for(std::size_t i = 0; i < records.size(); i++)
    {
        EXPECT_EQ(records[i].name, "HYTE CNVS");
        EXPECT_EQ(records[i].usb_vid, 0x3402);
        EXPECT_EQ(records[i].usb_pid, pids[i]);
        EXPECT_TRUE(records[i].default_enabled);
    }
}
