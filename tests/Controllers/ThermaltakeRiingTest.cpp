#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "ModeRows.h"
#include "PauseWatchClock.h"

#include "Controllers/ThermaltakeRiingController/ThermaltakeRiingControllerDetect.h"
#include "Controllers/ZalmanZSyncController/ZalmanZSyncControllerDetect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;

namespace
{
const char* PATH = "/dev/hidraw3";

// Green, red, blue on the wire.
const rgb_color   COLOR     = ToRGBColor(0x11, 0x22, 0x33);
const std::string COLOR_GRB = "22 11 33";
const rgb_color   OTHER     = ToRGBColor(0x44, 0x55, 0x66);
const std::string OTHER_GRB = "55 44 66";

FakeHid::VirtualDevice Hub(uint16_t pid)
{
    FakeHid::VirtualDevice v{PATH, 0x264A, pid};
    v.serial_number       = L"TT-0007";
    v.manufacturer_string = L"Thermaltake";
    v.product_string      = L"Riing Quad";
    return v;
}

// Sizes the headers in order and colours every LED.
void Size(RGBController& dev, const std::vector<int>& sizes, rgb_color color = COLOR)
{
    for(size_t i = 0; i < sizes.size(); i++)
    {
        dev.ResizeZone(static_cast<int>(i), sizes[i]);
    }
    dev.SetAllColors(color);
}

std::string Report(int channel, int mode_byte, unsigned leds, const std::string& grb = COLOR_GRB,
                   const std::string& size = "65")
{
    char head[32];
    std::snprintf(head, sizeof(head), "output 00 32 52 %02x %02x", channel, mode_byte);
    return head + RepeatBytes(leds, grb) + " /" + size;
}
}

/*---------------------------------------------------------*\
| Riing                                                     |
\*---------------------------------------------------------*/
TEST(ThermaltakeRiingTest, IdentityFirmwareAndHeaders)
{
    FakeHid::Reset();
    FakeHid::AddDevice(Hub(0x1FA5));
    // The hub answers the query with its version in bytes 2 to 4.
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x33, 0x50}, {0x00, 0x33, 0x01, 0x02, 0x03});
    const FakeHid::VirtualDevice   hub  = Hub(0x1FA5);
    hid_device_info                info = FakeHid::InfoOf(hub);
    std::unique_ptr<RGBController> dev  = TakeSingleAdapter(DetectThermaltakeRiingControllers(&info, "ignored"));
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Thermaltake Riing");
    EXPECT_EQ(dev->GetVendor(), "Thermaltake");
    EXPECT_EQ(dev->GetDescription(), "Thermaltake Riing Device");
    EXPECT_EQ(dev->GetVersion(), "1.2.3");
    EXPECT_EQ(dev->GetSerial(), "TT-0007");
    EXPECT_EQ(dev->GetLocation(), "HID: /dev/hidraw3");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_COOLER);
    EXPECT_EQ(dev->active_mode, 0);
    // The hub's speed runs from 3 (slow) down to 0.
    const ModeRow modes[] = {
        {"Direct", 24, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Static", 25, 0x40, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Flow", 0, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 3, 0, 2},
        {"Spectrum", 4, 0x01, 0, 0, 0, MODE_COLORS_NONE, 0, 3, 0, 2},
        {"Ripple", 8, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 3, 0, 2},
        {"Blink", 12, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 3, 0, 2},
        {"Pulse", 16, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 3, 0, 2},
        {"Wave", 20, 0x21, 0, 0, 0, MODE_COLORS_PER_LED, 0, 3, 0, 2},
    };
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, modes));
    ExpectModeBrightness(dev->modes, std::vector<BrightnessRow>(8, {0, 0, 0}));
    ASSERT_EQ(dev->zones.size(), 5u);
    for(size_t i = 0; i < dev->zones.size(); i++)
    {
        EXPECT_EQ(dev->zones[i].name, "Thermaltake Fan Header " + std::to_string(i + 1));
        EXPECT_EQ(dev->zones[i].leds_count, 0u);
        EXPECT_EQ(dev->zones[i].leds_max, 20u);
        EXPECT_EQ(dev->zones[i].flags, 0x3Eu);
    }
    EXPECT_TRUE(dev->leds.empty());
    // No more than 20 LEDs on a header.
    dev->ResizeZone(1, 30);
    EXPECT_EQ(dev->zones[1].leds_count, 20u);
    EXPECT_EQ(dev->GetLEDName(0), "Thermaltake Fan Header 2, LED 1");
    EXPECT_EQ(dev->leds[0].value, 0u);
    dev.reset();

    // A hub that does not answer (the query still in the buffer would read
    // 80.0.0) or answers too little for a version has none.
    const struct
    {
        const char*          what;
        std::vector<uint8_t> reply;    // empty: no answer
    } silent[] = {{"no reply", {}}, {"a reply of three bytes", {0x00, 0x33, 0x01}}};
    for(const auto& c : silent)
    {
        SCOPED_TRACE(c.what);
        FakeHid::Reset();
        FakeHid::AddDevice(Hub(0x1FA5));
        if(!c.reply.empty())
        {
            FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, {0x00, 0x33, 0x50}, c.reply);
        }
        dev = TakeSingleAdapter(DetectThermaltakeRiingControllers(&info, ""));
        ASSERT_NE(dev, nullptr);
        EXPECT_EQ(dev->GetVersion(), "");
        dev.reset();
    }

    FakeHid::Reset();
    FakeHid::AddDevice(Hub(0x1FA5));
    FakeHid::FailOpen(PATH);
    EXPECT_TRUE(DetectThermaltakeRiingControllers(&info, "").empty());
    FakeHid::Reset();
}

