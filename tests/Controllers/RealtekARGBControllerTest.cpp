#include "Backstop.h"
#include "FamilyDetectionFixture.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "ModeRows.h"
#include "RealtekTestChip.h"

#include "Controllers/RealtekARGBController/RGBController_RealtekARGB.h"
#include "Controllers/RealtekARGBController/RealtekARGBController.h"
#include "Controllers/RealtekARGBController/RealtekARGBControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
const char* PATH = "/dev/hidraw7";

using Lines = std::vector<std::string>;

struct ChipState
{
    uint16_t counts[5]     = {};
    uint16_t brightness[5] = {0xFF00, 0xFF00, 0xFF00, 0xFF00, 0xFF00};
    uint8_t  fixed_mask    = 0x00;
    uint8_t  present_mask  = 0x1F;
    uint8_t  name_variant  = 0;
};

class RealtekARGBTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeHid::VirtualDevice d{PATH, 0x0BDA, 0x9209};
        d.usage_page = 0xFF00;
        d.usage      = 1;
        d.product_string = L"RTL9209 ARGB";
        FakeHid::AddDevice(d);
    }
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    void Script(const ChipState& s)
    {
        chip.StatusOk();
        std::vector<uint8_t> header(80, 0);
        for(int i = 0; i < 5; i++)
        {
            header[32 + 2 * i] = static_cast<uint8_t>(s.counts[i]);
            header[33 + 2 * i] = static_cast<uint8_t>(s.counts[i] >> 8);
            header[42 + 2 * i] = static_cast<uint8_t>(s.brightness[i]);
            header[43 + 2 * i] = static_cast<uint8_t>(s.brightness[i] >> 8);
        }
        header[0] = 0xA5;    // bytes the host must write back as read
        chip.Data(RealtekTestChip::Read(REALTEK_FN_LED_CONFIG_READ), 80, header);
        std::vector<uint8_t> identity(4096, 0);
        identity[0x846]     = 1;
        identity[0x846 + 4] = s.fixed_mask;
        identity[0x846 + 5] = s.present_mask;
        identity[0x846 + 6] = s.name_variant;
        chip.Data(RealtekTestChip::Read(REALTEK_FN_MEMORY_READ, 0, 0, 0xAC004000), 4096, identity);
        chip.Probe(1);
    }

    void Make(const ChipState& s = ChipState())
    {
        Script(s);
        DetectedControllers found = DetectRealtekARGBControllers(&info, "RTL9209");
        ASSERT_EQ(found.size(), 1u);
        dev.reset(static_cast<RGBController_RealtekARGB*>(found[0]));
        FakeHid::ClearReports();
    }

    void Select(const char* mode_name)
    {
        for(size_t i = 0; i < dev->modes.size(); i++)
        {
            if(dev->modes[i].name == mode_name)
            {
                dev->SetActiveMode(static_cast<int>(i));
                ASSERT_TRUE(WaitForDeviceIdle(*dev));
                return;
            }
        }
        FAIL() << mode_name;
    }

    FakeClock                                  clock;
    RealtekTestChip                            chip{PATH};
    hid_device_info                            info = RealtekInfo(PATH, 0x9209, L"RTL9209 ARGB");
    std::unique_ptr<RGBController_RealtekARGB> dev;
};
}

TEST_F(RealtekARGBTest, TunnelReportsAreByteExact)
{
    chip.StatusOk();
    chip.Probe(7);
    RealtekARGBController controller(HidDevice::OpenPath(PATH).Release(), info);
    FakeHid::ClearReports();

    EXPECT_EQ(controller.Probe(), 7);
    EXPECT_EQ(controller.SetDirectControl(2, true), 0);
    EXPECT_EQ(HidTraffic(PATH), (Lines{
        "feature 56 53 42 43 78 56 34 12 01 00 00 00 80 00 10 e2 00 00 00 cc 04 06 00 00 00 00 00 01 /31",
        "feature 56 53 42 43 01 00 00 00 01 00 00 00 00 00 10 e3 00 00 00 4c 01 01 02 00 00 00 00 01 /31",
        "feature 59 /64",
    }));
    // Each exchange ends with the status report; reads fetch their data report first.
    std::vector<FakeHid::Report> r = FakeHid::Reports(PATH);
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[1].kind, FakeHid::Report::GetFeature);
    EXPECT_EQ(Hex(r[1].bytes) + " /" + std::to_string(r[1].length), "59 /64");
    EXPECT_EQ(Hex(r[2].bytes) + " /" + std::to_string(r[2].length), "58 /13");
    EXPECT_EQ(Hex(r[5].bytes) + " /" + std::to_string(r[5].length), "58 /13");
}

