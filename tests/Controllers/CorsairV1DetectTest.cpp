/*
 * Runs the Corsair peripheral detector against fake HID devices. One test compares the
 * registrations with a table, puts a device behind each row and checks the names and mode counts
 * of the controllers found. The other drives the detector on a single device that fails to open or
 * never reports a usable kind, and expects no controller, a fixed amount of logging and no handle
 * left open.
 */
#include "CorsairV1TestSupport.h"
#include "HIDFamilyDetection.h"
#include "LogRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace CorsairV1Test;

namespace
{
constexpr int VID        = 0x1B1C;
constexpr int USAGE_PAGE = 0xFFC2;

// Name, vendor ID, product ID, interface and usage page of each registration. An interface of -1
// accepts any; the MM800 and the ST100 have it.
const HIDRegistration ROWS[] = {
    {"Corsair Glaive RGB", VID, 0x1B34, 1, USAGE_PAGE},
    {"Corsair Glaive RGB PRO", VID, 0x1B74, 1, USAGE_PAGE},
    {"Corsair Harpoon RGB", VID, 0x1B3C, 1, USAGE_PAGE},
    {"Corsair Harpoon RGB PRO", VID, 0x1B75, 1, USAGE_PAGE},
    {"Corsair Ironclaw RGB", VID, 0x1B5D, 1, USAGE_PAGE},
    {"Corsair K55 RGB", VID, 0x1B3D, 1, USAGE_PAGE},
    {"Corsair K65 LUX RGB", VID, 0x1B37, 1, USAGE_PAGE},
    {"Corsair K65 RGB", VID, 0x1B17, 1, USAGE_PAGE},
    {"Corsair K65 RGB RAPIDFIRE", VID, 0x1B39, 1, USAGE_PAGE},
    {"Corsair K68 RED", VID, 0x1B3F, 1, USAGE_PAGE},
    {"Corsair K68 RED SHADOW", VID, 0x1BA5, 1, USAGE_PAGE},
    {"Corsair K68 RGB", VID, 0x1B4F, 1, USAGE_PAGE},
    {"Corsair K70 LUX", VID, 0x1B36, 1, USAGE_PAGE},
    {"Corsair K70 LUX RGB", VID, 0x1B33, 1, USAGE_PAGE},
    {"Corsair K70 RGB MK.2 Low Profile", VID, 0x1B55, 1, USAGE_PAGE},
    {"Corsair K70 RGB MK.2", VID, 0x1B49, 1, USAGE_PAGE},
    {"Corsair K70 RGB MK.2 SE", VID, 0x1B6B, 1, USAGE_PAGE},
    {"Corsair K70 RGB", VID, 0x1B13, 1, USAGE_PAGE},
    {"Corsair K70 RGB PRO Optomechanical", VID, 0x1BC6, 1, USAGE_PAGE},
    {"Corsair K70 RGB RAPIDFIRE", VID, 0x1B38, 1, USAGE_PAGE},
    {"Corsair K95 RGB PLATINUM", VID, 0x1B2D, 1, USAGE_PAGE},
    {"Corsair K95 RGB PLATINUM SE", VID, 0x1B82, 1, USAGE_PAGE},
    {"Corsair K95 RGB", VID, 0x1B11, 1, USAGE_PAGE},
    {"Corsair M65", VID, 0x1B12, 1, USAGE_PAGE},
    {"Corsair M65 PRO", VID, 0x1B2E, 1, USAGE_PAGE},
    {"Corsair M65 RGB Elite", VID, 0x1B5A, 1, USAGE_PAGE},
    {"Corsair MM800 RGB Polaris", VID, 0x1B3B, -1, USAGE_PAGE},
    {"Corsair Nightsword", VID, 0x1B5C, 1, USAGE_PAGE},
    {"Corsair Sabre RGB Optical", VID, 0x1B32, 1, USAGE_PAGE},
    {"Corsair Sabre RGB", VID, 0x1B2F, 1, USAGE_PAGE},
    {"Corsair Scimitar Elite RGB", VID, 0x1B8B, 1, USAGE_PAGE},
    {"Corsair Scimitar PRO RGB", VID, 0x1B3E, 1, USAGE_PAGE},
    {"Corsair Scimitar RGB", VID, 0x1B1E, 1, USAGE_PAGE},
    {"Corsair ST100 RGB", VID, 0x0A34, -1, USAGE_PAGE},
    {"Corsair Strafe MK.2", VID, 0x1B48, 1, USAGE_PAGE},
    {"Corsair Strafe", VID, 0x1B20, 1, USAGE_PAGE},
    {"Corsair Strafe Red", VID, 0x1B44, 1, USAGE_PAGE},
};

// Row i gets the path with number 20 + i, so the 37 rows take hidraw20 to hidraw56. The devices
// and their firmware answers must count from the same number, or an answer would belong to another
// device.
constexpr int FIRST_HIDRAW = 20;

using CorsairV1DetectTest = HIDFamilyDetectionTest<&DetectCorsairPeripheralControllers>;
}

