#include "FamilyDetectionFixture.h"
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeHidapi.h"
#include "FakeSysfs.h"
#include "HIDFamilyDetection.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "TempConfigDir.h"

#include "Controllers/GigabyteRGBFusion2USBController/GigabyteRGBFusion2USBControllerDetect.h"
#include "Controllers/GigabyteRGBFusion2USBController/RGBController_RGBFusion2USB.h"
#include "Controllers/GigabyteRGBFusion2USBController/RGBFusion2USBLayouts.h"
#include "SettingsManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

using json  = nlohmann::json;
using Lines = std::vector<std::string>;

namespace
{
const char* PATH = "/dev/hidraw9";

struct InfoSpec
{
    uint8_t     device_num = 0;
    uint8_t     gen2       = 0;
    uint8_t     fw[4]      = {1, 0, 10, 0};    // bytes 6 and 7 are the layout variant and kind
    uint8_t     counts[3]  = {};
    uint8_t     flags      = 0x01;
    std::string product    = "IT8297-GIGABYTE V1.0";
    uint32_t    d_led1     = 0x010002;    // GRB
    uint32_t    d_led2     = 0x000102;    // RGB
    uint32_t    mainboard  = 0x000102;
    uint32_t    chip_id    = 0x82970400;
    uint32_t    extra_a    = 0;
    uint32_t    extra_b    = 0;
};

std::vector<uint8_t> InfoReply(const InfoSpec& s)
{
    std::vector<uint8_t> r(64, 0);
    r[0] = 0xCC;
    r[2] = s.device_num;
    r[3] = s.gen2;
    std::copy(s.fw, s.fw + 4, r.begin() + 4);
    std::copy(s.counts, s.counts + 3, r.begin() + 8);
    r[11] = s.flags;
    std::copy(s.product.begin(), s.product.begin() + std::min<size_t>(28, s.product.size()), r.begin() + 12);
    auto put = [&r](size_t at, uint32_t v) {
        for(int i = 0; i < 4; i++)
        {
            r[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    put(40, s.extra_a);
    put(44, s.d_led1);
    put(48, s.d_led2);
    put(52, s.mainboard);
    put(56, s.chip_id);
    put(60, s.extra_b);
    return r;
}

class Fusion2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        Board("B650 UNLISTED BOARD");
    }
    void TearDown() override
    {
        dev.reset();
        controller.reset();
        RGBController_RGBFusion2USB::SetSettingsManager(nullptr);
        FakeHid::Reset();
    }

    void Board(const std::string& name) { sysfs.SetDmi("board_name", name); }

    void Node(uint16_t pid)
    {
        FakeHid::Reset();
        FakeHid::VirtualDevice d{PATH, static_cast<uint16_t>(pid == 0xA100 ? 0x0414 : 0x048D), pid};
        d.usage_page = 0xFF89;
        d.usage      = 0xCC;
        FakeHid::AddDevice(d);
        info.product_id = pid;
    }

    void ScriptInfo(const InfoSpec& s, bool extra = false)
    {
        FakeHid::QueueReplyAfter(PATH, FakeHid::Report::GetFeature, Bytes("cc 60"), InfoReply(s));
        if(extra)
        {
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::GetFeature, Bytes("cc 61"),
                                     Bytes("cc 00 00 00 02 01 00 00 00 01 02 00 02 00 01 00 01 02 00 00"
                                           " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                           " 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"
                                           " 00 00 00 00"));
        }
    }

    void MakeController(uint16_t pid, const InfoSpec& s = InfoSpec())
    {
        Node(pid);
        ScriptInfo(s, pid == 0x5711);
        controller = std::make_unique<RGBFusion2USBController>(HidDevice::OpenPath(PATH).Release(), PATH, "BOARD", pid);
        FakeHid::ClearReports();
    }

    void MakeDevice(uint16_t pid, const InfoSpec& s = InfoSpec(), bool script = true)
    {
        Node(pid);
        if(script)
        {
            ScriptInfo(s, pid == 0x5711);
        }
        DetectedControllers found = DetectGigabyteRGBFusion2USBControllers(&info, "Gigabyte RGB Fusion 2 USB");
        ASSERT_EQ(found.size(), 1u);
        dev.reset(static_cast<RGBController_RGBFusion2USB*>(found[0]));
        FakeHid::ClearReports();
    }

    std::vector<std::string> ZoneNames()
    {
        std::vector<std::string> names;
        for(const zone& z : dev->zones)
        {
            names.push_back(z.name);
        }
        return names;
    }

    int ModeIndex(const char* name)
    {
        for(size_t i = 0; i < dev->modes.size(); i++)
        {
            if(dev->modes[i].name == name)
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void Select(const char* name)
    {
        dev->SetActiveMode(ModeIndex(name));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }

    FakeSysfs                                    sysfs;
    FakeClock                                    clock;
    hid_device_info                              info = MakeInfo();
    std::unique_ptr<RGBFusion2USBController>     controller;
    std::unique_ptr<RGBController_RGBFusion2USB> dev;

    static hid_device_info MakeInfo()
    {
        hid_device_info i{};
        i.path       = const_cast<char*>(PATH);
        i.vendor_id  = 0x048D;
        i.product_id = 0x8297;
        return i;
    }
};
}

/*---------------------------------------------------------*\
| Protocol                                                  |
\*---------------------------------------------------------*/
TEST_F(Fusion2Test, StartUpReadsInformationAndResetsEffects)
{
    InfoSpec s;
    s.flags = 0x03;    // flash saving and the extra start command
    MakeController(0x8297, s);
    EXPECT_EQ(controller->GetFWVersion(), "1.0.10.0");
    EXPECT_EQ(controller->GetSerial(), "0x82970400");
    EXPECT_EQ(controller->GetDeviceDescription(), "IT8297-GIGABYTE V1.0");
    EXPECT_TRUE(controller->SupportsFlashSave());
    EXPECT_FALSE(controller->SupportsGen2Probe());

    Node(0x8297);
    ScriptInfo(s);
    controller = std::make_unique<RGBFusion2USBController>(HidDevice::OpenPath(PATH).Release(), PATH, "BOARD", 0x8297);
    EXPECT_EQ(HidTraffic(PATH), (Lines{"feature cc 60 /64", "feature cc 48 /64", "feature cc 20 /64", "feature cc 21 /64", "feature cc 22 /64", "feature cc 23 /64",
                                       "feature cc 24 /64", "feature cc 25 /64", "feature cc 26 /64", "feature cc 27 /64", "feature cc 28 ff /64", "feature cc 31 /64"}));

    // A short information reply: the object stays usable with nothing known.
    Node(0x8297);
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::GetFeature, Bytes("cc 60"), Bytes("cc 00 00 01"));
    controller = std::make_unique<RGBFusion2USBController>(HidDevice::OpenPath(PATH).Release(), PATH, "BOARD", 0x8297);
    EXPECT_EQ(HidTraffic(PATH), (Lines{"feature cc 60 /64"}));
    EXPECT_EQ(controller->GetFWVersion(), "");
    EXPECT_FALSE(controller->SupportsFlashSave());
    EXPECT_EQ(controller->GetCalibration().d_led1, "");

    // A product string without its NUL is cut at 28 characters.
    s.product = std::string(40, 'P');
    MakeController(0x8297, s);
    EXPECT_EQ(controller->GetDeviceDescription(), std::string(28, 'P'));
}

TEST_F(Fusion2Test, EffectPackets)
{
    struct Case
    {
        uint16_t    pid;
        int         header, effect;
        unsigned    speed;
        bool        random;
        const char* want;
    } cases[] = {
        {0x8297, 1, 1, 0, false, "feature cc 21 02 00 00 00 00 00 00 00 00 01 ff 00 33 22 11 /64"},
        {0x8297, 5, 2, 4, false, "feature cc 25 20 00 00 00 00 00 00 00 00 02 ff 00 33 22 11 00 00 00 00 00 20 03 20 03 c8 /64"},
        {0x8297, 0, 2, 8, false, "feature cc 20 01 00 00 00 00 00 00 00 00 02 ff 00 33 22 11 00 00 00 00 00 78 05 78 05 c8 /64"},
        {0x8297, 0, 15, 1, true, "feature cc 20 01 00 00 00 00 00 00 00 00 03 ff 00 33 22 11 00 00 00 00 00 64 00 64 00 84 03 00 00 07 01 02 /64"},
        {0x8297, 0, 4, 9, false, "feature cc 20 01 00 00 00 00 00 00 00 00 04 ff 00 33 22 11 00 00 00 00 00 c4 09 fc 08 00 00 00 00 07 /64"},
        {0x8297, -1, 6, 0, false, "feature cc 20 ff 00 00 00 00 00 00 00 00 06 ff 00 33 22 11 00 00 00 00 00 1e 00 00 00 00 00 00 00 07 01 /64"},
        {0x5711, 9, 1, 0, false, "feature cc 91 00 02 00 00 00 00 00 00 00 01 ff 00 33 22 11 /64"},
        {0x5711, -1, 1, 0, false, "feature cc 20 ff 07 00 00 00 00 00 00 00 01 ff 00 33 22 11 /64"},
        {0x5711, 11, 1, 0, false, "feature cc 00 00 00 00 00 00 00 00 00 00 01 ff 00 33 22 11 /64"},
        {0xA100, 2, 1, 0, false, "feature cc 20 ff 00 00 00 00 00 00 00 00 01 ff 00 33 22 11 /64"},
    };
    rgb_color color = ToRGBColor(0x11, 0x22, 0x33);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.want);
        MakeController(c.pid);
        controller->SetLEDEffect(c.header, c.effect, c.speed, 255, c.random, &color);
        EXPECT_EQ(HidTraffic(PATH), (Lines{c.want}));
    }

    // Pending headers are applied together, then forgotten.
    MakeController(0x8297);
    controller->SetLEDEffect(5, 1, 0, 255, false, &color);
    controller->SetLEDEffect(6, 1, 0, 255, false, &color);
    FakeHid::ClearReports();
    controller->ApplyEffect();
    controller->ApplyEffect();
    EXPECT_EQ(HidTraffic(PATH), (Lines{"feature cc 28 60 /64", "feature cc 28 /64"}));

    // A lost apply keeps its headers for the next one.
    FakeHid::ClearReports();
    controller->SetLEDEffect(5, 1, 0, 255, false, &color);
    FakeHid::FailNext(PATH, FakeHid::Report::Feature);
    controller->ApplyEffect();
    controller->ApplyEffect();
    Lines t = HidTraffic(PATH);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[2], "feature cc 28 20 /64");
}

