#include "AdapterHelpers.h"
#include "AdapterTables.h"
#include "CMARGBGen2A1Script.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "FakeRGBController.h"
#include "HIDFamilyDetection.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "PauseWatchClock.h"

#include "Controllers/CoolerMasterController/CMARGBGen2A1Controller/CMARGBGen2A1ControllerDetect.h"
#include "LogManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using namespace CMGen2A1Script;
using json = nlohmann::json;

namespace
{
const std::string SWITCH_OFF  = "output 00 80 01 02 /65";
const std::string OVERLAY_OFF = "output 00 80 11 02 00 32 /65";

// Port 1 Gen1 with a 30-LED strip, port 2 Gen2 with two devices, port 3 Gen2 without any.
const std::vector<Port> THREE_PORTS = {{.mode = 1, .gen1_leds = 30}, {.mode = 0, .gen2 = {{1, 24}, {2, 8}}}, {.mode = 0}};

// A 30-byte overlay table reply of port 1, its first phase byte 7.
const std::string PORT1_OVERLAY = "80 10 03 01 07";

class CoolerMasterARGBGen2A1AdapterTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    // A hub with these ports; `extra` queues further replies of construction.
    void Make(const std::vector<Port>& ports, const std::function<void()>& extra = {}, uint16_t pid = 0x0173)
    {
        dev.reset();
        FakeHid::Reset();
        FakeHid::AddDevice(Device(pid));
        AnswerPorts(ports);
        Answer("80 b4 01", "80 b4 03 05 01");
        if(extra)
        {
            extra();
        }
        const FakeHid::VirtualDevice record = Device(pid);
    hid_device_info info = FakeHid::InfoOf(record);
        dev = TakeSingleAdapter(DetectCoolerMasterARGBGen2A1Controllers(&info, "Cooler Master ARGB Gen 2 A1"));
        ASSERT_NE(dev, nullptr);
        FakeHid::ClearReports();
    }

