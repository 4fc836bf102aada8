/*
 * Tests when the RGB Fusion 2 SMBus chip is looked for on a motherboard and what its controller
 * sends. Detection rests on three inputs that the tests set up: the board's DMI vendor and name in
 * a fake sysfs, the board list in the settings, which is seeded with defaults if missing, and the
 * ids of the simulated buses. A listed board with a matching bus gets a quick write to 0x68. The
 * adapter tests skip detection, build the controller directly and compare blocks of two 16-byte
 * LED records and the apply word behind them.
 */
#include "AdapterHelpers.h"
#include "FakeSysfs.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "MotherboardSMBusLog.h"
#include "SMBusTraffic.h"
#include "SimulatedSMBus.h"

#include "Controllers/GigabyteRGBFusion2SMBusController/GigabyteRGBFusion2SMBusControllerDetect.h"
#include "Controllers/GigabyteRGBFusion2SMBusController/RGBController_RGBFusion2SMBus.h"
#include "Controllers/GigabyteRGBFusion2SMBusController/RGBFusion2SMBusController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using nlohmann::json;

namespace
{
using Traffic = std::vector<std::string>;

constexpr uint8_t     CHIP     = 0x68;
constexpr const char* GIGABYTE = "Gigabyte Technology Co., Ltd.";
// One of the seeded default boards, so it is accepted without any list in the settings.
constexpr const char* LISTED   = "X470 AORUS GAMING 7 WIFI-CF";
// The start of the refusal message, up to the quote before the board name; it serves both as a
// search text and to build the full line.
constexpr const char* FAILED   = "[Gigabyte RGB Fusion 2 SMBus] FAILED  - '";

// Forwards to the fixture's store and notes every section stored and every save.
class NotingSettings : public SettingsManagerInterface
{
public:
    // Keeps a reference only, so the store has to live as long as this object is used. Only
    // SetSettings and SaveSettings add to events; the Update calls, SetSettingsFromJsonString and
    // LoadSettings pass through unnoted, so a list stored in one of those ways would not be
    // counted.
    explicit NotingSettings(SettingsManagerInterface& store) : store(store) {}

    json GetSettings(std::string section) override { return store.GetSettings(section); }
    json GetSettingsSchema(std::string section) override { return store.GetSettingsSchema(section); }
    void UpdateSettings(std::string section, json values, bool remote) override
    {
        store.UpdateSettings(section, values, remote);
    }
    void UpdateSettingsFromJsonString(const std::string& text, bool remote) override
    {
        store.UpdateSettingsFromJsonString(text, remote);
    }
    void SetSettings(std::string section, json values, bool remote) override
    {
        events.push_back("set " + section + (remote ? " remote" : ""));
        store.SetSettings(section, values, remote);
    }
    void SetSettingsFromJsonString(const std::string& text, bool remote) override
    {
        store.SetSettingsFromJsonString(text, remote);
    }
    void LoadSettings(const std::filesystem::path& path) override { store.LoadSettings(path); }
    bool SaveSettings() override
    {
        events.push_back("save");
        return store.SaveSettings();
    }

    std::vector<std::string> events;

private:
    SettingsManagerInterface& store;
};

class RGBFusion2SMBusDetectionTest : public I2CFamilyDetectionTest<&DetectGigabyteRGBFusion2SMBusControllers>
{
protected:
    void Board(const std::string& vendor, const std::string& name)
    {
        sysfs.SetDmi("board_vendor", vendor);
        sysfs.SetDmi("board_name", name);
    }

    // A Gigabyte chipset bus, with the chip at 0x68 unless told otherwise.
    SimulatedSMBus& GigabyteBus(bool chip = true)
    {
        // The Intel ids make it a chipset bus, and 0x1458 as subsystem vendor marks a Gigabyte
        // board; with another maker's value the detector skips the bus.
        SimulatedSMBus& bus = AddChipsetBus(0x8086, 0x7A23, 0x1458);
        if(chip)
        {
            bus.Add<RegisterFileChip>(CHIP);
        }
        return bus;
    }