TEST_F(CorsairV1DetectTest, ThirtySevenRegistrationsAndOnlyTwoKeyboardsStoreEffects)
{
    ASSERT_EQ(std::size(ROWS), 37u);
    // A fatal failure inside a helper only leaves that helper. The macro ends the test here as
    // well, so that no detection pass runs on a wrong table.
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, ROWS));

    // The two rows on any interface sit on interface 3 here.
    std::vector<std::string> expected = AddHIDDevicesFor(ROWS, FIRST_HIDRAW, 3);
    for(size_t i = 0; i < std::size(ROWS); i++)
    {
        // Each device answers as a keyboard with its own product ID, mice and stand included, as
        // this test looks at names and mode counts and not at layouts. The answers must be in
        // place before RunPass.
        Answer(Keyboard(static_cast<uint16_t>(ROWS[i].pid)), false,
               "/dev/hidraw" + std::to_string(FIRST_HIDRAW + static_cast<int>(i)));
    }
    RunPass();

    std::vector<std::string> found = ControllerNames();
    // Sorted because the comparison is by content, not by the order of detection.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    // A controller with Direct alone yields an empty text, which is removed below. The others give
    // their name and mode count, and 10 is Direct plus nine stored effects.
    std::vector<std::string> with_effects = ControllerTexts([](RGBController& c) {
        return c.modes.size() == 1 ? std::string() : c.GetName() + " " + std::to_string(c.modes.size());
    });
    with_effects.erase(std::remove(with_effects.begin(), with_effects.end(), ""), with_effects.end());
    std::sort(with_effects.begin(), with_effects.end());
    EXPECT_EQ(with_effects,
              (std::vector<std::string>{"Corsair K70 RGB MK.2 10", "Corsair K70 RGB MK.2 Low Profile 10"}));
}

TEST_F(CorsairV1DetectTest, DevicesThatCannotBeUsedAreDropped)
{
    struct Case
    {
        const char*              what;
        bool                     open_fails;
        std::vector<std::string> debug;
    } cases[] = {
        {"open fails: nothing logged", true, {}},
        {"no kind after 10 requests",
         false,
         {"[Corsair peripheral] Device opened. VID/PID 1B1C:1B49",
          "[Corsair peripheral] Firmware info attempt 1/10: device type 00",
          "[Corsair peripheral] Firmware info attempt 10/10: device type 00",
          "[Corsair peripheral] Device type 00 after 10 attempt(s)", "[Corsair peripheral] Device type is unknown"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Created anew in each round, so the count below covers one detection only.
        LogRecorder log;
        EXPECT_EQ(DetectOnFake(DetectCorsairPeripheralControllers, Device(0x1B49), "Corsair K70", c.open_fails), nullptr);
        // The 13 lines are one for opening, ten for the attempts and two for giving up. The table
        // spells out five of them, the first and last attempt standing for the ten, so the count
        // is what catches a missing or extra attempt.
        EXPECT_EQ(log.Texts(LL_DEBUG, "[Corsair peripheral]").size(), c.debug.empty() ? 0u : 13u);
        for(const std::string& line : c.debug)
        {
            EXPECT_TRUE(log.Has(LL_DEBUG, line)) << line;
        }
        // Must hold in both cases: a failed open leaves nothing to close, while a device given up
        // after ten requests was open and has to be closed by the detector.
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0) << "handle closed";
    }
}
