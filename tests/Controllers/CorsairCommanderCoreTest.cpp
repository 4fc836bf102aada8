#include "AdapterHelpers.h"
#include "Backstop.h"
#include "CorsairHubTestSupport.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "HIDFamilyDetection.h"
#include "HIDFamilyTraffic.h"
#include "HexBytes.h"
#include "HidTraffic.h"
#include "HidTrafficWaits.h"
#include "IdentityRow.h"
#include "LogRecorder.h"
#include "MatrixRows.h"
#include "ModeRows.h"
#include "PauseWatchClock.h"
#include "ZoneRows.h"

#include "Controllers/CorsairCommanderCoreController/CorsairCommanderCoreController.h"
#include "Controllers/CorsairCommanderCoreController/CorsairCommanderCoreControllerDetect.h"
#include "LittleEndian.h"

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
const char*        PATH     = "/dev/hidraw21";
constexpr uint16_t CORE_PID = 0x0C1D;
constexpr uint16_t XT_PID   = 0x0C2A;

std::string Ping(size_t packet_size = 97)
{
    return "output 00 08 02 13 /" + std::to_string(packet_size);
}

// A hub's answers: the firmware version, then the port LED counts for every
// read of endpoint 0x20 (each reply is used once).
void ScriptHub(uint8_t major, const std::vector<uint16_t>& counts, int count_reads = 16)
{
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("00 08 02 13"), {0x00, 0x02, 0x00, major, 4, 7});
    std::vector<uint8_t> reply(64, 0x00);
    reply[3 + 2] = static_cast<uint8_t>(counts.size());
    for(size_t i = 0; i < counts.size() && 3 + 6 + 4 * i < reply.size(); i++)
    {
        WriteLE16(&reply[3 + 5 + 4 * i], counts[i]);
    }
    for(int i = 0; i < count_reads; i++)
    {
        FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("00 08 08 00"), reply);
    }
}

// The data of the endpoint writes in the traffic: what the 06 and 07 packets carry.
std::vector<uint8_t> WrittenData()
{
    std::vector<uint8_t> data;
    size_t               total = 0;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        if(r.kind != FakeHid::Report::Write || r.bytes.size() < 10)
        {
            continue;
        }
        if(r.bytes[2] == 0x06)
        {
            total = ReadLE16(&r.bytes[4]) - 2u;
            data.assign(r.bytes.begin() + 10, r.bytes.end());
        }
        else if(r.bytes[2] == 0x07)
        {
            data.insert(data.end(), r.bytes.begin() + 4, r.bytes.end());
        }
    }
    data.resize(std::min(data.size(), total));
    return data;
}

// Port 0's row, then the six fan headers as first set up.
std::vector<ZoneRow> ZoneRows(const ZoneRow& port0)
{
    std::vector<ZoneRow> rows = {port0};
    for(int i = 1; i <= 6; i++)
    {
        rows.push_back({"Corsair Fan Header " + std::to_string(i), ZONE_TYPE_LINEAR, 0, 34, 0, 0x3E});
    }
    return rows;
}

std::string Zeros(size_t n)
{
    return RepeatBytes(static_cast<unsigned>(n), "00");
}

class CorsairCommanderCoreTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    // A hub on the fake bus, built by the detect function; returns 5 s after
    // its keep-alive sent its first ping, with the traffic kept.
    void Make(uint16_t pid, std::vector<uint16_t> counts, uint8_t major = 2)
    {
        dev.reset();
        dev = DetectOnFake(DetectCorsairCommanderCoreControllers, FakeHid::VirtualDevice{PATH, 0x1B1C, pid},
                           "Corsair Commander Core", false, [&] { ScriptHub(major, counts); });
        ASSERT_NE(dev, nullptr);
        // The firmware read and the keep-alive's first ping, whatever their size.
        auto firmware_requests = [] {
            std::vector<std::string> t = HidTraffic(PATH);
            return std::count_if(t.begin(), t.end(), [](const std::string& l) { return l.starts_with("output 00 08 02 13 /"); });
        };
        for(int i = 0; i < BACKSTOP_MS && firmware_requests() < 2; i++)
        {
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(firmware_requests(), 2);
        // The ping may have waited for the guard while the adapter read the
        // LED counts; 5 s on, the keep-alive's pause is the latest wait.
        clock.Advance(5s);
        ASSERT_TRUE(clock.WaitForPause(1s));
    }

    // Sizes the fan headers, gives LED n of zone z the colour (z + 1, 0x40 + n, 0xAA),
    // and sends one frame 40 ms after the last; the traffic of the frame.
    std::vector<std::string> Frame(const std::vector<int>& fans)
    {
        for(size_t i = 0; i < fans.size(); i++)
        {
            dev->ResizeZone(static_cast<int>(i + 1), fans[i]);
        }
        for(uint32_t z = 0; z < dev->zones.size(); z++)
        {
            for(uint32_t led = 0; led < dev->zones[z].leds_count; led++)
            {
                dev->SetZoneLEDColor(z, led, ToRGBColor(z + 1, 0x40 + led, 0xAA));
            }
        }
        FakeHid::ClearReports();
        clock.Advance(40ms);
        dev->UpdateLEDs();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    // The frame bytes of the first `leds` LEDs of zone z: red, green, blue each.
    static std::string ZoneBytes(uint32_t z, unsigned leds)
    {
        std::string out;
        for(unsigned n = 0; n < leds; n++)
        {
            out += " " + Hex({static_cast<uint8_t>(z + 1), static_cast<uint8_t>(0x40 + n), 0xAA});
        }
        return out;
    }

    PrivateLockDirectory                 locks;
    PauseWatchClock                clock;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(CorsairCommanderCoreTest, StartUpConfiguresPortsAndTakesControl)
{
    struct Case
    {
        const char*              what;
        uint16_t                 pid;
        std::string              config;    // port configuration bytes
    } cases[] = {
        {"Commander Core: pump and six fans", CORE_PID, "07 01 08 01 06 01 06 01 06 01 06 01 06 01 06"},
        {"Commander Core XT: RGB header off", XT_PID, "07 00 01 06 01 06 01 06 01 06 01 06 01 06"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        size_t size = c.pid == XT_PID ? 385 : 97;
        Make(c.pid, {24});
        std::string n = " /" + std::to_string(size);
        std::vector<std::string> expected = {
            "output 00 08 02 13" + n,
            "output 00 08 0d 00 1e" + n,
            "output 00 08 06 00 11 00 00 00 0d 00 " + c.config + n,
            "output 00 08 05 01" + n,
            "output 00 08 01 03 00 02" + n,
            // the adapter reads the port LED counts
            "output 00 08 0d 00 20" + n,
            "output 00 08 08" + n,
            "output 00 08 05 01" + n,
        };
        std::vector<std::string> traffic = HidTraffic(PATH);
        ASSERT_EQ(traffic.size(), expected.size() + 1);
        // The keep-alive's first ping comes once the hub is under host control.
        auto ping = std::find(traffic.begin() + 1, traffic.end(), Ping(size));
        ASSERT_NE(ping, traffic.end());
        EXPECT_GT(ping - traffic.begin(), 4);
        traffic.erase(ping);
        EXPECT_EQ(traffic, expected);
    }
    ExpectIdentity(*dev, {"Corsair Commander Core", "Corsair", "Corsair Commander Core Device", "v2.4.7", "",
                          "HID: /dev/hidraw21", DEVICE_TYPE_COOLER});
    ExpectModeRows(dev->modes, std::vector<ModeRow>{{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}});

    // Control goes back to the hub last.
    FakeHid::ClearReports();
    dev.reset();
    EXPECT_EQ(HidTraffic(PATH), (std::vector<std::string>{"output 00 08 01 03 00 01 /385"}));
}

TEST_F(CorsairCommanderCoreTest, PacketSizeByProductAndFirmware)
{
    struct Case
    {
        uint16_t pid;
        uint8_t  major;
        size_t   firmware_size;    // the first exchange
        size_t   size;             // from the port configuration on
    } cases[] = {
        {CORE_PID, 2, 97, 97}, {0x0C32, 2, 65, 65}, {XT_PID, 2, 385, 385}, {0x0C1C, 1, 97, 1025}, {0x0C1C, 2, 97, 97},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.pid);
        Make(c.pid, {24}, c.major);
        std::vector<FakeHid::Report> sent = FakeHid::Reports(PATH);
        ASSERT_GE(sent.size(), 3u);
        EXPECT_EQ(sent[0].bytes.size(), c.firmware_size);
        EXPECT_EQ(sent[0].length, c.firmware_size);
        EXPECT_EQ(sent[1].length, c.firmware_size) << "the reply read";
        EXPECT_EQ(sent[2].bytes.size(), c.size);
    }
}

TEST_F(CorsairCommanderCoreTest, ZonesAndPumpMaps)
{
    Make(CORE_PID, {24, 0, 0});
    ExpectZoneRows(dev->zones, ZoneRows({"Pump", ZONE_TYPE_MATRIX, 24, 24, 24, 0}));
    const char* const ring[] = {
        ". . . . . 6 . . . . .",       ". . . 4 5 . 7 8 . . .",       ". . 3 . . . . . 9 . .",
        ". 2 . . . . . . . 10 .",      ". 1 . . . . . . . 11 .",      "0 . . . . . . . . . 12",
        ". 23 . . . . . . . 13 .",     ". 22 . . . . . . . 14 .",     ". . 21 . . . . . 15 . .",
        ". . . 20 19 . 17 16 . . .",   ". . . . . 18 . . . . .",
    };
    ExpectMatrixRows(dev->zones[0].matrix_map, ring, 11);
    EXPECT_EQ(dev->colors.size(), 24u);
    std::vector<std::pair<std::string, uint32_t>> pump_leds;
    for(int n = 1; n <= 24; n++)
    {
        pump_leds.emplace_back("Pump, LED " + std::to_string(n), 0);
    }
    EXPECT_EQ(LEDNamesAndValues(dev->leds), pump_leds);

    // Every other count takes the 7 x 7 map.
    const char* const small[] = {
        "28 . 27 . 26 . 25", ". 16 . 15 . 14 .", "17 . 0 5 3 . 24", ". 9 4 8 6 13 .",
        "18 . 1 7 2 . 23",   ". 10 . 11 . 12 .", "19 . 20 . 21 . 22",
    };
    Make(CORE_PID, {29});
    ExpectMatrixRows(dev->zones[0].matrix_map, small, 7);

    // Other counts take the 7 x 7 map, cells past the count empty; no count
    // at all gives a pump of no LEDs, and a count past the frame's room is held to it.
    struct Case
    {
        std::vector<uint16_t> counts;
        uint32_t              leds;
        int                   cells;    // non-empty cells of the 7 x 7 map
    } cases[] = {{{29}, 29, 29}, {{16}, 16, 16}, {{}, 0, 0}, {{40}, 29, 29}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.leds);
        Make(CORE_PID, c.counts);
        const zone& z = dev->zones[0];
        EXPECT_EQ(z.leds_count, c.leds);
        EXPECT_EQ(z.matrix_map.height, 7u);
        EXPECT_EQ(z.matrix_map.width, 7u);
        int cells = 0;
        for(uint32_t cell : z.matrix_map.map)
        {
            cells += cell != MATRIX_NO_LED;
            EXPECT_TRUE(cell == MATRIX_NO_LED || cell < c.leds) << cell;
        }
        EXPECT_EQ(cells, c.cells);
        EXPECT_EQ(dev->colors.size(), c.leds);
    }

    // A fan header sized and renamed by the user keeps both across rebuilds;
    // its LEDs are named after the zone's own name and follow the pump's.
    zone renamed         = dev->zones[2];
    renamed.display_name = "Front fans";
    renamed.flags        = ZONE_FLAG_MANUALLY_CONFIGURED_NAME;
    dev->ConfigureZone(2, renamed);
    dev->ResizeZone(2, 8);
    dev->ResizeZone(1, 3);
    EXPECT_EQ(dev->zones[2].display_name, "Front fans");
    EXPECT_EQ(dev->zones[2].leds_count, 8u);
    EXPECT_EQ(dev->GetLEDName(29), "Corsair Fan Header 1, LED 1");
    EXPECT_EQ(dev->GetLEDName(32), "Corsair Fan Header 2, LED 1");
    EXPECT_EQ(dev->GetLEDName(39), "Corsair Fan Header 2, LED 8");
    dev->ResizeZone(3, 50);
    EXPECT_EQ(dev->zones[3].leds_count, 34u);
}

TEST_F(CorsairCommanderCoreTest, FullFrameLaysFansInSlots)
{
    Make(CORE_PID, {29});
    std::vector<std::string> traffic = Frame({0, 8, 34, 0, 0, 16});
    // An open, 8 write packets (87 data bytes, then 93 each) and a close.
    ASSERT_EQ(traffic.size(), 10u);
    EXPECT_EQ(traffic[0], "output 00 08 0d 00 22 /97");
    EXPECT_EQ(traffic[1], "output 00 08 06 00 bd 02 00 00 12 00" + ZoneBytes(0, 29) + " /97");
    EXPECT_EQ(traffic[9], "output 00 08 05 01 /97");
    std::vector<uint8_t> frame = WrittenData();
    ASSERT_EQ(frame.size(), 699u);
    // Slots at 87, 189, 291, 393, 495 and 597.
    EXPECT_EQ(" " + Hex(frame), ZoneBytes(0, 29) + Zeros(102) + ZoneBytes(2, 8) + Zeros(78) + ZoneBytes(3, 34)
                                    + Zeros(204) + ZoneBytes(6, 16) + Zeros(54));

    // The XT with its header at 0 LEDs: six fan slots alone.
    Make(XT_PID, {});
    Frame({1});
    frame = WrittenData();
    ASSERT_EQ(frame.size(), 612u);
    EXPECT_EQ(" " + Hex(frame), ZoneBytes(1, 1) + Zeros(99) + Zeros(510));
    EXPECT_EQ(HidTraffic(PATH)[1].substr(0, 36), "output 00 08 06 00 66 02 00 00 12 00");
}

TEST(CorsairCommanderCoreFrameTest, CountsPastTheirRoomStayOutOfTheFrame)
{
    // A pump of 40 LEDs in a 29-LED room, a fan zone of 40 in a 34-LED slot and
    // fewer colours than LEDs: nothing spills into the next slot.
    std::vector<zone> zones(7);
    zones[0].leds_count = 40;
    zones[1].leds_count = 40;
    zones[2].leds_count = 2;
    std::vector<rgb_color> colors(40 + 40 + 1, ToRGBColor(1, 1, 1));
    colors[40] = ToRGBColor(2, 2, 2);
    colors[80] = ToRGBColor(3, 3, 3);
    std::vector<uint8_t> frame = CorsairCommanderCoreController::BuildColorFrame(colors, zones, 29);
    ASSERT_EQ(frame.size(), 699u);
    EXPECT_EQ(" " + Hex(frame), RepeatBytes(29, "01 01 01") + " 02 02 02" + RepeatBytes(33, "01 01 01")
                                    + " 03 03 03" + Zeros(99) + Zeros(4 * 102));
}

TEST_F(CorsairCommanderCoreTest, FramesCloserThan33MsAreDroppedNotStored)
{
    Make(CORE_PID, {1});
    std::vector<std::string> first = Frame({});
    ASSERT_EQ(first.size(), 9u);
    std::string first_data = Hex(WrittenData());

    // 10 ms later: neither sent nor stored.
    FakeHid::ClearReports();
    dev->SetZoneLEDColor(0, 0, ToRGBColor(9, 9, 9));
    clock.Advance(10ms);
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_TRUE(HidTraffic(PATH).empty());

    // The keep-alive resends the stored frame once 10 s have passed.
    ASSERT_TRUE(clock.WaitForPause(1s - 50ms));
    clock.Advance(9950ms);
    ASSERT_TRUE(clock.WaitForPause(1s));
    EXPECT_TRUE(HidTraffic(PATH).empty()) << "not yet 10 s since the frame";
    clock.Advance(1s);
    ASSERT_TRUE(WaitForTraffic(PATH, "output 00 08 05 01 /97", 1));
    EXPECT_EQ(Hex(WrittenData()), first_data);
    EXPECT_EQ(CountTraffic(PATH, Ping()), 0u);
}

TEST_F(CorsairCommanderCoreTest, WithoutFramesTheKeepaliveOnlyPings)
{
    Make(CORE_PID, {1});
    FakeHid::ClearReports();
    for(int i = 1; i <= 3; i++)
    {
        clock.Advance(i == 1 ? 5s : 10s);    // 10 s after the last ping
        ASSERT_TRUE(clock.WaitForPause(1s));
        clock.Advance(1s);
        ASSERT_TRUE(WaitForTraffic(PATH, Ping(), static_cast<size_t>(i)));
        ASSERT_TRUE(clock.WaitForPause(1s));
    }
    EXPECT_EQ(HidTraffic(PATH), std::vector<std::string>(3, Ping()));
    // The hub answers every request: each ping's answer is read (bounded), never left for the next exchange.
    EXPECT_EQ(ReadTimeouts(PATH), std::vector<int>(3, 500));
}

TEST_F(CorsairCommanderCoreTest, RepliesAreBoundedAndChecked)
{
    // A stray reply ahead of the answer is dropped; the answer's bytes count.
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x1B1C, CORE_PID});
    FakeHid::QueueReply(PATH, FakeHid::Report::Read, {0x05, 0x02, 0x00, 0x09, 0x09, 0x09});
    ScriptHub(3, {7, 1, 2, 3, 4, 5, 6});
    {
        CorsairCommanderCoreController hub(hid_open_path(PATH), PATH, CORE_PID, "Corsair Commander Core");
        EXPECT_EQ(hub.GetFirmwareString(), "v3.4.7");
        EXPECT_EQ(hub.GetLedCounts(), (std::vector<uint16_t>{7, 1, 2, 3, 4, 5, 6}));
    }

    // A silent hub: every exchange waits once, bounded, and reads as no answer.
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x1B1C, CORE_PID});
    {
        CorsairCommanderCoreController hub(hid_open_path(PATH), PATH, CORE_PID, "Corsair Commander Core");
        EXPECT_EQ(hub.GetFirmwareString(), "v0.0.0");
        EXPECT_TRUE(hub.GetLedCounts().empty());
        // The keep-alive may add exchanges of its own on a slow machine.
        std::vector<int> timeouts = ReadTimeouts(PATH);
        ASSERT_GE(timeouts.size(), 8u);
        EXPECT_EQ(std::vector<int>(timeouts.begin(), timeouts.begin() + 8), std::vector<int>(8, 500));
        EXPECT_EQ(std::count(timeouts.begin(), timeouts.end(), 500), static_cast<long>(timeouts.size()));
    }

    // A hub that only ever sends stray replies: each exchange gives up after 8 reads.
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x1B1C, CORE_PID});
    for(int i = 0; i < 100; i++)
    {
        FakeHid::QueueReply(PATH, FakeHid::Report::Read, {0x01, 0x02, 0x00, 0x09, 0x09, 0x09});
    }
    {
        CorsairCommanderCoreController hub(hid_open_path(PATH), PATH, CORE_PID, "Corsair Commander Core");
        EXPECT_EQ(hub.GetFirmwareString(), "v0.0.0");
        EXPECT_GE(ReadTimeouts(PATH).size(), 8u * 5u);
    }

    // A port count past the reply: only the entries inside it are read.
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x1B1C, CORE_PID});
    std::vector<uint8_t> counts(97, 0x00);
    counts[3 + 2] = 0xFF;
    counts[3 + 5] = 12;
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("00 08 08 00"), counts);
    {
        LogRecorder                    log;
        CorsairCommanderCoreController hub(hid_open_path(PATH), PATH, CORE_PID, "Corsair Commander Core");
        std::vector<uint16_t>          read = hub.GetLedCounts();
        ASSERT_EQ(read.size(), 22u);    // 93 data bytes hold entries 0 to 21
        EXPECT_EQ(read[0], 12u);
        EXPECT_TRUE(log.Has(LL_WARNING, "[Corsair Commander Core] Hub reports 255 ports, only 22 fit in its reply"));
    }
}

