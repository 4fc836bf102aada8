#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "AdapterTables.h"

#include "Controllers/HIDLampArrayController/HIDLampArrayControllerDetect.h"
#include "Controllers/HIDLampArrayController/RGBController_HIDLampArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* PATH = "/dev/hidraw30";

// The six reports, in usage order: attributes, request, response,
// multi-update, range-update, control.
const uint16_t REPORT_USAGES[6] = {0x02, 0x20, 0x22, 0x50, 0x60, 0x70};
struct Ids
{
    uint8_t attributes, request, response, multi_update, range_update, control;
};
// Ids out of usage order, so a mix-up shows.
const Ids IDS = {7, 3, 9, 2, 5, 4};

std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A few field items, as a real report collection holds them.
const std::vector<uint8_t> FIELDS = Bytes("15 00 26 ff 00 75 08 95 04 b1 02");

enum class Layout
{
    IdBefore,    // Report ID, Usage, Collection
    IdInside,    // Usage, Collection, Report ID
};

// One report's logical collection.
std::vector<uint8_t> ReportCollection(Layout layout, uint16_t usage, uint8_t id)
{
    std::vector<uint8_t> use = {0x09, uint8_t(usage)};
    std::vector<uint8_t> rid = {0x85, id};
    std::vector<uint8_t> col = Bytes("a1 02");
    return (layout == Layout::IdBefore ? rid + use + col : use + col + rid) + FIELDS + Bytes("c0");
}

// The LampArray application collection with the given reports (usage 0 leaves one out).
std::vector<uint8_t> LampArrayDescriptor(Layout layout, const Ids& ids, uint16_t leave_out = 0)
{
    const uint8_t        id_of[6] = {ids.attributes, ids.request, ids.response, ids.multi_update, ids.range_update, ids.control};
    std::vector<uint8_t> d        = Bytes("05 59 09 01 a1 01");
    for(int i = 0; i < 6; i++)
    {
        if(REPORT_USAGES[i] != leave_out)
        {
            d = d + ReportCollection(layout, REPORT_USAGES[i], id_of[i]);
        }
    }
    return d + Bytes("c0");
}

std::vector<uint8_t> LE(uint64_t value, int bytes)
{
    std::vector<uint8_t> out;
    for(int i = 0; i < bytes; i++)
    {
        out.push_back(uint8_t(value >> (8 * i)));
    }
    return out;
}

struct Lamp
{
    uint32_t x = 0, y = 0;
    uint8_t  binding = 0;
};

// Adds the node and queues the device's answers: the attributes, then one
// response per lamp.
// The attributes, then one response per lamp (the first `answered` only,
// when given).
void QueueAnswers(const std::string& path, const std::vector<Lamp>& lamps, uint32_t kind, size_t answered)
{
    FakeHid::QueueReplyForId(path, FakeHid::Report::GetFeature, IDS.attributes,
                             std::vector<uint8_t>{IDS.attributes} + LE(lamps.size(), 2) + LE(60000, 4) + LE(20000, 4)
                                 + LE(3000, 4) + LE(kind, 4) + LE(8000, 4));
    for(size_t i = 0; i < lamps.size() && i < answered; i++)
    {
        FakeHid::QueueReplyForId(path, FakeHid::Report::GetFeature, IDS.response,
                                 std::vector<uint8_t>{IDS.response} + LE(i, 2) + LE(lamps[i].x, 4) + LE(lamps[i].y, 4)
                                     + LE(0, 4) + LE(4000, 4) + LE(1, 4) + Bytes("ff ff ff 01 01")
                                     + std::vector<uint8_t>{lamps[i].binding});
    }
}

void AddLampArray(const std::string& path, const std::vector<Lamp>& lamps, uint32_t kind = 1,
                  std::vector<uint8_t> descriptor = LampArrayDescriptor(Layout::IdBefore, IDS),
                  size_t answered = SIZE_MAX)
{
    FakeHid::VirtualDevice v{path, 0x3434, 0x0A01};
    v.product_string      = L"Lamp Board";
    v.manufacturer_string = L"Maker";
    v.serial_number       = L"LA-7";
    v.usage_page          = 0x59;
    v.usage               = 0x01;
    v.report_descriptor   = std::move(descriptor);
    FakeHid::AddDevice(v);
    QueueAnswers(path, lamps, kind, answered);
}

