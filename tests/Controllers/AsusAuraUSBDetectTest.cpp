/*
 * Checks how the Aura USB family is found: which ids and usages are registered, what the
 * controllers are called, and what happens when a device can't be used. The fixture runs the
 * detect functions of the whole family over fake HID nodes, with a fake sysfs supplying the board
 * name. Replies have to be queued before a pass, since detection reads the configuration table
 * while it builds a controller. The last test calls the detect functions one at a time to compare
 * how each handles failure.
 */
#include "AsusAuraUSBTestSupport.h"
#include "FakeHidapi.h"
#include "FakeSysfs.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"
#include "LogRecorder.h"

#include "Controllers/AsusAuraUSBController/AsusAuraRyuoAIOController/AsusAuraRyuoAIOControllerDetect.h"
#include "Controllers/AsusAuraUSBController/AsusAuraUSBController/AsusAuraUSBControllerDetect.h"
#include "Controllers/AsusAuraUSBController/AsusROGStrixLCController/AsusROGStrixLCControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Name, vendor, product, interface, usage page and usage. Rows that stop after the product id put
// no limit on the usage: 0x18F3 is still offered with page 0x0001 and usage 0x0006.
const HIDRegistration ROWS[] = {
    {"ASUS ROG Ryujin AIO", 0x0B05, 0x18AE, -1, 0xFF72, 0x00A1},
    {"ASUS ROG Ryuo AIO", 0x0B05, 0x1887, -1, 0xFF72, 0x00A1},
    {"ASUS Aura Addressable", 0x0B05, 0x1867},
    {"ASUS Aura Addressable", 0x0B05, 0x1872},
    {"ASUS Aura Addressable", 0x0B05, 0x18A3},
    {"ASUS Aura Addressable", 0x0B05, 0x18A5},
    {"ASUS ROG Strix LC III", 0x0B05, 0x1B29},
    {"ASUS Aura Motherboard", 0x0B05, 0x18F3},
    {"ASUS Aura Motherboard", 0x0B05, 0x1939},
    {"ASUS Aura Motherboard", 0x0B05, 0x19AF, -1, 0xFF72, 0x00A1},
    {"ASUS Aura Motherboard", 0x0B05, 0x1AA6},
    {"ASUS Aura Motherboard", 0x0B05, 0x1BED},
    {"ASUS ROG AURA Terminal", 0x0B05, 0x1889},
    {"ASUS ROG Strix LC", 0x0B05, 0x879E, -1, 0x00FF, 0x0001},
};
// Row i sits at this number plus i, so the fourteen rows take hidraw60 to hidraw73. Queued replies
// must use the same sum to reach their device.
constexpr int FIRST_HIDRAW = 60;

void QueueGoodReplies(const std::string& path)
{
    // One table serves all device kinds here: three addressable headers, and five board LEDs of
    // which two are RGB headers.
    QueueAuraReplies(path, AuraFirmwareReply("AULA3-AR32-0218"), AuraConfigReply(AuraTable(3, 5, 2)));
}

class AsusAuraUSBDetectTest
    : public HIDFamilyDetectionTest<&DetectAsusAuraRyuoAIOControllers, &DetectAsusAuraUSBAddressableControllers, &DetectAsusROGStrixLCIIIControllers,
                                    &DetectAsusAuraUSBMotherboardControllers, &DetectAsusAuraTerminalControllers,
                                    &DetectAsusROGStrixLCControllers>
{
protected:
    FakeSysfs sysfs;
};

// Lets names be compared as a multiset, so the tests don't depend on the order in which detectors
// run, while duplicates still count.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}
}

TEST_F(AsusAuraUSBDetectTest, Registrations)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, ROWS));
}

TEST_F(AsusAuraUSBDetectTest, NamesComeFromTheBoardProduct)
{
    struct Case
    {
        const char* board;
        std::string motherboard, addressable;
    } cases[] = {
        {"ROG STRIX Z790-E GAMING WIFI", "ASUS ROG STRIX Z790-E GAMING WIFI",
         "ASUS ROG STRIX Z790-E GAMING WIFI Addressable"},
        {"", "ASUS ", "ASUS  Addressable"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.board);
        // Each case restarts the fixture, so that devices and controllers of the previous board
        // name are gone.
        TearDown();
        SetUp();
        // Set before the pass, because the names are put together during detection.
        sysfs.SetDmi("board_name", c.board);
        AddHIDDevicesFor(ROWS, FIRST_HIDRAW);
        for(std::size_t i = 0; i < std::size(ROWS); i++)
        {
            QueueGoodReplies("/dev/hidraw" + std::to_string(FIRST_HIDRAW + i));
        }
        RunPass();
        // Four addressable and five motherboard rows take the board name. The five others, Strix
        // LC III among them, keep their registered name, which makes fourteen in all.
        std::vector<std::string> expected(4, c.addressable);
        expected.insert(expected.end(), 5, c.motherboard);
        expected.push_back("ASUS ROG Strix LC III");
        expected.push_back("ASUS ROG AURA Terminal");
        expected.push_back("ASUS ROG Ryujin AIO");
        expected.push_back("ASUS ROG Ryuo AIO");
        expected.push_back("ASUS ROG Strix LC");
        EXPECT_EQ(Sorted(ControllerNames()), Sorted(expected));
    }
}

