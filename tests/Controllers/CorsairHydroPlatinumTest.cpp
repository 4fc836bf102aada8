#include "AdapterHelpers.h"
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
#include "ModeRows.h"
#include "PauseWatchClock.h"
#include "ZoneRows.h"

#include "Controllers/CorsairHydroPlatinumController/CorsairHydroPlatinumController.h"
#include "Controllers/CorsairHydroPlatinumController/CorsairHydroPlatinumControllerDetect.h"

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
const char*        PATH       = "/dev/hidraw23";
constexpr uint16_t PLATINUM   = 0x0C18;    // with the fan-LED header
constexpr uint16_t ELITE      = 0x0C37;    // without

std::string Zeros(unsigned n)
{
    return RepeatBytes(n, "00");
}

// Blocks A, B and C with sequence numbers 1 to 3.
const std::vector<std::string> START = {
    "output 00 3f 09 01 01 ff ff ff ff ff ff ff ff ff ff ff ff ff 7f 7f 7f 7f ff 00 ff ff ff ff 00 ff ff ff ff 00 ff ff "
    "ff ff 00 ff ff ff ff 00 ff ff ff ff 00 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff 65 /65",
    "output 00 3f 12 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18 19 1a 1b 1c 1d 1e 1f 20 "
    "21 22 23 24 25 26 27 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff 22 /65",
    "output 00 3f 1b 28 29 2a 2b 2c 2d 2e 2f 30 31 32 33 34 35 36 37 38 39 3a 3b 3c 3d 3e 3f 40 41 42 43 44 45 46 47 48 "
    "49 4a 4b 4c 4d 4e 4f ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff 8e /65",
};

// Blocks E, F, G and D with sequence numbers 4 to 7.
const std::vector<std::string> SHUTDOWN = {
    "output 00 3f 22 0a 01 04 07 05 06 07 08 09 0a 0b 00 01 02 03 04 01 0a 07 04 0b 0a 09 08 07 06 05 04 03 02 01 00 01 "
    "0a 07 04 01 0a 09 08 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff 1c /65",
    "output 00 3f 2b 07 06 05 04 03 02 01 00 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c 0c "
    "0c 0c 0c 0c 0c 0c 0c ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff d8 /65",
    "output 00 3f 34 00 00 ff 00 4a ff 00 94 ff 00 df ff 00 ff aa 00 ff 15 7f 7f 00 fa 00 06 db 00 32 d7 00 58 f6 00 76 "
    "94 00 b4 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 7c /65",
    "output 00 3f 39 00 01 ff ff ff ff ff ff ff ff ff ff ff ff ff 7f 7f 7f 7f 7f 09 20 07 00 0b 00 ff ff ff ff 00 ff ff "
    "ff ff 00 ff ff ff ff 00 ff ff ff ff 00 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff 40 /65",
};

class CorsairHydroPlatinumTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        dev.reset();
        FakeHid::Reset();
    }

    void Make(uint16_t pid, const std::vector<std::vector<uint8_t>>& replies = {})
    {
        dev.reset();
        dev = DetectWithReads(DetectCorsairHydroPlatinumControllers, FakeHid::VirtualDevice{PATH, 0x1B1C, pid},
                              "Corsair Hydro H100i Platinum", replies);
        ASSERT_NE(dev, nullptr);
    }

    // Colours every LED (1, 2, 3), or LED i (3i+1, 3i+2, 3i+3), and sends one update; its traffic.
    std::vector<std::string> Update(bool distinct = false)
    {
        dev->SetAllColors(ToRGBColor(1, 2, 3));
        if(distinct)
        {
            SetDistinctColors(*dev);
        }
        FakeHid::ClearReports();
        dev->UpdateLEDs();
        EXPECT_TRUE(WaitForDeviceIdle(*dev));
        return HidTraffic(PATH);
    }

    PrivateLockDirectory                 locks;
    PauseWatchClock                clock;
    std::unique_ptr<RGBController> dev;
};
}

TEST_F(CorsairHydroPlatinumTest, StartAndShutdownBlocks)
{
    Make(PLATINUM);
    EXPECT_EQ(HidTraffic(PATH), START);
    EXPECT_EQ(ReadTimeouts(PATH), (std::vector<int>{100, 100, 100}));
    // A cooler that never answers has no version.
    ExpectIdentity(*dev, {"Corsair Hydro H100i Platinum", "Corsair", "Corsair Hydro Platinum Series Device", "", "",
                          "HID: /dev/hidraw23", DEVICE_TYPE_COOLER});
    ExpectModeRows(dev->modes, std::vector<ModeRow>{{"Direct", 0, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}});

    FakeHid::ClearReports();
    dev.reset();
    EXPECT_EQ(HidTraffic(PATH), SHUTDOWN);
    EXPECT_EQ(FakeHid::OpenHandles(PATH), 0);
    // Each report is followed by its 5 ms pause.
    EXPECT_EQ(clock.Sleeps(), std::vector<Clock::duration>(3 + 4, 5ms));
}