    // The traffic of an action once the update thread is idle.
    std::vector<std::string> Traffic(const std::function<void()>& act)
    {
        FakeHid::ClearReports();
        act();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    void Select(const std::string& mode_name)
    {
        dev->SetActiveMode(ModeIndexOrFail(*dev, mode_name));
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }

    // The acknowledgements a hardware effect for the whole controller needs.
    static void AcceptEffectPath(const std::string& effect_request)
    {
        Accept("80 11 02 00 32");
        Accept("80 c0 02 00");
        Accept(effect_request);
    }

    static bool Has(const std::vector<std::string>& traffic, const std::string& line)
    {
        return std::find(traffic.begin(), traffic.end(), line) != traffic.end();
    }

    PauseWatchClock                clock;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(CoolerMasterARGBGen2A1AdapterTest, IdentityModesAndZones)
{
    Make(THREE_PORTS);
    EXPECT_EQ(dev->GetName(), "Cooler Master ARGB Gen 2 A1");
    EXPECT_EQ(dev->GetVendor(), "CoolerMaster");
    EXPECT_EQ(dev->GetDescription(), "CoolerMaster LED Controller A1 Device");
    EXPECT_EQ(dev->GetDeviceType(), DEVICE_TYPE_LEDSTRIP);
    EXPECT_EQ(dev->GetVersion(), "0x0105");
    EXPECT_EQ(dev->GetSerial(), "A1-0001");
    EXPECT_EQ(dev->GetLocation(), "HID: " + PATH);

    const ModeRow rows[] = {
        {"Direct", 0xFF, 0x420, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Spectrum", 0, 0x511, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Static", 1, 0x550, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 0, 0},
        {"Reload", 2, 0x5D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Recoil", 3, 0x5D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Breathing", 4, 0x5D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Refill", 5, 0x5D1, 1, 1, 1, MODE_COLORS_MODE_SPECIFIC, 0, 0, 4, 2},
        {"Demo", 6, 0x511, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Fill Flow", 7, 0x511, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Rainbow", 8, 0x511, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 4, 2},
        {"Custom", 0xC0, 0x520, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Off", 9, 0x500, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Multilayer", 0xFE, 0x100, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
    };
    ExpectModeRows(dev->modes, rows);
    ExpectBrightnessRanges(dev->modes, 0, 255, 255, true);
    EXPECT_EQ(dev->GetActiveMode(), ModeIndexOrFail(*dev, "Static"));
    // Each zone carries the effects up to "Off" (9), without the zone-mode reset.
    std::vector<ModeRow> zone_rows;
    for(ModeRow r : rows)
    {
        if(r.value <= 9)
        {
            r.flags &= ~MODE_FLAG_REQUIRES_ZONE_MODE_RESET;
            zone_rows.push_back(r);
        }
    }

    struct ZoneRow
    {
        std::string name;
        uint32_t    count, min, max, flags, led_value;
    } zones[] = {
        {"Port 1 (Gen1)", 30, 6, 60, 0x2, 0},
        {"Port 2, Gen2 Subport 1", 24, 24, 24, 0, 1},
        {"Port 2, Gen2 Subport 2", 8, 8, 8, 0, 1},
    };
    ASSERT_EQ(dev->zones.size(), 3u);
    for(size_t i = 0; i < 3; i++)
    {
        SCOPED_TRACE(zones[i].name);
        const zone& z = dev->zones[i];
        EXPECT_EQ(z.name, zones[i].name);
        EXPECT_EQ(z.type, ZONE_TYPE_LINEAR);
        EXPECT_EQ(z.leds_count, zones[i].count);
        EXPECT_EQ(z.leds_min, zones[i].min);
        EXPECT_EQ(z.leds_max, zones[i].max);
        EXPECT_EQ(z.flags, zones[i].flags);
        EXPECT_EQ(z.leds[0].value, zones[i].led_value);
        ASSERT_EQ(z.modes.size(), 10u);
        EXPECT_EQ(z.modes.front().name, "Spectrum");
        EXPECT_EQ(z.modes.back().name, "Off");
        EXPECT_EQ(z.modes[1].flags, 0x150u);    // no zone-mode reset in a zone's own modes
        ExpectModeRows(z.modes, zone_rows);
        ExpectBrightnessRanges(z.modes, 0, 255, 255, true);
        EXPECT_EQ(z.active_mode, -1);
    }
    EXPECT_EQ(dev->leds.size(), 62u);
    EXPECT_EQ(dev->GetLEDName(0), "Port 1 (Gen1), LED 1");
    EXPECT_EQ(dev->GetLEDName(61), "Port 2, Gen2 Subport 2, LED 8");
    ExpectLEDNames(dev->leds,
                   NumberedLEDNames({{"Port 1 (Gen1)", 30}, {"Port 2, Gen2 Subport 1", 24}, {"Port 2, Gen2 Subport 2", 8}},
                                    ", LED "));
    std::vector<uint32_t> values(30, 0);
    values.insert(values.end(), 32, 1);
    EXPECT_EQ(LEDValues(*dev), values);

    // A Gen2 device reporting 72 LEDs gives 60; an unanswered port shows as a Gen1 zone of 6.
    Make({{.mode = 0, .gen2 = {{16, 72}}}, {.answers = false}, {.mode = 1}});
    ASSERT_EQ(dev->zones.size(), 3u);
    EXPECT_EQ(dev->zones[0].name, "Port 1, Gen2 Subport 5");
    EXPECT_EQ(dev->zones[0].leds_count, 60u);
    EXPECT_EQ(dev->zones[1].name, "Port 2 (Gen1)");
    EXPECT_EQ(dev->zones[1].leds_count, 6u);
    EXPECT_EQ(dev->zones[2].leds_count, 6u);
}

TEST_F(CoolerMasterARGBGen2A1AdapterTest, StateIsReadBack)
{
    // One effect for the whole controller: the stored records, colours and the running effect.
    Make(THREE_PORTS, [] {
        Answer("80 c0 01", "80 c0 03 00");
        Answer("80 0c 01 ff ff", "80 0c 03 ff ff 01 00 80 10 20 30 01 00 02 09 40 aa bb cc 01 00"
                                 " 0a 00 00 00 00 00 00 00 0a 00 00 00 00 00 00 00 0a 00 00 00 00 00 00 00"
                                 " 0a 00 00 00 00 00 00 00 0a 00 00 00 00 00 00 00");
        Answer("81 0c 01 ff ff", "81 0c 03 ff ff 0a 00 00 00 00 00 00 00 0a");
        Answer("80 08 01 02 02", "80 08 03 02 02" + RepeatBytes(8, "04 05 06"));
        Answer("80 03 01 01 00", "80 03 03 01 00 04");
        Answer("80 04 01 01 00 04", "80 04 03 01 00 04 03 c8 01 02 03 00");
    });
    const mode& stat = dev->modes[ModeIndexOrFail(*dev, "Static")];
    EXPECT_EQ(stat.brightness, 0x80u);
    EXPECT_EQ(stat.colors[0], ToRGBColor(0x10, 0x20, 0x30));
    EXPECT_EQ(stat.color_mode, MODE_COLORS_MODE_SPECIFIC);    // no random colour in "Static"
    const mode& reload = dev->modes[ModeIndexOrFail(*dev, "Reload")];
    EXPECT_EQ(reload.speed, 4u);    // 9 held to the range
    EXPECT_EQ(reload.color_mode, MODE_COLORS_RANDOM);
    const mode& breathing = dev->modes[ModeIndexOrFail(*dev, "Breathing")];
    EXPECT_EQ(dev->GetActiveMode(), ModeIndexOrFail(*dev, "Breathing"));
    EXPECT_EQ(breathing.speed, 3u);
    EXPECT_EQ(breathing.brightness, 200u);
    EXPECT_EQ(breathing.colors[0], ToRGBColor(1, 2, 3));
    EXPECT_EQ(dev->colors[54], ToRGBColor(4, 5, 6));
    EXPECT_EQ(dev->colors[61], ToRGBColor(4, 5, 6));
    EXPECT_EQ(dev->colors[53], 0u);

    // Multilayer: each channel's running effect becomes its zone's mode.
    Make(THREE_PORTS, [] {
        Answer("80 c0 01", "80 c0 03 01");
        Answer("80 03 01 01 00", "80 03 03 01 00 05");
        Answer("80 03 01 02 01", "80 03 03 02 01 08");
    });
    EXPECT_EQ(dev->GetActiveMode(), ModeIndexOrFail(*dev, "Multilayer"));
    EXPECT_EQ(dev->zones[0].modes[static_cast<size_t>(dev->zones[0].active_mode)].name, "Refill");
    EXPECT_EQ(dev->zones[1].modes[static_cast<size_t>(dev->zones[1].active_mode)].name, "Rainbow");
    EXPECT_EQ(dev->zones[2].active_mode, -1);
}

TEST_F(CoolerMasterARGBGen2A1AdapterTest, ResizingTheGen1Zone)
{
    struct Case
    {
        const char*              what;
        int                      size;
        bool                     accepted;
        std::vector<std::string> traffic;
        uint32_t                 count;
        bool                     configured;
    } cases[] = {
        {"7 LEDs: A 9, B 6", 7, true, {"output 00 80 06 02 01 09 06 /65"}, 7, true},
        {"25 LEDs: A 3, B 20", 25, true, {"output 00 80 06 02 01 03 14 /65"}, 25, true},
        {"60 LEDs: A 1, B 60", 60, true, {"output 00 80 06 02 01 01 3c /65"}, 60, true},
        {"5 is not sent", 5, false, {}, 30, false},
        {"61 is not sent", 61, false, {}, 30, false},
        {"refused: size and flag kept", 12, false, {"output 00 80 06 02 01 05 0c /65"}, 30, false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(THREE_PORTS);
        if(c.accepted)
        {
            std::vector<std::string> t = c.traffic;
            Accept(t[0].substr(10, t[0].size() - 14));
        }
        EXPECT_EQ(Traffic([&] { dev->ResizeZone(0, c.size); }), c.traffic);
        EXPECT_EQ(dev->zones[0].leds_count, c.count);
        EXPECT_EQ((dev->zones[0].flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE) != 0, c.configured);
        EXPECT_EQ(dev->leds.size(), c.count + 32u);
        EXPECT_EQ(dev->zones[1].start_idx, c.count);
    }

    // A remembered size survives a refused resize.
    Make(THREE_PORTS);
    Accept("80 06 02 01 03 14");
    dev->ResizeZone(0, 20);
    dev->ResizeZone(0, 13);
    EXPECT_EQ(dev->zones[0].leds_count, 20u);
    EXPECT_NE(dev->zones[0].flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE, 0u);
}

TEST_F(CoolerMasterARGBGen2A1AdapterTest, ModeUpdates)
{
    // A random "Reload" goes out white with the random flag.
    Make(THREE_PORTS);
    AcceptEffectPath("80 03 02 ff ff 02 02 ff ff ff ff 01");
    dev->modes[ModeIndexOrFail(*dev, "Reload")].color_mode = MODE_COLORS_RANDOM;
    EXPECT_EQ(Traffic([&] { dev->SetActiveMode(ModeIndexOrFail(*dev, "Reload")); }),
              (std::vector<std::string>{OVERLAY_OFF, "output 00 80 c0 02 /65",
                                        "output 00 80 03 02 ff ff 02 02 ff ff ff ff 01 /65"}));

    // "Static" in red; the multilayer switch is not sent again.
    dev->modes[ModeIndexOrFail(*dev, "Static")].colors[0] = ToRGBColor(0xFF, 0, 0);
    AcceptEffectPath("80 03 02 ff ff 01 00 ff ff");
    EXPECT_EQ(Traffic([&] { dev->SetActiveMode(ModeIndexOrFail(*dev, "Static")); }),
              (std::vector<std::string>{OVERLAY_OFF, "output 00 80 03 02 ff ff 01 00 ff ff /65"}));

    // Saving: "Static" saves, "Direct" sends nothing.
    EXPECT_EQ(Traffic([&] { dev->SaveMode(); }), (std::vector<std::string>{"output 00 80 b0 02 /65"}));
    Select("Direct");
    EXPECT_EQ(Traffic([&] { dev->SaveMode(); }), (std::vector<std::string>{}));

    // Multilayer without a choice per zone: every channel plays the last effect,
    // "Static" on a fresh controller.
    struct Case
    {
        const char* what;
        const char* before;
        std::string zone_effect;    // effect, speed, brightness of the zones' mode
    } cases[] = {
        {"fresh", nullptr, "01 00 ff"},
        {"after Breathing", "Breathing", "04 02 ff"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(THREE_PORTS);
        if(c.before)
        {
            AcceptEffectPath("80 03 02 ff ff 04 02 ff");
            Select(c.before);
        }
        Accept("80 11 02 00 32");
        Accept("80 c0 02 01");
        std::vector<std::string> t = Traffic([&] { dev->SetActiveMode(ModeIndexOrFail(*dev, "Multilayer")); });
        EXPECT_EQ(t, (std::vector<std::string>{OVERLAY_OFF, "output 00 80 c0 02 01 /65",
                                               "output 00 80 03 02 01 00 " + c.zone_effect + " /65",
                                               "output 00 80 03 02 02 01 " + c.zone_effect + " /65",
                                               "output 00 80 03 02 02 02 " + c.zone_effect + " /65"}));
    }

    // A per-zone choice goes to that channel alone.
    dev->zones[1].active_mode = 8;    // "Rainbow"
    EXPECT_EQ(Traffic([&] { dev->UpdateZoneMode(1); }),
              (std::vector<std::string>{"output 00 80 03 02 02 01 08 02 ff ff ff ff /65"}));
}

TEST_F(CoolerMasterARGBGen2A1AdapterTest, CustomStoresTheColoursOfEveryChannel)
{
    Make(THREE_PORTS, [] { Answer("80 c0 01", "80 c0 03 00"); });
    SetDistinctColors(*dev);
    // Each zone's pages: Port 1 30 LEDs (59 + 31 bytes), Subport 1 24 (59 + 13), Subport 2 8 (24).
    auto accept_pages = [] {
        for(const char* page : {"00 08 02 01 00", "81 08 02 01 00", "00 08 02 02 01", "81 08 02 02 01", "80 08 02 02 02"})
        {
            std::vector<uint8_t> r = Bytes(page);
            Answer(page, "80 08 03 " + HexByte(r[3]) + " " + HexByte(r[4]));
        }
    };
    accept_pages();
    Accept("80 03 02 ff ff c0 02 ff ff ff ff");
    std::vector<std::string> t = Traffic([&] { dev->SetActiveMode(ModeIndexOrFail(*dev, "Custom")); });
    std::vector<std::string> heads;
    for(const std::string& line : t)
    {
        heads.push_back(line.substr(0, 24));
    }
    EXPECT_EQ(heads, (std::vector<std::string>{"output 00 80 03 02 ff ff", "output 00 00 08 02 01 00", "output 00 81 08 02 01 00",
                                               "output 00 00 08 02 02 01", "output 00 81 08 02 02 01", "output 00 80 08 02 02 02",
                                               "output 00 80 11 02 00 32"}));
    EXPECT_EQ(t[1], "output 00 00 08 02 01 00" + CountingBytes(1, 59) + " /65");
    EXPECT_EQ(t[2], "output 00 81 08 02 01 00" + CountingBytes(60, 31) + " /65");    // a colour across pages
    EXPECT_EQ(t[3], "output 00 00 08 02 02 01" + CountingBytes(91, 59) + " /65");
    EXPECT_EQ(t[4], "output 00 81 08 02 02 01" + CountingBytes(150, 13) + " /65");
    EXPECT_EQ(t[5], "output 00 80 08 02 02 02" + CountingBytes(163, 24) + " /65");

    // One LED changed: only its zone goes out again.
    dev->SetColor(40, ToRGBColor(1, 2, 3));
    accept_pages();
    t = Traffic([&] { dev->UpdateSingleLED(40); });
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].substr(0, 24), "output 00 00 08 02 02 01");
    EXPECT_NE(t[0].find("76 77 78 01 02 03 7c 7d 7e"), std::string::npos);
}

TEST_F(CoolerMasterARGBGen2A1AdapterTest, ConfigureDevice)
{
    Make(THREE_PORTS);
    EXPECT_NE(dev->GetFlags() & CONTROLLER_FLAG_MANUALLY_CONFIGURABLE_DEVICE_SPECIFIC, 0u);
    EXPECT_EQ(Traffic([&] { dev->ConfigureDevice(CONTROLLER_FLAG_MANUALLY_CONFIGURED_DEVICE_SPECIFIC, ""); }),
              (std::vector<std::string>{}));

    // Without the flag the ports are probed again and the zones rebuilt from what they report.
    AnswerPorts({{.mode = 1, .gen1_leds = 40}, {.mode = 0, .gen2 = {{1, 24}}}, {.mode = 0, .gen2 = {{1, 10}}}});
    std::vector<std::string> t = Traffic([&] { dev->ConfigureDevice(0, ""); });
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0], "output 00 80 0b 01 01 /65");
    ASSERT_EQ(dev->zones.size(), 3u);
    EXPECT_EQ(dev->zones[0].leds_count, 30u);    // the size already known stays
    EXPECT_EQ(dev->zones[2].name, "Port 3, Gen2 Subport 1");
}

TEST_F(CoolerMasterARGBGen2A1AdapterTest, DirectStreamsTwentyFiveFramesASecond)
{
    Make(THREE_PORTS);
    Answer("80 01 02 01", "80 01 03 01");
    Answer("80 01 02 01", "80 01 03 01");
    SetDistinctColors(*dev);
    Select("Direct");

    // Each cycle sends the three channels, 18 ms of report gaps, then waits for the rest of 40 ms.
    const std::string zone0 = "output 00 00 09 01 00 3c" + CountingBytes(1, 59) + " /65";
    const std::string zone2 = "output 00 00 09 02 02 3c" + CountingBytes(163, 24) + " /65";
    for(size_t cycle = 1; cycle <= 5; cycle++)
    {
        SCOPED_TRACE(cycle);
        if(cycle > 1)
        {
            clock.Advance(22ms);
        }
        ASSERT_TRUE(WaitForTraffic(PATH, zone2, cycle));
        ASSERT_TRUE(clock.WaitForPause(22ms));
        EXPECT_EQ(CountTraffic(PATH, zone0), cycle);
    }
    EXPECT_EQ(CountTraffic(PATH, "output 00 80 01 02 01 /65"), 2u);

    // New colours replace the frames; no switch is sent again.
    dev->SetAllColors(ToRGBColor(0x01, 0x02, 0x03));
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    clock.Advance(22ms);
    ASSERT_TRUE(WaitForTraffic(PATH, "output 00 00 09 02 02 3c" + RepeatBytes(8, "01 02 03") + " /65", 1));
    EXPECT_EQ(CountTraffic(PATH, "output 00 80 01 02 01 /65"), 2u);

    // Any other mode leaves realtime first.
    ASSERT_TRUE(clock.WaitForPause(22ms));
    Answer("80 01 02 00", "80 01 03 00");
    std::vector<std::string> t = Traffic([&] { dev->SetActiveMode(ModeIndexOrFail(*dev, "Static")); });
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0], SWITCH_OFF);
    EXPECT_EQ(t[1], OVERLAY_OFF);
}

