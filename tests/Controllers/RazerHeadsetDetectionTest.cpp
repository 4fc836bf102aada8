/*
 * Checks that the Hanbo and Kraken detect functions are registered for the right HID ids and that
 * they cope with repeated and failing opens. ROWS is the single table behind the first test: it is
 * compared with the registrations and then used to create the fake devices for a full detection
 * pass. The second test bypasses registration and calls the detect functions directly.
 */
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HidTraffic.h"
#include "ManualClock.h"

#include "Controllers/RazerHanboController/RazerHanboControllerDetect.h"
#include "Controllers/RazerKrakenController/RazerKrakenControllerDetect.h"
#include "Controllers/RazerKrakenV3Controller/RazerKrakenV3ControllerDetect.h"
#include "Controllers/RazerKrakenV4Controller/RazerKrakenV4ControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
class RazerHeadsetDetectionTest
    : public HIDFamilyDetectionTest<&DetectRazerHanboControllers, &DetectRazerKrakenControllers,
                                    &DetectRazerKrakenV3Controllers, &DetectRazerKrakenV4Controllers>
{
protected:
    ManualClock clock;
};

constexpr int RAZER = 0x1532;
// Each row gives the name, vendor, product, interface, usage page and usage. Two products share
// the name "Razer Kraken 7.1", so a name alone does not identify a row.
const HIDRegistration ROWS[] = {
    {"Razer Hanbo Chroma", RAZER, 0x0F35, 0, 0xFF00, 0x0001},
    {"Razer Kraken 7.1", RAZER, 0x0506, 3, 0x000C, 0x0001},
    {"Razer Kraken 7.1", RAZER, 0x0501, 3, 0x000C, 0x0001},
    {"Razer Kraken Kitty Black Edition V2", RAZER, 0x0560, 3, 0x000C, 0x0001},
    {"Razer Kraken 7.1 Chroma", RAZER, 0x0504, 3, 0x000C, 0x0001},
    {"Razer Kraken Ultimate", RAZER, 0x0527, 3, 0x000C, 0x0001},
    {"Razer Kraken 7.1 V2", RAZER, 0x0510, 3, 0x000C, 0x0001},
    {"Razer Kraken Kitty V2 Pro", RAZER, 0x0554, 3, 0x000C, 0x0001},
    {"Razer Kraken V3 HyperSense", RAZER, 0x0533, 3, 0x000C, 0x0001},
    {"Razer Kraken V3", RAZER, 0x0549, 3, 0x000C, 0x0001},
    {"Razer Kraken V3 X", RAZER, 0x0537, 3, 0x000C, 0x0001},
    {"Razer Kraken Kitty V3 Pro (Wired)", RAZER, 0x0587, 5, 0xFF14, 0x0001},
    {"Razer Kraken Kitty V3 Pro (Wireless)", RAZER, 0x0588, 5, 0xFF14, 0x0001},
    {"Razer Kraken V4 (Wired)", RAZER, 0x056B, 5, 0xFF14, 0x0001},
    {"Razer Kraken V4 (Wireless)", RAZER, 0x056C, 5, 0xFF14, 0x0001},
};
}

TEST_F(RazerHeadsetDetectionTest, EveryRegistrationFindsItsDevice)
{
    // Stops here if the table and the registrations disagree, since the pass below would then fail
    // for the same reason.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, ROWS));
    std::vector<std::string> expected = AddHIDDevicesFor(ROWS, 30);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    // Only the found names are sorted, so the expected list must already be in order. The
    // comparison covers the whole list, and an additional controller fails it as much as a lost
    // one.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
}

TEST_F(RazerHeadsetDetectionTest, UnopenablePathYieldsNothingAndEachInterfaceItsOwnDevice)
{
    const HIDDetectFunctionPointer detect[] = {
        DetectRazerHanboControllers, DetectRazerKrakenControllers, DetectRazerKrakenV3Controllers,
        DetectRazerKrakenV4Controllers};
    // The Hanbo record serves all four functions, because a direct call involves no matching of
    // ids.
    const FakeHid::VirtualDevice device = HidRecord("/dev/hidraw40", RAZER, 0x0F35, 0, 0xFF00, 0x0001);
    for(auto* fn : detect)
    {
        EXPECT_EQ(DetectOnFake(fn, device, "closed", true), nullptr);
        // A path that cannot be opened must give no controller and must also see no reports.
        EXPECT_TRUE(HidTraffic(device.path).empty());
    }

    // Clears the unopenable device left by the loop, so that the same path can now be opened.
    FakeHid::Reset();
    FakeHid::AddDevice(device);
    hid_device_info info = FakeHid::InfoOf(device);
    auto first  = TakeSingleAdapter(DetectRazerHanboControllers(&info, "Razer Hanbo Chroma"));
    // The first controller is still alive here, so the same interface is opened twice at once. A
    // detect function that remembered its paths would return nothing the second time.
    auto second = TakeSingleAdapter(DetectRazerHanboControllers(&info, "Razer Hanbo Chroma"));
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr) << "no record of opened paths";
    first.reset();
    second.reset();
    FakeHid::Reset();
}