std::unique_ptr<RGBController_HIDLampArray> Detect(const std::string& path = PATH)
{
    hid_device_info info{};
    info.path                 = const_cast<char*>(path.c_str());
    DetectedControllers found = DetectHIDLampArrayControllers(&info, "HID LampArray Device");
    EXPECT_LE(found.size(), 1u);
    return std::unique_ptr<RGBController_HIDLampArray>(
        found.empty() ? nullptr : static_cast<RGBController_HIDLampArray*>(found[0]));
}

std::vector<Lamp> Row(size_t n)
{
    std::vector<Lamp> lamps;
    for(size_t i = 0; i < n; i++)
    {
        lamps.push_back({uint32_t(i * 19000), 0, 0});
    }
    return lamps;
}

class HIDLampArrayTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeHid::Reset(); }
    void TearDown() override { FakeHid::Reset(); }
};
}

TEST_F(HIDLampArrayTest, DescriptorWalkFindsTheSixReportIds)
{
    const Ids            NONE     = {0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> before   = LampArrayDescriptor(Layout::IdBefore, IDS);
    // A vendor collection after it declares its own report 8 for usage 0x50.
    std::vector<uint8_t> vendor   = Bytes("06 00 ff 09 01 a1 01 85 08 09 50 a1 02") + FIELDS + Bytes("c0 c0");
    // The multi-update report only through an extended usage, while a vendor page is current.
    std::vector<uint8_t> extended = LampArrayDescriptor(Layout::IdInside, IDS, 0x50)
                                  + Bytes("06 00 ff 85 02 0b 50 00 59 00 a1 02") + FIELDS + Bytes("c0");
    struct Case
    {
        const char*          what;
        std::vector<uint8_t> descriptor;
        Ids                  expected;
    } cases[] = {
        {"Report ID before each collection", before, IDS},
        {"Report ID inside each collection", LampArrayDescriptor(Layout::IdInside, IDS), IDS},
        {"behind a keyboard collection", Bytes("05 01 09 06 a1 01 85 01 09 02 a1 02 c0 c0") + before, IDS},
        {"ids under another usage page are not taken", before + vendor, IDS},
        {"only under another usage page", vendor, NONE},
        {"extended usage 0x00590050", extended, IDS},
        {"no range-update collection", LampArrayDescriptor(Layout::IdBefore, IDS, 0x60), {7, 3, 9, 2, 0, 4}},
        // A Report ID item cut off by the end reads as 0.
        {"Report ID data past the end", LampArrayDescriptor(Layout::IdInside, IDS, 0x70) + Bytes("09 70 a1 02 85"),
         {7, 3, 9, 2, 5, 0}},
        // A long item is skipped whole, items in its data included, also when it runs past the end.
        {"long items", LampArrayDescriptor(Layout::IdBefore, IDS, 0x70) + Bytes("fe 06 00 09 70 a1 02 85 04 c0 fe ff 01 02"),
         {7, 3, 9, 2, 5, 0}},
        // An extended usage with three of its four bytes reads as 0.
        {"4-byte item past the end", before + Bytes("85 0c 0b 70 00 59"), IDS},
        {"empty", {}, NONE},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        HIDLampArrayReportIds ids = FindLampArrayReportIds(c.descriptor.data(), c.descriptor.size());
        EXPECT_EQ(ids.attributes, c.expected.attributes);
        EXPECT_EQ(ids.attributes_request, c.expected.request);
        EXPECT_EQ(ids.attributes_response, c.expected.response);
        EXPECT_EQ(ids.multi_update, c.expected.multi_update);
        EXPECT_EQ(ids.range_update, c.expected.range_update);
        EXPECT_EQ(ids.control, c.expected.control);
    }
}

TEST_F(HIDLampArrayTest, DiscoveryReadsTheAttributesThenEveryLamp)
{
    AddLampArray(PATH, Row(3));
    auto dev = Detect();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Lamp Board");
    EXPECT_EQ(dev->GetVendor(), "Maker");
    EXPECT_EQ(dev->GetDescription(), "HID LampArray Device");
    EXPECT_EQ(dev->GetVersion(), "");
    EXPECT_EQ(dev->GetSerial(), "LA-7");
    EXPECT_EQ(dev->GetLocation(), std::string("HID: ") + PATH);

    // Nothing but the request for LampId 0 is sent while the device is built.
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"feature 03 /3"}));
    std::vector<std::string> gets;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        if(r.kind == FakeHid::Report::GetFeature)
        {
            gets.push_back(Hex(r.bytes) + " /" + std::to_string(r.length));
        }
    }
    EXPECT_EQ(gets, (std::vector<std::string>{"07 /23", "09 /29", "09 /29", "09 /29"}));

    const ModeRow modes[] = {
        {"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Autonomous", 1, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, modes));
    ExpectBrightnessRanges(dev->modes, 0, 0, 0);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_MATRIX);
    EXPECT_EQ(dev->zones[0].leds_count, 3u);
    EXPECT_EQ(dev->zones[0].leds_min, 3u);
    EXPECT_EQ(dev->zones[0].leds_max, 3u);
    EXPECT_EQ(dev->colors.size(), 3u);
}