TEST_F(Fusion2Test, LedCountsAndDirectMode)
{
    MakeController(0x8297);
    controller->SetLedCount(32, 33, 0, 0, 0, 0);
    controller->SetLedCount(32, 33, 0, 0, 0, 0);
    controller->SetLedCount(513, 0, 0, 0, 0, 0);
    EXPECT_EQ(HidTraffic(PATH), (Lines{"feature cc 34 10 /64", "feature cc 34 04 /64"}));

    FakeHid::ClearReports();
    EXPECT_TRUE(controller->SetDirectMode(-1, true));
    EXPECT_TRUE(controller->SetDirectMode(6, true));    // already set: nothing sent
    EXPECT_TRUE(controller->SetDirectMode(3, false));
    EXPECT_EQ(HidTraffic(PATH), (Lines{"feature cc 32 03 /64", "feature cc 32 01 /64"}));
    EXPECT_EQ(clock.Sleeps().size(), 2u);

    // A lost direct-mode report is sent again next time.
    FakeHid::ClearReports();
    FakeHid::FailNext(PATH, FakeHid::Report::Feature);
    EXPECT_FALSE(controller->SetDirectMode(3, true));
    EXPECT_TRUE(controller->SetDirectMode(3, true));
    EXPECT_EQ(HidTraffic(PATH).size(), 2u);
}

