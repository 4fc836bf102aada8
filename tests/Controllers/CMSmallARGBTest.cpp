#include "AdapterHelpers.h"
#include "AdapterTables.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "RGBControllerHelpers.h"

#include "Controllers/CoolerMasterController/CMSmallARGBController/CMSmallARGBController.h"
#include "Controllers/CoolerMasterController/CMSmallARGBController/CMSmallARGBControllerDetect.h"
#include "Controllers/CoolerMasterController/CMSmallARGBController/RGBController_CMSmallARGBController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char*        PATH      = "/dev/hidraw6";
const std::wstring SUPPORTED = L"A202104052336";
const std::string  STARTUP   = "output 00 80 01 01 ff 01 /65";
const std::string  STATUS    = "output 00 00 0b 01 01 /65";

FakeHid::VirtualDevice Hub(const std::wstring& serial = SUPPORTED)
{
    FakeHid::VirtualDevice v{PATH, 0x2516, 0x1000};
    v.serial_number       = serial;
    v.manufacturer_string = L"Cooler Master";
    v.product_string      = L"Small ARGB";
    v.interface_number    = 0;
    v.usage_page          = 0xFF00;
    v.usage               = 0x01;
    return v;
}

// The status reply: code, speed, colour flag, brightness, red, green, blue
// from byte 4 on.
std::vector<uint8_t> Status(uint8_t code, uint8_t speed, uint8_t flag, uint8_t brightness, uint8_t r, uint8_t g,
                            uint8_t b)
{
    return {0x00, 0x00, 0x0B, 0x01, code, speed, flag, brightness, r, g, b};
}

void QueueStatus(std::vector<uint8_t> reply)
{
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x00, 0x0B}, std::move(reply));
}

std::unique_ptr<RGBController> Detect(const std::function<void()>& prepare = nullptr,
                                      const std::wstring&          serial  = SUPPORTED)
{
    return DetectOnFake(DetectCoolerMasterSmallARGBControllers, Hub(serial), "Cooler Master Small ARGB", false,
                        prepare);
}

// The protocol object alone on a fresh fake hub.
std::unique_ptr<CMSmallARGBController> Protocol(const std::wstring& serial = SUPPORTED,
                                                const std::function<void()>& prepare = nullptr)
{
    FakeHid::Reset();
    FakeHid::AddDevice(Hub(serial));
    if(prepare)
    {
        prepare();
    }
    return std::make_unique<CMSmallARGBController>(hid_open_path(PATH), PATH);
}

// An adapter over a hub of any firmware id, built without the detect
// function's check.
std::unique_ptr<RGBController> AdapterWithSerial(const std::wstring& serial)
{
    return std::make_unique<RGBController_CMSmallARGBController>(Protocol(serial).release());
}

std::vector<std::string> TrafficOf(RGBController& dev, const std::function<void(RGBController&)>& act)
{
    FakeHid::ClearReports();
    act(dev);
    EXPECT_TRUE(WaitForDeviceIdle(dev));
    return HidTraffic(PATH);
}

class CMSmallARGBTest : public ::testing::Test
{
protected:
    void TearDown() override { FakeHid::Reset(); }
};
}