TEST_F(HIDLampArrayTest, DevicesThatAreNotAdded)
{
    struct Case
    {
        const char*          what;
        std::vector<uint8_t> descriptor;
        bool                 unreadable_descriptor = false;
        bool                 attributes_fail       = false;
    } cases[] = {
        {"unreadable descriptor", LampArrayDescriptor(Layout::IdBefore, IDS), true},
        {"no range-update collection", LampArrayDescriptor(Layout::IdBefore, IDS, 0x60)},
        {"no LampArray page at all", Bytes("05 01 09 06 a1 01 85 01 09 02 a1 02 c0 c0")},
        {"attributes cannot be read", LampArrayDescriptor(Layout::IdBefore, IDS), false, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        AddLampArray(PATH, Row(2), 1, c.descriptor);
        FakeHid::FailReportDescriptor(PATH, c.unreadable_descriptor);
        if(c.attributes_fail)
        {
            FakeHid::FailNext(PATH, FakeHid::Report::GetFeature);
        }
        EXPECT_EQ(Detect(), nullptr);
        EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
        if(!c.attributes_fail)
        {
            EXPECT_TRUE(FakeHid::Reports(PATH).empty());
        }
    }
    // No answer to a lamp read: a lamp of zeros, still added.
    FakeHid::Reset();
    AddLampArray(PATH, {{0, 0, 0x04}, {5, 5, 0x05}}, 1, LampArrayDescriptor(Layout::IdBefore, IDS), 1);
    auto dev = Detect();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->leds.size(), 2u);
    EXPECT_EQ(dev->GetLEDName(1), "Lamp 1");
}

TEST_F(HIDLampArrayTest, GridFollowsThePositions)
{
    const uint32_t N = 0xFFFFFFFF;
    struct Case
    {
        const char*           what;
        std::vector<Lamp>     lamps;
        uint32_t              height, width;
        std::vector<uint32_t> map;
    } cases[] = {
        {"three lamps on a 2 x 2 grid", {{0, 0}, {10, 0}, {0, 10}}, 2, 2, {0, 1, 2, N}},
        {"four lamps in one place: the last wins", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, 1, 1, {3}},
        {"ranks, unsigned order", {{0xF0000000, 7}, {3, 7}, {3, 0x80000000}}, 2, 2, {1, 0, 2, N}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        AddLampArray(PATH, c.lamps);
        auto dev = Detect();
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->zones[0].matrix_map.height, c.height);
        EXPECT_EQ(dev->zones[0].matrix_map.width, c.width);
        EXPECT_EQ(dev->zones[0].matrix_map.map, c.map);
    }
}

TEST_F(HIDLampArrayTest, AGridPastTheCapIsRefusedWithOneLogLine)
{
    // n lamps on a diagonal ask for n x n cells; 1024 x 1024 is the cap.
    auto diagonal = [](uint32_t n) {
        std::vector<Lamp> lamps;
        for(uint32_t i = 0; i < n; i++)
        {
            lamps.push_back({i * 1000, i * 1000, 0});
        }
        return lamps;
    };
    LogRecorder log;
    AddLampArray(PATH, diagonal(1025));
    EXPECT_EQ(Detect(), nullptr);
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    EXPECT_EQ(log.Count(LL_ERROR), 1u);
    EXPECT_TRUE(log.Has(LL_ERROR, "1025 x 1025 grid, more than 1048576 cells"));

    FakeHid::Reset();
    log.Clear();
    AddLampArray(PATH, diagonal(1024));
    auto dev = Detect();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->zones[0].matrix_map.map.size(), 1024u * 1024u);
    EXPECT_EQ(dev->zones[0].matrix_map.map[1023 * 1024 + 1023], 1023u);
    EXPECT_EQ(log.Count(LL_ERROR), 0u);
}