TEST_F(RealtekARGBTest, DetectionReadsTheChipAndHandsControlBack)
{
    ChipState s;
    s.name_variant = 1;
    Script(s);
    chip.Data(RealtekTestChip::Read(REALTEK_FN_NAME_VALUE), 4, Bytes("09 92 00 00"));
    chip.Data(RealtekTestChip::Read(REALTEK_FN_FIRMWARE), 20,
              Bytes("01 00 00 00 02 00 00 00 03 00 00 00 04 00 00 00 05 00 00 00"));
    DetectedControllers found = DetectRealtekARGBControllers(&info, "RTL9209");
    ASSERT_EQ(found.size(), 1u);
    dev.reset(static_cast<RGBController_RealtekARGB*>(found[0]));

    EXPECT_EQ(dev->GetName(), "Realtek9209");
    EXPECT_EQ(dev->GetVendor(), "Realtek");
    EXPECT_EQ(dev->GetDescription(), "RealtekARGB Device");
    EXPECT_EQ(dev->GetVersion(), "1.2.3.5");
    EXPECT_EQ(dev->GetLocation(), PATH);
    EXPECT_EQ(dev->GetSerial(), "0123");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);

    Lines ex = chip.Exchanges();
    ASSERT_GE(ex.size(), 12u);
    EXPECT_EQ(Lines(ex.begin(), ex.begin() + 12), (Lines{
        "R 0092 0 0 ac004000 96",
        "R 02cc 0 0 0 80",
        "R 02cc 0 0 50 96", "R 02cc 0 0 b0 96", "R 02cc 0 0 110 96", "R 02cc 0 0 170 96", "R 02cc 0 0 1d0 96",
        "W 014c 0 0 0 1 : 59 /64", "W 014c 0 1 0 1 : 59 /64", "W 014c 0 2 0 1 : 59 /64",
        "W 014c 0 3 0 1 : 59 /64", "W 014c 0 4 0 1 : 59 /64",
    }));

    // Destruction switches every channel back to its stored effect.
    FakeHid::ClearReports();
    dev.reset();
    EXPECT_EQ(chip.Exchanges(), (Lines{"W 014c 0 0 0 1 : 59 /64", "W 014c 0 1 0 1 : 59 /64", "W 014c 0 2 0 1 : 59 /64",
                                       "W 014c 0 3 0 1 : 59 /64", "W 014c 0 4 0 1 : 59 /64"}));
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
}

TEST_F(RealtekARGBTest, DetectionRejectsASilentChip)
{
    chip.StatusOk();
    chip.Probe(0);
    EXPECT_TRUE(DetectRealtekARGBControllers(&info, "RTL9209").empty());
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);

    FakeHid::FailOpen(PATH);
    EXPECT_TRUE(DetectRealtekARGBControllers(&info, "RTL9209").empty());
}

