/*
 * Checks that the V2 detectors are registered for the expected product ids and that each id ends
 * in the right adapter. ROWS is the single source: it gives the registrations to compare, the fake
 * devices to put on the bus and the adapter expected for each. One detection pass runs over all of
 * them, and adapter kinds are matched by device path, since some names occur more than once.
 */
#include "CorsairV2TestSupport.h"
#include "FakeClock.h"
#include "HIDFamilyDetection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int VID        = 0x1B1C;
constexpr int INTERFACE  = 1;
constexpr int USAGE_PAGE = 0xFF42;

// hw says which adapter is expected and cannot be read off the name: 0x1B66 is registered under
// the HW receiver name but expects the SW adapter. A receiver row also needs a pairing reply
// before detection.
struct Row
{
    const char* name;
    int         pid;
    bool        hw;
    bool        receiver = false;
};

const Row ROWS[] = {
    {"Corsair K55 RGB PRO", 0x1BA4, false},
    {"Corsair K57 RGB (Wired)", 0x1B6E, false},
    {"Corsair K60 RGB PRO", 0x1BA0, false},
    {"Corsair K60 RGB PRO SE", 0x1B8D, false},
    {"Corsair K60 RGB PRO Low Profile", 0x1BAD, false},
    {"Corsair K60 RGB PRO TKL Black", 0x1BC7, true},
    {"Corsair K60 RGB PRO TKL White", 0x1BED, true},
    {"Corsair K65 Mini", 0x1BAF, true},
    {"Corsair K70 Core RGB", 0x1BFD, true},
    {"Corsair K70 Core RGB TKL", 0x2B01, true},
    {"Corsair K70 RGB PRO", 0x1BC4, true},
    {"Corsair K70 RGB PRO V2", 0x1BB3, true},
    {"Corsair K70 RGB TKL", 0x1B73, true},
    {"Corsair K70 RGB TKL Champion Series", 0x1BB9, true},
    {"Corsair K95 RGB PLATINUM XT", 0x1B89, true},
    {"Corsair K100 RGB Optical", 0x1B7C, true},
    {"Corsair K100 RGB Optical", 0x1BC5, true},
    {"Corsair K100 MX Red", 0x1B7D, true},
    {"Corsair Dark Core RGB SE (Wired)", 0x1B4B, true},
    {"Corsair Dark Core RGB Pro SE (Wired)", 0x1B7E, true},
    {"Corsair Harpoon Wireless (Wired)", 0x1B5E, false},
    {"Corsair Ironclaw Wireless (Wired)", 0x1B4C, false},
    {"Corsair Ironclaw Wireless SE (Wired)", 0x2B32, false},
    {"Corsair Ironclaw Wireless SE", 0x2B00, false, true},
    {"Corsair Katar Pro", 0x1B93, true},
    {"Corsair Katar Pro V2", 0x1BBA, true},
    {"Corsair Katar Pro XT", 0x1BAC, true},
    {"Corsair M55 RGB PRO", 0x1B70, false},
    {"Corsair M65 RGB Ultra Wired", 0x1B9E, false},
    {"Corsair M65 RGB Ultra Wireless (Wired)", 0x1BB5, true},
    {"Corsair M75 Gaming Mouse", 0x1BF0, true},
    {"Corsair M75 Wireless", 0x1BDC, true, true},
    {"Corsair M75 Wireless (Wired)", 0x1BF1, true},
    {"Corsair Scimitar Elite RGB", 0x1BE3, true},
    {"Corsair Slipstream Wireless Receiver HW", 0x1BA6, true, true},
    {"Corsair Slipstream Wireless Receiver SW", 0x1B65, false, true},
    {"Corsair Slipstream Wireless Receiver HW", 0x1B66, false, true},
    {"Corsair MM700", 0x1B9B, false},
    {"Corsair MM700 3XL", 0x1BC9, false},
};

// Row i sits on hidraw 10 + i, both in AddHIDDevicesFor() and in the paths built by the test. The
// first MM700, index 37, is /dev/hidraw47.
constexpr int FIRST_HIDRAW = 10;

std::vector<HIDRegistration> Registrations()
{
    std::vector<HIDRegistration> out;
    for(const Row& r : ROWS)
    {
        out.push_back({r.name, VID, r.pid, INTERFACE, USAGE_PAGE, -1, -1, true});
    }
    return out;
}

class CorsairV2DetectTest
    : public HIDFamilyDetectionTest<&DetectCorsairV2HardwareControllers, &DetectCorsairV2SoftwareControllers>
{
protected:
    FakeClock clock;    // the refresh's pauses run out at once
};
}

TEST_F(CorsairV2DetectTest, ThirtyNineRegistrationsEachBuildTheirAdapter)
{
    const std::vector<HIDRegistration> rows = Registrations();
    ASSERT_EQ(rows.size(), 39u);
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));

    std::vector<std::string> expected = AddHIDDevicesFor(rows, FIRST_HIDRAW);
    std::vector<std::string> expected_kinds;
    for(size_t i = 0; i < std::size(ROWS); i++)
    {
        const std::string path = "/dev/hidraw" + std::to_string(FIRST_HIDRAW + static_cast<int>(i));
        // A receiver reports an MM700 paired to it, and takes its kind.
        if(ROWS[i].receiver)
        {
            // The paired product id follows three other bytes, low byte first: 9B 1B is 0x1B9B.
            // The reply has to be queued before RunPass(), which builds the adapters and so sends
            // the query.
            FakeHid::QueueReplyAfter(path, FakeHid::Report::Read, {0x00, 0x09, 0x02, 0x12},
                                     {0x00, 0x00, 0x00, 0x9B, 0x1B, 0x00, 0x00});
        }
        const bool  mat  = ROWS[i].receiver || std::string(ROWS[i].name).rfind("Corsair MM700", 0) == 0;
        std::string kind = std::string(ROWS[i].hw ? "HW" : "SW") + (mat ? " Mousemat" : "");
        expected_kinds.push_back("HID: " + path + " " + kind);
    }
    RunPass();

    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);

    std::vector<std::string> kinds = ControllerTexts([](RGBController& c)
    {
        // An unexpected description is passed through as it is, so that a failure shows it.
        std::string kind = c.GetDescription() == "Corsair Peripheral V2 HW Device" ? "HW"
                         : c.GetDescription() == "Corsair Peripheral V2 SW Device" ? "SW"
                                                                                  : c.GetDescription();
        return c.GetLocation() + " " + kind + (c.GetDeviceType() == DEVICE_TYPE_MOUSEMAT ? " Mousemat" : "");
    });
    // Both sides are sorted as text, which makes the order in which the two detectors build their
    // adapters irrelevant.
    std::sort(kinds.begin(), kinds.end());
    std::sort(expected_kinds.begin(), expected_kinds.end());
    EXPECT_EQ(kinds, expected_kinds);
}
