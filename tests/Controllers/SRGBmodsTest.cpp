#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ManualClock.h"
#include "ModeRows.h"

#include "Controllers/SRGBmodsController/RGBController_SRGBmodsLEDControllerV1.h"
#include "Controllers/SRGBmodsController/RGBController_SRGBmodsPico.h"
#include "Controllers/SRGBmodsController/SRGBmodsControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char*       PATH      = "/dev/hidraw9";
const std::string KEEPALIVE = "output 00 00 00 00 02 /65";

size_t CountKeepalives()
{
    return CountTraffic(PATH, KEEPALIVE);
}

bool WaitForKeepalives(size_t n)
{
    return WaitForTraffic(PATH, KEEPALIVE, n);
}

class SRGBmodsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    template <class Adapter>
    Adapter* Make(uint16_t pid, const std::wstring& product, const std::string& name)
    {
        dev.reset();
        FakeHid::Reset();
        FakeHid::VirtualDevice v{PATH, 0x16D0, pid};
        v.product_string = product;
        v.serial_number  = L"SR-7";
        FakeHid::AddDevice(v);
        hid_device_info info{};
        info.path                 = const_cast<char*>(PATH);
        info.vendor_id            = 0x16D0;
        info.product_id           = pid;
        DetectedControllers found = DetectSRGBmodsControllers(&info, name);
        EXPECT_EQ(found.size(), 1u);
        if(found.size() != 1)
        {
            return nullptr;
        }
        dev.reset(found[0]);
        return dynamic_cast<Adapter*>(found[0]);
    }

    std::vector<std::string> Frame(int zone_idx, int size)
    {
        dev->ResizeZone(zone_idx, size);
        dev->SetAllColors(ToRGBColor(1, 2, 3));
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTrafficWithout(PATH, KEEPALIVE);
    }

    ManualClock                    clock;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(SRGBmodsTest, LedControllerV1ModesAndZone)
{
    auto* v1 = Make<RGBController_SRGBmodsLEDControllerV1>(0x1205, L"LED Controller v1", "SRGBMods LED Controller v1");
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(dev->GetName(), "SRGBMods LED Controller v1");
    EXPECT_EQ(dev->GetVendor(), "srgbmods.net");
    EXPECT_EQ(dev->GetDescription(), "SRGBmods LED Controller V1 Device");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw9");
    EXPECT_EQ(dev->GetSerial(), "SR-7");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);
    EXPECT_EQ(dev->GetActiveMode(), 0);
    EXPECT_TRUE(HidTraffic(PATH).empty());

    const uint32_t      SPEC    = MODE_COLORS_MODE_SPECIFIC;
    const BrightModeRow modes[] = {
        {{"Direct", 0xFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 0, 0},
        {{"Rainbow Wave", 1, 0x291, 0, 0, 0, MODE_COLORS_RANDOM, 0, 10, 255, 127}, 0, 255, 255},
        {{"Breathing", 4, 0x2D1, 1, 1, 1, SPEC, 0, 10, 255, 127}, 0, 255, 255},
        {{"Static", 3, 0x250, 1, 1, 1, SPEC, 0, 0, 0, 0}, 0, 255, 255},
    };
    ExpectModeRows(dev->modes, modes);

    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "Addressable RGB Header 1");
    EXPECT_EQ(dev->zones[0].leds_max, 800u);
    EXPECT_EQ(dev->zones[0].flags, 0x3Eu);
    dev->ResizeZone(0, 900);
    EXPECT_EQ(dev->zones[0].leds_count, 800u);
    EXPECT_EQ(dev->GetLEDName(799), "Addressable RGB Header 1, LED 800");
}