    // Reads the section from the file and not from the settings manager, which tells a saved
    // change from one that is only in memory. The result is null if the file is missing, cannot be
    // parsed or lacks the section; parse runs with exceptions off and on bad text gives a value
    // that is not an object.
    json SavedSection()
    {
        std::optional<std::string> text = config_dir.ReadFile("Lumivex.json");
        if(!text)
        {
            return json();
        }
        json file = json::parse(*text, nullptr, false);
        return file.is_object() && file.contains(RGB_FUSION_2_SMBUS_SECTION) ? file[RGB_FUSION_2_SMBUS_SECTION] : json();
    }

    FakeSysfs                       sysfs;
    LogRecorder                     log;
    std::unique_ptr<NotingSettings> noting;   // outlives the manager that may point at it
};
}

TEST_F(RGBFusion2SMBusDetectionTest, RegisteredBusWide)
{
    const I2CBusWideRegistration rows[] = {{"Gigabyte RGB Fusion 2 SMBus"}};
    ASSERT_NO_FATAL_FAILURE(ExpectI2CBusWideRegistrations(bus_wide_records, rows));
}

TEST_F(RGBFusion2SMBusDetectionTest, MissingListIsSeededSavedOnceAndUsedInTheSamePass)
{
    noting = std::make_unique<NotingSettings>(*settings);
    dm->SetSettingsManager(noting.get());
    Board(GIGABYTE, LISTED);
    GigabyteBus();

    RunPass();

    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{LISTED}));
    json saved = SavedSection();
    ASSERT_TRUE(saved.is_object()) << "written to the file";
    const json defaults = json::array({"B450 AORUS ELITE",
                           "B450 AORUS ELITE V2",
                           "B450 AORUS M",
                           "B450 AORUS PRO WIFI-CF",
                           "B450 AORUS PRO-CF",
                           "B450 AORUS PRO-CF4",
                           "B450 I AORUS PRO WIFI-CF",
                           "B450M DS3H-CF",
                           "X299 DESIGNARE EX-CF",
                           "X399 AORUS XTREME-CF",
                           "X399 DESIGNARE EX-CF",
                           "X470 AORUS GAMING 5 WIFI",
                           "X470 AORUS GAMING 5 WIFI-CF",
                           "X470 AORUS GAMING 7 WIFI-CF",
                           "X470 AORUS GAMING 7 WIFI-50-CF",
                           "X470 AORUS ULTRA GAMING",
                           "X470 AORUS ULTRA GAMING-CF",
                           "B360M AORUS Gaming 3-CF",
                           "B360 AORUS GAMING 3 WIFI-CF",
                           "Z370 AORUS Gaming 5-CF",
                           "Z370 AORUS Ultra Gaming-CF"});
    EXPECT_EQ(saved[RGB_FUSION_2_SMBUS_BOARDS], defaults);

    // A second pass with a new bus, now that the list is in the settings. ControllerNames still
    // gives one device at the end, so the first pass's device is not carried over.
    GigabyteBus();
    RunPass();
    const std::vector<std::string>& events = noting->events;
    const std::vector<std::string>  seeded = {"set Gigabyte RGB Fusion 2 SMBus", "save"};
    // std::search asks for the two events next to each other, set and then save, wherever they
    // stand among others.
    EXPECT_NE(std::search(events.begin(), events.end(), seeded.begin(), seeded.end()), events.end());
    EXPECT_EQ(std::count(events.begin(), events.end(), seeded[0]), 1) << "the second pass finds the key";
    EXPECT_EQ(ControllerNames().size(), 1u);
}