/*---------------------------------------------------------*\
| Device configuration                                      |
\*---------------------------------------------------------*/
TEST_F(CoolerMasterARGBGen2A1AdapterTest, ConfigurationSchema)
{
    Make(THREE_PORTS);
    json schema = dev->GetConfigurationSchema();
    std::vector<std::pair<std::string, int>> orders;
    for(const auto& [key, record] : schema.items())
    {
        orders.emplace_back(key, record["order"].get<int>());
    }
    std::sort(orders.begin(), orders.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::vector<std::pair<std::string, int>> expected = {
        {"port_1_gen2", 10}, {"port_2_gen2", 11}, {"port_3_gen2", 12}, {"overlay_enabled", 20}, {"overlay_interval_ms", 21}};
    int order = 30;
    for(const char* channel : {"overlay_port_1_gen1", "overlay_port_2_subport_1", "overlay_port_2_subport_2"})
    {
        for(int k = 1; k <= 6; k++)
        {
            expected.emplace_back(std::string(channel) + "_phase_" + std::to_string(k), order++);
        }
    }
    EXPECT_EQ(orders, expected);

    EXPECT_EQ(schema["port_1_gen2"].dump(),
              R"({"default":false,"description":"Enable Gen2 device detection on this port. When disabled, the port )"
              R"(operates as a manually sized Gen1 zone in Lumivex's Zone Manager. Connected Gen2 devices may require a )"
              R"(manual reset after switching the port to Gen1.","order":10,"title":"Port 1 - Gen2","type":"bool"})");
    EXPECT_EQ(schema["overlay_enabled"].dump(),
              R"({"default":false,"description":"Enable the controller-resident six-phase overlay when Custom mode is )"
              R"(active.","order":20,"title":"Custom Overlay","type":"bool"})");
    EXPECT_EQ(schema["overlay_interval_ms"].dump(),
              R"({"default":5000,"description":"Overlay phase interval in milliseconds. Hardware resolution is 100 ms; )"
              R"J(MasterPlus uses 5000 ms.","maximum":25500,"minimum":0,"order":21,"title":"Overlay Phase Interval (ms)",)J"
              R"("type":"integer"})");
    EXPECT_EQ(schema["overlay_port_2_subport_2_phase_3"].dump(),
              R"({"default":"Off","description":"Controller-resident effect applied to this lighting channel during the )"
              R"(selected Custom overlay phase.","enum":["Off","Static","Reload","Recoil","Breathing","Refill"],"order":44,)"
              R"("title":"Port 2, Gen2 Subport 2 - Overlay Phase 3","type":"string"})");
    EXPECT_EQ(dev->GetConfiguration()["port_2_gen2"], true);
    EXPECT_EQ(dev->configuration.find('\n'), std::string::npos);
    EXPECT_EQ(dev->configuration.rfind("{\"configuration\":{", 0), 0u);

    // The Mini: its one port only.
    Make({{.mode = 1, .gen1_leds = 20}}, {}, 0x01CB);
    std::vector<std::string> keys;
    const json               mini = dev->GetConfigurationSchema();
    for(const auto& [key, record] : mini.items())
    {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"overlay_enabled", "overlay_interval_ms", "overlay_port_1_gen1_phase_1",
                                              "overlay_port_1_gen1_phase_2", "overlay_port_1_gen1_phase_3",
                                              "overlay_port_1_gen1_phase_4", "overlay_port_1_gen1_phase_5",
                                              "overlay_port_1_gen1_phase_6", "port_1_gen2"}));
}