// Each header of the IT5711 adds its own direct-mode bit; bit 0x04 belongs to none.
TEST_F(Fusion2Test, IT5711DirectModeBitsPerHeader)
{
    MakeController(0x5711);
    for(int header = 5; header <= 10; header++)
    {
        EXPECT_TRUE(controller->SetDirectMode(header, true)) << header;
    }
    EXPECT_TRUE(controller->SetDirectMode(-1, true));    // every bit already set: nothing sent
    EXPECT_TRUE(controller->SetDirectMode(7, false));
    EXPECT_EQ(HidTraffic(PATH), (Lines{"feature cc 32 01 /64", "feature cc 32 03 /64", "feature cc 32 0b /64",
                                      "feature cc 32 1b /64", "feature cc 32 3b /64", "feature cc 32 7b /64",
                                      "feature cc 32 73 /64"}));
}

TEST_F(Fusion2Test, StripReportsFollowTheCalibration)
{
    MakeController(0x8297);    // D_LED1 GRB, D_LED2 RGB
    std::vector<rgb_color> strip(40, ToRGBColor(0x11, 0x22, 0x33));
    controller->SetStripColors(5, strip.data(), 40);
    Lines t = HidTraffic(PATH);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[0].substr(0, 34), "feature cc 58 00 00 39 22 11 33 22");
    EXPECT_EQ(t[1].substr(0, 22), "feature cc 58 39 00 39");
    EXPECT_EQ(t[2], "feature cc 58 72 00 06 22 11 33 22 11 33 /64");

    FakeHid::ClearReports();
    const rgb_color three[] = {ToRGBColor(0x11, 0x22, 0x33), ToRGBColor(0x44, 0x55, 0x66), ToRGBColor(0x77, 0x88, 0x99)};
    controller->SetStripColors(6, three, 3);
    controller->SetStripColors(5, three, 3);
    controller->SetStripColors(6, strip.data(), 0);
    EXPECT_EQ(HidTraffic(PATH), (Lines{"feature cc 59 00 00 09 11 22 33 44 55 66 77 88 99 /64",
                                       "feature cc 58 00 00 09 22 11 33 55 44 66 88 77 99 /64"}));

    // Calibration off puts every colour at position 0; positions past the
    // group (a word the controller may report) land there too.
    InfoSpec s;
    s.d_led1 = 0;
    s.d_led2 = 0x050102;
    MakeController(0x8297, s);
    controller->SetStripColors(5, strip.data(), 1);
    controller->SetStripColors(3, strip.data(), 1);
    EXPECT_EQ(HidTraffic(PATH), (Lines{"feature cc 58 00 00 03 33 /64", "feature cc 59 00 00 03 11 22 33 /64"}));
    EXPECT_EQ(controller->GetCalibration().d_led2, "INVALID");
}

TEST_F(Fusion2Test, Calibration)
{
    MakeController(0x8297);
    RGBFusion2USBCalibration cal = controller->GetCalibration();
    EXPECT_EQ(cal.d_led1, "GRB");
    EXPECT_EQ(cal.d_led2, "RGB");
    EXPECT_EQ(cal.d_led3, "OFF");
    EXPECT_EQ(cal.extra_a, "OFF");

    // "grb", "BAD" and "XYZ" keep what is stored: nothing to send.
    cal.d_led1 = "grb";
    cal.d_led2 = "XYZ";
    cal.mainboard = "BAD";
    EXPECT_TRUE(controller->SetCalibration(cal));
    EXPECT_TRUE(HidTraffic(PATH).empty());

    cal.d_led2 = "bgr";
    EXPECT_TRUE(controller->SetCalibration(cal));
    Lines t = HidTraffic(PATH);
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0], "feature cc 33 02 00 01 00 00 01 02 00 02 01 /64");
    EXPECT_EQ(t.back(), "feature cc 5e /64");
    EXPECT_EQ(controller->GetCalibration().d_led2, "BGR");

    // Extra A and extra B keep their own orders, read and sent back in their own places.
    InfoSpec extras;
    extras.extra_a = 0x010002;    // GRB
    extras.extra_b = 0x020100;    // BGR
    MakeController(0x8297, extras);
    cal = controller->GetCalibration();
    EXPECT_EQ(cal.extra_a, "GRB");
    EXPECT_EQ(cal.extra_b, "BGR");
    cal.d_led1 = "RGB";
    EXPECT_TRUE(controller->SetCalibration(cal));
    t = HidTraffic(PATH);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0], "feature cc 33 02 01 00 00 02 01 00 00 02 01 00 00 02 00 01 00 00 01 02 /64");

    // The IT5711 reads its second report; without it the extra outputs are INVALID.
    MakeController(0x5711);
    cal = controller->GetCalibration();
    EXPECT_EQ(cal.d_led3, "RGB");
    EXPECT_EQ(cal.d_led4, "BGR");
    EXPECT_EQ(cal.onboard1, "GRB");
    EXPECT_EQ(cal.onboard2, "RBG");
    Node(0x5711);
    ScriptInfo(InfoSpec());
    controller = std::make_unique<RGBFusion2USBController>(HidDevice::OpenPath(PATH).Release(), PATH, "B", 0x5711);
    ScriptInfo(InfoSpec());    // read again for the calibration, still without the second report
    EXPECT_EQ(controller->GetCalibration().d_led3, "INVALID");
    EXPECT_FALSE(controller->SetCalibration(cal));
}