TEST_F(SRGBmodsTest, LedControllerV1Frames)
{
    ASSERT_NE((Make<RGBController_SRGBmodsLEDControllerV1>(0x1205, L"LED Controller v1", "v1")), nullptr);
    EXPECT_TRUE(Frame(0, 0).empty());
    // Each LED its own colour, red, green, blue in order.
    dev->ResizeZone(0, 3);
    dev->SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
    dev->SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
    dev->SetColor(2, ToRGBColor(0x77, 0x88, 0x99));
    FakeHid::ClearReports();
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{"output 00 01 01 00 aa 11 22 33 44 55 66 77 88 99 /65"});
    EXPECT_EQ(Frame(0, 21), (std::vector<std::string>{"output 00 01 02 00 aa" + RepeatBytes(20, "01 02 03") + " /65", "output 00 02 02 00 aa 01 02 03 /65"}));
    std::vector<std::string> full = Frame(0, 800);
    ASSERT_EQ(full.size(), 40u);
    EXPECT_EQ(full[0], "output 00 01 28 00 aa" + RepeatBytes(20, "01 02 03") + " /65");
    EXPECT_EQ(full[39], "output 00 28 28 00 aa" + RepeatBytes(20, "01 02 03") + " /65");
}

TEST_F(SRGBmodsTest, LedControllerV1HardwareModes)
{
    ASSERT_NE((Make<RGBController_SRGBmodsLEDControllerV1>(0x1205, L"LED Controller v1", "v1")), nullptr);
    dev->ResizeZone(0, 1);
    dev->SetAllColors(ToRGBColor(1, 2, 3));
    struct Case
    {
        const char*              what;
        int                      mode;
        uint32_t                 color_mode;
        std::vector<std::string> reports;
    } cases[] = {
        {"rainbow wave", 1, MODE_COLORS_RANDOM, {"output 00 00 00 00 bb 01 00 00 01 7f ff /65"}},
        {"breathing with a colour", 2, MODE_COLORS_MODE_SPECIFIC, {"output 00 00 00 00 bb 01 00 00 04 7f ff 0a 0b 0c /65"}},
        {"breathing with random colours", 2, MODE_COLORS_RANDOM, {"output 00 00 00 00 bb 01 00 00 02 7f ff /65"}},
        {"static", 3, MODE_COLORS_MODE_SPECIFIC, {"output 00 00 00 00 bb 01 00 00 03 00 ff 0a 0b 0c /65"}},
        {"direct: per-LED control, then the frame", 0, MODE_COLORS_PER_LED,
         {"output 00 00 00 00 bb /65", "output 00 01 01 00 aa 01 02 03 /65"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dev->modes[c.mode].color_mode = c.color_mode;
        if(!dev->modes[c.mode].colors.empty())
        {
            dev->modes[c.mode].colors[0] = ToRGBColor(0x0A, 0x0B, 0x0C);
        }
        FakeHid::ClearReports();
        clock.ClearSleeps();
        dev->SetActiveMode(c.mode);
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(HidTraffic(PATH), c.reports);
        EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{200ms}));
    }
}