TEST_F(RealtekARGBTest, ModesAndZones)
{
    ChipState s;
    s.fixed_mask = 0x03;
    s.counts[0]  = 30;
    s.counts[1]  = 40;
    s.brightness[0] = 0x8000;
    Make(s);

    // Brightness 0-255 from channel 0's word (0x8000 >> 8); speed 1-100 from 50 where the mode has one.
    const uint32_t      SPEC    = MODE_COLORS_MODE_SPECIFIC, NONE = MODE_COLORS_NONE;
    const BrightModeRow modes[] = {
        {{"Direct", 0, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 255, 0x80},
        {{"Static", 1, 0x50, 1, 1, 1, SPEC, 0, 0, 0, 0}, 0, 255, 0x80},
        {{"Blink", 2, 0x51, 1, 2, 2, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Breathing", 3, 0x51, 1, 2, 2, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Spectrum", 4, 0x11, 0, 0, 0, NONE, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Scroll", 5, 0x51, 1, 2, 2, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Rainbow Scroll", 6, 0x11, 0, 0, 0, NONE, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Running Water", 7, 0x51, 1, 2, 2, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Sliding", 8, 0x53, 1, 2, 2, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Wide Sliding", 13, 0x53, 1, 2, 2, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Rainbow Sliding", 11, 0x13, 0, 0, 0, NONE, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Rainbow Fade Sliding", 12, 0x11, 0, 0, 0, NONE, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Newton Cradle", 9, 0x51, 1, 2, 2, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Meteor", 10, 0x51, 1, 2, 2, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"ZigZag", 16, 0xD1, 1, 2, 2, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Starry Night", 17, 0xD1, 1, 1, 1, SPEC, 0, 1, 100, 50}, 0, 255, 0x80},
        {{"Stack", 18, 0x50, 1, 2, 2, SPEC, 0, 0, 0, 0}, 0, 255, 0x80},
    };
    ExpectModeRows(dev->modes, modes);

    ASSERT_EQ(dev->zones.size(), 5u);
    struct Z { uint32_t count, min, max; } want[] = {{30, 30, 30}, {40, 40, 40}, {0, 0, 110}, {0, 0, 110}, {0, 0, 110}};
    for(size_t z = 0; z < 5; z++)
    {
        EXPECT_EQ(dev->zones[z].leds_count, want[z].count);
        EXPECT_EQ(dev->zones[z].leds_min, want[z].min);
        EXPECT_EQ(dev->zones[z].leds_max, want[z].max);
        EXPECT_EQ(dev->zones[z].flags, 0x3Eu);
    }
    EXPECT_EQ(dev->zones[2].name, "ARGB Strip 3");
    EXPECT_EQ(dev->leds[30].name, "ARGB Strip 2, LED 1");
    EXPECT_EQ(dev->GetLEDCount(), 70u);
}

TEST_F(RealtekARGBTest, CountsFromTheChipAreBounded)
{
    struct Case
    {
        const char* what;
        uint8_t     present, fixed;
        uint16_t    c0, c1;
        size_t      zones;
        uint32_t    z0, z1_max;
    } cases[] = {
        {"no channel present", 0x00, 0x00, 0, 0, 0, 0, 0},
        {"fixed count beyond the chip", 0x03, 0x01, 0xFFFF, 0, 2, 400, 0},
        {"two fixed channels over the total", 0x07, 0x03, 300, 300, 3, 300, 300},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ChipState s;
        s.present_mask = c.present;
        s.fixed_mask   = c.fixed;
        s.counts[0]    = c.c0;
        s.counts[1]    = c.c1;
        Make(s);
        ASSERT_EQ(dev->zones.size(), c.zones);
        EXPECT_EQ(dev->modes.size(), 17u);
        if(c.zones > 0)
        {
            EXPECT_EQ(dev->zones[0].leds_count, c.z0);
            EXPECT_EQ(dev->zones[1].leds_max, c.z1_max);
        }
        if(c.zones == 3)
        {
            EXPECT_EQ(dev->zones[2].leds_max, 0u);    // nothing left for the third
        }
        dev.reset();
        FakeHid::Reset();
        FakeHid::VirtualDevice d{PATH, 0x0BDA, 0x9209};
        FakeHid::AddDevice(d);
    }
}

TEST_F(RealtekARGBTest, DirectFramesPickTheReportByLength)
{
    Make();
    RealtekARGBController* c = nullptr;
    {
        // Drive the protocol through its own object for exact sizes.
        chip.StatusOk();
        c = new RealtekARGBController(HidDevice::OpenPath(PATH).Release(), info);
        FakeHid::ClearReports();
    }
    std::unique_ptr<RealtekARGBController> owner(c);
    EXPECT_EQ(c->SetDirectColors(1, {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66)}, 255), 0);
    // The whole header goes back with channel 1's brightness word (0xFF00 at offset 44).
    std::string header = "5a";
    for(int i = 1; i < 45; i++)
    {
        header += " 00";
    }
    EXPECT_EQ(chip.Exchanges(), (Lines{
        "W 014c 1 1 0 1 : 59 /64",
        "W 024c 0 0 0 80 : " + header + " ff /512",
        "W 034c 6 1 2 6 : 59 22 33 44 55 66 /64",
    }));

    // Same brightness again: the frame only. 21 LEDs still fit a 64-byte report, 22 do not.
    FakeHid::ClearReports();
    c->SetDirectColors(1, std::vector<rgb_color>(21, ToRGBColor(1, 2, 3)), 255);
    c->SetDirectColors(1, std::vector<rgb_color>(22, ToRGBColor(1, 2, 3)), 255);
    Lines ex = chip.Exchanges();
    ASSERT_EQ(ex.size(), 2u);
    EXPECT_NE(ex[0].find("W 034c 6 1 15 63"), std::string::npos);
    EXPECT_NE(ex[0].find(" /64"), std::string::npos);
    EXPECT_NE(ex[1].find("W 034c 6 1 16 66"), std::string::npos);
    EXPECT_NE(ex[1].find(" /512"), std::string::npos);

    EXPECT_EQ(c->SetDirectColors(1, {}, 255), -1);
}

