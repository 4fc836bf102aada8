/*
 * Tests the Intel Arc A770 adapter on a fake HID card, and its registration together with that of
 * the Nvidia ESA detector. The traffic cases cover start-up, a full LED update and the calls that
 * send nothing. The identity test instead plants the card's version reply before detection,
 * because the adapter asks for the version as its first step, and then checks names, zones and the
 * logo's single-value report.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "ModeRows.h"

#include "Controllers/IntelArcA770LEController/IntelArcA770LEControllerDetect.h"
#include "Controllers/NvidiaESAController/NvidiaESAControllerDetect.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
const FakeHid::VirtualDevice ARC{"/dev/hidraw12", 0x2516, 0x01B5};

// The 0f is the number of entries that follow. These five bytes and 15 entries of four bytes fill
// the 65-byte report exactly.
const std::string HEADER_15 = "output 00 c0 01 0f 00";

// One LED-colour report of 15 entries, all coloured 01 02 03.
std::string Fifteen(std::initializer_list<int> ids)
{
    std::string out = HEADER_15;
    for(int id : ids)
    {
        out += " " + Hex(std::vector<uint8_t>{static_cast<uint8_t>(id), 1, 2, 3});
    }
    return out + " /65";
}

// The adapter built on a card whose first reply is `version_reply`.
std::unique_ptr<RGBController> DetectWithVersionReply(const std::vector<uint8_t>& version_reply)
{
    // Starts from an empty fake, so no earlier reports or replies mix in. The reply has to be
    // queued before the detector runs, since the version is requested and read during
    // construction.
    FakeHid::Reset();
    FakeHid::AddDevice(ARC);
    FakeHid::QueueReply(ARC.path, FakeHid::Report::Read, version_reply);
    hid_device_info info = FakeHid::InfoOf(ARC);
    return TakeSingleAdapter(DetectIntelArcA770LEControllers(&info, "Intel Arc A770 Limited Edition"));
}

// Both detectors belong to one fixture, so a single pass has to find both devices and give each to
// the right one.
class GraphicsHIDDetectionTest
    : public HIDFamilyDetectionTest<&DetectIntelArcA770LEControllers, &DetectNvidiaESAControllers>
{
};
}

TEST(IntelArcA770LETest, Traffic)
{
    // The null action leaves just the start-up traffic to compare. In the update, the ids advance
    // in steps of three through three runs: 1 to 94, 2 to 23 and 0 to 147. That is 32, 8 and 50
    // ids, matching the two fans, the back and the ring, and 90 ids fill six reports of 15. The
    // logo follows alone as id 96 (hex) with one value, 03, the largest of 1, 2 and 3.
    const TrafficCase cases[] = {
        {"start-up: the version, then the two commands", nullptr,
         {"output 00 12 20 /65", "output 00 41 03 /65", "output 00 51 28 /65"}},
        {"a full update: six reports of 15 LEDs and one of the logo", [](RGBController& d) {
             d.SetAllColors(ToRGBColor(1, 2, 3));
             d.UpdateLEDs();
         },
         {Fifteen({1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34, 37, 40, 43}),
          Fifteen({46, 49, 52, 55, 58, 61, 64, 67, 70, 73, 76, 79, 82, 85, 88}),
          Fifteen({91, 94, 2, 5, 8, 11, 14, 17, 20, 23, 0, 3, 6, 9, 12}),
          Fifteen({15, 18, 21, 24, 27, 30, 33, 36, 39, 42, 45, 48, 51, 54, 57}),
          Fifteen({60, 63, 66, 69, 72, 75, 78, 81, 84, 87, 90, 93, 96, 99, 102}),
          Fifteen({105, 108, 111, 114, 117, 120, 123, 126, 129, 132, 135, 138, 141, 144, 147}),
          "output 00 c0 01 01 00 96 03 /65"}},
        {"zone, single-LED and mode updates send nothing", [](RGBController& d) {
             // Only UpdateLEDs puts colours on the wire; these three calls must leave the record
             // empty.
             d.UpdateZoneLEDs(0);
             d.UpdateSingleLED(3);
             d.SetActiveMode(0);
         },
         {}},
    };
    ExpectTrafficTable(DetectIntelArcA770LEControllers, ARC, "Intel Arc A770 Limited Edition", cases);
}

TEST(IntelArcA770LETest, FirmwareVersionAndIdentity)
{
    std::vector<uint8_t> reply(64);
    const char           text[] = "1.0.21a";
    for(std::size_t i = 0; text[i]; i++)
    {
        // The text takes every second byte from byte 8 on: the seven characters land on bytes 8,
        // 10 and so on up to 20, and the zero at byte 22 ends it.
        reply[8 + 2 * i] = static_cast<uint8_t>(text[i]);
    }
    std::unique_ptr<RGBController> dev = DetectWithVersionReply(reply);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetVersion(), "1.0.21a");
    EXPECT_EQ(dev->GetName(), "Intel Arc A770 Limited Edition");
    EXPECT_EQ(dev->GetVendor(), "Cooler Master");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw12");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_GPU);
    // Zones with their type and size, then every LED name in device order.
    const std::pair<const char*, uint32_t> zones[] = {{"Fan 1", 16}, {"Fan 2", 16}, {"Back", 8}, {"Ring", 50}, {"Logo", 1}};
    // Fatal on a mismatch, because the loop below indexes dev->zones by the expected count.
    ASSERT_EQ(dev->zones.size(), std::size(zones));
    std::vector<std::string> expected, names;
    for(size_t z = 0; z < std::size(zones); z++)
    {
        SCOPED_TRACE(zones[z].first);
        EXPECT_EQ(dev->zones[z].name, zones[z].first);
        EXPECT_EQ(dev->zones[z].type, z == 4 ? ZONE_TYPE_SINGLE : ZONE_TYPE_LINEAR);
        // Count, minimum and maximum must all equal the expected size, meaning that no zone can be
        // resized.
        EXPECT_EQ((std::vector<uint32_t>{dev->zones[z].leds_count, dev->zones[z].leds_min, dev->zones[z].leds_max}),
                  std::vector<uint32_t>(3, zones[z].second));
        // LED numbers restart at 1 in each zone, and the one-LED logo is numbered too, as "Logo
        // LED 1".
        for(uint32_t n = 1; n <= zones[z].second; n++)
        {
            expected.push_back(std::string(zones[z].first) + " LED " + std::to_string(n));
        }
    }
    for(const led& l : dev->leds)
    {
        names.push_back(l.name);
    }
    EXPECT_EQ(names, expected);
    const ModeRow direct[] = {{"Direct", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, direct);
    ExpectBrightness(dev->modes, 0, 0, 0);

    // Characters only in the odd bytes: byte 8 is 0, so no text.
    std::vector<uint8_t> odd(64);
    for(std::size_t i = 9; i < 24; i += 2)
    {
        odd[i] = 'x';
    }
    dev = DetectWithVersionReply(odd);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetVersion(), "");

    // LED 0x96 carries the largest component alone, in its red byte.
    FakeHid::ClearReports();
    // The zones before the logo hold 16 + 16 + 8 + 50 = 90 LEDs, so index 90 is the logo. Of 10,
    // 200 and 30 the largest is 200, sent as c8.
    dev->SetColor(90, ToRGBColor(10, 200, 30));
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::string> traffic = HidTraffic(ARC.path);
    // Six reports of 15 LEDs and the logo's own. The start-up reports were cleared above and would
    // otherwise be counted here.
    ASSERT_EQ(traffic.size(), 7u);
    EXPECT_EQ(traffic.back(), "output 00 c0 01 01 00 96 c8 /65");
    dev.reset();
    FakeHid::Reset();
}

TEST_F(GraphicsHIDDetectionTest, Registrations)
{
    const HIDRegistration rows[] = {
        {"Intel Arc A770 Limited Edition", 0x2516, 0x01B5, 1, 0xFF00, -1, -1},
        {"Nvidia ESA - Dell XPS 730x", 0x0955, 0x000A, -1, 0xFFDE, 0x0002, -1},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    // Plugs in a fake device for each row as well as returning the names, so it has to come before
    // RunPass.
    EXPECT_EQ(AddHIDDevicesFor(rows, 20),
              (std::vector<std::string>{"Intel Arc A770 Limited Edition", "Nvidia ESA - Dell XPS 730x"}));
    RunPass();
    // The names are compared unsorted, so the Arc must also be found before the ESA device.
    EXPECT_EQ(ControllerNames(),
              (std::vector<std::string>{"Intel Arc A770 Limited Edition", "Nvidia ESA - Dell XPS 730x"}));
}
