/*
 * Checks how SteelSeries mice, headsets and mats are detected, using a fake HID layer. ROWS serves
 * two checks: the registered records must equal it, and fake devices made from it must come out of
 * a detection pass as controllers of the expected names. Other tests put two collections on one
 * node, hand detect functions a device that does not open, and look up where the keyboards stand
 * in the global detector table. Devices have to be added before RunPass, because the controllers
 * are compared right after it.
 */
#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"

#include "Controllers/SteelSeriesController/SteelSeriesControllerDetect.h"
#include "Controllers/MSILaptopController/MSILaptopControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Every row of ROWS uses this vendor id, the Acer mouse included. The numbers after it are product
// id, interface, usage page and usage; a row without the last two, such as Rival 100, takes any
// usage.
constexpr int VID = 0x1038;

// The mice, headsets and mats, in registration order.
const std::vector<HIDRegistration> ROWS = {
    {"Acer Predator Gaming Mouse (Rival 300)", VID, 0x1714, 0},
    {"SteelSeries Aerox 3 CS2 Dragon Lore Edition Wireless", VID, 0x1878, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 3 CS2 Dragon Lore Edition Wireless Wired", VID, 0x187A, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 3 Wireless Gen 2", VID, 0x1890, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 3 Wired", VID, 0x1836, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 3 Wireless", VID, 0x1838, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 3 Wireless Wired", VID, 0x183A, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 5 Destiny 2 Edition Wireless", VID, 0x185C, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 5 Destiny 2 Edition Wireless Wired", VID, 0x185E, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 5 Diablo IV Edition Wireless", VID, 0x1860, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 5 Diablo IV Edition Wireless Wired", VID, 0x1862, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 5 Wired", VID, 0x1850, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 5 Wireless", VID, 0x1852, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 5 Wireless Wired", VID, 0x1854, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 9 Wireless", VID, 0x1858, 3, 0xFFC0, 0x0001},
    {"SteelSeries Aerox 9 Wireless Wired", VID, 0x185A, 3, 0xFFC0, 0x0001},
    {"SteelSeries Arctis 5", VID, 0x1250, 5},
    {"SteelSeries Arctis 5", VID, 0x12AA, 5},
    {"SteelSeries Arctis Nova 3", VID, 0x12EC, 4, 0xFFC0, 0x0001},
    {"SteelSeries QCK Prism Cloth 3XL", VID, 0x1516, 0},
    {"SteelSeries QCK Prism Cloth 4XL", VID, 0x1518, 0},
    {"SteelSeries QCK Prism Cloth 5XL", VID, 0x151A, 0},
    {"SteelSeries QCK Prism Cloth Medium", VID, 0x150A, 0},
    {"SteelSeries QCK Prism Cloth XL CS:GO Neon Rider Ed.", VID, 0x1514, 0},
    {"SteelSeries QCK Prism Cloth XL CS:GO Neo Noir Ed.", VID, 0x151C, 0},
    {"SteelSeries QCK Prism Cloth XL Destiny 2 Lightfall Ed.", VID, 0x1520, 0},
    {"SteelSeries QCK Prism Cloth XL Destiny Ed.", VID, 0x151E, 0},
    {"SteelSeries QCK Prism Cloth XL", VID, 0x150D, 0},
    {"SteelSeries Rival 100 DotA 2 Edition", VID, 0x170C, 0},
    {"SteelSeries Rival 100", VID, 0x1702, 0},
    {"SteelSeries Rival 105", VID, 0x1814, 0},
    {"SteelSeries Rival 106", VID, 0x1816, 0},
    {"SteelSeries Rival 110", VID, 0x1729, 0},
    {"SteelSeries Rival 300 Black Ops Edition", VID, 0x1710, 0},
    {"SteelSeries Rival 300 CS:GO Hyperbeast Edition", VID, 0x171A, 0},
    {"SteelSeries Rival 300 CS:GO Fade Edition", VID, 0x1394, 0},
    {"SteelSeries Rival 300 CS:GO Fade Edition (stm32)", VID, 0x1716, 0},
    {"SteelSeries Rival 300 Dota 2 Edition", VID, 0x1392, 0},
    {"SteelSeries Rival 300 HP Omen Edition", VID, 0x1718, 0},
    {"SteelSeries Rival 300", VID, 0x1710, 0},
    {"SteelSeries Rival 310 CS:GO Howl Edition", VID, 0x171E, 0},
    {"SteelSeries Rival 310", VID, 0x1720, 0},
    {"SteelSeries Rival 310 PUBG Edition", VID, 0x1736, 0},
    {"SteelSeries Rival 3 (Old Firmware)", VID, 0x1824, 3},
    {"SteelSeries Rival 3", VID, 0x184C, 3},
    {"SteelSeries Rival 3 Wireless", VID, 0x1830, 3, 0xFFC0, 0x0001},
    {"SteelSeries Rival 5", VID, 0x183C, 0, 0xFFC0, 0x0001},
    {"SteelSeries Rival 600 Dota 2 Edition", VID, 0x172E, 0},
    {"SteelSeries Rival 600", VID, 0x1724, 0},
    {"SteelSeries Rival 650", VID, 0x172B, 0},
    {"SteelSeries Rival 650 Wireless", VID, 0x1726, 0},
    {"SteelSeries Rival 700", VID, 0x1700, 0},
    {"SteelSeries Rival 710", VID, 0x1730, 0},
    {"SteelSeries Sensei 310", VID, 0x1722, 0},
    {"SteelSeries Sensei TEN CS:GO Neon Rider Edition", VID, 0x1834, 0},
    {"SteelSeries Sensei TEN", VID, 0x1832, 0},
    {"SteelSeries Siberia 350", VID, 0x1229, 3},
};

// The functions under test are template arguments, so the body stays empty. There are 26 of them
// for the 57 rows of ROWS, because one function can serve several products.
class SteelSeriesPeripheralDetectionTest
    : public HIDFamilyDetectionTest<
          &DetectSteelSeriesAerox3, &DetectSteelSeriesAerox5, &DetectSteelSeriesAerox3Wireless,
          &DetectSteelSeriesAerox3WirelessWired, &DetectSteelSeriesAerox5Wireless,
          &DetectSteelSeriesAerox5WirelessWired, &DetectSteelSeriesAerox5DestinyWireless,
          &DetectSteelSeriesAerox5DestinyWirelessWired, &DetectSteelSeriesAerox5DiabloWireless,
          &DetectSteelSeriesAerox5DiabloWirelessWired, &DetectSteelSeriesAerox9Wireless,
          &DetectSteelSeriesAerox9WirelessWired, &DetectSteelSeriesAerox3WirelessGen2,
          &DetectSteelSeriesRival3Wireless, &DetectSteelSeriesRival3, &DetectSteelSeriesRival5,
          &DetectSteelSeriesRival100, &DetectSteelSeriesRival300, &DetectSteelSeriesRival650,
          &DetectSteelSeriesRival600, &DetectSteelSeriesRival700, &DetectSteelSeriesSensei,
          &DetectSteelSeriesArctisNova3, &DetectSteelSeriesArctis5, &DetectSteelSeriesSiberia,
          &DetectSteelSeriesQCKMat>
{
};

// Takes the names by value, so the caller's vector keeps its order. Duplicates survive the sort,
// so comparing two sorted lists also shows a controller built twice.
std::vector<std::string> Sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}
}