TEST_F(RGBFusion2SMBusDetectionTest, SectionContents)
{
    struct Case
    {
        const char* what;
        json        section;      // null: no section
        bool        found;
        json        kept;         // the section after the pass
    };
    // Seeding depends on whether the SupportedDevices key is there, not on its contents: an empty
    // array and a plain string both stay as they are and refuse the board, the string even though
    // it is the board's own name. Where kept is null the list was missing, and the test looks for
    // 21 seeded names instead of one exact value.
    const Case cases[] = {
        {"other keys are kept beside the seeded list", {{"note", "mine"}}, true, nullptr},
        {"an empty list refuses every board", {{"SupportedDevices", json::array()}}, false,
         {{"SupportedDevices", json::array()}}},
        {"the user's own list holds", {{"SupportedDevices", {"B450M DS3H-CF", LISTED}}}, true,
         {{"SupportedDevices", {"B450M DS3H-CF", LISTED}}}},
        {"a list that is no array names no board", {{"SupportedDevices", LISTED}}, false,
         {{"SupportedDevices", LISTED}}},
    };
    Board(GIGABYTE, LISTED);
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Replaces the section left by the previous case, so the note from the first one cannot
        // turn up in the others.
        settings->SetSettings(RGB_FUSION_2_SMBUS_SECTION, c.section);
        GigabyteBus();
        // The recorder keeps collecting across passes; without this a refusal from an earlier case
        // would count for this one.
        log.Clear();

        RunPass();

        EXPECT_EQ(ControllerNames().size(), c.found ? 1u : 0u);
        EXPECT_EQ(log.Has(LL_DEBUG, FAILED), !c.found);
        json after = settings->GetSettings(RGB_FUSION_2_SMBUS_SECTION);
        if(c.kept.is_null())
        {
            EXPECT_EQ(after[RGB_FUSION_2_SMBUS_BOARDS].size(), 21u);
            if(c.section.is_object())
            {
                EXPECT_EQ(after["note"], "mine");
            }
        }
        else
        {
            EXPECT_EQ(after, c.kept);
        }
    }
}

TEST_F(RGBFusion2SMBusDetectionTest, WithoutSettingsStoreTheDefaultsServeAndNothingIsSaved)
{
    // With no manager the built-in defaults are the only source for the name. SavedSection still
    // works, as it reads the file.
    dm->SetSettingsManager(nullptr);
    Board(GIGABYTE, "B450 AORUS M");
    GigabyteBus();

    RunPass();

    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"B450 AORUS M"}));
    EXPECT_TRUE(SavedSection().is_null());
}

TEST_F(RGBFusion2SMBusDetectionTest, BoardIdentityMustMatchExactly)
{
    struct Case
    {
        const char* vendor;
        const char* board;
        bool        found;
    };
    // Vendor and name are compared whole and with case: a missing full stop, the shorter
    // "Gigabyte", lower case, a name without -CF and one with a revision behind it are all
    // refused. A wrong vendor gives the same message as an unlisted board.
    const Case cases[] = {
        {GIGABYTE, LISTED, true},
        {"GIGABYTE TECHNOLOGY CO., LTD.", LISTED, false},
        {"Gigabyte Technology Co., Ltd", LISTED, false},
        {"Gigabyte", LISTED, false},
        {GIGABYTE, "x470 aorus gaming 7 wifi-cf", false},
        {GIGABYTE, "X470 AORUS GAMING 7 WIFI", false},
        {GIGABYTE, "X470 AORUS GAMING 7 WIFI-CF rev 1.1", false},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.vendor) + " / " + c.board);
        Board(c.vendor, c.board);
        SimulatedSMBus& bus = GigabyteBus();
        log.Clear();

        RunPass();

        EXPECT_EQ(ControllerNames().size(), c.found ? 1u : 0u);
        const std::string message = c.found ? "[Gigabyte RGB Fusion 2 SMBus] Success - Found '" + std::string(c.board)
                                                  + "' in the JSON list"
                                            : FAILED + std::string(c.board)
                                                  + "' was not found in the JSON list. Do NOT enable if this is a "
                                                    "USB based board.";
        EXPECT_EQ(log.Count(LL_DEBUG, message), 1u);
        EXPECT_EQ(LinesTo(bus.Log(), CHIP).empty(), !c.found) << "a refused board sees no probe";
    }
}