TEST_F(RealtekARGBTest, FailedWritesAreNotRecordedAsSent)
{
    chip.StatusOk();
    RealtekARGBController c(HidDevice::OpenPath(PATH).Release(), info);
    FakeHid::ClearReports();

    // The direct switch fails: no colours follow, and the next frame switches again.
    FakeHid::FailNext(PATH, FakeHid::Report::Feature);
    EXPECT_EQ(c.SetDirectColors(0, {ToRGBColor(1, 2, 3)}, 255), -1);
    EXPECT_EQ(chip.Exchanges(), (Lines{"W 014c 1 0 0 1"}));    // the command report did not go out
    FakeHid::ClearReports();
    EXPECT_EQ(c.SetDirectColors(0, {ToRGBColor(1, 2, 3)}, 255), 0);
    Lines ex = chip.Exchanges();
    ASSERT_EQ(ex.size(), 3u);
    EXPECT_EQ(ex[0], "W 014c 1 0 0 1 : 59 /64");

    // A lost brightness header is written again with the next frame.
    FakeHid::ClearReports();
    FakeHid::FailNext(PATH, FakeHid::Report::Feature);
    c.SetDirectColors(0, {ToRGBColor(1, 2, 3)}, 128);
    c.SetDirectColors(0, {ToRGBColor(1, 2, 3)}, 128);
    c.SetDirectColors(0, {ToRGBColor(1, 2, 3)}, 128);
    ex = chip.Exchanges();
    auto headers = std::count_if(ex.begin(), ex.end(), [](const std::string& l) { return l.rfind("W 024c", 0) == 0; });
    EXPECT_EQ(headers, 2);
}

TEST_F(RealtekARGBTest, HardwareModesWriteTheChannelRecord)
{
    ChipState s;
    s.counts[0] = 10;
    s.fixed_mask = 0x01;
    Make(s);
    dev->modes[1].colors = {ToRGBColor(0x10, 0x20, 0x30)};
    Select("Static");
    Lines ex = chip.Exchanges();
    ASSERT_EQ(ex.size(), 3u);    // brightness header, record, direct control off
    EXPECT_EQ(ex[0].substr(0, 14), "W 024c 0 0 0 8");
    EXPECT_EQ(ex[1], "W 024c 0 0 50 96 : 5a 00 00 00 00 00 00 00 10 20 30 /512");
    EXPECT_EQ(ex[2], "W 014c 0 0 0 1 : 59 /64");

    // Sliding to the right: speed 1 gives a 9902 ms period and the variant flag.
    FakeHid::ClearReports();
    size_t sliding = 8;
    dev->modes[sliding].colors = {ToRGBColor(1, 2, 3), ToRGBColor(4, 5, 6)};
    dev->modes[sliding].speed     = 1;
    dev->modes[sliding].direction = MODE_DIRECTION_RIGHT;
    Select("Sliding");
    ex = chip.Exchanges();
    ASSERT_EQ(ex.size(), 3u);
    EXPECT_EQ(ex[1], "W 024c 0 0 50 96 : 5a 00 ae 26 00 00 00 00 01 02 03 00 04 05 06 00 01 /512");

    // With one colour the second keeps what the record held.
    FakeHid::ClearReports();
    dev->modes[2].colors = {ToRGBColor(7, 7, 7)};
    Select("Blink");
    ex = chip.Exchanges();
    ASSERT_EQ(ex.size(), 3u);
    EXPECT_EQ(ex[1], "W 024c 0 0 50 96 : 5a 00 ec 13 00 00 00 00 07 07 07 00 04 05 06 /512");

    // Direct sends nothing until the next frame; zones without LEDs get no effect.
    FakeHid::ClearReports();
    Select("Direct");
    EXPECT_TRUE(chip.Exchanges().empty());
}