TEST_F(Fusion2Test, Gen2ProbeReplies)
{
    InfoSpec s;
    s.gen2      = 1;
    s.counts[0] = 0x11;
    MakeController(0x5702, s);
    EXPECT_TRUE(controller->SupportsGen2Probe());

    struct Case
    {
        const char* reply;
        bool        ok;
        uint8_t     count;
        int32_t     total;
    } cases[] = {
        {"cc 02 0a 00 0f 00", true, 2, 25},
        {"cc 20 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00 01 00", true,
         15, 15},                                    // more than 15 devices claimed
        {"cc 02 ff ff ff ff", false, 0, 0},          // more LEDs than a strip report can address
        {"", false, 0, 0},                           // no reply
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.reply);
        if(*c.reply)
        {
            std::vector<uint8_t> reply = Bytes(c.reply);
            reply.resize(64, 0);
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::GetFeature, Bytes("cc 3e"), reply);
        }
        FakeHid::ClearReports();
        EXPECT_EQ(controller->ProbeGen2Strips(0x01), c.ok);
        std::vector<RGBFusion2USBProbeResult> results = controller->GetGen2ProbeResults();
        ASSERT_EQ(results.size(), 2u);
        EXPECT_EQ(results[0].count, c.count);
        EXPECT_EQ(results[0].total, c.total);
    }
    // The first probe also cleared the stored LED-count codes once.
    FakeHid::ClearReports();
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::GetFeature, Bytes("cc 3f"), Bytes("cc 01 05"));
    EXPECT_FALSE(controller->ProbeGen2Strips(0x02));    // a short reply ends the probe
    EXPECT_EQ(HidTraffic(PATH), (Lines{"feature cc 3d /64", "feature cc 3f /64"}));
}

/*---------------------------------------------------------*\
| Board layouts                                             |
\*---------------------------------------------------------*/
TEST_F(Fusion2Test, LayoutLookupAndFallbacks)
{
    struct Case
    {
        const char*              board;
        uint16_t                 pid;
        uint8_t                  device_num;
        const char*              layout;
        std::vector<std::string> zones;
    } cases[] = {
        {"B650 UNLISTED BOARD", 0x8297, 0, "GENERIC IT8297/IT5702 LAYOUT",
         {"D_LED1", "D_LED2", "Name for Led 1", "Name for Led 2", "Name for Led 3", "Name for Led 4", "Name for Led 5",
          "Name for Led 8"}},
        {"B650 UNLISTED BOARD", 0x8297, 1, "GENERIC IT8297/IT5702 MCU1 LAYOUT",
         {"Name for Led 1", "Name for Led 2", "Name for Led 3", "Name for Led 4", "Name for Led 5", "Name for Led 6",
          "Name for Led 7", "Name for Led 8"}},
        {"B650 UNLISTED BOARD", 0x8950, 0, "GENERIC IT82950 LAYOUT", {"ARGB_V2_1", "ARGB_V2_2"}},
        {"B650 UNLISTED BOARD", 0x5711, 1, "GENERIC IT5711 MCU1 LAYOUT",
         {"Name for Led 1", "Name for Led 2", "Name for Led 3", "Name for Led 4", "Name for Led 5", "Name for Led 9",
          "Name for Led 10", "Name for Led 11"}},
        {"ANYTHING", 0xA100, 0, "GC-USB", {"D_LED"}},
        {"X570 AORUS MASTER", 0x8297, 0, "X570 AORUS MASTER", {"D_LED1/D_LED2", "I/O Cover", "PCI-E Accent", "LED_C1/LED_C2"}},
        {"TRX40 AORUS XTREME", 0x8297, 1, "TRX40 AORUS XTREME", {"Aorus Logo", "Chipset Accent", "Board Accent (Right Side)"}},
        {"Z490 AORUS XTREME", 0x8297, 1, "Z490 AORUS XTREME", {"Chipset Accent", "Chipset Accent", "LED_CPU"}},
        {"Z490 AORUS XTREME", 0x8297, 0, "GENERIC IT8297/IT5702 LAYOUT",
         {"D_LED1", "D_LED2", "Name for Led 1", "Name for Led 2", "Name for Led 3", "Name for Led 4", "Name for Led 5",
          "Name for Led 8"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.board) + " / " + c.layout);
        Board(c.board);
        InfoSpec s;
        s.device_num = c.device_num;
        MakeDevice(c.pid, s);
        EXPECT_EQ(dev->GetLayoutBoard(), c.layout);
        EXPECT_EQ(ZoneNames(), c.zones);
        dev.reset();
    }

    // The X570 master's I/O cover is a fixed group of six.
    Board("X570 AORUS MASTER");
    MakeDevice(0x8297);
    EXPECT_EQ(dev->zones[1].leds_count, 6u);
    EXPECT_EQ(dev->zones[1].type, ZONE_TYPE_LINEAR);
    EXPECT_EQ(dev->zones[0].leds_count, 0u);
    EXPECT_EQ(dev->leds[0].value, 6u);
    EXPECT_EQ(dev->zones[2].type, ZONE_TYPE_SINGLE);
    EXPECT_EQ(dev->GetName(), "X570 AORUS MASTER");
    EXPECT_EQ(dev->GetVendor(), "Gigabyte");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw9");
}

