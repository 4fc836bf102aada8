#include "FakeClock.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "IdentityRow.h"

#include "Controllers/ValkyrieKeyboardController/ValkyrieKeyboardControllerDetect.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* const            VK99      = "Valkyrie VK99";
const char* const            VK99_PRO  = "Valkyrie VK99 Pro";
const FakeHid::VirtualDevice KEYBOARD  = HidRecord("/dev/hidraw4", 0x05AC, 0x024F, 2, 0xFF13, 0x01, L"VK-7");
const FakeHid::VirtualDevice PRO       = HidRecord("/dev/hidraw5", 0x05AC, 0x024F, 3, 0xFF13, 0x01);

const std::string START     = "feature 00 04 20 00 00 00 00 00 00 08 /65";
const std::string SEPARATOR = "feature /65";
const std::string END       = "feature 00 04 02 /65";

// One data report: its entries as "code red green blue" groups.
std::string Data(const std::string& entries)
{
    return TrimTrailingZeroBytes("feature 00 " + entries + " /65");
}

// The seven data reports between the start report's answer and the separator.
std::vector<std::string> DataReports(const std::vector<std::string>& exchange)
{
    if(exchange.size() != 12)
    {
        return {};
    }
    return std::vector<std::string>(exchange.begin() + 2, exchange.begin() + 9);
}

// Every key white, one update; the whole exchange.
std::vector<std::string> WhiteUpdate(const FakeHid::VirtualDevice& device, const char* name)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectValkyrieKeyboardControllers, device, name);
    if(!dev)
    {
        return {};
    }
    dev->SetAllColors(ToRGBColor(0xFF, 0xFF, 0xFF));
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    EXPECT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::string> out = HidExchange(device.path);
    dev.reset();
    FakeHid::Reset();
    return out;
}

class ValkyrieDetectionTest : public HIDFamilyDetectionTest<&DetectValkyrieKeyboardControllers>
{
};
}

TEST(ValkyrieKeyboardTest, OneTransferPerUpdate)
{
    FakeClock                clock;
    std::vector<std::string> exchange = WhiteUpdate(KEYBOARD, VK99);
    ASSERT_EQ(exchange.size(), 12u);
    EXPECT_EQ(exchange[0], START);
    EXPECT_EQ(exchange[1].substr(0, 7), "get 00 ");
    EXPECT_EQ(exchange[9], SEPARATOR);
    EXPECT_EQ(exchange[10], END);
    EXPECT_EQ(exchange[11], exchange[1]);

    // 1 ms after every report and read, 33 ms more at the end.
    std::vector<Clock::duration> pauses(12, 1ms);
    pauses.push_back(33ms);
    std::vector<Clock::duration> sleeps = clock.Sleeps();
    EXPECT_EQ(sleeps, pauses);
}

TEST(ValkyrieKeyboardTest, DataReportsCarryKeyCodesAndColours)
{
    FakeClock clock;
    struct Case
    {
        const char*                   what;
        FakeHid::VirtualDevice        device;
        const char*                   name;
        std::vector<std::pair<size_t, std::string>> reports;    // data report index, golden line
    } cases[] = {
        {"VK99: the top row first, the last report six keys", KEYBOARD, VK99,
         {{0, Data("01 ff ff ff 02 ff ff ff 03 ff ff ff 04 ff ff ff 05 ff ff ff 06 ff ff ff 07 ff ff ff 08 ff ff ff "
                   "09 ff ff ff 0a ff ff ff 0b ff ff ff 0c ff ff ff 0d ff ff ff 77 ff ff ff 70 ff ff ff 73 ff ff ff")},
          {6, Data("62 ff ff ff 63 ff ff ff 64 ff ff ff 66 ff ff ff 68 ff ff ff 69 ff ff ff")}}},
        {"VK99 Pro: no Print Screen to End, the last report two keys", PRO, VK99_PRO,
         {{0, Data("01 ff ff ff 02 ff ff ff 03 ff ff ff 04 ff ff ff 05 ff ff ff 06 ff ff ff 07 ff ff ff 08 ff ff ff "
                   "09 ff ff ff 0a ff ff ff 0b ff ff ff 0c ff ff ff 0d ff ff ff 77 ff ff ff 13 ff ff ff 14 ff ff ff")},
          {6, Data("68 ff ff ff 69 ff ff ff")}}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> data = DataReports(WhiteUpdate(c.device, c.name));
        ASSERT_EQ(data.size(), 7u);
        for(const auto& [index, line] : c.reports)
        {
            EXPECT_EQ(data[index], line) << "data report " << index;
        }
        // Reports 1 to 5 are full: sixteen entries end at byte 64.
        for(size_t p = 1; p < 6; p++)
        {
            std::vector<uint8_t> report = Bytes(data[p].substr(8, data[p].rfind(" /") - 8));
            EXPECT_EQ(report.size(), 65u) << "data report " << p;
        }
    }
}

TEST(ValkyrieKeyboardTest, BlackKeysAndModeSelection)
{
    FakeClock         clock;
    const TrafficCase cases[] = {
        {"detection sends nothing", nullptr, {}},
        {"selecting Direct sends nothing", [](RGBController& d) { SelectMode(d, 0); }, {}},
    };
    ExpectTrafficTable(DetectValkyrieKeyboardControllers, KEYBOARD, VK99, cases);

    // All black still names every key: the first report holds codes with zero colours.
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectValkyrieKeyboardControllers, KEYBOARD, VK99);
    ASSERT_NE(dev, nullptr);
    dev->UpdateSingleLED(3);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::string> data = DataReports(HidExchange(KEYBOARD.path));
    ASSERT_EQ(data.size(), 7u);
    EXPECT_EQ(data[6], Data("62 00 00 00 63 00 00 00 64 00 00 00 66 00 00 00 68 00 00 00 69"));
    dev.reset();
    FakeHid::Reset();
}