TEST_F(SteelSeriesPeripheralDetectionTest, RegistrationsAndOnePass)
{
    FakeClock clock;
    // A fatal failure inside a helper returns from that helper alone; the macro makes it end the
    // test, which would otherwise go on with a wrong table.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, ROWS));

    // Numbering starts at 100, so ROWS[i] sits at /dev/hidraw(100 + i): the plain Rival 300, index
    // 39, is hidraw139. The replace below compares whole strings, so the HP Omen Edition keeps its
    // name, and the Black Ops name is then expected twice.
    std::vector<std::string> expected = AddHIDDevicesFor(ROWS, 100);
    // The plain Rival 300 shares its ids with the Black Ops Edition, whose
    // row comes first and claims the mouse.
    std::replace(expected.begin(), expected.end(), std::string("SteelSeries Rival 300"),
                 std::string("SteelSeries Rival 300 Black Ops Edition"));
    RunPass();
    EXPECT_EQ(Sorted(ControllerNames()), Sorted(expected));

    // Detection never waits on a read without a time-out.
    for(size_t i = 0; i < ROWS.size(); i++)
    {
        for(int timeout : ReadTimeouts("/dev/hidraw" + std::to_string(100 + i)))
        {
            // Refuses 0, which returns at once, as well as the negative value that makes hidapi
            // block. The row name tells which device failed.
            EXPECT_GT(timeout, 0) << ROWS[i].name;
        }
    }
}