TEST_F(SRGBmodsTest, PicoFrames)
{
    auto* pico = Make<RGBController_SRGBmodsPico>(0x1123, L"SRGBmods Pico LED Controller", "SRGBmods Pico LED Controller");
    ASSERT_NE(pico, nullptr);
    ASSERT_TRUE(WaitForKeepalives(1));    // at once
    EXPECT_EQ(dev->GetDescription(), "SRGBmods Pico LED Controller Device");
    EXPECT_EQ(dev->GetVendor(), "srgbmods.net");
    ASSERT_EQ(dev->zones.size(), 2u);
    EXPECT_EQ(dev->zones[1].name, "Addressable RGB Header 2");
    EXPECT_EQ(dev->zones[1].leds_max, 512u);
    const ModeRow modes[] = {{"Direct", 0xFFFF, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);

    std::vector<std::string> full = Frame(0, 512);
    ASSERT_EQ(full.size(), 26u);
    EXPECT_EQ(full[0], "output 00 01 00 1a 01" + RepeatBytes(20, "01 02 03") + " /65");
    EXPECT_EQ(full[25], "output 00 1a 00 1a 01" + RepeatBytes(12, "01 02 03") + " /65");

    dev->ResizeZone(0, 0);
    EXPECT_EQ(Frame(1, 21), (std::vector<std::string>{"output 00 01 00 02 02" + RepeatBytes(20, "01 02 03") + " /65", "output 00 02 00 02 02 01 02 03 /65"}));

    FakeHid::ClearReports();
    dev->UpdateSingleLED(20);    // header 2's last LED sends that header
    dev->UpdateSingleLED(21);    // no such LED
    EXPECT_EQ(HidTrafficWithout(PATH, KEEPALIVE).size(), 2u);
}

TEST_F(SRGBmodsTest, PicoKeepaliveOnlyAfterASilentSecond)
{
    ASSERT_NE((Make<RGBController_SRGBmodsPico>(0x1123, L"Pico LED Controller", "Pico")), nullptr);
    ASSERT_TRUE(WaitForKeepalives(1));
    dev->ResizeZone(0, 1);
    FakeHid::ClearReports();

    // A frame every second: the 5-second check finds no silence.
    for(int i = 0; i < 6; i++)
    {
        clock.Advance(1s);
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(CountKeepalives(), 0u);

    // Six silent seconds: a keep-alive at the next check.
    clock.Advance(6s);
    EXPECT_TRUE(WaitForKeepalives(1));
}

/*---------------------------------------------------------*\
| Registrations through the detection manager               |
\*---------------------------------------------------------*/
namespace
{
class SRGBmodsDetectionTest : public HIDFamilyDetectionTest<&DetectSRGBmodsControllers>
{
};
}

TEST_F(SRGBmodsDetectionTest, TheProductStringChoosesTheController)
{
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "SRGBMods LED Controller v1");
    EXPECT_EQ(records[0].vid, 0x16D0);
    EXPECT_EQ(records[0].pid, 0x1205);
    EXPECT_EQ(records[1].name, "SRGBmods Pico LED Controller");
    EXPECT_EQ(records[1].vid, 0x16D0);
    EXPECT_EQ(records[1].pid, 0x1123);
    for(const HIDDetectorRecord& r : records)
    {
        EXPECT_EQ(r.interface, -1);
        EXPECT_EQ(r.usage_page, -1);
        EXPECT_EQ(r.usage, -1);
        EXPECT_EQ(r.bus_type, -1);
        EXPECT_TRUE(r.default_enabled);
    }

    struct Case
    {
        uint16_t     pid;
        std::wstring product;
        const char*  name;           // nullptr: nothing built
        const char*  description;
    } cases[] = {
        {0x1205, L"LED Controller v1", "SRGBMods LED Controller v1", "SRGBmods LED Controller V1 Device"},
        {0x1123, L"SRGBmods Pico LED Controller", "SRGBmods Pico LED Controller", "SRGBmods Pico LED Controller Device"},
        {0x1123, L"Pico LED Controller", "SRGBmods Pico LED Controller", "SRGBmods Pico LED Controller Device"},
        {0x1123, L"LED Controller v1", "SRGBmods Pico LED Controller", "SRGBmods LED Controller V1 Device"},
        {0x1205, L"LED Controller v2", nullptr, nullptr},
        {0x1205, L"", nullptr, nullptr},
    };
    std::vector<std::string> expected;
    for(size_t i = 0; i < std::size(cases); i++)
    {
        FakeHid::VirtualDevice v{"/dev/hidraw" + std::to_string(20 + i), 0x16D0, cases[i].pid};
        v.product_string = cases[i].product;
        FakeHid::AddDevice(v);
        if(cases[i].name)
        {
            expected.push_back(std::string(cases[i].name) + " / " + cases[i].description);
        }
    }
    FakeHid::AddDevice({"/dev/hidraw40", 0x16D0, 0x1206});    // no registration
    RunPass();

    std::vector<std::string> found;
    dm->LockRGBControllers();
    for(RGBController* c : dm->GetRGBControllers())
    {
        found.push_back(c->GetName() + " / " + c->GetDescription());
    }
    dm->UnlockRGBControllers();
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    // A product nobody knows leaves the device closed.
    EXPECT_EQ(FakeHid::OpenHandles("/dev/hidraw24"), 0);
    EXPECT_EQ(FakeHid::OpenHandles("/dev/hidraw25"), 0);
}
