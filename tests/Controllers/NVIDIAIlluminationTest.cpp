/*
 * Runs the illumination controllers against a fake NvAPI driver and compares the zone records the
 * driver receives with expected text. A test adds GPUs with their ids and zones to the fake, then
 * either detects devices and updates them or drives a controller directly, and at last reads back
 * the recorded sets or calls. Because a set sends the whole record, the zones start with marker
 * bytes that reveal data lost on the way. Updates through a device must be waited for before the
 * sets are read.
 */
#include "DeviceIdle.h"
#include "FakeClock.h"
#include "FakeNvApi.h"
#include "FamilyDetection.h"
#include "HexBytes.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/NVIDIAIlluminationController/NVIDIAIlluminationControllerDetect_Windows_Linux.h"
#include "Controllers/NVIDIAIlluminationController/NVIDIAIlluminationV1Controller_Windows_Linux.h"
#include "Controllers/NVIDIAIlluminationController/RGBController_NVIDIAIlluminationV1.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Owns the detected controllers. The tests declare it after the installed fake, so the controllers
// are destroyed first, while the fake still exists.
typedef std::vector<std::unique_ptr<RGBController>> Devices;
typedef FakeNvApi::Zone                             Zone;

// Filled by position throughout, so the order of the fields must stay as it is: all four have the
// same type and a swap would still compile.
struct CardIds
{
    uint16_t vendor, device, subsystem_vendor, subsystem_device;
};

// An RGBW zone of this card moves near-grey colours to white; one of the
// other card keeps them on red, green and blue.
constexpr CardIds FE_3080   = {0x10DE, 0x2206, 0x10DE, 0x1467};
constexpr CardIds LHR_3050  = {0x10DE, 0x2507, 0x10DE, 0x2507};
constexpr uint8_t DRIVER_OWN = 0xEE;   // bytes the driver keeps and the program must send back
constexpr uint32_t DRIVER_MODE = 2;    // a control mode of the driver's, not manual

// Manual data bytes, then the driver's own.
std::vector<uint8_t> Data(const std::string& hex)
{
    std::vector<uint8_t> data = Bytes(hex);
    // Pads to 16 bytes, so "01 02 03" becomes those three followed by thirteen of 0xEE. Longer
    // input would be cut.
    data.resize(16, DRIVER_OWN);
    return data;
}

// The five default bytes all differ, so a test can see exactly which positions a set overwrote.
// The control mode starts at 2, which makes a switch to manual visible as a change to 0.
Zone DriverZone(uint32_t type, const std::string& hex = "11 22 33 44 55")
{
    return {type, Data(hex), DRIVER_MODE};
}

// Returns the GPU's index in the fake, which GpuAt, HandleOf and Sets take to reach the same card
// again.
size_t AddCard(InstalledNvApi& nvapi, const CardIds& ids, const std::vector<Zone>& zones = {})
{
    return nvapi->AddGpu(ids.vendor, ids.device, ids.subsystem_vendor, ids.subsystem_device, zones);
}

// A zone as the driver received it: "type control-mode | first 8 data bytes".
std::string ZoneText(const NvIlluminationZone& z)
{
    return std::to_string(z.type) + " " + std::to_string(z.control_mode) + " | " + Hex(z.data, 8);
}

// For each set, the zones it changed against the record before it: "z1 2 0 | ...".
std::vector<std::string> ChangedZones(NvIlluminationZoneControl before, const std::vector<NvIlluminationZoneControl>& sets)
{
    // The result has one entry per set, so its length also tells how many sets were made. A set
    // that changed nothing still adds "-", which keeps it distinct from no set at all.
    std::vector<std::string> out;
    for(const NvIlluminationZoneControl& set : sets)
    {
        std::string changed;
        // Goes through the full array and not just the claimed zone count, so a stray write to an
        // unused slot shows up as well.
        for(int i = 0; i < NV_ILLUMINATION_MAX_ZONES; i++)
        {
            // Compares the whole zone, although the text prints only its first eight data bytes; a
            // change further on still lists the zone.
            if(std::memcmp(&set.zones[i], &before.zones[i], sizeof(NvIlluminationZone)) != 0)
            {
                changed += (changed.empty() ? "z" : "; z") + std::to_string(i) + " " + ZoneText(set.zones[i]);
            }
        }
        out.push_back(changed.empty() ? "-" : changed);
        // Moves the baseline on, so the next set is measured against this one. Without it, a zone
        // changed by the first set would be listed again for each later set.
        before = set;
    }
    return out;
}