TEST_F(SteelSeriesPeripheralDetectionTest, ANodeIsBuiltOnceWhateverMatchesIt)
{
    FakeClock clock;
    // Each node lists a mouse collection and a vendor collection; rows that
    // take any usage match both, and the Rival 300 node also two rows.
    struct Node
    {
        uint16_t pid;
        int      interface;
    } nodes[] = {{0x1702, 0}, {0x1710, 0}, {0x12AA, 5}};
    // Product 0x1710 is the hardest case: two rows times two collections give four matches, and
    // one controller must come of them.
    for(size_t i = 0; i < std::size(nodes); i++)
    {
        // The path shared by both records is what makes them one node; the numbers run from 90 to
        // 92.
        const std::string path = "/dev/hidraw" + std::to_string(90 + i);
        FakeHid::AddDevice(HidRecord(path, VID, nodes[i].pid, nodes[i].interface, 0x0001, 0x0002));
        FakeHid::AddDevice(HidRecord(path, VID, nodes[i].pid, nodes[i].interface, 0xFFC0, 0x0001));
    }
    RunPass();
    EXPECT_EQ(Sorted(ControllerNames()), Sorted({"SteelSeries Rival 100", "SteelSeries Rival 300 Black Ops Edition",
                                                 "SteelSeries Arctis 5"}));
}

TEST(SteelSeriesPeripheralDetectTest, AnInterfaceThatDoesNotOpenGivesNothing)
{
    FakeClock clock;
    for(FamilyDetect detect : {FamilyDetect(DetectSteelSeriesAerox3Wireless), FamilyDetect(DetectSteelSeriesRival3),
                               FamilyDetect(DetectSteelSeriesRival300), FamilyDetect(DetectSteelSeriesArctisNova3),
                               FamilyDetect(DetectSteelSeriesQCKMat)})
    {
        // The five functions share one record, that of the Aerox 3 Wireless. That its product id
        // belongs to other rows does not matter here, because the functions are called directly
        // and not picked by id.
        EXPECT_EQ(DetectOnFake(detect, HidRecord("/dev/hidraw91", VID, 0x1838, 3, 0xFFC0, 0x0001), "SteelSeries", true),
                  nullptr);
        // A null result is not enough: no report may have gone to the path either.
        EXPECT_TRUE(FakeHid::Reports("/dev/hidraw91").empty());
    }
    FakeHid::Reset();
}

TEST(SteelSeriesPeripheralDetectTest, KeyboardRowsStandBetweenTheAeroxAndTheHeadsets)
{
    // One table holds every SteelSeries row: the Aerox mice, then the 19
    // keyboards, then the headsets, mats and the other mice.
    const HIDDetectFunctionPointer keyboards[] = {&DetectSteelSeriesApex, &DetectSteelSeriesApexM,
                                                  &DetectSteelSeriesApexTZone, &DetectSteelSeriesApex8Zone,
                                                  &DetectSteelSeriesApexOld};
    // MSI laptop keyboards and lightbars carry the same vendor id.
    const HIDDetectFunctionPointer msi_laptop[] = {&DetectMSILaptopControllers};
    std::vector<HIDDetectorRecord> records;
    for(const HIDDetectorRecord& r : DetectionManager::Get()->hid_device_detectors)
    {
        // The vendor id alone would let the MSI laptop records in and spoil the count and the
        // indices below, so their detect function rules them out.
        if(r.vid == VID && !TargetIn<HIDDetectFunctionPointer>(r.function, msi_laptop))
        {
            records.push_back(r);
        }
    }
    // The 57 rows of ROWS and 19 keyboards make 76. With another count the positions below would
    // mean nothing, so the test stops here.
    ASSERT_EQ(records.size(), 76u);
    // The Acer mouse and the 15 Aerox rows at the top of ROWS fill indices 0 to 15.
    constexpr size_t FIRST_KEYBOARD = 16;
    constexpr size_t KEYBOARDS      = 19;
    for(size_t i = 0; i < records.size(); i++)
    {
        const bool keyboard = TargetIn<HIDDetectFunctionPointer>(records[i].function, keyboards);
        // Checks both directions: indices 16 to 34 must be keyboards and the others must not, so a
        // keyboard row that strays elsewhere fails too.
        EXPECT_EQ(keyboard, i >= FIRST_KEYBOARD && i < FIRST_KEYBOARD + KEYBOARDS) << i << " " << records[i].name;
    }
}