TEST_F(Fusion2Test, ModeTableOfAFullBoard)
{
    // 0x1DF: every mode but Wave (no known board offers it), and flash saving.
    Board("TRX40 AORUS XTREME");
    MakeDevice(0x8297);
    const ModeRow rows[] = {
        {"Direct", 0xFFFF, 0x030, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 1, 0x150, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Breathing", 2, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 9, 0, 4},
        {"Flashing", 3, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 9, 0, 4},
        {"Color Cycle", 4, 0x111, 0, 0, 0, MODE_COLORS_NONE, 0, 9, 0, 4},
        {"Double Flash", 15, 0x1D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 9, 0, 4},
        {"Random", 8, 0x110, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Wave 1", 9, 0x510, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Wave 2", 10, 0x510, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Wave 3", 11, 0x510, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Wave 4", 12, 0x510, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, rows));
    ExpectBrightness(dev->modes, [](const mode& m) {
        const uint32_t top = m.name == "Breathing" ? 100u : 255u;
        return std::vector<uint32_t>{0, top, top};
    });
}

// The fallbacks and the boards whose layouts are known in full: every slot
// as "header min-max name", then the capability word and device number.
TEST(Fusion2Layouts, FallbacksAndKnownBoardsInFull)
{
    struct Case
    {
        const char*              board;
        uint8_t                  device_num;
        uint32_t                 capability;
        std::vector<std::string> slots;
    } cases[] = {
        {"GENERIC IT8297/IT5702 LAYOUT", 0, 0x05F,
         {"5 0-1024 D_LED1", "6 0-1024 D_LED2", "0 1-1 Name for Led 1", "1 1-1 Name for Led 2", "2 1-1 Name for Led 3",
          "3 1-1 Name for Led 4", "4 1-1 Name for Led 5", "7 1-1 Name for Led 8"}},
        {"GENERIC IT8297/IT5702 MCU1 LAYOUT", 1, 0x05F,
         {"0 1-1 Name for Led 1", "1 1-1 Name for Led 2", "2 1-1 Name for Led 3", "3 1-1 Name for Led 4",
          "4 1-1 Name for Led 5", "5 1-1 Name for Led 6", "6 1-1 Name for Led 7", "7 1-1 Name for Led 8"}},
        {"GENERIC IT82950 LAYOUT", 0, 0x05F, {"2 0-256 ARGB_V2_1", "3 0-256 ARGB_V2_2"}},
        {"GENERIC IT5711 LAYOUT", 0, 0x1DF,
         {"5 0-256 ARGB_V2_1", "6 0-256 ARGB_V2_2", "7 0-256 ARGB_V2_3", "8 0-256 ARGB_V2_4", "0 1-1 Name for Led 1",
          "1 1-1 Name for Led 2", "2 1-1 Name for Led 3", "3 1-1 Name for Led 4", "4 1-1 Name for Led 5",
          "8 1-1 Name for Led 9", "9 1-1 Name for Led 10", "10 1-1 Name for Led 11"}},
        {"GENERIC IT5711 MCU1 LAYOUT", 1, 0x1DF,
         {"0 1-1 Name for Led 1", "1 1-1 Name for Led 2", "2 1-1 Name for Led 3", "3 1-1 Name for Led 4",
          "4 1-1 Name for Led 5", "8 1-1 Name for Led 9", "9 1-1 Name for Led 10", "10 1-1 Name for Led 11"}},
        {"GC-USB", 0, 0x04D, {"0 0-1024 D_LED"}},
        {"B450 GAMING X", 0, 0x1110005F, {"5 0-1024 D_LED1/D_LED2", "1 1-1 LED_CPU", "4 1-1 LED_C"}},
        {"X570 AORUS MASTER", 0, 0x0120005F,
         {"5 0-1024 D_LED1/D_LED2", "6 6-6 I/O Cover", "3 1-1 PCI-E Accent", "4 1-1 LED_C1/LED_C2"}},
        {"TRX40 AORUS XTREME", 0, 0x023001DF,
         {"5 0-1024 D_LED1", "6 2-1024 D_LED2 + Aux", "1 1-1 LED_C1", "4 1-1 LED_C2"}},
        {"TRX40 AORUS XTREME", 1, 0x023001DF,
         {"2 1-1 Aorus Logo", "3 1-1 Chipset Accent", "7 1-1 Board Accent (Right Side)"}},
        {"H810M H", 0, 0x1810004D, {"2 0-256 ARGB_V2_1", "3 0-256 ARGB_V2_2"}},
        {"X870E AORUS MASTER", 0, 0x017001DF,
         {"5 0-256 ARGB_V2_1", "6 0-256 ARGB_V2_2", "7 0-256 ARGB_V2_3", "8 0-256 ARGB_V2_4", "4 1-1 LED_C",
          "9 1-1 I/O Cover", "10 1-1 Chipset Accent"}},
        {"X870E AORUS XTREME AI TOP", 0, 0x028001DF,
         {"5 0-256 ARGB_V2_1", "6 0-256 ARGB_V2_2", "7 0-256 ARGB_V2_3", "4 1-1 LED_C", "8 2-2 WIFI Antenna",
          "9 1-1 I/O Cover", "10 1-1 Chipset Accent"}},
        {"X870E AORUS XTREME X3D AI TOP", 1, 0x029001DF,
         {"5 7-7 Chipset Accent", "6 3-3 RAM Cover", "7 6-6 SSD Cover"}},
        {"Z490 AORUS XTREME", 1, 0x029001DF, {"2 1-1 Chipset Accent", "2 1-1 Chipset Accent", "7 1-1 LED_CPU"}},
        {"Z890 AORUS ELITE WIFI7", 0, 0x013001DF,
         {"5 0-256 ARGB_V2_1", "6 0-256 ARGB_V2_2", "7 0-256 ARGB_V2_3", "2 1-1 Chipset Accent", "4 1-1 LED_C",
          "9 1-1 I/O Cover"}},
    };
    const std::vector<RGBFusion2USBBoardLayout>& table = RGBFusion2USBBoardTable();
    for(size_t i = 0; i < std::size(cases); i++)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.board) + ", " + std::to_string(c.device_num));
        auto entry = std::find_if(table.begin(), table.end(), [&](const RGBFusion2USBBoardLayout& e) {
            return e.board == c.board && e.device_num == c.device_num;
        });
        ASSERT_NE(entry, table.end());
        if(i < 6)
        {
            EXPECT_EQ(entry - table.begin(), static_cast<long>(i)) << "the fallbacks lead the table";
        }
        EXPECT_EQ(entry->capability, c.capability);
        std::vector<std::string> slots;
        for(const RGBFusion2USBHeaderSlot* slot : entry->slots)
        {
            if(!slot)
            {
                break;
            }
            slots.push_back(std::to_string(slot->header) + " " + std::to_string(slot->min_leds) + "-"
                            + std::to_string(slot->max_leds) + " " + slot->name);
        }
        EXPECT_EQ(slots, c.slots);
    }
}