TEST(ThermaltakeRiingTest, ChannelReports)
{
    auto mode_named = [](RGBController& dev, const char* name, uint32_t speed) {
        int idx = ModeIndex(dev, name);
        ASSERT_GE(idx, 0);
        dev.modes[static_cast<size_t>(idx)].speed = speed;
        SelectMode(dev, idx);
    };
    std::vector<std::string> all_empty;
    for(int ch = 1; ch <= 5; ch++)
    {
        all_empty.push_back(Report(ch, 0x18, 0));
    }
    auto five = [](int mode_byte, unsigned first_leds) {
        std::vector<std::string> out{Report(1, mode_byte, first_leds)};
        for(int ch = 2; ch <= 5; ch++)
        {
            out.push_back(Report(ch, mode_byte, 0));
        }
        return out;
    };
    const TrafficCase cases[] = {
        {"start report and firmware query", nullptr, {"output 00 fe 33 /65", "output 00 33 50 /65"}},
        {"20 LEDs fill bytes 5 to 64", [](RGBController& d) { Size(d, {20}); d.UpdateZoneLEDs(0); },
         {Report(1, 0x18, 20)}},
        {"each LED its own colour, green, red, blue", [](RGBController& d) {
             Size(d, {3});
             d.SetColor(0, ToRGBColor(0x11, 0x22, 0x33));
             d.SetColor(1, ToRGBColor(0x44, 0x55, 0x66));
             d.SetColor(2, ToRGBColor(0x77, 0x88, 0x99));
             d.UpdateZoneLEDs(0);
         },
         {"output 00 32 52 01 18 22 11 33 55 44 66 88 77 99 /65"}},
        {"every header, in order, even empty ones", [](RGBController& d) { d.UpdateLEDs(); }, all_empty},
        {"a mode update with no LEDs still sends each header", [](RGBController& d) { SelectMode(d, 0); },
         all_empty},
        {"Flow at speed 3", [&](RGBController& d) { Size(d, {2}); mode_named(d, "Flow", 3); }, five(0x03, 2)},
        {"Wave at speed 0", [&](RGBController& d) { Size(d, {2}); mode_named(d, "Wave", 0); }, five(0x14, 2)},
        {"Static shows the zones' colours, not its own",
         [&](RGBController& d) {
             Size(d, {1});
             d.modes[static_cast<size_t>(ModeIndex(d, "Static"))].colors = {OTHER};
             mode_named(d, "Static", 0);
         },
         five(0x19, 1)},
        {"a single LED sends its own header",
         [](RGBController& d) { Size(d, {12, 0, 4}); d.UpdateSingleLED(13); }, {Report(3, 0x18, 4)}},
        {"after header 1 shrinks, LED 8 belongs to header 3",
         [](RGBController& d) {
             Size(d, {12, 0, 4});
             d.ResizeZone(0, 8);
             d.SetAllColors(COLOR);
             d.UpdateSingleLED(7);
             d.UpdateSingleLED(8);
         },
         {Report(1, 0x18, 8), Report(3, 0x18, 4)}},
    };
    ExpectTrafficTable(DetectThermaltakeRiingControllers, Hub(0x1FA5), "", cases);
}

