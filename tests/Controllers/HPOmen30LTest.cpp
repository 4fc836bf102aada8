/*
 * Checks a seven-zone HID lighting controller against a fake HID device: its identity, mode table,
 * zones, output reports and detection. Expected 58-byte reports are written as short lists of
 * non-zero bytes and turned into text, which the traffic table compares with what an action made
 * the device send. The tests lean on one another's numbers: byte 3 of a report is the value from
 * the mode table, byte 54 is the zone index plus one, and actions select modes by their position
 * in that table.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "IdentityRow.h"
#include "ModeRows.h"

#include "Controllers/HPOmen30LController/HPOmen30LControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const char* PATH = "/dev/hidraw7";

const FakeHid::VirtualDevice CASE_HID = HidRecord(PATH, 0x103C, 0x84FD, 0, 0xFF00, 0x01);

DetectedControllers Detect(hid_device_info* info, const std::string& name)
{
    return DetectHPOmen30LController(info, name);
}

// The 58-byte report of one zone: id k, mode m, the given bytes set.
std::string Report(std::initializer_list<std::pair<std::size_t, uint8_t>> bytes)
{
    // Bytes that are not listed stay zero and are compared as well, so a stray value elsewhere in
    // the report fails the case. Positions must be below 58, because the indexing below is
    // unchecked.
    std::vector<uint8_t> r(58, 0);
    for(const auto& [at, value] : bytes)
    {
        r[at] = value;
    }
    return TrafficLine("output", r, 58);
}

std::vector<std::string> OffReports()
{
    std::vector<std::string> out;
    // Zone ids are one-based on the wire: zone 0 goes out as 1 and zone 6 as 7. Byte 3 is 5, the
    // value in the Off row of the mode table.
    for(uint8_t k = 1; k <= 7; k++)
    {
        out.push_back(Report({{2, 0x12}, {3, 5}, {54, k}, {55, 1}}));
    }
    return out;
}

using HPOmen30LDetection = HIDFamilyDetectionTest<&DetectHPOmen30LController>;
}

TEST(HPOmen30LTest, IdentityModesAndZones)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(Detect, CASE_HID, "HP Omen 30L");
    ASSERT_NE(dev, nullptr);
    ExpectIdentity(*dev, {"HP Omen 30L", "HP", "HP Omen 30L Device", "", "", "HID: /dev/hidraw7",
                          DEVICE_TYPE_MOTHERBOARD});
    // The position of a row is the index that SelectMode takes in the traffic test, while the
    // second column is the value sent in byte 3. Wave is index 6 with value 9, so moving a row
    // changes which mode those cases select.
    const ModeRow rows[] = {
        {"Direct", 4, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 1, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 5, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Breathing", 6, 0x51, 1, 6, 4, MODE_COLORS_MODE_SPECIFIC, 0, 1, 3, 2},
        {"Color Cycle", 7, 0x51, 1, 6, 4, MODE_COLORS_MODE_SPECIFIC, 0, 1, 3, 2},
        {"Blinking", 8, 0x51, 1, 6, 4, MODE_COLORS_MODE_SPECIFIC, 0, 1, 3, 2},
        {"Wave", 9, 0x51, 6, 6, 6, MODE_COLORS_MODE_SPECIFIC, 0, 1, 3, 2},
        {"Radial", 10, 0x51, 1, 6, 4, MODE_COLORS_MODE_SPECIFIC, 0, 1, 3, 2},
    };
    ExpectModeRows(dev->modes, rows);
    // Modes with the brightness flag must give 0, 100, 100. Off has no flags and gives three
    // zeros.
    ExpectBrightness(dev->modes, [](const mode& m) {
        const uint32_t top = (m.flags & MODE_FLAG_HAS_BRIGHTNESS) ? 100u : 0u;
        return std::vector<uint32_t>{0, top, top};
    });
    const char* zones[][2] = {{"Omen Logo", "Logo LED"},          {"Light Bar", "Bar LED"},
                              {"Front Fan", "Fan LED"},           {"CPU Cooler", "CPU LED"},
                              {"Front Bottom Fan", "Bottom Fan LED"}, {"Front Middle Fan", "Middle Fan LED"},
                              {"Front Top Fan", "Top Fan LED"}};
    ASSERT_EQ(dev->zones.size(), 7u);
    for(std::size_t i = 0; i < 7; i++)
    {
        EXPECT_EQ(dev->zones[i].name, zones[i][0]);
        EXPECT_EQ(dev->zones[i].type, static_cast<zone_type>(ZONE_TYPE_SINGLE));
        // A zone holds a single LED here, so the zone index also finds its LED.
        EXPECT_EQ(dev->leds[i].name, zones[i][1]);
    }
}

TEST(HPOmen30LTest, Traffic)
{
    auto direct_zone_6 = [](RGBController& d) {
        d.SetColor(6, ToRGBColor(0x10, 0x20, 0x30));
        d.UpdateSingleLED(6);
    };
    auto static_zone_6 = [](RGBController& d) {
        SelectMode(d, 1);
        d.SetColor(6, ToRGBColor(0x10, 0x20, 0x30));
        d.UpdateMode();
        // The mode change sends reports of its own. Waiting before the clear keeps a late one out
        // of the list that should hold just the single zone update.
        WaitForDeviceIdle(d);
        FakeHid::ClearReports();
        d.UpdateSingleLED(6);
    };
    auto wave = [](RGBController& d) {
        // Speed and colours are stored before the mode is selected, so the reports sent on
        // selection already carry them.
        d.SetModeSpeed(6, 3);
        for(uint32_t j = 0; j < 6; j++)
        {
            d.SetModeColor(6, j, ToRGBColor(0x11 + j, 0x21 + j, 0x31 + j));
        }
        SelectMode(d, 6);
    };
    std::vector<std::string> wave_reports;
    for(uint8_t k = 1; k <= 7; k++)
    {
        // A report carries one colour: byte 4 is the number of colours and byte 5 the one-based
        // position. Six colours for seven zones make 42 reports, grouped by zone.
        for(uint8_t j = 1; j <= 6; j++)
        {
            // The colour of zone id k starts at 3k + 5: id 1 gives 8 and id 7 gives 26, where the
            // Static case expects it too. Direct mode places it differently, with 0x64 at 32 and
            // the colour after it for id 7.
            const std::size_t at = 3 * k + 5;
            wave_reports.push_back(Report({{2, 0x12}, {3, 9}, {4, 6}, {5, j}, {at, 0x10 + j}, {at + 1, 0x20 + j},
                                           {at + 2, 0x30 + j}, {48, 100}, {49, 10}, {54, k}, {55, 1}, {57, 3}}));
        }
    }
    std::vector<std::string> zone_in_breathing;
    for(uint8_t j = 1; j <= 7; j++)
    {
        // Zone index 2 has id 3, so its colour sits at 3 * 3 + 5 = 14. Byte 57 is the speed, here
        // 2 because the case leaves the mode's speed alone.
        zone_in_breathing.push_back(Report({{2, 0x12}, {3, 6}, {4, 7}, {5, j}, {14, 0x10 + j}, {15, 0x20 + j},
                                            {16, 0x30 + j}, {48, 100}, {49, 10}, {54, 3}, {55, 1}, {57, 2}}));
    }
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"Off: seven bare reports", [](RGBController& d) { SelectMode(d, 2); }, OffReports()},
        {"Direct zone 6: 0x64 at 32, colour at 33-35", direct_zone_6,
         {Report({{2, 0x12}, {3, 4}, {4, 1}, {5, 1}, {32, 0x64}, {33, 0x10}, {34, 0x20}, {35, 0x30}, {48, 100},
                  {49, 4}, {54, 7}, {55, 1}})}},
        {"Static zone 6: colour at 26-28", static_zone_6,
         {Report({{2, 0x12}, {3, 1}, {4, 1}, {5, 1}, {26, 0x10}, {27, 0x20}, {28, 0x30}, {48, 100}, {49, 2},
                  {54, 7}, {55, 1}})}},
        {"Wave: six reports a zone", wave, wave_reports},
        {"zone update in an animated mode sends the seven device colours",
         [](RGBController& d) {
             SelectMode(d, 3);
             WaitForDeviceIdle(d);
             for(uint32_t i = 0; i < 7; i++)
             {
                 d.SetColor(i, ToRGBColor(0x11 + i, 0x21 + i, 0x31 + i));
             }
             FakeHid::ClearReports();
             d.UpdateZoneLEDs(2);
         },
         zone_in_breathing},
    };
    ExpectTrafficTable(Detect, CASE_HID, "HP Omen 30L", cases);
}

TEST_F(HPOmen30LDetection, RegistrationAndAFailedOpen)
{
    const HIDRegistration expected[] = {{"HP Omen 30L", 0x103C, 0x84FD}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, expected));
    // The final argument makes the open fail, and detection must then hand back no controller.
    EXPECT_EQ(DetectOnFake(Detect, CASE_HID, "HP Omen 30L", true), nullptr);
}