TEST_F(Fusion2Test, UnsupportedModesAreRemoved)
{
    MakeDevice(0xA100);
    std::vector<std::string> names;
    for(const mode& m : dev->modes)
    {
        names.push_back(m.name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Direct", "Static", "Breathing", "Flashing", "Color Cycle", "Double Flash"}));

    MakeDevice(0x8297);    // 0x05F: no Wave and no Wave 1 to Wave 4
    EXPECT_EQ(dev->modes.size(), 7u);
    EXPECT_EQ(dev->modes[6].name, "Random");
    EXPECT_EQ(dev->modes[1].flags, 0x150u);
    for(const zone& z : dev->zones)
    {
        for(const mode& m : z.modes)
        {
            EXPECT_NE(m.name, "Wave");
        }
        EXPECT_EQ(z.active_mode, -1);
    }

    // Without flash saving no mode offers manual save.
    InfoSpec s;
    s.flags = 0;
    MakeDevice(0x8297, s);
    EXPECT_EQ(dev->modes[1].flags, 0x050u);
}

TEST_F(Fusion2Test, IT5711OnboardCountsFromTheLayoutKind)
{
    struct Case
    {
        uint8_t  kind, variant;
        uint32_t io_cover, chipset;
    } cases[] = {{0, 0, 27, 2}, {1, 0, 1, 1}, {5, 0, 16, 4}, {12, 9, 16, 4}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(int(c.kind));
        Board("X870E AORUS MASTER");
        InfoSpec s;
        s.fw[2] = c.variant;
        s.fw[3] = c.kind;
        MakeDevice(0x5711, s);
        std::vector<std::string> names = ZoneNames();
        ASSERT_EQ(names.size(), 7u);
        EXPECT_EQ(dev->zones[5].name, "I/O Cover");
        EXPECT_EQ(dev->zones[5].leds_count, c.io_cover);
        EXPECT_EQ(dev->zones[6].leds_count, c.chipset);
        dev.reset();
    }
    // The table's own slots are untouched.
    EXPECT_EQ(RGBFusion2USBOnboardLedCounts(0, 0, 0), (std::pair<uint16_t, uint16_t>{27, 2}));
    EXPECT_EQ(RGBFusion2USBOnboardLedCounts(2, 32, 0x12345678), (std::pair<uint16_t, uint16_t>{0, 0}));
}

/*---------------------------------------------------------*\
| Adapter traffic                                           |
\*---------------------------------------------------------*/
TEST_F(Fusion2Test, ZonesResizeAndDirectFrames)
{
    MakeDevice(0x8297);
    ASSERT_EQ(dev->zones[0].name, "D_LED1");
    EXPECT_EQ(dev->zones[0].leds_count, 0u);
    EXPECT_EQ(dev->zones[0].leds_max, 1024u);
    EXPECT_EQ(dev->zones[0].flags, 0x3Eu);

    dev->ResizeZone(0, 60);
    EXPECT_EQ(HidTraffic(PATH), (Lines{"feature cc 34 01 /64"}));
    EXPECT_EQ(dev->zones[0].leds_count, 60u);
    EXPECT_TRUE(dev->zones[0].flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE);
    dev->ConfigureZone(1, dev->GetZone(1));    // another rebuild keeps the size
    EXPECT_EQ(dev->zones[0].leds_count, 60u);

    FakeHid::ClearReports();
    dev->SetActiveMode(0);
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    FakeHid::ClearReports();
    dev->SetAllZoneColors(0, ToRGBColor(1, 2, 3));
    dev->UpdateZoneLEDs(0);
    Lines t = HidTraffic(PATH);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[3].substr(0, 25), "feature cc 58 ab 00 09 02");

    // A whole LED update ends with an apply.
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    t = HidTraffic(PATH);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back().substr(0, 13), "feature cc 28");
}