/*---------------------------------------------------------*\
| Protocol                                                  |
\*---------------------------------------------------------*/
TEST_F(CMSmallARGBTest, StartUpReadsTheHubsEffect)
{
    struct Case
    {
        const char*                         what;
        std::vector<uint8_t>                reply;    // empty: the hub does not answer
        uint8_t                             code, speed, brightness, r, g, b;
        bool                                random;
    } cases[] = {
        {"fixed colour", Status(0x04, 0x03, 0x10, 0x80, 0x11, 0x22, 0x33), 0x04, 3, 0x80, 0x11, 0x22, 0x33, false},
        {"random colours", Status(0x02, 0x01, 0x00, 0xFF, 0x01, 0x02, 0x03), 0x02, 1, 0xFF, 1, 2, 3, true},
        // The buffer still holds the status request.
        {"no answer", {}, 0x01, 0, 0, 0, 0, 0, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto cm = Protocol(SUPPORTED, [&] {
            if(!c.reply.empty())
            {
                QueueStatus(c.reply);
            }
        });
        EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{STARTUP, STATUS}));
        EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{250, 250}));
        EXPECT_EQ(cm->GetMode(), c.code);
        EXPECT_EQ(cm->GetSpeed(), c.speed);
        EXPECT_EQ(cm->GetBrightness(), c.brightness);
        EXPECT_EQ(cm->GetLedRed(), c.r);
        EXPECT_EQ(cm->GetLedGreen(), c.g);
        EXPECT_EQ(cm->GetLedBlue(), c.b);
        EXPECT_EQ(cm->GetRandomColours(), c.random);
        EXPECT_EQ(cm->GetDeviceName(), "Cooler Master Small ARGB");
        EXPECT_EQ(cm->GetDeviceLocation(), "HID: /dev/hidraw6");
    }
}

TEST_F(CMSmallARGBTest, LedCountStep)
{
    auto cm = Protocol();
    struct Case
    {
        uint32_t    count;
        std::string report;
    } cases[] = {
        {0, "output 00 80 0d 02 01 0f /65"},    {10, "output 00 80 0d 02 01 05 0a /65"},
        {14, "output 00 80 0d 02 01 01 0e /65"}, {15, "output 00 80 0d 02 01 01 0f /65"},
        {60, "output 00 80 0d 02 01 01 3c /65"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        FakeHid::ClearReports();
        cm->SetLedCount(1, c.count);
        EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>{c.report});
        EXPECT_TRUE(ReadTimeouts(PATH).empty());
    }
}