// Wraps the raw pointers from the detector at once, so that a failed assertion that leaves a test
// early still deletes them.
Devices Detect()
{
    Devices devices;
    for(RGBController* c : DetectNVIDIAIlluminationControllers())
    {
        devices.emplace_back(c);
    }
    return devices;
}

std::vector<std::string> ZoneNames(const RGBController& device)
{
    std::vector<std::string> names;
    for(const zone& z : device.zones)
    {
        // Reads the LED at the zone's start index, so each zone must have at least one LED of its
        // own.
        names.push_back(z.name + " [" + device.leds[z.start_idx].name + "]");
    }
    return names;
}

// The base supplies the detector records and the detection pass. The clock member is built anew
// with the fixture for each test, and lets pauses be measured in exact milliseconds.
class NVIDIAIlluminationTest : public PlainFamilyDetectionTest<&DetectNVIDIAIlluminationControllers>
{
protected:
    FakeClock clock;
};

TEST_F(NVIDIAIlluminationTest, RegisteredAsPlainDetectorThatAPassRuns)
{
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].name, "Nvidia NvAPI Illumination");
    EXPECT_TRUE(records[0].default_enabled);

    InstalledNvApi nvapi;
    // The card has to be in the fake before the pass, since detection enumerates the GPUs present
    // when it runs.
    AddCard(nvapi, FE_3080, {DriverZone(NV_ILLUMINATION_ZONE_RGB)});
    RunPass();
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"NVIDIA GeForce RTX 3080 FE"});
}

TEST_F(NVIDIAIlluminationTest, CardsMatchedOnAllFourIds)
{
    struct Gpu
    {
        CardIds      ids;
        // Left out of most rows, which then get readable ids; only the unreadable GPU sets a
        // failure.
        NvAPI_Status pci_status = NVAPI_OK;
    };
    struct Case
    {
        const char*              what;
        std::vector<Gpu>         gpus;
        std::vector<std::string> names;
        // Minus one stands for a case that makes no claim of its own about the GPU count.
        int32_t                  reported_count = -1;
    };
    // The two misses each alter one id of the 3080 Founders Edition by one, 0x1467 to 0x1468 and
    // 0x2206 to 0x2207, so a match on fewer ids would wrongly find a card. The unreadable GPU
    // comes first to show that the loop goes on to the next one, and the count of 1000 stands
    // against a single GPU.
    const Case cases[] = {
        {"Founders Edition", {{FE_3080}}, {"NVIDIA GeForce RTX 3080 FE"}},
        {"partner card on the NVIDIA subsystem vendor",
         {{{0x10DE, 0x2489, 0x10DE, 0x1389}}},
         {"PNY GeForce RTX 3060 Ti XLR8 REVEL EPIC-X"}},
        {"same card, PNY subsystem vendor", {{{0x10DE, 0x2489, 0x196E, 0x1389}}}, {"PNY GeForce RTX 3060 Ti XLR8 REVEL EPIC-X"}},
        {"last row", {{{0x10DE, 0x2B85, 0x10DE, 0x2057}}}, {"NVIDIA GeForce RTX 5090 FE"}},
        {"subsystem device of no row", {{{0x10DE, 0x2206, 0x10DE, 0x1468}}}, {}},
        {"device of no row", {{{0x10DE, 0x2207, 0x10DE, 0x1467}}}, {}},
        {"ids unreadable on the first GPU",
         {{FE_3080, FakeNvApi::FAILED}, {LHR_3050}},
         {"Gainward GeForce RTX 3050 LHR"}},
        {"two cards in enumeration order", {{LHR_3050}, {FE_3080}}, {"Gainward GeForce RTX 3050 LHR", "NVIDIA GeForce RTX 3080 FE"}},
        {"a count beyond the handle list is held to it", {{FE_3080}}, {"NVIDIA GeForce RTX 3080 FE"}, 1000},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstalledNvApi nvapi;
        nvapi->reported_count = c.reported_count;
        for(const Gpu& g : c.gpus)
        {
            nvapi->GpuAt(AddCard(nvapi, g.ids)).pci_status = g.pci_status;
        }
        // Created afresh for each case, so the count of debug lines below covers this detection
        // alone.
        LogRecorder              log;
        std::vector<std::string> names;
        for(const auto& device : Detect())
        {
            names.push_back(device->name);
            EXPECT_EQ(device->vendor, "NVIDIA");
            EXPECT_EQ(device->type, DEVICE_TYPE_GPU);
        }
        // Compares whole lists, so order counts too: the pair of cards must come back as
        // enumerated, not in the order of the card table.
        EXPECT_EQ(names, c.names);
        // One line is expected per matched card, not per GPU, so the cases without a match expect
        // none.
        EXPECT_EQ(log.Count(LL_DEBUG, "Nvidia NvAPI Illumination GPU found"), c.names.size());
    }
}

