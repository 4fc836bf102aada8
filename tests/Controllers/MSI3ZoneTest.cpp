/*
 * Runs the detected MSI 3-zone controller against a fake HID device and compares, report by
 * report, what it sends. Colour loads four LED colours and Regions builds the seven feature
 * reports expected from them, so the two must change together. The other tests check that there is
 * a single direct mode, and that a detection pass registers the keyboard under the right name and
 * type.
 */
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "ModeRows.h"

#include "Controllers/MSI3ZoneController/MSI3ZoneControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice KEYBOARD{"/dev/hidraw14", 0x1770, 0xFF00};

// The byte after 0x40 is the region number. Regions 1 to 3 repeat the first three colours set in
// Colour. The text of `aux` is pasted into regions 4 to 7, so it must be three hex bytes such as
// "aa bb cc".
std::vector<std::string> Regions(const char* aux)
{
    return {"feature 01 02 40 01 11 22 33 ec /8", "feature 01 02 40 02 44 55 66 ec /8",
            "feature 01 02 40 03 77 88 99 ec /8", std::string("feature 01 02 40 04 ") + aux + " ec /8",
            std::string("feature 01 02 40 05 ") + aux + " ec /8", std::string("feature 01 02 40 06 ") + aux + " ec /8",
            std::string("feature 01 02 40 07 ") + aux + " ec /8"};
}

void Colour(RGBController& d)
{
    // SetColor sends nothing by itself: the cases below expect seven reports in total, and those
    // belong to the update call that follows.
    d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
    d.SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
    d.SetColor(2, ToRGBColor(0x77, 0x88, 0x99));
    d.SetColor(3, ToRGBColor(0xAA, 0xBB, 0xCC));
}

class MSI3ZoneDetectionTest : public HIDFamilyDetectionTest<&DetectMSI3ZoneControllers>
{
};
}

TEST(MSI3ZoneTest, EveryUpdateWritesAllSevenRegions)
{
    const TrafficCase cases[] = {
        {"LED update; the aux colour fills regions 4 to 7", [](RGBController& d) { Colour(d); d.UpdateLEDs(); },
         Regions("aa bb cc")},
        {"a zone update", [](RGBController& d) { Colour(d); d.UpdateZoneLEDs(1); }, Regions("aa bb cc")},
        {"a single-LED update", [](RGBController& d) { Colour(d); d.UpdateSingleLED(0); }, Regions("aa bb cc")},
        {"selecting the mode writes nothing", [](RGBController& d) { SelectMode(d, 0); }, {}},
    };
    ExpectTrafficTable(DetectMSI3ZoneControllers, KEYBOARD, "MSI 3-Zone Laptop", cases);
}

TEST(MSI3ZoneTest, OneDirectMode)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectMSI3ZoneControllers, KEYBOARD, "MSI 3-Zone Laptop");
    ASSERT_NE(dev, nullptr);
    ExpectDirectModeOnly(dev->modes);
    // Destroy the controller before the fake it was opened on is reset.
    dev.reset();
    FakeHid::Reset();
}

TEST_F(MSI3ZoneDetectionTest, RegistrationFindsTheKeyboard)
{
    const HIDRegistration rows[] = {{"MSI 3-Zone Laptop", 0x1770, 0xFF00}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    AddHIDDevicesFor(rows, 10);
    RunPass();
    // The device keeps its own name, not the registration's.
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"MSI 3-Zone Keyboard"});
    DetectionManager::Get()->LockRGBControllers();
    EXPECT_EQ(DetectionManager::Get()->GetRGBControllers()[0]->GetDeviceType(), DEVICE_TYPE_LAPTOP);
    DetectionManager::Get()->UnlockRGBControllers();
}