TEST_F(CoolerMasterARGBGen2A1AdapterTest, OverlayIntervalAndSwitch)
{
    struct Case
    {
        json        value;
        int         applied;
        std::string first;    // the first report, "" for none
    } cases[] = {
        {5049, 5000, ""},
        {5050, 5100, "output 00 80 11 02 00 33 /65"},
        {-5, 0, "output 00 80 11 02 /65"},
        {30000, 25500, "output 00 80 11 02 00 ff /65"},
        {5150.9, 5200, "output 00 80 11 02 00 34 /65"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.value.dump());
        Make(THREE_PORTS);
        std::vector<std::string> t = Traffic([&] { dev->SetConfiguration({{"overlay_interval_ms", c.value}}); });
        EXPECT_EQ(t.empty() ? "" : t[0], c.first);
        EXPECT_EQ(dev->GetConfiguration()["overlay_interval_ms"], c.applied);
    }

    // A value of the wrong type is as if absent: nothing changes, one warning.
    Make(THREE_PORTS);
    LogRecorder log;
    EXPECT_EQ(Traffic([&] {
                  dev->SetConfiguration({{"overlay_enabled", "yes"},
                                         {"port_1_gen2", 1},
                                         {"overlay_interval_ms", {{"ms", 100}}},
                                         {"overlay_port_1_gen1_phase_1", 2}});
              }),
              (std::vector<std::string>{}));
    EXPECT_EQ(dev->GetConfiguration()["overlay_enabled"], false);
    EXPECT_EQ(dev->GetConfiguration()["port_1_gen2"], false);
    EXPECT_EQ(dev->GetConfiguration()["overlay_interval_ms"], 5000);
    EXPECT_EQ(dev->GetConfiguration()["overlay_port_1_gen1_phase_1"], "Off");
    EXPECT_EQ(log.Count(LL_WARNING, "[CMARGBGen2A1]"), 4u);
    EXPECT_EQ(dev->zones.size(), 3u);
}