TEST_F(Fusion2Test, WholeBoardWaveAndBack)
{
    Board("TRX40 AORUS XTREME");
    MakeDevice(0x8297);    // 0x1DF: Wave 1 to Wave 4 are there
    FakeHid::ClearReports();
    dev->SetActiveMode(ModeIndex("Wave 1"));    // resets the zone modes first, then the mode update
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    Lines all = HidTraffic(PATH);
    ASSERT_GE(all.size(), 5u);
    Lines t(all.end() - 5, all.end());
    EXPECT_EQ(t[0], "feature cc 32 /64");
    EXPECT_EQ(t[1], "feature cc 20 ff 00 00 00 00 00 00 00 00 01 ff /64");
    EXPECT_EQ(t[2], "feature cc 28 ff /64");
    EXPECT_EQ(t[3].substr(0, 49), "feature cc 22 04 00 00 00 00 00 00 00 00 09 ff 00");
    EXPECT_EQ(t[4], "feature cc 28 04 /64");

    FakeHid::ClearReports();
    Select("Static");
    t = HidTraffic(PATH);
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0], "feature cc 22 04 00 00 00 00 00 00 00 00 01 ff /64");
    EXPECT_EQ(t[1], "feature cc 28 04 /64");
}

TEST_F(Fusion2Test, TheAdapterReportsWhatTheProtocolLogsNot)
{
    LogRecorder log;
    const std::string no_info = "[RGBController_RGBFusion2USB] No information report from HID: /dev/hidraw9";
    const std::string not_sent = "[RGBController_RGBFusion2USB] Report 28 to HID: /dev/hidraw9 was not sent";

    // The protocol class alone stays silent on a missing report and failed sends.
    Node(0x8297);
    controller = std::make_unique<RGBFusion2USBController>(HidDevice::OpenPath(PATH).Release(), PATH, "BOARD", 0x8297);
    FakeHid::FailNext(PATH, FakeHid::Report::Feature, -1, 2);
    controller->ApplyEffect();
    EXPECT_FALSE(controller->SaveToFlash());
    EXPECT_EQ(log.Count(LL_WARNING) + log.Count(LL_ERROR) + log.Count(LL_INFO), 0u);
    EXPECT_EQ(controller->GetFailedSendRuns(), 1u);

    MakeDevice(0x8297, InfoSpec(), false);
    EXPECT_TRUE(log.Has(LL_WARNING, no_info));

    // One line per run of failures: a second failing update adds none, a sent report ends the run.
    MakeDevice(0x8297);
    Select("Static");
    log.Clear();
    struct Step
    {
        bool        failing;
        std::size_t warnings;
    } steps[] = {{true, 1}, {true, 1}, {false, 1}, {true, 2}};
    for(const Step& step : steps)
    {
        FakeHid::FailNext(PATH, FakeHid::Report::Feature, -1, step.failing ? 1000 : 0);
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        FakeHid::FailNext(PATH, FakeHid::Report::Feature, -1, 0);
        EXPECT_EQ(log.Count(LL_WARNING), step.warnings) << step.failing;
    }
    EXPECT_TRUE(log.Has(LL_WARNING, not_sent));
}

/*---------------------------------------------------------*\
| Device configuration                                      |
\*---------------------------------------------------------*/
TEST_F(Fusion2Test, ConfigurationOptions)
{
    MakeDevice(0x8297);
    json schema = dev->GetConfigurationSchema();
    std::vector<std::string> keys;
    for(auto it = schema.begin(); it != schema.end(); ++it)
    {
        keys.push_back(it.key());
    }
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"calibration_d_led1", "calibration_d_led2", "calibration_enabled",
                                              "calibration_mainboard", "persist_lighting_on_exit"}));
    EXPECT_EQ(schema["calibration_d_led1"]["title"], "D_LED1 Color Order");
    EXPECT_EQ(schema["calibration_d_led1"]["default"], "GRB");
    EXPECT_EQ(schema["calibration_d_led1"]["enum"].size(), 8u);
    EXPECT_TRUE(dev->GetFlags() & CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC);

    // Calibration stays untouched until the override is on.
    dev->SetConfiguration({{"calibration_d_led1", "BGR"}});
    EXPECT_TRUE(HidTraffic(PATH).empty());
    dev->SetConfiguration({{"calibration_enabled", true}});
    Lines t = HidTraffic(PATH);
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0], "feature cc 33 00 01 02 00 02 01 00 00 02 01 /64");

    // A value of the wrong type is ignored, never thrown.
    FakeHid::ClearReports();
    dev->SetConfiguration({{"calibration_enabled", "yes"}, {"calibration_d_led1", "RGB"}, {"persist_lighting_on_exit", 1}});
    EXPECT_TRUE(HidTraffic(PATH).empty());
    EXPECT_FALSE(dev->PersistOnExit());
    dev->SetConfiguration({{"calibration_enabled", true}, {"calibration_d_led1", 42}});
    EXPECT_TRUE(HidTraffic(PATH).empty());

    // Without an information report every order reads INVALID.
    Node(0x8297);
    MakeDevice(0x8297, InfoSpec(), false);
    EXPECT_EQ(dev->GetConfiguration()["calibration_d_led1"], "INVALID");
    EXPECT_EQ(dev->GetDescription(), "");

    // A second GC-USB controller offers nothing.
    InfoSpec second;
    second.device_num = 1;
    second.flags      = 0;
    MakeDevice(0xA100, second);
    EXPECT_TRUE(dev->GetConfigurationSchema().empty());
    EXPECT_FALSE(dev->GetFlags() & CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC);
}