TEST_F(RGBFusion2SMBusDetectionTest, BusesOfTheBoard)
{
    struct Case
    {
        const char* what;
        int         vendor, device, subsystem_vendor;
        const char* name;   // null: the simulated bus's own
        bool        chip;
        bool        found;
        MotherboardBusLines lines;
    };
    const MotherboardBusLines probed = {.probed = true}, skipped = {.skipped = true}, silent = {};
    // A probed bus gets one quick write to 0x68; a skipped or silent one gets none. Vendor 0 and
    // FFFF:FFFF are probed like a chipset bus, while a name with dmdc keeps an otherwise matching
    // bus out. Probed is not the same as found: with nothing at 0x68 the quick write fails and no
    // device is built.
    const Case cases[] = {
        {"Intel chipset bus", 0x8086, 0x7A23, 0x1458, nullptr, true, true, probed},
        {"AMD chipset bus", 0x1022, 0x790B, 0x1458, nullptr, true, true, probed},
        {"vendor 0", 0, 0x1234, 0x1458, nullptr, true, true, probed},
        {"FFFF:FFFF", 0xFFFF, 0xFFFF, 0x1458, nullptr, true, true, probed},
        {"other board maker", 0x8086, 0x7A23, 0x1043, nullptr, true, false, skipped},
        {"bus named dmdc", 0x8086, 0x7A23, 0x1458, "SMBus dmdc 1", true, false, silent},
        {"not a motherboard bus", 0x10DE, 0x2204, 0x1458, nullptr, true, false, silent},
        {"nothing at 0x68", 0x8086, 0x7A23, 0x1458, nullptr, false, false, probed},
    };
    Board(GIGABYTE, LISTED);
    // The index i is used for the case, the bus and the log lines alike, so every case must add
    // exactly one bus, in table order.
    std::vector<SimulatedSMBus*> case_buses;
    for(const Case& c : cases)
    {
        SimulatedSMBus& bus = AddChipsetBus(c.vendor, c.device, c.subsystem_vendor);
        if(c.name)
        {
            std::snprintf(bus.device_name, sizeof(bus.device_name), "%s", c.name);
        }
        if(c.chip)
        {
            bus.Add<RegisterFileChip>(CHIP);
        }
        case_buses.push_back(&bus);
    }

    RunPass();

    const std::vector<std::string> built = ControllerLocations();
    for(size_t i = 0; i < std::size(cases); i++)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LocationsOnBus(built, *case_buses[i]).size(), c.found ? 1u : 0u);
        EXPECT_EQ(MotherboardBusLinesFor(log, "Gigabyte RGB Fusion 2 SMBus", GIGABYTE, i, CHIP), c.lines);
        // One quick write is the whole probe; no register is read, so an answer at 0x68 is enough.
        EXPECT_EQ(LinesTo(case_buses[i]->Log(), CHIP),
                  c.lines.probed ? Traffic{c.chip ? "68 W quick" : "68 W quick !"} : Traffic{});
    }
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>(4, LISTED))) << "one device of the same name per bus";
}

namespace
{
struct Fusion2Board
{
    SimulatedSMBus                                 bus;
    std::unique_ptr<RGBController_RGBFusion2SMBus> dev;