TEST_F(AsusAuraUSBDetectTest, OnlyTheLightingCollectionOfAMatchedUsagePageIsOffered)
{
    // Products registered with a usage need both page and usage to match; 0x18F3 and 0x1867 are
    // offered whatever the collection.
    struct Case
    {
        uint16_t pid, usage_page, usage;
        bool     offered;
    } cases[] = {
        {0x19AF, 0xFF72, 0x00A1, true},
        {0x19AF, 0xFF00, 0x00A1, false},
        {0x19AF, 0xFF72, 0x0001, false},
        {0x18F3, 0x0001, 0x0006, true},
        {0x1867, 0xFF72, 0x00A1, true},
        {0x18AE, 0xFF72, 0x00A1, true},
        {0x18AE, 0x0001, 0x0006, false},
        {0x1887, 0xFF00, 0x00A1, false},
    };
    for(const Case& c : cases)
    {
        // The trace prints decimal numbers: 0x19AF/0xFF72/0x00A1 shows up as 6575/65394/161.
        SCOPED_TRACE(std::to_string(c.pid) + "/" + std::to_string(c.usage_page) + "/" + std::to_string(c.usage));
        TearDown();
        SetUp();
        FakeHid::VirtualDevice v{"/dev/hidraw70", 0x0B05, c.pid};
        v.usage_page = c.usage_page;
        v.usage      = c.usage;
        FakeHid::AddDevice(v);
        QueueGoodReplies(v.path);
        RunPass();
        EXPECT_EQ(ControllerNames().size(), c.offered ? 1u : 0u);
        // A node that isn't offered must get no report at all, not even the firmware request.
        EXPECT_EQ(HidTraffic(v.path).empty(), !c.offered);
    }
}

TEST_F(AsusAuraUSBDetectTest, UnreadableTableOrClosedDeviceGivesNothing)
{
    struct Case
    {
        const char*  what;
        FamilyDetect detect;
        bool         error_line;
    } cases[] = {
        {"addressable", DetectAsusAuraUSBAddressableControllers, false},
        {"Strix LC III", DetectAsusROGStrixLCIIIControllers, true},
        {"motherboard", DetectAsusAuraUSBMotherboardControllers, true},
        {"terminal", DetectAsusAuraTerminalControllers, false},
        {"cooler", DetectAsusAuraRyuoAIOControllers, false},
        {"Strix LC", DetectAsusROGStrixLCControllers, false},
    };
    // One node does for all detectors, since they are called directly and its product id plays no
    // part in the choice.
    const FakeHid::VirtualDevice node{"/dev/hidraw71", 0x0B05, 0x18F3};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogRecorder log;
        // Table code 0x31 makes construction fail. The firmware request is left unanswered, which
        // alone would not stop it.
        EXPECT_EQ(DetectOnFake(c.detect, node, "Aura", false, [] {
                      FakeHid::QueueReplyAfter("/dev/hidraw71", FakeHid::Report::Read, Bytes("ec b0"),
                                               AuraConfigReply(AuraTable(1), 0x31));
                  }),
                  nullptr);
        EXPECT_EQ(FakeHid::OpenHandles(node.path), 0);
        EXPECT_TRUE(log.Has(LL_INFO, "Could not read config table, can not add device"));
        // The info line comes with each failure, but only the Strix LC III and motherboard
        // detectors add an error line of their own.
        EXPECT_EQ(log.Has(LL_ERROR, "[AsusAuraUSB] An error occured while reading the config table: "), c.error_line);

        // Emptied so that the count below covers only the second attempt, which must end without a
        // log line or a report.
        log.Clear();
        EXPECT_EQ(DetectOnFake(c.detect, node, "Aura", true), nullptr);
        EXPECT_EQ(log.CountAll(), 0u);
        EXPECT_TRUE(HidTraffic(node.path).empty());
    }
    FakeHid::Reset();
}