TEST_F(Fusion2Test, Gen2OptionProbesAndRebuildsZones)
{
    InfoSpec s;
    s.gen2 = 1;
    MakeDevice(0x5702, s);
    EXPECT_TRUE(dev->GetConfigurationSchema().contains("gen2_d_led1"));
    EXPECT_EQ(dev->GetConfigurationSchema()["gen2_d_led1"]["title"], "Gen2 ARGB - D_LED1");

    std::vector<uint8_t> reply = Bytes("cc 02 0a 00 0f 00");
    reply.resize(64, 0);
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::GetFeature, Bytes("cc 3e"), reply);
    dev->SetConfiguration({{"gen2_d_led1", true}});
    const zone& z = dev->zones[0];
    EXPECT_EQ(z.type, ZONE_TYPE_SEGMENTED);
    EXPECT_EQ(z.leds_count, 25u);
    ASSERT_EQ(z.segments.size(), 4u);
    EXPECT_EQ(z.segments[1].name, "Strip 1");
    EXPECT_EQ(z.segments[1].leds_count, 10u);
    EXPECT_EQ(z.segments[3].start_idx, 10u);
    EXPECT_EQ(z.segments[3].leds_count, 15u);
    EXPECT_EQ(z.segments[2].flags, 0x1u);

    // The same values again probe nothing; off empties the zone again.
    FakeHid::ClearReports();
    dev->SetConfiguration({{"gen2_d_led1", true}});
    EXPECT_TRUE(HidTraffic(PATH).empty());
    dev->SetConfiguration({{"gen2_d_led1", false}});
    EXPECT_EQ(dev->zones[0].type, ZONE_TYPE_LINEAR);
    EXPECT_EQ(dev->zones[0].leds_count, 0u);
}

TEST_F(Fusion2Test, LegacyKeysAreRemovedOnce)
{
    TempConfigDir   dir;
    SettingsManager settings;
    settings.LoadSettings(dir.File("Lumivex.json"));
    settings.SetSettings("Gigabyte RGB Fusion 2 USB", {{"Calibration", {}}, {"CustomLayout0", 1}, {"Keep", true}});
    settings.SaveSettings();
    RGBController_RGBFusion2USB::SetSettingsManager(&settings);

    MakeDevice(0x8297);
    EXPECT_EQ(settings.GetSettings("Gigabyte RGB Fusion 2 USB"), (json{{"Keep", true}}));
    json saved = json::parse(dir.ReadFile("Lumivex.json").value_or("{}"));
    EXPECT_EQ(saved["Gigabyte RGB Fusion 2 USB"], (json{{"Keep", true}}));

    // A second controller leaves the section alone.
    settings.SetSettings("Gigabyte RGB Fusion 2 USB", {{"Calibration", 1}});
    MakeDevice(0x5702);
    EXPECT_EQ(settings.GetSettings("Gigabyte RGB Fusion 2 USB"), (json{{"Calibration", 1}}));
}

/*---------------------------------------------------------*\
| Registration through the detection manager                |
\*---------------------------------------------------------*/
namespace
{
class Fusion2DetectionTest : public FamilyDetectionFixture
{
protected:
    Fusion2DetectionTest() : FamilyDetectionFixture({"Gigabyte RGB Fusion 2 USB"}) {}
    FakeSysfs sysfs;
};
}

TEST_F(Fusion2DetectionTest, EveryControllerIsFound)
{
    const char* const     FUSION2 = "Gigabyte RGB Fusion 2 USB";
    const HIDRegistration rows[]  = {
        {FUSION2, 0x0414, 0xA100, -1, 0xFF89, 0xCC}, {FUSION2, 0x048D, 0x5702, -1, 0xFF89, 0xCC},
        {FUSION2, 0x048D, 0x5711, -1, 0xFF89, 0xCC}, {FUSION2, 0x048D, 0x8297, -1, 0xFF89, 0xCC},
        {FUSION2, 0x048D, 0x8950, -1, 0xFF89, 0xCC},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));
    sysfs.SetDmi("board_name", "X570 AORUS MASTER");
    struct Node { const char* path; uint16_t vid, pid, usage_page; } nodes[] = {
        {"/dev/hidraw1", 0x0414, 0xA100, 0xFF89}, {"/dev/hidraw2", 0x048D, 0x5702, 0xFF89},
        {"/dev/hidraw3", 0x048D, 0x5711, 0xFF89}, {"/dev/hidraw4", 0x048D, 0x8297, 0xFF89},
        {"/dev/hidraw5", 0x048D, 0x8950, 0xFF89}, {"/dev/hidraw6", 0x048D, 0x8297, 0xFF00},
        {"/dev/hidraw7", 0x048D, 0x5703, 0xFF89},
    };
    for(const Node& n : nodes)
    {
        FakeHid::VirtualDevice d{n.path, n.vid, n.pid};
        d.usage_page = n.usage_page;
        d.usage      = 0xCC;
        FakeHid::AddDevice(d);
    }
    RunPass();
    std::vector<std::string> names = ControllerNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GC-USB", "X570 AORUS MASTER", "X570 AORUS MASTER", "X570 AORUS MASTER",
                                               "X570 AORUS MASTER"}));
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw6").empty());
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw7").empty());
}

TEST_F(Fusion2Test, FlashSaveOnRequestAndOnExit)
{
    MakeDevice(0x8297);
    dev->SetConfiguration({{"persist_lighting_on_exit", true}});
    EXPECT_TRUE(dev->PersistOnExit());
    dev->SetActiveMode(ModeIndex("Static"));
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    FakeHid::ClearReports();
    dev->SaveMode();
    EXPECT_EQ(HidTraffic(PATH), (Lines{"feature cc 47 01 /64", "feature cc 5e /64"}));

    // Leaving in Static saves once more; leaving in Direct, which has no manual save, does not.
    FakeHid::ClearReports();
    dev.reset();
    EXPECT_EQ(HidTraffic(PATH), (Lines{"feature cc 47 01 /64", "feature cc 5e /64"}));
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);

    MakeDevice(0x8297);
    dev->SetConfiguration({{"persist_lighting_on_exit", true}});
    FakeHid::ClearReports();
    dev.reset();
    EXPECT_TRUE(HidTraffic(PATH).empty());
}