// Every card of the table on one machine, in table order: each is found under
// its name, and a near-grey colour on its RGBW zone shows whether the card
// keeps such colours on red, green and blue.
TEST_F(NVIDIAIlluminationTest, WholeCardTable)
{
    struct Row
    {
        const char* name;
        CardIds     ids;
        // Nonzero where the card must keep near-grey colours on red, green and blue; it selects
        // the expected bytes below.
        int         rgbw_as_rgb;
    };
    // Some names occur twice with different ids, such as the two RTX 4080 FE rows, so a name alone
    // does not identify a row. The checks below rely on position instead.
    const Row rows[] = {
        {"Palit GeForce RTX 2060", {0x10DE, 0x1E89, 0x10DE, 0x1E89}, 0},
        {"NVIDIA GeForce RTX 2060 FE", {0x10DE, 0x1F08, 0x10DE, 0x12FB}, 0},
        {"NVIDIA GeForce RTX 2060 SUPER FE", {0x10DE, 0x1F06, 0x10DE, 0x13A2}, 0},
        {"NVIDIA GeForce RTX 2070 FE", {0x10DE, 0x1F07, 0x10DE, 0x12AD}, 0},
        {"NVIDIA GeForce RTX 2070 SUPER FE", {0x10DE, 0x1EC7, 0x10DE, 0x13AA}, 0},
        {"NVIDIA GeForce RTX 2080 FE", {0x10DE, 0x1E87, 0x10DE, 0x12A6}, 0},
        {"NVIDIA GeForce RTX 2080 SUPER FE", {0x10DE, 0x1E81, 0x10DE, 0x13A0}, 0},
        {"NVIDIA GeForce RTX 2080 Ti FE", {0x10DE, 0x1E07, 0x10DE, 0x12A4}, 0},
        {"NVIDIA GeForce RTX 2080 Ti Cyberpunk 2077", {0x10DE, 0x1E07, 0x10DE, 0x1435}, 0},
        {"NVIDIA TITAN RTX", {0x10DE, 0x1E02, 0x10DE, 0x12A3}, 0},
        {"Gainward GeForce RTX 3050 LHR", {0x10DE, 0x2507, 0x10DE, 0x2507}, 1},
        {"Gainward GeForce RTX 3060 Pegasus", {0x10DE, 0x2544, 0x10DE, 0x2544}, 1},
        {"Palit GeForce RTX 3060 LHR", {0x10DE, 0x2504, 0x10DE, 0x2504}, 1},
        {"PNY GeForce RTX 3060 XLR8 REVEL EPIC-X", {0x10DE, 0x2504, 0x196E, 0x138E}, 1},
        {"PNY GeForce RTX 3060 XLR8 REVEL EPIC-X LHR", {0x10DE, 0x2504, 0x196E, 0x138F}, 1},
        {"PNY GeForce RTX 3060 XLR8 REVEL EPIC-X", {0x10DE, 0x2487, 0x196E, 0x138E}, 1},
        {"Palit GeForce RTX 3060 LHR", {0x10DE, 0x2487, 0x10DE, 0x2487}, 1},
        {"PNY GeForce RTX 3060 Ti XLR8 REVEL EPIC-X", {0x10DE, 0x2489, 0x196E, 0x1389}, 1},
        {"PNY GeForce RTX 3060 Ti XLR8 REVEL EPIC-X", {0x10DE, 0x2489, 0x10DE, 0x1389}, 1},
        {"NVIDIA GeForce RTX 3060 Ti V1 LHR", {0x10DE, 0x2414, 0x10DE, 0x2414}, 1},
        {"NVIDIA GeForce RTX 3060 Ti LHR", {0x10DE, 0x2489, 0x10DE, 0x2489}, 1},
        {"PNY GeForce RTX 3070 Ti XLR8 Uprising EPIC-X", {0x10DE, 0x2482, 0x196E, 0x138D}, 0},
        {"NVIDIA GeForce RTX 3080 FE", {0x10DE, 0x2206, 0x10DE, 0x1467}, 0},
        {"NVIDIA GeForce RTX 3080 Ti FE", {0x10DE, 0x2208, 0x10DE, 0x1535}, 0},
        {"MANLI GeForce RTX 3080 Ti GALLARDO", {0x10DE, 0x2208, 0x10DE, 0x2612}, 1},
        {"NVIDIA GeForce RTX 3090 FE", {0x10DE, 0x2204, 0x10DE, 0x147D}, 0},
        {"NVIDIA GeForce RTX 3090 Ti FE", {0x10DE, 0x2203, 0x10DE, 0x1618}, 0},
        {"Palit GeForce RTX 4060 Dual", {0x10DE, 0x2882, 0x1569, 0xF311}, 1},
        {"Palit GeForce RTX 4070", {0x10DE, 0x2786, 0x1569, 0xF302}, 1},
        {"Palit GeForce RTX 4070 SUPER Dual", {0x10DE, 0x2783, 0x1569, 0xF302}, 1},
        {"Gainward GeForce RTX 4070 Ghost", {0x10DE, 0x2786, 0x10B0, 0xF303}, 0},
        {"Gainward GeForce RTX 4070 SUPER Ghost", {0x10DE, 0x2783, 0x10B0, 0xF303}, 0},
        {"NVIDIA GeForce RTX 4080 FE", {0x10DE, 0x2704, 0x10DE, 0x167A}, 0},
        {"NVIDIA GeForce RTX 4080 FE", {0x10DE, 0x2704, 0x10DE, 0x1794}, 0},
        {"NVIDIA GeForce RTX 4080 SUPER FE", {0x10DE, 0x2702, 0x10DE, 0x18CB}, 0},
        {"NVIDIA GeForce RTX 4090 FE", {0x10DE, 0x2684, 0x10DE, 0x165B}, 0},
        {"NVIDIA GeForce RTX 4090 FE", {0x10DE, 0x2684, 0x10DE, 0x16F4}, 0},
        {"NVIDIA GeForce RTX 5080 FE", {0x10DE, 0x2C02, 0x10DE, 0x2095}, 0},
        {"NVIDIA GeForce RTX 5090 FE", {0x10DE, 0x2B85, 0x10DE, 0x2057}, 0},
    };
    InstalledNvApi nvapi;
    for(const Row& r : rows)
    {
        AddCard(nvapi, r.ids, {DriverZone(NV_ILLUMINATION_ZONE_RGBW)});
    }
    Devices devices = Detect();
    // Has to be fatal: the loop below indexes devices by row, and a card that was not found would
    // also shift each later device against its row.
    ASSERT_EQ(devices.size(), std::size(rows));

    const BrightModeRow modes[] = {
        {{"Off", 0, 0x00, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0}, 0, 0, 0},
        {{"Direct", 1, 0x30, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}, 0, 100, 100},
    };
    ExpectModeRows(devices[0]->modes, modes);

    std::vector<std::string> expected, found;
    for(size_t i = 0; i < std::size(rows); i++)
    {
        // The colour 200, 205, 210 is c8 cd d2 in hex. A card with the white rule sends 00 00 00
        // cd, another sends c8 cd d2 00. Since 205 is the mean as well as the midpoint of the
        // three, this colour does not show which of them the white value is taken from.
        expected.push_back(std::string(rows[i].name) + (rows[i].rgbw_as_rgb ? " c8 cd d2 00" : " 00 00 00 cd"));
        RGBController& device = *devices[i];
        // Assigned directly instead of through SetActiveMode, so the zone update is the only thing
        // that sends and exactly one set is recorded.
        device.active_mode    = 1;
        device.colors[0]      = ToRGBColor(200, 205, 210);
        device.UpdateZoneLEDs(0);
        ASSERT_TRUE(WaitForDeviceIdle(device));
        // The row index also serves as GPU index, which holds because the cards were added in row
        // order and each one is detected.
        const std::vector<NvIlluminationZoneControl> sets = nvapi->Sets(i);
        ASSERT_EQ(sets.size(), 1u);
        // Four bytes cover red, green, blue and white; the brightness in the fifth is left out.
        found.push_back(device.name + " " + Hex(sets[0].zones[0].data, 4));
    }
    EXPECT_EQ(found, expected);
}