TEST_F(CMSmallARGBTest, DirectFrames)
{
    auto                         cm     = Protocol();
    const std::vector<rgb_color> colors = CountingColors(60);
    struct Case
    {
        uint32_t                 count;
        std::vector<std::string> reports;
    } cases[] = {
        {0, {}},
        {19, {"output 00 80 10 02 ff 13" + CountingBytes(1, 57) + " /65"}},
        // 59 colour bytes in the first report, the last one in the second.
        {20, {"output 00 00 10 02 ff 14" + CountingBytes(1, 59) + " /65", "output 00 81 3c /65"}},
        {48,
         {"output 00 00 10 02 ff 30" + CountingBytes(1, 59) + " /65", "output 00 01" + CountingBytes(60, 63) + " /65",
          "output 00 82" + CountingBytes(123, 22) + " /65"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        FakeHid::ClearReports();
        cm->SetLedsDirect(colors.data(), c.count);
        EXPECT_EQ(HidTraffic(PATH), c.reports);
    }
}

TEST_F(CMSmallARGBTest, SetModeSelectsThenSendsTheEffect)
{
    struct Case
    {
        uint8_t                  code;
        bool                     random;
        std::vector<std::string> reports;
    } cases[] = {
        {0xFE, false, {"output 00 80 10 01 00 02 /65", "output 00 80 0b 02 01 fe 03 10 40 11 22 33 /65"}},
        {0xFF, false, {"output 00 80 01 02 /65", "output 00 80 0b 02 01 ff 03 10 40 11 22 33 /65"}},
        {0x04, true, {"output 00 80 01 01 00 02 /65", "output 00 80 0b 02 01 04 03 00 40 11 22 33 /65"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        auto cm = Protocol();
        FakeHid::ClearReports();
        cm->SetMode(c.code, 3, 0x40, ToRGBColor(0x11, 0x22, 0x33), c.random);
        EXPECT_EQ(HidTraffic(PATH), c.reports);
        EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>{250});
        EXPECT_EQ(cm->GetMode(), c.code);
        EXPECT_EQ(cm->GetSpeed(), 3);
        EXPECT_EQ(cm->GetBrightness(), 0x40);
        EXPECT_EQ(cm->GetLedGreen(), 0x22);
        EXPECT_EQ(cm->GetRandomColours(), c.random);
    }
}

/*---------------------------------------------------------*\
| Firmware check                                            |
\*---------------------------------------------------------*/
TEST_F(CMSmallARGBTest, OnlyTheOneFirmwareIdIsSupported)
{
    struct Case
    {
        std::wstring serial;
        std::string  version;
    } cases[] = {
        {SUPPORTED, "0012"},
        {L"A202011171238", "Unsupported"},    // the larger hub's ids
        {L"A202105291658", "Unsupported"},
        {L"A2021040523360", "Unsupported"},
        {L"A20210405233", "Unsupported"},
        {L"", "Unsupported"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(::testing::PrintToString(c.serial));
        EXPECT_EQ(Protocol(c.serial)->GetFirmwareVersion(), c.version);
        LogRecorder                    log;
        std::unique_ptr<RGBController> dev = Detect(nullptr, c.serial);
        bool supported = c.version != "Unsupported";
        ASSERT_EQ(dev != nullptr, supported);
        EXPECT_EQ(log.Count(LL_ERROR, "[CMSmallARGBController] Unsupported firmware version"), supported ? 0u : 1u);
        if(supported)
        {
            EXPECT_EQ(dev->GetVersion(), "0012");
            EXPECT_EQ(FakeHid::OpenHandles(PATH), 1);
        }
        else
        {
            EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
        }
        dev.reset();
    }
}

/*---------------------------------------------------------*\
| Adapter                                                   |
\*---------------------------------------------------------*/
TEST_F(CMSmallARGBTest, IdentityModesAndHeader)
{
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Cooler Master Small ARGB");
    EXPECT_EQ(dev->GetVendor(), "Cooler Master");
    EXPECT_EQ(dev->GetDescription(), "Cooler Master Small ARGB Controller Device");
    EXPECT_EQ(dev->GetVersion(), "0012");
    EXPECT_EQ(dev->GetSerial(), "A202104052336");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw6");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);

    const ModeRow rows[] = {
        {"Direct", 0xFE, 0x430, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Turn Off", 0x09, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Reload", 0x02, 0xD1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Recoil", 0x03, 0xD1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Breathing", 0x04, 0xD1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        {"Refill", 0x05, 0xD1, 1, 1, 1, MODE_COLORS_RANDOM, 0, 0, 4, 2},
        // The hub did not answer: it reads as running "Spectrum" at speed 0.
        {"Demo", 0x06, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Spectrum", 0x01, 0x11, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 0},
        {"Pass Thru", 0xFF, 0x400, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, rows);
    // Brightness 0..255 at 255 where the mode has one; "Spectrum" took the
    // silent hub's 0.
    EXPECT_EQ(dev->GetActiveMode(), ModeIndex(*dev, "Spectrum"));
    ExpectBrightness(dev->modes, [](const mode& m) {
        const bool has = m.flags & MODE_FLAG_HAS_BRIGHTNESS;
        return std::vector<uint32_t>{0, has ? 255u : 0u, has && m.name != "Spectrum" ? 255u : 0u};
    });

    ASSERT_EQ(dev->zones.size(), 1u);
    const zone& z = dev->zones[0];
    EXPECT_EQ(z.name, "Addressable RGB Header1");
    EXPECT_EQ(z.leds_count, 0u);
    EXPECT_EQ(z.leds_min, 0u);
    EXPECT_EQ(z.leds_max, 48u);
    EXPECT_EQ(z.flags, 0x3Eu);
    EXPECT_EQ(z.type, ZONE_TYPE_LINEAR);
    EXPECT_TRUE(dev->leds.empty());
    EXPECT_TRUE(dev->colors.empty());
}

TEST_F(CMSmallARGBTest, ReadBackSetsTheReportedMode)
{
    struct Case
    {
        const char*          what;
        std::vector<uint8_t> reply;
        const char*          active;
        rgb_color            color;
        uint32_t             speed, brightness, color_mode;
    } cases[] = {
        {"a colour effect", Status(0x05, 0x04, 0x10, 0x90, 0x11, 0x22, 0x33), "Refill", ToRGBColor(0x11, 0x22, 0x33), 4,
         0x90, MODE_COLORS_MODE_SPECIFIC},
        {"random colours", Status(0x03, 0x01, 0x00, 0x20, 0x11, 0x22, 0x33), "Recoil", ToRGBColor(0x11, 0x22, 0x33), 1,
         0x20, MODE_COLORS_RANDOM},
        // Turn Off has no settings to take.
        {"turned off", Status(0x09, 0x04, 0x10, 0x90, 0x11, 0x22, 0x33), "Turn Off", 0, 0, 0, MODE_COLORS_NONE},
        {"an unknown code", Status(0x07, 0x04, 0x10, 0x90, 0x11, 0x22, 0x33), "Direct", 0, 0, 255,
         MODE_COLORS_PER_LED},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<RGBController> dev = Detect([&] { QueueStatus(c.reply); });
        ASSERT_NE(dev, nullptr);
        ASSERT_EQ(dev->GetActiveMode(), ModeIndex(*dev, c.active));
        const mode& m = dev->modes[static_cast<size_t>(dev->GetActiveMode())];
        EXPECT_EQ(ModeColorOrBlack(m, 0), c.color);
        EXPECT_EQ(m.speed, c.speed);
        EXPECT_EQ(m.brightness, c.brightness);
        EXPECT_EQ(m.color_mode, c.color_mode);
        // Only the reported mode takes the hub's settings.
        const mode& reload = dev->modes[static_cast<size_t>(ModeIndex(*dev, "Reload"))];
        EXPECT_EQ(reload.speed, 2u);
        EXPECT_EQ(reload.colors, std::vector<rgb_color>{0});
    }
}

TEST_F(CMSmallARGBTest, ResizingTheHeader)
{
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);

    EXPECT_EQ(TrafficOf(*dev, [](RGBController& d) { d.ResizeZone(0, 20); }),
              std::vector<std::string>{"output 00 80 0d 02 01 01 14 /65"});
    ASSERT_EQ(dev->leds.size(), 20u);
    ASSERT_EQ(dev->colors.size(), 20u);
    ExpectLEDNames(dev->leds, NumberedLEDNames({{"Addressable RGB Header1", 20}}, ", LED "));
    EXPECT_EQ(LEDValues(*dev), std::vector<uint32_t>(20, 0));

    // A size past the header's 48 LEDs is held to it before the count goes out.
    EXPECT_EQ(TrafficOf(*dev, [](RGBController& d) { d.ResizeZone(0, 300); }),
              std::vector<std::string>{"output 00 80 0d 02 01 01 30 /65"});
    EXPECT_EQ(dev->zones[0].leds_count, 48u);

    // A name of the user's lives through later rebuilds; the LEDs take it.
    zone named         = dev->GetZone(0);
    named.display_name = "Desk strip";
    named.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_NAME;
    dev->ConfigureZone(0, named);
    dev->zones[0].name = "Desk strip";    // as a profile may have named it
    dev->ResizeZone(0, 2);
    ASSERT_EQ(dev->zones.size(), 1u);
    EXPECT_EQ(dev->zones[0].name, "Desk strip");
    EXPECT_EQ(dev->zones[0].display_name, "Desk strip");
    ASSERT_EQ(dev->leds.size(), 2u);
    EXPECT_EQ(dev->leds[1].name, "Desk strip, LED 2");
}

TEST_F(CMSmallARGBTest, HooksSendByTheActiveMode)
{
    const rgb_color C = ToRGBColor(0x0A, 0x0B, 0x0C);
    std::unique_ptr<RGBController> dev = Detect();
    ASSERT_NE(dev, nullptr);
    dev->ResizeZone(0, 2);
    dev->SetAllColors(C);
    dev->SetColor(1, ToRGBColor(0x1D, 0x1E, 0x1F));

    // Outside Direct, colours stay in the model.
    EXPECT_TRUE(TrafficOf(*dev, [](RGBController& d) { d.UpdateLEDs(); }).empty());
    EXPECT_TRUE(TrafficOf(*dev, [](RGBController& d) { d.UpdateSingleLED(1); }).empty());

    const int direct = ModeIndex(*dev, "Direct");
    EXPECT_EQ(TrafficOf(*dev, [&](RGBController& d) { d.SetActiveMode(direct); }),
              (std::vector<std::string>{"output 00 80 10 01 00 02 /65", "output 00 80 0b 02 01 fe 00 10 ff /65"}));
    const std::string frame = "output 00 80 10 02 ff 02 0a 0b 0c 1d 1e 1f /65";
    EXPECT_EQ(TrafficOf(*dev, [](RGBController& d) { d.UpdateLEDs(); }), std::vector<std::string>{frame});
    EXPECT_EQ(TrafficOf(*dev, [](RGBController& d) { d.UpdateZoneLEDs(0); }), std::vector<std::string>{frame});
    EXPECT_EQ(TrafficOf(*dev, [](RGBController& d) { d.UpdateSingleLED(1); }), std::vector<std::string>{frame});
    EXPECT_TRUE(TrafficOf(*dev, [](RGBController& d) { d.UpdateSingleLED(2); }).empty());

    // A colour effect sends its colour whatever its colour mode; random goes
    // in the colour flag.
    const int reload = ModeIndex(*dev, "Reload");
    dev->SetModeColor(reload, 0, C);
    EXPECT_EQ(TrafficOf(*dev, [&](RGBController& d) { d.SetActiveMode(reload); }),
              (std::vector<std::string>{"output 00 80 01 01 00 02 /65", "output 00 80 0b 02 01 02 02 00 ff 0a 0b 0c /65"}));
    dev->SetModeColorMode(reload, MODE_COLORS_MODE_SPECIFIC);
    EXPECT_EQ(TrafficOf(*dev, [](RGBController& d) { d.UpdateMode(); }),
              (std::vector<std::string>{"output 00 80 01 01 00 02 /65", "output 00 80 0b 02 01 02 02 10 ff 0a 0b 0c /65"}));
}

TEST_F(CMSmallARGBTest, CustomModeByFirmwareId)
{
    struct Case
    {
        std::wstring serial;
        const char*  mode;
    } cases[] = {
        {SUPPORTED, "Direct"},
        {L"A202011171238", "Pass Thru"},    // an older id sorts below
        {L"A202201010000", "Direct"},
        {L"", "Pass Thru"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        std::unique_ptr<RGBController> dev = AdapterWithSerial(c.serial);
        dev->SetActiveMode(ModeIndex(*dev, "Turn Off"));
        dev->SetCustomMode();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        EXPECT_EQ(dev->GetActiveMode(), ModeIndex(*dev, c.mode));
    }
}

/*---------------------------------------------------------*\
| Registration                                              |
\*---------------------------------------------------------*/
namespace
{
class CMSmallARGBDetectionTest : public HIDFamilyDetectionTest<&DetectCoolerMasterSmallARGBControllers>
{
};

const HIDRegistration REGISTRATIONS[] = {
    {"Cooler Master Small ARGB", 0x2516, 0x1000, 0, 0xFF00, 0x01},
};
}

TEST_F(CMSmallARGBDetectionTest, TheRegistrationFindsTheHub)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    FakeHid::AddDevice(Hub());
    FakeHid::VirtualDevice other_interface = Hub();
    other_interface.path                   = "/dev/hidraw7";
    other_interface.interface_number       = 1;
    FakeHid::AddDevice(other_interface);
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Cooler Master Small ARGB"});
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw7").empty());
}
