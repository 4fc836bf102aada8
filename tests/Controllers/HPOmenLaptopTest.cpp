/*
 * Checks a four-zone laptop keyboard controller that works through BIOS calls, with a fake BIOS
 * that answers from scripted replies and records the calls as text. Detection asks for the
 * backlight and then for the keyboard type; colour updates read a table, change twelve bytes and
 * write it back; mode changes send a separate switch command. Updates finish in the background, so
 * the tests wait for the device to go idle before they read the recorded calls.
 */
#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeHpBios.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "ModeRows.h"

#include "Controllers/HPOmenLaptopController/HPOmenLaptopControllerDetect.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t KEYBOARD_INFO = 0x20008;
constexpr uint32_t HAS_BACKLIGHT = 1;
constexpr uint32_t KEYBOARD_TYPE = 0x2B;

// Bytes 0, 1, 2, ...: every byte shows whether it was written back unchanged.
std::vector<uint8_t> Table(std::size_t size)
{
    // The pattern wraps after 255, so a byte identifies its position only in tables of up to 256
    // bytes. The tests use 36 and 40.
    std::vector<uint8_t> t(size);
    std::iota(t.begin(), t.end(), uint8_t(0));
    return t;
}

class HPOmenLaptopTest : public ::testing::Test
{
protected:
    // Scripts the two replies that detection needs, then drops the recorded calls so that a test
    // sees only those it causes itself. The result can be null, so callers check it first.
    std::unique_ptr<RGBController> Detect()
    {
        bios->SetReply(FakeHpBios::LIGHTING, HAS_BACKLIGHT, Bytes("01"));
        bios->SetReply(KEYBOARD_INFO, KEYBOARD_TYPE, Bytes("02"));
        std::unique_ptr<RGBController> dev = TakeSingleAdapter(DetectHPOmenLaptopControllers());
        bios->ClearCalls();
        return dev;
    }

    // Outlives the controllers: they are locals of the test bodies, and fixture members are
    // destroyed after those.
    InstalledHpBios bios;
};
}

TEST_F(HPOmenLaptopTest, DetectionByBacklightAndKeyboardType)
{
    using Reply = std::optional<std::vector<uint8_t>>;
    struct Case
    {
        const char*              what;
        // nullopt stands for a call that fails, an empty vector for one that succeeds without
        // data. Detection must turn down both.
        Reply                    backlight, keyboard;
        bool                     found;
        std::vector<std::string> calls;
    } cases[] = {
        {"a backlight and keyboard byte 2", Bytes("03"), Bytes("02 ff"), true, {"20009/1", "20008/2b"}},
        {"no backlight bit: the type is not asked", Bytes("02"), Bytes("02"), false, {"20009/1"}},
        {"a failed backlight call", std::nullopt, Bytes("02"), false, {"20009/1"}},
        {"an empty backlight reply", Bytes(""), Bytes("02"), false, {"20009/1"}},
        {"another keyboard", Bytes("01"), Bytes("01"), false, {"20009/1", "20008/2b"}},
        {"an empty keyboard reply", Bytes("01"), Bytes(""), false, {"20009/1", "20008/2b"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bios->ClearCalls();
        bios->SetReply(FakeHpBios::LIGHTING, HAS_BACKLIGHT, c.backlight);
        bios->SetReply(KEYBOARD_INFO, KEYBOARD_TYPE, c.keyboard);
        std::unique_ptr<RGBController> dev = TakeSingleAdapter(DetectHPOmenLaptopControllers());
        EXPECT_EQ(dev != nullptr, c.found);
        // The list pins the order as well as the result. Bit 0 of the backlight reply decides
        // whether the second query is made: 03 has it set, 02 does not and ends detection after
        // one call.
        EXPECT_EQ(bios->Calls(), c.calls);
    }
}

TEST_F(HPOmenLaptopTest, ColoursGoIntoTheTable)
{
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    bios->SetColorTable(Table(40));
    // WASD, left, middle, right.
    dev->SetColor(0, ToRGBColor(0xA1, 0xA2, 0xA3));
    dev->SetColor(1, ToRGBColor(0xB1, 0xB2, 0xB3));
    dev->SetColor(2, ToRGBColor(0xC1, 0xC2, 0xC3));
    dev->SetColor(3, ToRGBColor(0xD1, 0xD2, 0xD3));
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));

    std::vector<uint8_t> expected = Table(40);
    const uint8_t        right_to_wasd[] = {0xD1, 0xD2, 0xD3, 0xC1, 0xC2, 0xC3, 0xB1, 0xB2, 0xB3, 0xA1, 0xA2, 0xA3};
    // From byte 25 the table holds the zones in reverse LED order: right at 25-27, middle at
    // 28-30, left at 31-33, WASD at 34-36. Bytes 0-24 and 37-39 must come back exactly as read.
    std::copy(std::begin(right_to_wasd), std::end(right_to_wasd), expected.begin() + 25);
    // One read and one write serve all four colours, and the write carries the full 40 bytes.
    EXPECT_EQ(bios->Calls(), (std::vector<std::string>{"20009/2", "20009/3 " + Hex(expected)}));
    EXPECT_EQ(Hex(bios->ColorTable()), Hex(expected));
}

