/*
 * Runs the SayoDevice E1 keyboard driver against a fake HID device and checks its frames, its
 * input draining, its size limit and its detection. Most tests detect the device on the fake, act
 * on it, wait until it is idle and then look at the recorded reports. The fake is shared state, so
 * tests reset it when they finish.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "ZoneRows.h"

#include "Controllers/SayoDeviceController/SayoDeviceController.h"
#include "Controllers/SayoDeviceController/SayoDeviceControllerDetect.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const FakeHid::VirtualDevice E1{"/dev/hidraw21", 0x8089, 0x0007};
const char*                  E1_NAME = "SayoDevice E1";

// The lighting frame's fixed part, up to the mode byte.
const std::string LIGHTING = "output 21 12 ";
// The two bytes between LIGHTING and this text are a checksum: the sum of the frame's other 16-bit
// little-endian words, sent low byte first. For the save command below, 0x1221 + 0x0006 + 0x000D +
// 0x7296 = 0x84CA, hence "ca 84". A changed byte in an expected frame therefore needs a new
// checksum too.
const std::string HEADER   = " 1c 00 11 00 01 00 00 00 15 00 28 00 26 00 4c 00 26 00 00 00 ";

class SayoDeviceDetectionTest : public HIDFamilyDetectionTest<&DetectSayoDeviceControllers>
{
};
}

TEST(SayoDeviceTest, Traffic)
{
    // The byte after HEADER holds the effect in its low bits, 0x10 for random colour, and 3 minus
    // the speed in the top two bits. Breathing is effect 2, so speed 1 gives 0x80 + 0x02 = 0x82,
    // and speed 3 in random colour gives 0x12. Wave at speed 0 gives 0xC0 + 0x04 = 0xC4.
    const TrafficCase cases[] = {
        {"Direct sends effect 0 at speed code 3 with the colour", [](RGBController& d) {
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.UpdateLEDs();
         },
         {LIGHTING + "a8 b6" + HEADER + "c0 00 80 80 11 22 33 /64"}},
        {"Breathing at speed 1 with its colour", SelectNamedMode("Breathing", [](mode& m) { m.speed = 1; }),
         {LIGHTING + "26 94" + HEADER + "82 00 80 80 /64"}},
        {"Breathing at speed 3 in random colour", SelectNamedMode("Breathing", [](mode& m) {
             m.speed      = 3;
             m.color_mode = MODE_COLORS_RANDOM;
         }),
         {LIGHTING + "b6 93" + HEADER + "12 00 80 80 /64"}},
        {"Wave at speed 0", SelectNamedMode("Wave", [](mode& m) { m.speed = 0; }),
         {LIGHTING + "68 94" + HEADER + "c4 00 80 80 /64"}},
        {"a colour change in Blink resends the whole command", [](RGBController& d) {
             SelectMode(d, ModeIndexOrFail(d, "Blink"));
             // The frame of the mode change must be out before the reports are cleared, or it
             // could be counted with the colour change.
             ASSERT_TRUE(WaitForDeviceIdle(d));
             FakeHid::ClearReports();
             d.SetColor(0, ToRGBColor(0x44, 0, 0));
             d.UpdateSingleLED(0);
         },
         {LIGHTING + "70 94" + HEADER + "88 00 80 80 44 /64"}},
        {"saving sends the save command", [](RGBController& d) { d.SaveMode(); },
         {"output 21 12 ca 84 06 00 0d 00 96 72 /64"}},
    };
    ExpectTrafficTable(DetectSayoDeviceControllers, E1, E1_NAME, cases);
}

TEST(SayoDeviceTest, EveryFrameDrainsQueuedInputWithoutWaiting)
{
    struct Case
    {
        const char* what;
        int         queued;
        size_t      reads;
    };
    // With two replies queued a third read finds nothing and ends the drain. With 70 queued the
    // limit stops it after 64, leaving six unread. Every read must use a timeout of 0.
    const Case cases[] = {
        {"two queued reports, then one empty read ends the drain", 2, 3},
        {"a device that keeps answering is drained at most 64 times a frame", 70, 64},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = DetectOnFake(DetectSayoDeviceControllers, E1, E1_NAME);
        ASSERT_NE(dev, nullptr);
        for(int i = 0; i < c.queued; i++)
        {
            FakeHid::QueueReply(E1.path, FakeHid::Report::Read, {0x21, static_cast<uint8_t>(i)});
        }
        dev->UpdateMode();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(ReadTimeouts(E1.path), std::vector<int>(c.reads, 0));
        dev.reset();
    }
    FakeHid::Reset();
}

TEST(SayoDeviceTest, CommandsLongerThanTheFrameAreRejected)
{
    struct Case
    {
        size_t      length;
        size_t      frames;
        std::size_t errors;
    };
    // Two leading bytes and the two checksum bytes take four of the frame's 64, so 60 is the
    // longest command that fits and 61 must send nothing.
    const Case cases[] = {{60, 1, 0}, {61, 0, 1}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.length);
        FakeHid::Reset();
        FakeHid::AddDevice(E1);
        LogRecorder          log;
        SayoDeviceController controller(hid_open_path(E1.path.c_str()), E1.path.c_str(), E1_NAME);
        controller.SendPacket(std::vector<uint8_t>(c.length, 0x01), false);
        EXPECT_EQ(OutputReports(E1.path).size(), c.frames);
        EXPECT_EQ(log.Count(LL_ERROR, "[SayoDevice] SendPacket: command size (61) is too large, rejecting"), c.errors);
    }
    FakeHid::Reset();
}

TEST(SayoDeviceTest, OneUnderglowLightAndFiveModes)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectSayoDeviceControllers, E1, E1_NAME);
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {E1_NAME, "SayoDevice", "SayoDevice E1 Knob", "", "", E1.path, DEVICE_TYPE_KEYBOARD});
    // Direct's value 0xFF is not what goes to the device: its frame carries effect 0. The other
    // values are sent as they stand.
    const ModeRow modes[] = {
        {"Direct", 0xFF, 0x120, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 2, 0x1A1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 3, 1},
        {"Wave", 4, 0x181, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 3, 1},
        {"Switch", 6, 0x181, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 3, 1},
        {"Blink", 8, 0x1A1, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 3, 1},
    };
    ExpectModeRows(dev->modes, modes);
    const ZoneRow zones[] = {{"Underglow", ZONE_TYPE_SINGLE, 1, 1, 1, 0}};
    ExpectZoneRows(dev->zones, zones);
    EXPECT_EQ(dev->GetLEDName(0), "LED 1");
    dev.reset();
    FakeHid::Reset();
}

TEST(SayoDeviceTest, DeviceThatDoesNotOpenGivesNothing)
{
    EXPECT_EQ(DetectOnFake(DetectSayoDeviceControllers, E1, E1_NAME, true), nullptr);
    FakeHid::Reset();
}

TEST_F(SayoDeviceDetectionTest, RegisteredForTheVendorCollection)
{
    const HIDRegistration rows[] = {{E1_NAME, 0x8089, 0x0007, -1, 0xFF11, 0x02}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 30), std::vector<std::string>{E1_NAME});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{E1_NAME});
}