TEST_F(NVIDIAIlluminationTest, TheLinuxDriverFindsNothingQuietly)
{
    // No fake is installed in this test, so detection meets the platform's own driver entry.
    LogRecorder log;
    EXPECT_TRUE(Detect().empty());
    size_t lines = 0;
    // Sums every level, so that a message cannot escape the limit by being logged at another
    // severity. One line in total is tolerated.
    for(unsigned level = LL_FATAL; level <= LL_DIALOG; level++)
    {
        lines += log.Count(level);
    }
    EXPECT_LE(lines, 1u);
}

// One SetZoneControl on a card with the zone under test and an RGB zone
// beside it, both holding bytes of the driver's own.
TEST_F(NVIDIAIlluminationTest, ZoneControlPerTypeAndMode)
{
    // The two greys sit on either side of the limit: 210 - 200 = 10 still goes to white, 211 - 200
    // = 11 stays on red, green and blue.
    constexpr rgb_color GREY_SPREAD_10 = ToRGBColor(200, 205, 210);
    constexpr rgb_color GREY_SPREAD_11 = ToRGBColor(200, 205, 211);
    constexpr rgb_color RED            = ToRGBColor(0xFF, 0, 0);
    constexpr uint8_t   GREY_TO_WHITE = 0, GREY_AS_RGB = 1;
    struct Case
    {
        const char* what;
        uint8_t     rgbw_as_rgb;
        uint32_t    type;
        uint8_t     mode;
        rgb_color   color;
        std::string zone;   // ZoneText of zone 0 as set, "-" for unchanged
    };
    // Brightness is 80, or 0x50. It lands in the fourth byte of an RGB zone and the fifth of an
    // RGBW zone, while fixed and single colour zones hold nothing but that one byte, 0 for black.
    // So black on RGB still carries 50. An unknown type is switched to manual control with its
    // data kept, and an unknown mode leaves even the control mode alone.
    const Case cases[] = {
        {"RGB colour", GREY_TO_WHITE, NV_ILLUMINATION_ZONE_RGB, 1, GREY_SPREAD_10, "1 0 | c8 cd d2 50 55 ee ee ee"},
        {"RGB black stays lit", GREY_TO_WHITE, NV_ILLUMINATION_ZONE_RGB, 1, 0, "1 0 | 00 00 00 50 55 ee ee ee"},
        {"RGB off", GREY_TO_WHITE, NV_ILLUMINATION_ZONE_RGB, 0, RED, "1 0 | 00 00 00 00 55 ee ee ee"},
        {"RGBW near grey to white", GREY_TO_WHITE, NV_ILLUMINATION_ZONE_RGBW, 1, GREY_SPREAD_10,
         "3 0 | 00 00 00 cd 50 ee ee ee"},
        {"RGBW spread 11 kept", GREY_TO_WHITE, NV_ILLUMINATION_ZONE_RGBW, 1, GREY_SPREAD_11,
         "3 0 | c8 cd d3 00 50 ee ee ee"},
        {"RGBW grey kept on a card without the rule", GREY_AS_RGB, NV_ILLUMINATION_ZONE_RGBW, 1, GREY_SPREAD_10,
         "3 0 | c8 cd d2 00 50 ee ee ee"},
        {"RGBW off", GREY_TO_WHITE, NV_ILLUMINATION_ZONE_RGBW, 0, RED, "3 0 | 00 00 00 00 00 ee ee ee"},
        {"fixed colour, black", GREY_TO_WHITE, NV_ILLUMINATION_ZONE_FIXED_COLOR, 1, 0, "2 0 | 00 22 33 44 55 ee ee ee"},
        {"fixed colour, red", GREY_TO_WHITE, NV_ILLUMINATION_ZONE_FIXED_COLOR, 1, RED, "2 0 | 50 22 33 44 55 ee ee ee"},
        {"single colour, black", GREY_TO_WHITE, NV_ILLUMINATION_ZONE_SINGLE_COLOR, 1, 0,
         "4 0 | 00 22 33 44 55 ee ee ee"},
        {"single colour off", GREY_TO_WHITE, NV_ILLUMINATION_ZONE_SINGLE_COLOR, 0, RED, "4 0 | 00 22 33 44 55 ee ee ee"},
        {"unknown type keeps its data", GREY_TO_WHITE, 7, 1, RED, "7 0 | 11 22 33 44 55 ee ee ee"},
        {"unknown mode changes nothing", GREY_TO_WHITE, NV_ILLUMINATION_ZONE_RGB, 2, RED, "-"},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstalledNvApi nvapi;
        size_t         gpu = AddCard(nvapi, FE_3080, {DriverZone(c.type), DriverZone(NV_ILLUMINATION_ZONE_RGB)});
        // Marks the reserved bytes too, before the snapshot is taken, so a record rebuilt from
        // zeros instead of read from the driver would fail the last check.
        std::memset(nvapi->GpuAt(gpu).state.reserved, DRIVER_OWN, sizeof(NvIlluminationZoneControl::reserved));
        const NvIlluminationZoneControl before = nvapi->GpuAt(gpu).state;

        // Built without detection, so the RGBW flag can vary freely while the card stays the same.
        NVIDIAIlluminationV1Controller controller(FakeNvApi::HandleOf(gpu), c.rgbw_as_rgb, "card");
        controller.SetZoneControl(0, c.mode, {80, c.color});

        std::vector<NvIlluminationZoneControl> sets = nvapi->Sets(gpu);
        // Holds for the unknown mode too: the record is still written back, only unchanged.
        ASSERT_EQ(sets.size(), 1u);
        // Only zone 0 may appear. A touched neighbour would add "; z1" to the text and fail the
        // comparison.
        EXPECT_EQ(ChangedZones(before, sets), std::vector<std::string>{c.zone == "-" ? "-" : "z0 " + c.zone});
        EXPECT_EQ(sets[0].version, 0x1194Cu);
        EXPECT_EQ(sets[0].default_values, 0u);
        // The count and the reserved bytes must return as the driver gave them, since the set
        // replaces the record as a whole.
        EXPECT_EQ(sets[0].zone_count, 2u);
        EXPECT_EQ(std::memcmp(sets[0].reserved, before.reserved, sizeof(before.reserved)), 0);
    }
}