TEST_F(CoolerMasterARGBGen2A1AdapterTest, OverlayPhases)
{
    auto with_table = [] { Answer("80 10 01 01", PORT1_OVERLAY); };
    const std::string table_write = "output 00 80 10 02 01 07 01" + RepeatBytes(28, "09") + " /65";

    struct Case
    {
        const char* what;
        json        values;
        std::string phase_1, phase_2;    // published afterwards
        bool        written;
    } cases[] = {
        {"a name in other case keeps the effect", {{"overlay_port_1_gen1_phase_2", "breathing"}}, "Unknown 0x07", "Off", false},
        {"Off on a 0 byte is no change", {{"overlay_port_1_gen1_phase_2", "Off"}}, "Unknown 0x07", "Off", false},
        {"an unknown byte left as it is", {{"overlay_port_1_gen1_phase_1", "Unknown 0x07"}}, "Unknown 0x07", "Off", false},
        {"a change goes out with 0 as 9", {{"overlay_port_1_gen1_phase_2", "Static"}}, "Unknown 0x07", "Static", true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(THREE_PORTS, with_table);
        Answer("80 10 02 01", "80 10 03 01");
        std::vector<std::string> t = Traffic([&] { dev->SetConfiguration(c.values); });
        EXPECT_EQ(Has(t, table_write), c.written);
        EXPECT_EQ(c.written, !t.empty());
        EXPECT_EQ(dev->GetConfiguration()["overlay_port_1_gen1_phase_1"], c.phase_1);
        EXPECT_EQ(dev->GetConfiguration()["overlay_port_1_gen1_phase_2"], c.phase_2);
    }
    EXPECT_EQ(dev->GetConfigurationSchema()["overlay_port_1_gen1_phase_1"]["enum"].back(), "Unknown 0x07");

    // In "Direct" a change waits for the next "Custom".
    Make(THREE_PORTS, with_table);
    Select("Direct");
    EXPECT_EQ(Traffic([&] { dev->SetConfiguration({{"overlay_port_1_gen1_phase_2", "Static"}}); }),
              (std::vector<std::string>{}));
    EXPECT_EQ(dev->GetConfiguration()["overlay_port_1_gen1_phase_2"], "Static");
    Accept("80 c0 02 00");
    Accept("80 03 02 ff ff c0 02 ff ff ff ff");
    Accept("80 11 02 00 32");
    std::vector<std::string> custom = Traffic([&] { dev->SetActiveMode(ModeIndexOrFail(*dev, "Custom")); });
    auto write_at = std::find(custom.begin(), custom.end(), table_write);
    ASSERT_NE(write_at, custom.end());
    EXPECT_EQ(*(write_at - 1), OVERLAY_OFF);

    // In "Custom" with the overlay on, the overlay switch comes before the table.
    Make(THREE_PORTS, [&] {
        with_table();
        Answer("80 11 01", "80 11 03 01 32");
        Answer("80 c0 01", "80 c0 03 00");
    });
    Accept("80 03 02 ff ff c0 02 ff ff ff ff");
    Select("Custom");
    AnswerAgain("80 11 02 01 32", "80 11 03 01 32");
    std::vector<std::string> t = Traffic([&] { dev->SetConfiguration({{"overlay_port_1_gen1_phase_2", "Static"}}); });
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[0], "output 00 80 11 02 01 32 /65");
    EXPECT_EQ(t[1], table_write);
}