    Fusion2Board()
    {
        bus.Add<RegisterFileChip>(CHIP);
        dev = std::make_unique<RGBController_RGBFusion2SMBus>(new RGBFusion2SMBusController(&bus, CHIP, LISTED));
    }
};

const char* const APPLY = "68 W word 17 01ff";
// The 16 bytes of an LED that has not been written yet; two records fill a 32-byte block.
const char* const ZERO_RECORD = "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00";

// Selects a mode with its speed and brightness (which reach the chip only
// with an LED update).
std::function<void(RGBController&)> Select(const char* name, uint32_t speed, uint32_t brightness = 0)
{
    // The arguments are captured by value, since the function runs after Select has returned; name
    // is a pointer and needs a string that lives on, such as the literals used here. ASSERT_GE
    // returns from the lambda alone, so with a missing mode the device stays unchanged and the
    // calling test goes on.
    return [=](RGBController& d) {
        int index = ModeIndex(d, name);
        ASSERT_GE(index, 0) << name;
        d.SetModeSpeed(index, speed);
        d.SetModeBrightness(index, brightness);
        d.SetActiveMode(index);
    };
}

void UpdateZone0(RGBController& d)
{
    d.UpdateZoneLEDs(0);
}
}

TEST(RGBFusion2SMBusTest, IdentityModesAndZones)
{
    Fusion2Board   f;
    RGBController& d = *f.dev;
    EXPECT_EQ(d.GetName(), LISTED);
    EXPECT_EQ(d.GetVendor(), "Gigabyte");
    EXPECT_EQ(d.GetDescription(), "RGB Fusion 2 SMBus");
    EXPECT_EQ(d.GetLocation(), "I2C: " + BusName(&f.bus) + ", address 0x68");
    EXPECT_EQ(d.GetDeviceType(), DEVICE_TYPE_MOTHERBOARD);
    EXPECT_EQ(d.GetModeName(d.GetActiveMode()), "Direct");

    struct Mode
    {
        const char* name;
        int         value;
        uint32_t    flags, speed_min, speed_max, speed, brightness_min, brightness_max, brightness;
    };
    // speed_min may be larger than speed_max: Pulse runs from 4 to 1, Flashing from 1 to 4, so
    // code must not take min as the smaller number. The modes with flags 0x31 have a brightness
    // range of 15 to 100, those with 0x20 or 0x21 have zeros.
    const Mode expected[] = {
        {"Direct", 4, 0x20, 0, 0, 0, 0, 0, 0},           {"Pulse", 1, 0x21, 4, 1, 2, 0, 0, 0},
        {"Flashing", 5, 0x21, 1, 4, 2, 0, 0, 0},         {"Color Cycle", 3, 0x31, 4, 1, 2, 15, 100, 100},
        {"Digital Wave", 10, 0x31, 255, 73, 193, 15, 100, 100}, {"Digital A", 11, 0x21, 230, 50, 145, 0, 0, 0},
        {"Digital B", 12, 0x21, 240, 60, 160, 0, 0, 0},  {"Digital C", 13, 0x21, 230, 50, 145, 0, 0, 0},
        {"Digital D", 15, 0x31, 230, 50, 145, 15, 100, 100}, {"Digital E", 16, 0x21, 150, 50, 110, 0, 0, 0},
        {"Digital F", 17, 0x31, 230, 50, 145, 15, 100, 100}, {"Digital G", 18, 0x31, 140, 70, 110, 15, 100, 100},
    };
    ASSERT_EQ(d.modes.size(), std::size(expected));
    for(size_t i = 0; i < std::size(expected); i++)
    {
        const Mode& e = expected[i];
        const mode& m = d.modes[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(m.name, e.name);
        EXPECT_EQ(m.value, e.value);
        EXPECT_EQ(m.flags, e.flags);
        EXPECT_EQ(m.color_mode, MODE_COLORS_PER_LED);
        EXPECT_EQ((std::vector<uint32_t>{m.colors_min, m.colors_max, m.direction}), (std::vector<uint32_t>{0, 0, 0}));
        EXPECT_EQ((std::vector<uint32_t>{m.speed_min, m.speed_max, m.speed}),
                  (std::vector<uint32_t>{e.speed_min, e.speed_max, e.speed}));
        EXPECT_EQ((std::vector<uint32_t>{m.brightness_min, m.brightness_max, m.brightness}),
                  (std::vector<uint32_t>{e.brightness_min, e.brightness_max, e.brightness}));
    }

    const std::vector<std::string> zones = {"CPU",  "???", "Motherboard Logo", "Case Rear",     "Case",
                                            "???",  "???", "ARGB Header 1",    "ARGB Header 2", "???"};
    ASSERT_EQ(d.GetZoneCount(), zones.size());
    for(size_t z = 0; z < zones.size(); z++)
    {
        EXPECT_EQ(d.GetZoneName(z), zones[z]);
        EXPECT_EQ(d.GetZoneType(z), ZONE_TYPE_SINGLE);
        EXPECT_EQ(d.GetZoneLEDsCount(z), 1u);
        EXPECT_EQ(d.GetLEDName(z), zones[z]);
    }
}

// A record holds the mode in byte 1, the brightness in byte 2 and blue, green and red in bytes 4
// to 6. Zones go out in pairs, with the command 0x20 + 2 * (zone / 2): zone 5 gives 0x24, zone 9
// gives 0x28.
TEST(RGBFusion2SMBusTest, PairWritesAndApply)
{
    struct Case
    {
        const char*                         what;
        std::function<void(RGBController&)> act;
        Traffic                             traffic;
    };
    // A full update sends the pair after each LED, so the first block of a pair has zeros in its
    // second half and the second block has both colours. That makes ten blocks, then a single
    // apply word. When one zone is updated, the other half carries the record stored for its
    // neighbour, here still zero.
    const Case cases[] = {
        {"a full update sends every pair twice, then the apply word",
         [](RGBController& d) {
             for(uint32_t n = 0; n < 10; n++)
             {
                 d.SetColor(n, ToRGBColor(0x10 + n, 0x20 + n, 0x30 + n));
             }
             d.UpdateLEDs();
         },
         {"68 W block 20 n=32 00 04 64 00 30 20 10 00 00 00 00 00 00 00 00 00 " + std::string(ZERO_RECORD),
          "68 W block 20 n=32 00 04 64 00 30 20 10 00 00 00 00 00 00 00 00 00 "
          "00 04 64 00 31 21 11 00 00 00 00 00 00 00 00 00",
          "68 W block 22 n=32 00 04 64 00 32 22 12 00 00 00 00 00 00 00 00 00 " + std::string(ZERO_RECORD),
          "68 W block 22 n=32 00 04 64 00 32 22 12 00 00 00 00 00 00 00 00 00 "
          "00 04 64 00 33 23 13 00 00 00 00 00 00 00 00 00",
          "68 W block 24 n=32 00 04 64 00 34 24 14 00 00 00 00 00 00 00 00 00 " + std::string(ZERO_RECORD),
          "68 W block 24 n=32 00 04 64 00 34 24 14 00 00 00 00 00 00 00 00 00 "
          "00 04 64 00 35 25 15 00 00 00 00 00 00 00 00 00",
          "68 W block 26 n=32 00 04 64 00 36 26 16 00 00 00 00 00 00 00 00 00 " + std::string(ZERO_RECORD),
          "68 W block 26 n=32 00 04 64 00 36 26 16 00 00 00 00 00 00 00 00 00 "
          "00 04 64 00 37 27 17 00 00 00 00 00 00 00 00 00",
          "68 W block 28 n=32 00 04 64 00 38 28 18 00 00 00 00 00 00 00 00 00 " + std::string(ZERO_RECORD),
          "68 W block 28 n=32 00 04 64 00 38 28 18 00 00 00 00 00 00 00 00 00 "
          "00 04 64 00 39 29 19 00 00 00 00 00 00 00 00 00",
          APPLY}},
        {"zone 5 sends records 4 and 5 with command 0x24",
         [](RGBController& d) {
             d.SetColor(5, ToRGBColor(0xAA, 0xBB, 0xCC));
             d.UpdateZoneLEDs(5);
         },
         {"68 W block 24 n=32 " + std::string(ZERO_RECORD) + " 00 04 64 00 cc bb aa 00 00 00 00 00 00 00 00 00", APPLY}},
        {"a single LED is its zone", [](RGBController& d) { d.UpdateSingleLED(9); },
         {"68 W block 28 n=32 " + std::string(ZERO_RECORD) + " 00 04 64 00 00 00 00 00 00 00 00 00 00 00 00 00", APPLY}},
        {"changing only the mode sends nothing", Select("Digital A", 145), {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fusion2Board f;
        EXPECT_EQ(BusTraffic(f.bus, *f.dev, c.act), c.traffic);
    }
}

TEST(RGBFusion2SMBusTest, TimingBytes)
{
    // Each step selects a mode and updates zone 0; the record of LED 0 after
    // the last step, as the last pair write carries it.
    struct Case
    {
        const char*                                      what;
        std::vector<std::function<void(RGBController&)>> steps;
        // Select passes brightness 0 by default, yet the modes without a brightness range send 64,
        // that is 100; Color Cycle at 50 sends 32 and Digital G at 20 sends 14. Bytes that a mode
        // does not set stay as the previous update left them, which is why the last two cases run
        // through two modes.
        const char*                                      record;
    };
    // Timing starts at byte 8, with 16-bit values low byte first. Pulse sends 800 times the speed,
    // twice: at 4 that is 3200 = 0x0C80, sent as 80 0c, and at 1 it is 800 = 0x0320. The Digital
    // modes put the speed itself in byte 8 (240 as f0). Their byte 14 depends on the mode, and for
    // Digital B also on the speed: 01 at 240, 04 at 60.
    const Case cases[] = {
        {"Pulse at 4", {Select("Pulse", 4)}, "00 01 64 00 00 00 00 00 80 0c 80 0c 00 00 00 00"},
        {"Flashing at 3", {Select("Flashing", 3)}, "00 05 64 00 00 00 00 00 64 00 c8 00 d0 07 03 00"},
        {"Color Cycle takes the brightness", {Select("Color Cycle", 2, 50)},
         "00 03 32 00 00 00 00 00 00 06 00 00 00 00 07 00"},
        {"Digital Wave at 255, brightness 15", {Select("Digital Wave", 255, 15)},
         "00 0a 0f 00 00 00 00 00 ff 00 00 00 00 00 00 00"},
        {"Digital B at 240", {Select("Digital B", 240)}, "00 0c 64 00 00 00 00 00 f0 00 00 00 00 00 01 00"},
        {"Digital B at 60", {Select("Digital B", 60)}, "00 0c 64 00 00 00 00 00 3c 00 00 00 00 00 04 00"},
        {"Digital E at 150", {Select("Digital E", 150)}, "00 10 64 00 00 00 00 00 96 00 00 00 00 00 02 00"},
        {"Digital G keeps its brightness, byte 14 is 4", {Select("Digital G", 140, 20)},
         "00 12 14 00 00 00 00 00 8c 00 00 00 00 00 04 00"},
        {"Digital A after Flashing keeps bytes 10 to 13", {Select("Flashing", 2), UpdateZone0, Select("Digital A", 50)},
         "00 0b 64 00 00 00 00 00 32 00 c8 00 d0 07 01 00"},
        {"Direct after Pulse keeps the timing bytes", {Select("Pulse", 1), UpdateZone0, Select("Direct", 0)},
         "00 04 64 00 00 00 00 00 20 03 20 03 00 00 00 00"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fusion2Board f;
        // Overwritten in every step, so only the traffic of the last one is compared; the earlier
        // steps matter for what they leave in the controller's record.
        Traffic      traffic;
        for(const auto& step : c.steps)
        {
            traffic = BusTraffic(f.bus, *f.dev, [&](RGBController& d) {
                step(d);
                d.UpdateZoneLEDs(0);
            });
        }
        EXPECT_EQ(traffic, (Traffic{"68 W block 20 n=32 " + std::string(c.record) + " " + ZERO_RECORD, APPLY}));
    }
}