TEST_F(CorsairCommanderCoreTest, XTHeaderConfiguration)
{
    Make(XT_PID, {});
    ExpectZoneRows(dev->zones, ZoneRows({"Corsair RGB Header", ZONE_TYPE_LINEAR, 0, 204, 0, 0x3E}));
    EXPECT_EQ(dev->GetName(), "Corsair Commander Core");

    struct Case
    {
        int                      size;
        std::vector<std::string> traffic;
    } cases[] = {
        {10,
         {"output 00 08 0d 00 1e /385", "output 00 08 06 00 11 00 00 00 0d 00 07 01 01 01 06 01 06 01 06 01 06 01 06 01 06 /385",
          "output 00 08 05 01 /385", "output 00 08 01 03 00 02 /385", "output 00 08 0d 00 1d /385",
          "output 00 08 06 00 11 00 00 00 0c 00 07 0a /385", "output 00 08 05 01 /385"}},
        {300,    // held to the 204 the frame has room for
         {"output 00 08 0d 00 1e /385", "output 00 08 06 00 11 00 00 00 0d 00 07 01 01 01 06 01 06 01 06 01 06 01 06 01 06 /385",
          "output 00 08 05 01 /385", "output 00 08 01 03 00 02 /385", "output 00 08 0d 00 1d /385",
          "output 00 08 06 00 11 00 00 00 0c 00 07 cc /385", "output 00 08 05 01 /385"}},
        {0,
         {"output 00 08 0d 00 1e /385", "output 00 08 06 00 11 00 00 00 0d 00 07 00 01 06 01 06 01 06 01 06 01 06 01 06 /385",
          "output 00 08 05 01 /385", "output 00 08 01 03 00 02 /385"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        FakeHid::ClearReports();
        dev->ResizeZone(0, c.size);
        std::vector<std::string> expected = c.traffic;
        for(const char* line : {"output 00 08 0d 00 20 /385", "output 00 08 08 /385", "output 00 08 05 01 /385"})
        {
            expected.push_back(line);
        }
        EXPECT_EQ(HidTrafficWithout(PATH, Ping(385)), expected);
        EXPECT_EQ(dev->zones[0].leds_count, static_cast<uint32_t>(std::min(c.size, 204)));
    }
}

TEST_F(CorsairCommanderCoreTest, GuardHeldElsewhereSkipsTheExchange)
{
    Make(CORE_PID, {1});
    LogRecorder log;
    clock.Advance(40ms);
    ASSERT_TRUE(UpdateWhileGuardHeldElsewhere(*dev, clock));
    EXPECT_TRUE(HidTraffic(PATH).empty());
    EXPECT_EQ(log.Count(LL_WARNING,
                        "[Corsair Commander Core] Corsair device guard not free within 5000 ms; "
                        "skipping an exchange with HID: /dev/hidraw21"),
              1u);
    // Once it is free again the next frame goes out.
    clock.Advance(40ms);
    dev->UpdateLEDs();
    ASSERT_TRUE(WaitForDeviceIdle(*dev));
    EXPECT_EQ(HidTraffic(PATH).size(), 9u);
}

/*---------------------------------------------------------*\
| Registrations through the detection manager               |
\*---------------------------------------------------------*/
namespace
{
class CorsairCommanderCoreDetectionTest : public HIDFamilyDetectionTest<&DetectCorsairCommanderCoreControllers>
{
protected:
    PrivateLockDirectory locks;
};

const HIDRegistration REGISTRATIONS[] = {
    {"Corsair Commander Core", 0x1B1C, 0x0C32, 0, 0xFF42, 0x01},
    {"Corsair Commander Core", 0x1B1C, 0x0C1D, 0, 0xFF42, 0x01},
    {"Corsair Commander Core", 0x1B1C, 0x0C3C, 0, 0xFF42, 0x01},
    {"Corsair Commander Core", 0x1B1C, 0x0C3D, 0, 0xFF42, 0x01},
    {"Corsair Commander Core", 0x1B1C, 0x0C3E, 0, 0xFF42, 0x01},
    {"Corsair Commander Core", 0x1B1C, 0x0C1C, 0, 0xFF42, 0x01},
    {"Corsair Commander Core XT", 0x1B1C, 0x0C2A, 0, 0xFF42, 0x01},
};
}

TEST_F(CorsairCommanderCoreDetectionTest, EveryRegisteredIdIsFound)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    std::vector<std::string> expected = AddHIDDevicesFor(REGISTRATIONS, 40);
    FakeHid::VirtualDevice   other{"/dev/hidraw99", 0x1B1C, 0x0C1D};
    other.usage_page       = 0xFF42;
    other.usage            = 0x01;
    other.interface_number = 1;    // another interface of the hub
    FakeHid::AddDevice(other);
    RunPass();

    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    EXPECT_TRUE(FakeHid::Reports("/dev/hidraw99").empty());

    // An interface that cannot be opened gives no device.
    FakeHid::FailOpen("/dev/hidraw40");
    hid_device_info info{};
    info.path       = const_cast<char*>("/dev/hidraw40");
    info.product_id = 0x0C32;
    EXPECT_TRUE(DetectCorsairCommanderCoreControllers(&info, "Corsair Commander Core").empty());
}