TEST_F(CoolerMasterARGBGen2A1AdapterTest, PortSwitchedToGen1)
{
    Make(THREE_PORTS);
    UpdateEventRecorder events;
    dev->RegisterUpdateCallback(UpdateEventRecorder::Callback, &events);
    Answer("80 0b 01 02", "80 0b 03 02 00");
    Accept("80 0b 02 02 01");
    Answer("80 b2 02 02 00", "80 b2 03 02");
    Answer("80 06 01 02", "80 06 03 02 02 1e");
    std::vector<std::string> t = Traffic([&] { dev->SetConfiguration({{"port_2_gen2", false}}); });
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 4),
              (std::vector<std::string>{"output 00 80 0b 01 02 /65", "output 00 80 0b 02 02 01 /65",
                                        "output 00 80 b2 02 02 /65", "output 00 80 06 01 02 /65"}));
    ASSERT_EQ(dev->zones.size(), 2u);
    EXPECT_EQ(dev->zones[1].name, "Port 2 (Gen1)");
    EXPECT_EQ(dev->zones[1].leds_count, 30u);
    EXPECT_EQ(dev->zones[1].leds[0].value, 1u);
    json values = dev->GetConfiguration();
    EXPECT_EQ(values["port_2_gen2"], false);
    EXPECT_TRUE(values.contains("overlay_port_2_gen1_phase_1"));
    EXPECT_FALSE(values.contains("overlay_port_2_subport_1_phase_1"));
    EXPECT_EQ(events.Count(RGBCONTROLLER_UPDATE_REASON_SETCONFIGURATION), 1u);
    EXPECT_EQ(events.Count(RGBCONTROLLER_UPDATE_REASON_CONFIGUREDEVICE), 1u);

    // Nothing changed: no event 10.
    events.Clear();
    dev->SetConfiguration({{"overlay_enabled", false}});
    EXPECT_EQ(events.Count(RGBCONTROLLER_UPDATE_REASON_CONFIGUREDEVICE), 0u);
    dev->UnregisterUpdateCallback(&events);
}