/*---------------------------------------------------------*\
| Riing Trio                                                |
\*---------------------------------------------------------*/
TEST(ThermaltakeRiingTrioTest, PacketsOfNineteenLEDs)
{
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectThermaltakeRiingTrioControllers, Hub(0x2135), "");
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->GetName(), "Thermaltake Trio");
    EXPECT_EQ(dev->GetDescription(), "Thermaltake Riing Trio Device");
    EXPECT_EQ(dev->GetVersion(), "");
    const ModeRow modes[] = {{"Direct", 36, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ASSERT_NO_FATAL_FAILURE(ExpectModeRows(dev->modes, modes));
    dev.reset();

    const TrafficCase cases[] = {
        {"the start report", nullptr, {"output 00 fe 33 /65"}},
        {"20 LEDs: 19 and 1", [](RGBController& d) { Size(d, {20}); d.UpdateZoneLEDs(0); },
         {"output 00 32 52 01 24 03 01 00" + RepeatBytes(19, COLOR_GRB) + " /65",
          "output 00 32 52 01 24 03 02 00 " + COLOR_GRB + " /65"}},
        {"5 LEDs: five, then a packet without colours",
         [](RGBController& d) { Size(d, {0, 5}); d.UpdateZoneLEDs(1); },
         {"output 00 32 52 02 24 03 01 00" + RepeatBytes(5, COLOR_GRB) + " /65", "output 00 32 52 02 24 03 02 /65"}},
        {"empty headers send nothing", [](RGBController& d) { SelectMode(d, 0); d.UpdateLEDs(); }, {}},
    };
    ExpectTrafficTable(DetectThermaltakeRiingTrioControllers, Hub(0x2135), "", cases);
}

/*---------------------------------------------------------*\
| Riing Quad                                                |
\*---------------------------------------------------------*/
namespace
{
class ThermaltakeRiingQuadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dev = DetectOnFake(DetectThermaltakeRiingQuadControllers, Hub(0x2260), "");
        ASSERT_NE(dev, nullptr);
        // The first keep-alive comes at once: the five reports as they start.
        ASSERT_TRUE(WaitForTraffic(PATH, "output 00 32 52 /193", 5));
        ASSERT_TRUE(clock.WaitForPause(1s));
    }

    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    // Moves the clock on by whole seconds, each time until the keep-alive
    // thread sits in its next pause.
    void AdvanceSeconds(int n)
    {
        for(int i = 0; i < n; i++)
        {
            clock.Advance(1s);
            ASSERT_TRUE(clock.WaitForPause(1s));
        }
    }

    PauseWatchClock                clock;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(ThermaltakeRiingQuadTest, IdentityAndStart)
{
    EXPECT_EQ(dev->GetName(), "Thermaltake Riing Quad");
    EXPECT_EQ(dev->GetDescription(), "Thermaltake Riing Quad Device");
    const ModeRow modes[] = {{"Direct", 36, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
    ExpectModeRows(dev->modes, modes);
    EXPECT_EQ(dev->GetSerial(), "TT-0007");
    EXPECT_EQ(dev->GetVersion(), "");
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 fe 33 /193", "output 00 32 52 /193",
                                                          "output 00 32 52 /193", "output 00 32 52 /193",
                                                          "output 00 32 52 /193", "output 00 32 52 /193"}));
}

TEST_F(ThermaltakeRiingQuadTest, ShrunkChannelKeepsItsOldBytesAndTheKeepaliveResendsThem)
{
    Size(*dev, {20});
    FakeHid::ClearReports();
    dev->UpdateZoneLEDs(0);
    dev->ResizeZone(0, 10);
    dev->SetAllColors(OTHER);
    dev->UpdateZoneLEDs(0);
    const std::string shrunk = "output 00 32 52 01 24" + RepeatBytes(10, OTHER_GRB) + RepeatBytes(10, COLOR_GRB) + " /193";
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{Report(1, 0x24, 20, COLOR_GRB, "193"), shrunk}));

    // Channel updates do not move the keep-alive: at 3 s nothing is due yet,
    // past it all five kept reports go out again.
    FakeHid::ClearReports();
    AdvanceSeconds(3);
    EXPECT_TRUE(HidTraffic(PATH).empty());
    AdvanceSeconds(1);
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{shrunk, "output 00 32 52 /193", "output 00 32 52 /193",
                                                          "output 00 32 52 /193", "output 00 32 52 /193"}));
}

