#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"

#include "Controllers/MSI3ZoneController/MSI3ZoneControllerDetect.h"

#include <gtest/gtest.h>

namespace
{
const FakeHid::VirtualDevice KEYBOARD{"/dev/hidraw14", 0x1770, 0xFF00};

std::vector<std::string> Regions(const char* aux)
{
    return {"feature 01 02 40 01 11 00 00 ec /8", "feature 01 02 40 02 00 22 00 ec /8",
            "feature 01 02 40 03 00 00 33 ec /8", std::string("feature 01 02 40 04 ") + aux + " ec /8",
            std::string("feature 01 02 40 05 ") + aux + " ec /8", std::string("feature 01 02 40 06 ") + aux + " ec /8",
            std::string("feature 01 02 40 07 ") + aux + " ec /8"};
}

void Colour(RGBController& d)
{
    d.SetColor(0, ToRGBColor(0x11, 0, 0));
    d.SetColor(1, ToRGBColor(0, 0x22, 0));
    d.SetColor(2, ToRGBColor(0, 0, 0x33));
    d.SetColor(3, ToRGBColor(0, 0, 0xFF));
}

class MSI3ZoneDetectionTest : public HIDFamilyDetectionTest<&DetectMSI3ZoneControllers>
{
};
}

TEST(MSI3ZoneTest, EveryUpdateWritesAllSevenRegions)
{
    const TrafficCase cases[] = {
        {"LED update; the aux colour fills regions 4 to 7", [](RGBController& d) { Colour(d); d.UpdateLEDs(); },
         Regions("00 00 ff")},
        {"a zone update", [](RGBController& d) { Colour(d); d.UpdateZoneLEDs(1); }, Regions("00 00 ff")},
        {"a single-LED update", [](RGBController& d) { Colour(d); d.UpdateSingleLED(0); }, Regions("00 00 ff")},
        {"selecting the mode writes nothing", [](RGBController& d) { SelectMode(d, 0); }, {}},
    };
    ExpectTrafficTable(DetectMSI3ZoneControllers, KEYBOARD, "MSI 3-Zone Laptop", cases);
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