/*---------------------------------------------------------*\
| Registrations through the detection manager               |
\*---------------------------------------------------------*/
namespace
{
class CoolerMasterARGBGen2A1DetectionTest : public HIDFamilyDetectionTest<&DetectCoolerMasterARGBGen2A1Controllers>
{
};

const HIDRegistration REGISTRATIONS[] = {
    {"Cooler Master ARGB Gen 2 A1 Mini", 0x2516, 0x01CB, 1, 0xFF01, 0x01},
    {"Cooler Master ARGB Gen 2 A1", 0x2516, 0x0173, 1, 0xFF01, 0x01},
    {"Cooler Master ARGB Gen 2 A1 V2", 0x2516, 0x01C9, 1, 0xFF01, 0x01},
};
}

TEST_F(CoolerMasterARGBGen2A1DetectionTest, TheThreeRegistrations)
{
    ManualClock clock;
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    std::vector<std::string> expected = AddHIDDevicesFor(REGISTRATIONS, 60);
    FakeHid::VirtualDevice other{"/dev/hidraw70", 0x2516, 0x0173};
    other.interface_number = 0;    // another interface of the hub
    other.usage_page       = 0xFF01;
    other.usage            = 0x01;
    FakeHid::AddDevice(other);
    RunPass();
    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw70").empty());

    // A device that does not open gives nothing.
    FakeHid::FailOpen("/dev/hidraw60");
    FakeHid::VirtualDevice mini{"/dev/hidraw60", 0x2516, 0x01CB};
    hid_device_info        info = FakeHid::InfoOf(mini);
    EXPECT_TRUE(DetectCoolerMasterARGBGen2A1Controllers(&info, "x").empty());
}