TEST_F(CorsairHydroPlatinumTest, FirmwareFromTheFirstAnsweredReply)
{
    struct Case
    {
        const char*                       what;
        std::vector<std::vector<uint8_t>> replies;
        std::string                       version;
    } cases[] = {
        {"first reply", {{0x00, 0x3F, 0x12, 0x05}, {0x00, 0x3F, 0x34, 0x07}}, "1.2.5"},
        {"a reply of 3 bytes is passed over", {{0x00, 0x3F, 0x12}, {0x00, 0x3F, 0xA1, 0x10}}, "10.1.16"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(PLATINUM, c.replies);
        EXPECT_EQ(dev->GetVersion(), c.version);
    }
}

TEST_F(CorsairHydroPlatinumTest, ZonesWithAndWithoutTheFanHeader)
{
    Make(PLATINUM);
    ExpectZoneRows(dev->zones, std::vector<ZoneRow>{{"CPU Block", ZONE_TYPE_MATRIX, 16, 16, 16, 0},
                                                    {"Corsair Fan Header", ZONE_TYPE_LINEAR, 0, 32, 0, 0x3E}});
    const zone& block = dev->zones[0];
    EXPECT_EQ(block.matrix_map.height, 5u);
    EXPECT_EQ(block.matrix_map.width, 5u);
    EXPECT_EQ(block.matrix_map.map,
              (std::vector<uint32_t>{MATRIX_NO_LED, 11, 12, 13, MATRIX_NO_LED, 10, MATRIX_NO_LED, 1, MATRIX_NO_LED, 14,
                                     9, 0, MATRIX_NO_LED, 2, 15, 8, MATRIX_NO_LED, 3, MATRIX_NO_LED, 4, MATRIX_NO_LED,
                                     7, 6, 5, MATRIX_NO_LED}));
    dev->ResizeZone(1, 5);
    std::vector<std::pair<std::string, uint32_t>> leds;
    for(int i = 0; i < 16; i++)
    {
        leds.emplace_back("CPU Block, LED " + std::to_string(i), 0);
    }
    for(int i = 0; i < 5; i++)
    {
        leds.emplace_back("Corsair Fan Header, LED " + std::to_string(i), 0);
    }
    EXPECT_EQ(LEDNamesAndValues(dev->leds), leds);
    dev->ResizeZone(1, 40);
    EXPECT_EQ(dev->zones[1].leds_count, 32u);
    EXPECT_EQ(dev->colors.size(), 48u);

    Make(ELITE);
    ExpectZoneRows(dev->zones, std::vector<ZoneRow>{{"CPU Block", ZONE_TYPE_MATRIX, 16, 16, 16, 0}});
}

TEST_F(CorsairHydroPlatinumTest, ColourReports)
{
    // Sequence numbers 4 on; colours go blue, green, red.
    struct Case
    {
        const char*              what;
        uint16_t                 pid;
        int                      fan_leds;
        std::vector<std::string> reports;
        bool                     distinct = false;
    } cases[] = {
        {"48 LEDs, each its own colour, in LED order", PLATINUM, 32,
         {"output 00 3f 24 03 02 01 06 05 04 09 08 07 0c 0b 0a 0f 0e 0d 12 11 10 15 14 13 18 17 16 1b 1a 19 1e 1d 1c 21 20 1f 24 23 22 27 26 25 2a 29 28 2d 2c 2b 30 2f 2e 33 32 31 36 35 34 39 38 37 3c 3b 3a 00 77 /65",
          "output 00 3f 2d 3f 3e 3d 42 41 40 45 44 43 48 47 46 4b 4a 49 4e 4d 4c 51 50 4f 54 53 52 57 56 55 5a 59 58 5d 5c 5b 60 5f 5e 63 62 61 66 65 64 69 68 67 6c 6b 6a 6f 6e 6d 72 71 70 75 74 73 78 77 76 00 6a /65",
          "output 00 3f 36 7b 7a 79 7e 7d 7c 81 80 7f 84 83 82 87 86 85 8a 89 88 8d 8c 8b 90 8f 8e 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 55 /65"},
         true},
        {"no fan header: one report of 16 colours", ELITE, -1,
         {"output 00 3f 24" + RepeatBytes(16, "03 02 01") + Zeros(13) + " 78 /65"}},
        {"48 LEDs: 20, 20 and 8 colours", PLATINUM, 32,
         {"output 00 3f 24" + RepeatBytes(20, "03 02 01") + " 00 90 /65",
          "output 00 3f 2d" + RepeatBytes(20, "03 02 01") + " 00 42 /65",
          "output 00 3f 36" + RepeatBytes(8, "03 02 01") + Zeros(37) + " ee /65"}},
        {"21 LEDs: 20 and 1", PLATINUM, 5,
         {"output 00 3f 24" + RepeatBytes(20, "03 02 01") + " 00 90 /65", "output 00 3f 2d 03 02 01" + Zeros(58) + " 63 /65"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Make(c.pid);
        if(c.fan_leds >= 0)
        {
            dev->ResizeZone(1, c.fan_leds);
        }
        EXPECT_EQ(Update(c.distinct), c.reports);
    }

    // The same colours again: the sequence number, and with it the CRC, moves on.
    EXPECT_EQ(Update()[0], "output 00 3f 34" + RepeatBytes(20, "03 02 01") + " 00 49 /65");
}

TEST_F(CorsairHydroPlatinumTest, SequenceRunsFrom1To31)
{
    Make(ELITE);
    for(int i = 0; i < 30; i++)
    {
        dev->UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(*dev));
    }
    std::vector<int> sequence;
    for(const FakeHid::Report& r : FakeHid::Reports(PATH))
    {
        if(r.kind == FakeHid::Report::Write)
        {
            sequence.push_back(r.bytes[2] >> 3);
        }
    }
    std::vector<int> expected;
    for(int i = 1; i <= 31; i++)
    {
        expected.push_back(i);
    }
    expected.insert(expected.end(), {1, 2});
    EXPECT_EQ(sequence, expected);
    EXPECT_EQ(CorsairHydroPlatinumController::SequenceByte(3, 4), 0x1C);
}

TEST_F(CorsairHydroPlatinumTest, GuardHeldElsewhereSkipsTheReport)
{
    Make(ELITE);
    LogRecorder log;
    ASSERT_TRUE(UpdateWhileGuardHeldElsewhere(*dev, clock));
    EXPECT_TRUE(HidTraffic(PATH).empty());
    EXPECT_EQ(log.Count(LL_WARNING,
                        "[Corsair Hydro H100i Platinum] Corsair device guard not free within 5000 ms; "
                        "skipping an exchange with HID: /dev/hidraw23"),
              1u);
    // A skipped report takes no sequence number.
    std::vector<std::string> next = Update();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].substr(0, 15), "output 00 3f 24");
}