TEST_F(RealtekARGBTest, ResizeSavesTheCountAndAppliesOnceEveryChannelIsSet)
{
    ChipState s;
    s.present_mask = 0x03;
    s.fixed_mask   = 0x1C;    // three channels the chip fixes at 0
    Make(s);
    ASSERT_EQ(dev->zones.size(), 2u);
    std::vector<uint8_t> sector(4096, 0xEE);
    chip.Data(RealtekTestChip::Read(REALTEK_FN_MEMORY_READ, 0, 0, 0xAC000000), 4096, sector);

    dev->ResizeZone(0, 10);
    Lines ex = chip.Exchanges();
    ASSERT_EQ(ex.size(), 3u);    // nothing lit before: no black frame
    EXPECT_EQ(ex[0], "R 0092 0 0 ac000000 4096");
    EXPECT_EQ(ex[1], "W 0010 0 0 ac000000 4 : 59 00 00 ac /64");
    // The sector image keeps its bytes except the channel's count at offset 32.
    std::vector<uint8_t> image = FakeHid::LastWritten(PATH);
    ASSERT_EQ(image.size(), 4096u);
    EXPECT_EQ(image[0], 0x57);
    EXPECT_EQ(Hex(&image[30], 6), "ee ee 0a 00 ee ee");
    EXPECT_EQ(dev->zones[0].leds_count, 10u);

    // Too many LEDs in all: nothing happens.
    FakeHid::ClearReports();
    dev->ResizeZone(1, 391);
    EXPECT_TRUE(chip.Exchanges().empty());
    EXPECT_EQ(dev->zones[1].leds_count, 0u);

    // 10 -> 20 blacks the ten lit LEDs first.
    chip.Data(RealtekTestChip::Read(REALTEK_FN_MEMORY_READ, 0, 0, 0xAC000000), 4096, sector);
    dev->ResizeZone(0, 20);
    ex = chip.Exchanges();
    ASSERT_GE(ex.size(), 2u);
    EXPECT_EQ(ex[0], "W 014c 1 0 0 1 : 59 /64");
    EXPECT_NE(std::find(ex.begin(), ex.end(), "W 034c 6 0 a 30 : 59 /64"), ex.end());

    // The last free channel: the chip applies, closes, and the worker reopens it.
    FakeHid::ClearReports();
    chip.Data(RealtekTestChip::Read(REALTEK_FN_MEMORY_READ, 0, 0, 0xAC000000), 4096, sector);
    chip.Probe(1);
    dev->ResizeZone(1, 5);
    EXPECT_EQ(dev->zones[1].leds_count, 5u);
    auto deadline = std::chrono::steady_clock::now() + BACKSTOP;
    while(std::chrono::steady_clock::now() < deadline)
    {
        Lines now = chip.Exchanges();
        if(std::find(now.begin(), now.end(), "R 02cc 0 0 0 80") != now.end() && FakeHid::OpenHandles(PATH) == 1)
        {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ex = chip.Exchanges();
    EXPECT_NE(std::find(ex.begin(), ex.end(), "W 0130 0 0 0 4 : 59 /64"), ex.end());
    EXPECT_NE(std::find(ex.begin(), ex.end(), "R 04cc 6 0 0 1"), ex.end());
    EXPECT_NE(std::find(ex.begin(), ex.end(), "R 02cc 0 0 0 80"), ex.end());
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 1);
}

TEST_F(RealtekARGBTest, DestructorStopsTheReconnectWorkerBeforeClosing)
{
    chip.StatusOk();
    auto c = std::make_unique<RealtekARGBController>(HidDevice::OpenPath(PATH).Release(), info);
    c->ApplyConfiguration();
    EXPECT_EQ(c->Probe(), 0);    // closed until the worker finds the chip again

    // On the real clock the worker would sleep its two seconds; destruction wakes it.
    Clock::Source* fake = Clock::GetSource();
    Clock::SetSource(nullptr);
    c->StartReconnectThread();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    auto start = std::chrono::steady_clock::now();
    c.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    Clock::SetSource(fake);
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
}

/*---------------------------------------------------------*\
| Registration through the detection manager                |
\*---------------------------------------------------------*/
namespace
{
class RealtekARGBDetectionTest : public FamilyDetectionFixture
{
protected:
    RealtekARGBDetectionTest() : FamilyDetectionFixture({"RTL9209"}) {}
};
}

TEST_F(RealtekARGBDetectionTest, RegisteredForTheVendorInterfaceOnly)
{
    const HIDRegistration rows[] = {{"RTL9209", 0x0BDA, 0x9209, -1, 0xFF00, 1}};
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));

    FakeHid::VirtualDevice lit{"/dev/hidraw1", 0x0BDA, 0x9209};
    lit.usage_page     = 0xFF00;
    lit.usage          = 1;
    lit.product_string = L"RTL9209 ARGB";
    FakeHid::VirtualDevice other = lit;    // the same chip's other collection
    other.path       = "/dev/hidraw2";
    other.usage_page = 0x0001;
    FakeHid::AddDevice(lit);
    FakeHid::AddDevice(other);
    RealtekTestChip one("/dev/hidraw1"), two("/dev/hidraw2");
    one.StatusOk();
    one.Probe(1);
    two.StatusOk();
    two.Probe(1);

    RunPass();
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"RTL9209 ARGB"}));
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw2").empty());
}