TEST(ThermaltakeRiingQuadKeepaliveTest, NeverInterleavesWithAChannelUpdate)
{
    // A clock that runs out every wait: the keep-alive thread checks all the time.
    FakeClock                      clock;
    std::unique_ptr<RGBController> dev = DetectOnFake(DetectThermaltakeRiingQuadControllers, Hub(0x2260), "");
    ASSERT_NE(dev, nullptr);
    Size(*dev, {20, 20, 20, 20, 20});
    for(int i = 0; i < 50; i++)
    {
        dev->SetAllColors(i % 2 ? COLOR : OTHER);
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }
    // Each report on the wire is whole: one colour on all 20 LEDs of its
    // channel, never one half rewritten while the keep-alive sent it.
    size_t checked = 0;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        if(r.kind != FakeHid::Report::Write || r.bytes.size() != 193 || r.bytes[3] == 0)
        {
            continue;
        }
        std::string colors = Hex(std::vector<uint8_t>(r.bytes.begin() + 5, r.bytes.begin() + 65));
        EXPECT_TRUE(colors == RepeatBytes(20, COLOR_GRB).substr(1) || colors == RepeatBytes(20, OTHER_GRB).substr(1))
            << colors;
        checked++;
    }
    EXPECT_GE(checked, 250u);
    dev.reset();
    FakeHid::Reset();
}

/*---------------------------------------------------------*\
| Registrations                                             |
\*---------------------------------------------------------*/
namespace
{
class ThermaltakeAndZalmanDetectionTest
    : public HIDFamilyDetectionTest<&DetectThermaltakeRiingControllers, &DetectThermaltakeRiingTrioControllers,
                                    &DetectThermaltakeRiingQuadControllers, &DetectZalmanZSyncControllers>
{
};

// The Thermaltake rows by their naming rule, then the Zalman one.
std::vector<HIDRegistration> DetectorRows()
{
    static std::vector<std::string> names;    // the rows point into it
    struct Family
    {
        const char* name;
        std::vector<int> pids;
    };
    std::vector<Family> families = {{"Thermaltake Riing", {}}, {"Thermaltake Riing Trio", {}}, {"Thermaltake Riing Quad", {}}};
    for(int pid = 0x1FA5; pid <= 0x1FB5; pid++)
    {
        families[0].pids.push_back(pid);
    }
    for(int pid = 0x2135; pid <= 0x2145; pid++)
    {
        if(pid != 0x2140)
        {
            families[1].pids.push_back(pid);
        }
    }
    for(int pid = 0x2260; pid <= 0x2270; pid++)
    {
        families[2].pids.push_back(pid);
    }
    families[2].pids.push_back(0x232B);

    names.clear();
    for(const Family& f : families)
    {
        for(int pid : f.pids)
        {
            char text[64];
            std::snprintf(text, sizeof(text), "%s (PID 0x%04X)", f.name, pid);
            names.push_back(text);
        }
    }
    std::vector<HIDRegistration> rows;
    size_t                       n = 0;
    for(const Family& f : families)
    {
        for(int pid : f.pids)
        {
            rows.push_back({names[n++].c_str(), 0x264A, pid});
        }
    }
    rows.push_back({"Zalman Z Sync", 0x1C57, 0x7ED0});
    return rows;
}
}

TEST_F(ThermaltakeAndZalmanDetectionTest, EveryRegisteredIdIsFound)
{
    std::vector<HIDRegistration> rows = DetectorRows();
    ASSERT_EQ(rows.size(), 52u);
    EXPECT_STREQ(rows[0].name, "Thermaltake Riing (PID 0x1FA5)");
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, rows));

    // Any interface, usage page and usage; 0x2140 is no Riing Trio.
    AddHIDDevicesFor(rows, 10, 2);
    FakeHid::AddDevice({"/dev/hidraw99", 0x264A, 0x2140});
    SetDetectorSettings({{"detectors", {{"Thermaltake Riing Quad (PID 0x232B)", false}}}});
    RunPass();

    std::vector<std::string> found = ControllerNames();
    EXPECT_EQ(std::count(found.begin(), found.end(), "Thermaltake Riing"), 17);
    EXPECT_EQ(std::count(found.begin(), found.end(), "Thermaltake Trio"), 16);
    EXPECT_EQ(std::count(found.begin(), found.end(), "Zalman Z Sync"), 1);
    EXPECT_EQ(found.size(), 51u);
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw99").empty());
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw" + std::to_string(10 + 50)).empty());    // 0x232B, switched off
}