TEST_F(HIDLampArrayTest, LampNames)
{
    struct Case
    {
        uint8_t     binding;
        size_t      index;
        const char* name;
    } cases[] = {
        {0x04, 0, "Key: A"},          {0x00, 5, "Lamp 5"},  {0xE8, 5, "Lamp 5"},
        {0x74, 2, "Lamp 2"},          {0xE9, 3, "Lamp 3"},  {0xFF, 4, "Lamp 4"},
        {0x64, 1, "Key: \\"},         {0x88, 1, "Key: かな"}, {0xE7, 9, "Key: Right Windows"},
        {0x58, 1, "Key: Number Pad Enter"},
    };
    for(const Case& c : cases)
    {
        LampAttributes lamp;
        lamp.InputBinding = c.binding;
        EXPECT_EQ(LampName(lamp, c.index), c.name) << int(c.binding);
    }

    // The whole usage table, 0x00 to 0xE8; a usage without a name gives the lamp's number.
    std::vector<std::string> expected(0xE9, "Lamp 7");
    auto put = [&](int usage, const std::string& name) { expected[static_cast<size_t>(usage)] = "Key: " + name; };
    for(int i = 0; i < 26; i++)
    {
        put(0x04 + i, std::string(1, static_cast<char>('A' + i)));
    }
    for(int i = 0; i < 9; i++)
    {
        put(0x1E + i, std::to_string(i + 1));
        put(0x59 + i, "Number Pad " + std::to_string(i + 1));
    }
    for(int i = 0; i < 12; i++)
    {
        put(0x3A + i, "F" + std::to_string(i + 1));
        put(0x68 + i, "F" + std::to_string(i + 13));
    }
    const std::pair<int, const char*> named[] = {
        {0x27, "0"},
        {0x28, "Enter"},
        {0x29, "Escape"},
        {0x2A, "Backspace"},
        {0x2B, "Tab"},
        {0x2C, "Space"},
        {0x2D, "-"},
        {0x2E, "="},
        {0x2F, "["},
        {0x30, "]"},
        {0x31, "\\"},
        {0x32, "#"},
        {0x33, ";"},
        {0x34, "'"},
        {0x35, "`"},
        {0x36, ","},
        {0x37, "."},
        {0x38, "/"},
        {0x39, "Caps Lock"},
        {0x46, "Print Screen"},
        {0x47, "Scroll Lock"},
        {0x48, "Pause/Break"},
        {0x49, "Insert"},
        {0x4A, "Home"},
        {0x4B, "Page Up"},
        {0x4C, "Delete"},
        {0x4D, "End"},
        {0x4E, "Page Down"},
        {0x4F, "Right Arrow"},
        {0x50, "Left Arrow"},
        {0x51, "Down Arrow"},
        {0x52, "Up Arrow"},
        {0x53, "Num Lock"},
        {0x54, "Number Pad /"},
        {0x55, "Number Pad *"},
        {0x56, "Number Pad -"},
        {0x57, "Number Pad +"},
        {0x58, "Number Pad Enter"},
        {0x62, "Number Pad 0"},
        {0x63, "Number Pad ."},
        {0x64, "\\"},
        {0x65, "Menu"},
        {0x66, "Power"},
        {0x67, "Number Pad ="},
        {0x76, "Menu"},
        {0x7F, "Media Mute"},
        {0x80, "Media Volume +"},
        {0x81, "Media Volume -"},
        {0x85, "Number Pad ."},
        {0x86, "Number Pad ="},
        {0x87, "_"},
        {0x88, "かな"},
        {0x89, "¥"},
        {0x8A, "変換"},
        {0x8B, "無変換"},
        {0x8C, ","},
        {0x8D, "半角/全角"},
        {0x90, "한/영"},
        {0x91, "한자"},
        {0x92, "カタカナ"},
        {0x93, "ひらがな"},
        {0x94, "半角/全角"},
        {0xE0, "Left Control"},
        {0xE1, "Left Shift"},
        {0xE2, "Left Alt"},
        {0xE3, "Left Windows"},
        {0xE4, "Right Control"},
        {0xE5, "Right Shift"},
        {0xE6, "Right Alt"},
        {0xE7, "Right Windows"},
    };
    for(const auto& [usage, name] : named)
    {
        put(usage, name);
    }
    std::vector<std::string> names;
    for(int usage = 0; usage <= 0xE8; usage++)
    {
        LampAttributes lamp;
        lamp.InputBinding = static_cast<uint8_t>(usage);
        names.push_back(LampName(lamp, 7));
    }
    EXPECT_EQ(names, expected);

    // The device names its LEDs the same way, in lamp order.
    AddLampArray(PATH, {{0, 0, 0x04}, {1, 0, 0}, {2, 0, 0x29}});
    auto dev = Detect();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetLEDName(0), "Key: A");
    EXPECT_EQ(dev->GetLEDName(1), "Lamp 1");
    EXPECT_EQ(dev->GetLEDName(2), "Key: Escape");
}