TEST_F(HPOmenLaptopTest, ShortOrFailedTableReadWritesNothing)
{
    struct Case
    {
        const char*                         what;
        // The last colour byte is at 25 + 12 - 1 = 36, so a usable table has at least 37 bytes.
        std::optional<std::vector<uint8_t>> table;
    } cases[] = {
        {"36 bytes, one short of the WASD blue", Table(36)},
        {"no table", Bytes("")},
        {"a failed read", std::nullopt},
    };
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        bios->ClearCalls();
        bios->SetReply(FakeHpBios::LIGHTING, FakeHpBios::READ_TABLE, c.table);
        dev->UpdateSingleLED(2);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        // Only the read may appear. A single LED goes through the same read as a full update, and
        // without a complete table there is nothing valid to write back.
        EXPECT_EQ(bios->Calls(), std::vector<std::string>{"20009/2"});
    }
}

TEST_F(HPOmenLaptopTest, ModesSwitchTheBacklight)
{
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ(dev->modes.size(), 2u);
    dev->SetActiveMode(1);
    // Waiting between the two switches keeps them apart, so both calls are recorded and in this
    // order.
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    dev->SetActiveMode(0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    // The two data bytes differ only in bit 7: 0x64 has it clear for Off, 0xe4 has it set for
    // Direct.
    EXPECT_EQ(bios->Calls(), (std::vector<std::string>{"20009/5 64 00 00 00", "20009/5 e4 00 00 00"}));
}

TEST_F(HPOmenLaptopTest, Identity)
{
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    // Detect has already cleared its own queries, so an empty list shows that the new controller
    // sends nothing until it is asked to.
    EXPECT_EQ(bios->Calls(), std::vector<std::string>{});
    EXPECT_EQ(dev->GetName(), "Omen 4-Zone Laptop Keyboard");
    // The escapes leave two backslashes in the string itself.
    EXPECT_EQ(dev->GetLocation(), "ROOT\\\\WMI:hpqBIntM");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
    EXPECT_EQ(dev->GetVendor(), "HP");
    EXPECT_EQ(dev->GetDescription(), "WMI Device");
    const ModeRow modes[] = {
        {"Direct", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 0, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, modes);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "Keyboard");
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_LINEAR);
    EXPECT_EQ(dev->zones[0].leds_count, 4u);
    EXPECT_EQ(dev->zones[0].leds_min, 0u);
    EXPECT_EQ(dev->zones[0].leds_max, 4u);
    std::vector<std::string> names;
    for(const led& l : dev->leds)
    {
        names.push_back(l.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Keyboard WASD", "Keyboard Left", "Keyboard Middle", "Keyboard Right"}));
}

// A plain TEST does not create the fixture, so its fake BIOS is not installed and detection runs
// on the actual back end.
TEST(HPOmenLaptopSystemTest, RealBackEndFindsNothingQuietly)
{
    ExpectFindsNothingQuietly(&DetectHPOmenLaptopControllers);
}

TEST(HPOmenLaptopSystemTest, Registration)
{
    ExpectSinglePlainRegistration(&DetectHPOmenLaptopControllers, "HP Omen 4-Zone Laptop Keyboard");
}