TEST(ValkyrieKeyboardTest, AdapterAndLayouts)
{
    struct Case
    {
        FakeHid::VirtualDevice device;
        const char*            name;
        size_t                 leds;
        size_t                 backtick;    // LED index of "Key: `"
        uint32_t               print_screen_cell;
        std::string            serial;
    } cases[] = {
        {KEYBOARD, VK99, 102, 18, 14, "VK-7"},
        {PRO, VK99_PRO, 98, 14, 0xFFFFFFFF, ""},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<RGBController> d = DetectOnFake(DetectValkyrieKeyboardControllers, c.device, c.name);
        ASSERT_NE(d, nullptr);
        ExpectIdentity(*d, {c.name, "Valkyrie", "Valkyrie Keyboard Device", "", c.serial, "HID: " + c.device.path,
                            DEVICE_TYPE_KEYBOARD});
        ASSERT_EQ(d->modes.size(), 1u);
        EXPECT_EQ(d->modes[0].name, "Direct");
        EXPECT_EQ(d->modes[0].value, 0xFFFF);
        EXPECT_EQ(d->modes[0].flags, 0x20u);
        ASSERT_EQ(d->zones.size(), 1u);
        EXPECT_EQ(d->zones[0].name, "Keyboard");
        EXPECT_EQ(d->zones[0].leds_count, c.leds);
        EXPECT_EQ(d->zones[0].leds_min, c.leds);
        ASSERT_EQ(d->leds.size(), c.leds);
        EXPECT_EQ(d->leds[c.backtick].name, "Key: `");
        EXPECT_EQ(d->leds[c.leds - 1].name, "Key: Number Pad .");
        EXPECT_EQ(d->leds[c.backtick + 12].name, "Key: +");
        const matrix_map& m = d->zones[0].matrix_map;
        ASSERT_EQ(m.height, 6u);
        ASSERT_EQ(m.width, 22u);
        EXPECT_EQ(m.map[0 * 22 + 18], c.print_screen_cell);
        EXPECT_EQ(m.map[1 * 22 + 0], c.backtick);
        EXPECT_EQ(m.map[5 * 22 + 20], c.leds - 1);
        EXPECT_EQ(m.map[2 * 22 + 1], 0xFFFFFFFFu);
        EXPECT_EQ(d->leds[m.map[2 * 22 + 14]].name, "Key: \\");
    }
    EXPECT_EQ(DetectOnFake(DetectValkyrieKeyboardControllers, KEYBOARD, VK99, true), nullptr);
    FakeHid::Reset();
}

TEST_F(ValkyrieDetectionTest, TheInterfaceTellsTheModelsApart)
{
    const HIDRegistration rows[] = {
        {VK99, 0x05AC, 0x024F, 2, 0xFF13, 0x01},
        {VK99_PRO, 0x05AC, 0x024F, 3, 0xFF13, 0x01},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    EXPECT_EQ(AddHIDDevicesFor(rows, 20), (std::vector<std::string>{VK99, VK99_PRO}));
    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{VK99, VK99_PRO}));
}