TEST_F(HIDLampArrayTest, KindGivesTheDeviceTypeAndZoneName)
{
    struct Case
    {
        uint32_t    kind;
        device_type type;
        const char* zone;
    } cases[] = {
        {1, DEVICE_TYPE_KEYBOARD, "Keyboard"},     {2, DEVICE_TYPE_MOUSE, "Mouse"},
        {3, DEVICE_TYPE_GAMEPAD, "Gamepad"},       {4, DEVICE_TYPE_ACCESSORY, "Accessory"},
        {7, DEVICE_TYPE_ACCESSORY, "Accessory"},   {10, DEVICE_TYPE_ACCESSORY, "Accessory"},
        {11, DEVICE_TYPE_HEADSET, "Headset"},      {12, DEVICE_TYPE_MICROPHONE, "Microphone"},
        {13, DEVICE_TYPE_SPEAKER, "Speaker"},      {0, DEVICE_TYPE_UNKNOWN, "Unknown"},
        {14, DEVICE_TYPE_UNKNOWN, "Unknown"},      {0xFFFFFFFF, DEVICE_TYPE_UNKNOWN, "Unknown"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        FakeHid::Reset();
        AddLampArray(PATH, Row(1), c.kind);
        auto dev = Detect();
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetDeviceType(), c.type);
        EXPECT_EQ(dev->zones[0].name, c.zone);
    }
}

TEST_F(HIDLampArrayTest, ColoursGoOutInBatchesOfEight)
{
    // LED k is red 0x10 + k, green 0x20 + k, blue 0x30 + k.
    const std::string EIGHT = " 10 20 30 ff 11 21 31 ff 12 22 32 ff 13 23 33 ff 14 24 34 ff 15 25 35 ff 16 26 36 ff"
                              " 17 27 37 ff";
    struct Case
    {
        size_t                   leds;
        std::vector<std::string> reports;
    } cases[] = {
        {9,
         {"feature 02 08 00 00 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00" + EIGHT + " /51",
          "feature 02 01 01 08 00" + RepeatBytes(14, "00") + " 18 28 38 ff /51"}},
        {8, {"feature 02 08 01 00 00 01 00 02 00 03 00 04 00 05 00 06 00 07 00" + EIGHT + " /51"}},
        {1, {"feature 02 01 01" + RepeatBytes(16, "00") + " 10 20 30 ff /51"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.leds);
        FakeHid::Reset();
        AddLampArray(PATH, Row(c.leds));
        auto dev = Detect();
        ASSERT_NE(dev, nullptr);
        for(uint32_t k = 0; k < c.leds; k++)
        {
            dev->SetColor(k, ToRGBColor(0x10 + k, 0x20 + k, 0x30 + k));
        }
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH), c.reports);
    }

    // 20 LEDs: 0-7 and 8-15 with flags 0, 16-19 with flags 1; ids run on.
    FakeHid::Reset();
    AddLampArray(PATH, Row(20));
    auto dev = Detect();
    ASSERT_NE(dev, nullptr);
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    std::vector<std::string> t = HidTraffic(PATH);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].substr(0, 26), "feature 02 08 00 08 00 09 ");
    EXPECT_EQ(t[2].substr(0, 44), "feature 02 04 01 10 00 11 00 12 00 13 00 00 ");
}