/*---------------------------------------------------------*\
| Registrations through the detection manager               |
\*---------------------------------------------------------*/
namespace
{
class CorsairHydroPlatinumDetectionTest : public HIDFamilyDetectionTest<&DetectCorsairHydroPlatinumControllers>
{
protected:
    PrivateLockDirectory locks;
    FakeClock     clock;
};

const HIDRegistration REGISTRATIONS[] = {
    {"Corsair Hydro H100i Elite", 0x1B1C, 0x0C35},       {"Corsair Hydro H100i Elite White", 0x1B1C, 0x0C40},
    {"Corsair Hydro H100i Platinum", 0x1B1C, 0x0C18},    {"Corsair Hydro H100i Platinum SE", 0x1B1C, 0x0C19},
    {"Corsair Hydro H100i Pro XT", 0x1B1C, 0x0C20},      {"Corsair Hydro H100i Pro XT v2", 0x1B1C, 0x0C2D},
    {"Corsair Hydro H115i Elite", 0x1B1C, 0x0C36},       {"Corsair Hydro H115i Platinum", 0x1B1C, 0x0C17},
    {"Corsair Hydro H115i Pro XT", 0x1B1C, 0x0C21},      {"Corsair Hydro H150i Elite", 0x1B1C, 0x0C37},
    {"Corsair Hydro H150i Elite White", 0x1B1C, 0x0C41}, {"Corsair Hydro H150i Pro XT", 0x1B1C, 0x0C22},
    {"Corsair Hydro H60i Pro XT", 0x1B1C, 0x0C29},
};
}

TEST_F(CorsairHydroPlatinumDetectionTest, EveryRegisteredIdIsFoundWithItsFanHeader)
{
    ASSERT_NO_FATAL_FAILURE(ExpectHIDRegistrations(records, REGISTRATIONS));
    std::vector<std::string> expected = AddHIDDevicesFor(REGISTRATIONS, 60);
    RunPass();

    std::vector<std::string> found = ControllerNames();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
    // Every model has the fan header but the five Elite ones.
    std::vector<std::string> one_zone = ControllerTexts([](RGBController& c) {
        return c.GetZoneCount() == 1 ? c.GetName() : std::string();
    });
    one_zone.erase(std::remove(one_zone.begin(), one_zone.end(), ""), one_zone.end());
    std::sort(one_zone.begin(), one_zone.end());
    EXPECT_EQ(one_zone, (std::vector<std::string>{"Corsair Hydro H100i Elite", "Corsair Hydro H100i Elite White",
                                                  "Corsair Hydro H115i Elite", "Corsair Hydro H150i Elite",
                                                  "Corsair Hydro H150i Elite White"}));
}
