// The shipped demonstration settings: strict JSON, and a detection pass on
// them yields the listed demo devices.
#include "FamilyDetection.h"

#include "Controllers/DebugController/DebugControllerDetect.h"
#include "JsonText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace
{
const std::filesystem::path DEMO_FILE = std::filesystem::path(LUMIVEX_SOURCE_DIR) / "demo" / "Lumivex.json";

// A file that cannot be opened gives an empty string and no error, so a caller has to check for
// that first.
std::string ReadDemoFile()
{
    std::ifstream in(DEMO_FILE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DemoConfigTest, ShippedFileIsStrictJsonWithOnlyTheDebugSection)
{
    std::string text = ReadDemoFile();
    ASSERT_FALSE(text.empty()) << DEMO_FILE;
    nlohmann::json doc;
    ASSERT_TRUE(TryParseJson(text, doc));
    ASSERT_TRUE(doc.is_object());
    // With the check below this pins the single top-level key, so no other settings section can
    // get into the shipped file unnoticed.
    EXPECT_EQ(doc.size(), 1u);
    EXPECT_TRUE(doc.contains("DebugDevices"));
}

// Runs DetectDebugControllers with the shipped file as its configuration, in place of settings
// written by the test.
class DemoDetectionTest : public PlainFamilyDetectionTest<&DetectDebugControllers>
{
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, so the file is in place when that runs. copy_file
        // throws if the source is missing or the target exists, which fails the test.
        std::filesystem::copy_file(DEMO_FILE, config_dir.File("Lumivex.json"));
        PlainFamilyDetectionTest::SetUp();
    }
};

TEST_F(DemoDetectionTest, PassYieldsTheDemoDevices)
{
    // A full-size ISO board has 105 keys.
    const uint32_t ISO_FULL_KEYS = 105;
    struct Expected
    {
        const char* name;
        uint32_t    type;
        size_t      zones;
        size_t      leds;
    };
    // Kept in detection order, because devices are matched by position. The keyboard's 135 LEDs
    // are its 105 keys and 30 more.
    const Expected expected[] = {
        {"Demo Keyboard", DEVICE_TYPE_KEYBOARD, 2, ISO_FULL_KEYS + 30},
        {"Demo Motherboard", DEVICE_TYPE_MOTHERBOARD, 2, 11},
        {"Demo Graphics Card", DEVICE_TYPE_GPU, 2, 11},
        {"Demo Mouse", DEVICE_TYPE_MOUSE, 2, 11},
        {"Demo ARGB Controller", DEVICE_TYPE_LEDSTRIP, 2, 10},
        {"Demo LED Strip", DEVICE_TYPE_LEDSTRIP, 1, 60},
        {"Demo Matrix Panel", DEVICE_TYPE_LIGHT, 1, 64},
    };

    RunPass();
    dm->LockRGBControllers();
    std::vector<RGBController*> devices = dm->GetRGBControllers();
    dm->UnlockRGBControllers();
    // Stops on a wrong count, since the loop over names indexes expected by device position.
    ASSERT_EQ(devices.size(), std::size(expected));
    // Settings kept per device (power, zone sizes) are keyed by location.
    std::set<std::string> locations;
    for(size_t i = 0; i < devices.size(); i++)
    {
        // insert returns false in second for a location already in the set, so two devices with
        // the same location fail here.
        EXPECT_TRUE(locations.insert(devices[i]->GetLocation()).second) << devices[i]->GetLocation();
    }
    for(size_t i = 0; i < devices.size(); i++)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(devices[i]->GetName(), expected[i].name);
        EXPECT_EQ(devices[i]->GetDeviceType(), expected[i].type);
        EXPECT_EQ(devices[i]->GetZoneCount(), expected[i].zones);
        EXPECT_EQ(devices[i]->GetLEDCount(), expected[i].leds);
    }
}
}