TEST_F(HIDLampArrayTest, ModesSwitchAutonomousOnAndOff)
{
    AddLampArray(PATH, Row(2));
    auto dev = Detect();
    ASSERT_NE(dev, nullptr);
    FakeHid::ClearReports();
    dev->SetActiveMode(1);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    dev->SetActiveMode(0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"feature 04 01 /2", "feature 04 /2"}));
}

TEST_F(HIDLampArrayTest, AFailedSendIsLoggedOnceUntilOneGoesOut)
{
    AddLampArray(PATH, Row(2));
    auto dev = Detect();
    ASSERT_NE(dev, nullptr);
    LogRecorder log;
    const std::string line = std::string("[HIDLampArrayController] Feature report 4 to ") + PATH + " failed";

    FakeHid::FailNext(PATH, FakeHid::Report::Feature, -1, 2);
    dev->SetActiveMode(1);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    dev->SetActiveMode(0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(log.Count(LL_ERROR), 1u);
    EXPECT_TRUE(log.Has(LL_ERROR, line));

    // A report that goes out re-arms the line.
    dev->SetActiveMode(1);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    FakeHid::FailNext(PATH, FakeHid::Report::Feature);
    dev->SetActiveMode(0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(log.Count(LL_ERROR), 2u);
}

/*---------------------------------------------------------*\
| Registration and a keyboard node through detection         |
\*---------------------------------------------------------*/
namespace
{
class HIDLampArrayDetectionTest : public HIDFamilyDetectionTest<&DetectHIDLampArrayControllers>
{
};
}

TEST_F(HIDLampArrayDetectionTest, AKeyboardNodeIsFoundThroughItsLampArrayRecordAndLitLampByLamp)
{
    const HIDRegistration registration[] = {{"HID LampArray Device", -1, -1, -1, 0x59, 0x01}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, registration));

    // One hidraw node, two collections: the keyboard record carries the
    // node's whole descriptor, the LampArray record none of its own.
    const std::string      node = "/dev/hidraw31";
    FakeHid::VirtualDevice keyboard{node, 0x3434, 0x0A01};
    keyboard.product_string    = L"Lamp Keyboard";
    keyboard.usage_page        = 0x01;
    keyboard.usage             = 0x06;
    keyboard.interface_number  = 0;
    keyboard.report_descriptor = Bytes("05 01 09 06 a1 01 05 07 19 e0 29 e7 75 01 95 08 81 02 c0")
                               + LampArrayDescriptor(Layout::IdInside, IDS);
    FakeHid::AddDevice(keyboard);
    FakeHid::VirtualDevice lamps = keyboard;
    lamps.usage_page             = 0x59;
    lamps.usage                  = 0x01;
    lamps.report_descriptor.clear();
    FakeHid::AddDevice(lamps);
    QueueAnswers(node, {{0, 0, 0x04}, {19000, 0, 0x05}, {38000, 0, 0x06}}, 1, SIZE_MAX);
    RunPass();
    ASSERT_EQ(ControllerNames(), (std::vector<std::string>{"Lamp Keyboard"}));

    dm->LockRGBControllers();
    RGBController* dev = dm->GetRGBControllers()[0];
    dm->UnlockRGBControllers();
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_KEYBOARD);
    EXPECT_EQ(dev->GetLEDName(2), "Key: C");
    for(uint32_t k = 0; k < 3; k++)
    {
        SCOPED_TRACE(k);
        dev->SetAllColors(0);
        dev->SetColor(k, ToRGBColor(0xFF, 0x00, 0x80));
        FakeHid::ClearReports();
        dev->UpdateSingleLED(k);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        std::string colours = RepeatBytes(k, "00 00 00 ff") + " ff 00 80 ff" + RepeatBytes(2 - k, "00 00 00 ff");
        EXPECT_EQ(HidTraffic(node),
                  (std::vector<std::string>{"feature 02 03 01 00 00 01 00 02 00" + RepeatBytes(10, "00") + colours + " /51"}));
    }
}