TEST_F(NVIDIAIlluminationTest, EachDriverCallEndsWithItsPause)
{
    InstalledNvApi nvapi;
    size_t         gpu = AddCard(nvapi, FE_3080, {DriverZone(NV_ILLUMINATION_ZONE_RGB)});
    NVIDIAIlluminationV1Controller controller(FakeNvApi::HandleOf(gpu), 0, "card");
    // Read after the controller is built, so the difference covers SetZoneControl alone.
    long long start = clock.ElapsedMs();
    controller.SetZoneControl(0, NVIDIA_ILLUMINATION_MODE_COLOR, {100, 0x123456});
    // The get comes at 0 ms and the set at 30 ms, so the first pause falls between them. The total
    // of 60 shows that the set is followed by 30 ms as well, which keeps a next call from
    // following at once.
    EXPECT_EQ(nvapi->Calls(), (std::vector<std::string>{"get 0 @0", "set 0 @30"}));
    EXPECT_EQ(clock.ElapsedMs() - start, 60);
}

// A failed get leaves the record half filled or cleared: writing it back
// would overwrite every zone the driver holds.
TEST_F(NVIDIAIlluminationTest, DriverFailures)
{
    struct Case
    {
        const char*              what;
        std::deque<NvAPI_Status> get_results;
        std::deque<NvAPI_Status> set_results;
        // Picks what a failed get leaves behind, a filled record or a cleared one. The caller must
        // stop in either case, so it has to go by the status and not by the contents.
        bool                     failed_get_fills;
        std::vector<std::string> calls;
    };
    // After a failed get the call list ends, with no set. An empty result list lets calls succeed,
    // which is how the last case gets as far as its set.
    const Case cases[] = {
        {"failed get that filled the record", {FakeNvApi::FAILED}, {}, true, {"get 0 @0"}},
        {"failed get that left it cleared", {FakeNvApi::FAILED}, {}, false, {"get 0 @0"}},
        {"failed set", {}, {FakeNvApi::FAILED}, true, {"get 0 @0", "set 0 @30"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstalledNvApi nvapi;
        size_t         gpu     = AddCard(nvapi, FE_3080, {DriverZone(NV_ILLUMINATION_ZONE_RGB)});
        nvapi->get_results      = c.get_results;
        nvapi->set_results      = c.set_results;
        nvapi->failed_get_fills = c.failed_get_fills;
        NVIDIAIlluminationV1Controller controller(FakeNvApi::HandleOf(gpu), 0, "card");
        LogRecorder log;
        controller.SetZoneControl(0, NVIDIA_ILLUMINATION_MODE_COLOR, {100, 0x123456});
        EXPECT_EQ(nvapi->Calls(), c.calls);
        // Exactly one debug line is expected whichever call failed, so the text does not tell a
        // failed get from a failed set.
        EXPECT_EQ(log.Texts(LL_DEBUG), std::vector<std::string>{"NVAPI return code not NVAPI_OK: -5"});
    }
}

TEST_F(NVIDIAIlluminationTest, ZonesFromTheDriversRecord)
{
    struct Case
    {
        const char*              what;
        std::vector<Zone>        zones;
        std::vector<std::string> names;     // zone [LED]
        std::vector<rgb_color>   colors;
        // Zero keeps the count that follows from the zones added.
        uint32_t                 reported = 0;   // a zone count the driver claims instead
        bool                     get_fails = false;
    };
    // Fills every slot, so a claimed count above the maximum can be checked against a complete
    // list of zones.
    const std::vector<Zone> MANY(NV_ILLUMINATION_MAX_ZONES, DriverZone(NV_ILLUMINATION_ZONE_RGB, "01 02 03"));
    std::vector<std::string> many_names;
    for(int i = 0; i < NV_ILLUMINATION_MAX_ZONES; i++)
    {
        many_names.push_back(std::to_string(i) + " - RGB [Entire Zone]");
    }
    const std::vector<rgb_color> many_colors(NV_ILLUMINATION_MAX_ZONES, ToRGBColor(1, 2, 3));
    // The starting colour is the first three data bytes whatever the type, so a fixed colour zone
    // holding 64 reads as 64 ee ee, with the driver's filler as green and blue. The claim of 256
    // is more than a larger 40: cut to one byte it would become 0 and yield no zones.
    const Case cases[] = {
        {"RGB and fixed colour",
         {DriverZone(NV_ILLUMINATION_ZONE_RGB, "c8 cd d2 64"), DriverZone(NV_ILLUMINATION_ZONE_FIXED_COLOR, "64")},
         {"0 - RGB [Entire Zone]", "1 - FIXED COLOR [Entire Zone]"},
         {ToRGBColor(0xC8, 0xCD, 0xD2), ToRGBColor(0x64, 0xEE, 0xEE)}},
        {"RGBW and single colour",
         {DriverZone(NV_ILLUMINATION_ZONE_RGBW, "01 02 03"), DriverZone(NV_ILLUMINATION_ZONE_SINGLE_COLOR, "00")},
         {"0 - RGBW [Entire Zone]", "1 - SINGLE COLOR [Entire Zone]"},
         {ToRGBColor(1, 2, 3), ToRGBColor(0, 0xEE, 0xEE)}},
        {"a type of no name", {DriverZone(9, "01 02 03")}, {"0 - Unknown [Entire Zone]"}, {ToRGBColor(1, 2, 3)}},
        {"no zones", {}, {}, {}},
        {"40 zones claimed", MANY, many_names, many_colors, 40},
        {"256 zones claimed", MANY, many_names, many_colors, 256},
        {"first get failed", {DriverZone(NV_ILLUMINATION_ZONE_RGB)}, {}, {}, 0, true},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstalledNvApi nvapi;
        size_t         gpu = AddCard(nvapi, FE_3080, c.zones);
        if(c.reported)
        {
            // Changes only the count in the record, after AddCard has filled the zones.
            nvapi->GpuAt(gpu).state.zone_count = c.reported;
        }
        if(c.get_fails)
        {
            // Must be queued before detection, which is when the zones are read. Only one failure
            // is queued, and the device is still expected to appear, just without zones.
            nvapi->get_results      = {FakeNvApi::FAILED};
            nvapi->failed_get_fills = false;
        }
        Devices devices = Detect();
        ASSERT_EQ(devices.size(), 1u);
        RGBController& device = *devices[0];
        EXPECT_EQ(ZoneNames(device), c.names);
        EXPECT_EQ(device.colors, c.colors);
        EXPECT_EQ(device.leds.size(), c.names.size());
        // Index 0 is "Off", so a new device starts there even when the driver reports lit zones.
        EXPECT_EQ(device.active_mode, 0);

        // Every LED update sends each zone once, and nothing without zones.
        device.UpdateLEDs();
        ASSERT_TRUE(WaitForDeviceIdle(device));
        // The number of zones equals the number of expected names, so the case with the failed get
        // expects no set at all.
        EXPECT_EQ(nvapi->Sets(gpu).size(), c.names.size());
    }
}

// What each update sends on a card with an RGB and a fixed-colour zone.
TEST_F(NVIDIAIlluminationTest, UpdatesSendEveryZone)
{
    constexpr rgb_color BLUEISH = ToRGBColor(0x10, 0x20, 0x30);
    constexpr rgb_color GREY    = ToRGBColor(200, 205, 210);
    enum Action
    {
        SELECT_OFF,
        SELECT_DIRECT,
        SINGLE_LED_1,
        ZONE_1,
    };
    struct Case
    {
        const char*              what;
        CardIds                  card;
        uint32_t                 second_type;
        Action                   action;
        rgb_color                second_color;
        // Without a value the mode keeps its own default of 100, seen as 64 in the expected bytes.
        std::optional<uint32_t>  brightness;    // of "Direct", when the case sets one
        std::vector<std::string> sets;          // zones each set changed
    };
    // Each set is compared with the one before it, so a full update reads as z0 and then z1, one
    // zone per set. Brightness 40 shows as 28 on the RGB zone, while the black fixed colour zone
    // gets 00 instead. The Off case has a colour and brightness 100 to show that neither reaches
    // the driver. A single LED update for LED 1 sends zone 0 as well, unlike a zone update.
    const Case cases[] = {
        {"Off", FE_3080, NV_ILLUMINATION_ZONE_FIXED_COLOR, SELECT_OFF, BLUEISH, 100,
         {"z0 1 0 | 00 00 00 00 55 ee ee ee", "z1 2 0 | 00 22 33 44 55 ee ee ee"}},
        {"Direct at its default brightness", FE_3080, NV_ILLUMINATION_ZONE_FIXED_COLOR, SELECT_DIRECT, BLUEISH, std::nullopt,
         {"z0 1 0 | 10 20 30 64 55 ee ee ee", "z1 2 0 | 64 22 33 44 55 ee ee ee"}},
        {"Direct, black fixed-colour zone goes dark", FE_3080, NV_ILLUMINATION_ZONE_FIXED_COLOR, SELECT_DIRECT, 0, 40,
         {"z0 1 0 | 10 20 30 28 55 ee ee ee", "z1 2 0 | 00 22 33 44 55 ee ee ee"}},
        {"single LED sends all zones", FE_3080, NV_ILLUMINATION_ZONE_FIXED_COLOR, SINGLE_LED_1, BLUEISH, 100,
         {"z0 1 0 | 10 20 30 64 55 ee ee ee", "z1 2 0 | 64 22 33 44 55 ee ee ee"}},
        {"zone update sends that zone", FE_3080, NV_ILLUMINATION_ZONE_FIXED_COLOR, ZONE_1, BLUEISH, 100,
         {"z1 2 0 | 64 22 33 44 55 ee ee ee"}},
        {"grey on an RGBW zone of a card with the white rule", FE_3080, NV_ILLUMINATION_ZONE_RGBW, ZONE_1, GREY, 100,
         {"z1 3 0 | 00 00 00 cd 64 ee ee ee"}},
        {"grey on an RGBW zone of a card without it", LHR_3050, NV_ILLUMINATION_ZONE_RGBW, ZONE_1, GREY, 100,
         {"z1 3 0 | c8 cd d2 00 64 ee ee ee"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstalledNvApi nvapi;
        size_t gpu = AddCard(nvapi, c.card, {DriverZone(NV_ILLUMINATION_ZONE_RGB), DriverZone(c.second_type)});
        // Taken before detection, so it is the driver's untouched state and the first set is
        // measured against that.
        const NvIlluminationZoneControl before = nvapi->GpuAt(gpu).state;
        Devices devices = Detect();
        ASSERT_EQ(devices.size(), 1u);
        RGBController& device = *devices[0];
        ASSERT_EQ(device.modes.size(), 2u);
        if(c.brightness)
        {
            // Index 1 is "Direct". The value has to be in place before the action, which sends it.
            device.modes[1].brightness = *c.brightness;
        }
        device.colors[0] = BLUEISH;
        device.colors[1] = c.second_color;
        switch(c.action)
        {
        case SELECT_OFF:
            device.SetActiveMode(0);
            break;
        case SELECT_DIRECT:
            device.SetActiveMode(1);
            break;
        case SINGLE_LED_1:
            // Sets the mode without sending anything, so the sets recorded come from the update
            // alone; SetActiveMode would add its own.
            device.active_mode = 1;
            device.UpdateSingleLED(1);
            break;
        case ZONE_1:
            device.active_mode = 1;
            device.UpdateZoneLEDs(1);
            break;
        }
        // The sets are complete only once the device is idle; reading them sooner could miss the
        // second zone.
        ASSERT_TRUE(WaitForDeviceIdle(device));
        EXPECT_EQ(ChangedZones(before, nvapi->Sets(gpu)), c.sets);
    }
}
}
