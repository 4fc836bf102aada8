/*
 * Runs EVGA GP102 detection against a simulated SMBus and checks the zones it builds and the bytes
 * it exchanges. Apart from the registration check, the tests plant scripted chips on an I2CCard's
 * bus, call the detector, then compare the device, the log or the recorded traffic with literal
 * text. The chips carry state: identity reads use up a script, and the control register answers
 * according to the last two writes to it. Cases therefore build a fresh card, and detection has to
 * succeed before a colour or mode can be sent.
 */
#include "I2CCardTraffic.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"

#include "Controllers/EVGAGP102GPUController/EVGAGP102GPUControllerDetect.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace
{
using Lines = std::vector<std::string>;

const I2CPCIRegistration GP102_ROWS[] = {
    {"EVGA GeForce GTX 1070 FTW2 Gaming", 0x10DE, 0x1B81, 0x3842, 0x6676, 0x00},
    {"EVGA GeForce GTX 1080 FTW2 Gaming", 0x10DE, 0x1B80, 0x3842, 0x6686, 0x00},
    {"EVGA GeForce GTX 1080 FTW2 11G", 0x10DE, 0x1B80, 0x3842, 0x6687, 0x00},
    {"EVGA GeForce GTX 1080 FTW2 DT", 0x10DE, 0x1B80, 0x3842, 0x6684, 0x00},
    {"EVGA GeForce GTX 1080 Ti SC2 Gaming", 0x10DE, 0x1B06, 0x3842, 0x6593, 0x00},
    {"EVGA GeForce GTX 1080 Ti FTW3", 0x10DE, 0x1B06, 0x3842, 0x6696, 0x00},
    {"EVGA GeForce GTX 1080 Ti FTW3 Hybrid", 0x10DE, 0x1B06, 0x3842, 0x6698, 0x00},
    {"EVGA GeForce GTX 1080 Ti K|NGP|N", 0x10DE, 0x1B06, 0x3842, 0x6798, 0x00},
};
// Index 5 is the GTX 1080 Ti FTW3, so reordering the rows changes which card the tests below
// imitate.
const I2CPCIRegistration& CARD = GP102_ROWS[5];

// One zone controller: register 0x04 answers from a script (its last entry
// repeating), and the control register 0x0E reads `ready` after the unlock
// writes E5 E9, `clear` after the lock E0, and 0x55 otherwise.
class GP102ZoneChip : public RegisterFileChip
{
public:
    GP102ZoneChip(std::deque<uint8_t> ids, uint8_t ready, uint8_t clear) : ids(std::move(ids)), ready(ready), clear(clear)
    {
    }

protected:
    bool ReadAt(uint8_t reg, uint8_t& value) override
    {
        if(reg == 0x04)
        {
            // The script needs at least one entry, since front() on an empty deque is undefined.
            // Popping stops at the last one: {0x00, 0x91} answers 00 once and 91 from then on.
            value = ids.front();
            if(ids.size() > 1)
            {
                ids.pop_front();
            }
            return true;
        }
        if(reg == 0x0E)
        {
            // Neither flag is set before the first control write or after a lone E5, and both of
            // these read as 0x55.
            value = unlocked ? ready : (locked ? clear : 0x55);
            return true;
        }
        return RegisterFileChip::ReadAt(reg, value);
    }

    bool WriteAt(uint8_t reg, uint8_t value) override
    {
        if(reg == 0x0E)
        {
            // Has to run before last_control is overwritten, because it looks at the previous
            // write. E5 then E9 sets the flag; a further E9 clears it again.
            unlocked = last_control == 0xE5 && value == 0xE9;
            locked   = value == 0xE0;
            last_control = value;
        }
        return RegisterFileChip::WriteAt(reg, value);
    }

private:
    std::deque<uint8_t> ids;
    uint8_t             ready;
    uint8_t             clear;
    uint8_t             last_control = 0;
    bool                unlocked     = false;
    bool                locked       = false;
};

struct ZoneAt
{
    uint8_t             address;
    // A zone given by address alone identifies itself with 1F on the first read and uses the
    // answer pair 03 and 00.
    std::deque<uint8_t> ids   = {0x1F};
    uint8_t             ready = 0x03;
    uint8_t             clear = 0x00;
};

// The zones' chips with mode 1 and colour (address, 1, 2).
void AddZones(SimulatedSMBus& bus, const std::vector<ZoneAt>& zones)
{
    for(const ZoneAt& z : zones)
    {
        GP102ZoneChip& chip = bus.Add<GP102ZoneChip>(z.address, z.ids, z.ready, z.clear);
        // The nameplate keeps its colour in 0x09 to 0x0B, the backplates in 0x30 to 0x32.
        const uint8_t  base = z.address == 0x4A ? 0x09 : 0x30;
        chip.regs[0x0C]     = 0x01;
        // The address serves as red, so a colour read from the wrong zone shows up in the
        // comparison.
        chip.regs[base]     = z.address;
        chip.regs[base + 1] = 0x01;
        chip.regs[base + 2] = 0x02;
    }
}

const ZoneAt NAMEPLATE          = {0x4A};
// Differs from the other two in all three answers: identity, ready and clear.
const ZoneAt BACKPLATE_2A       = {0x2A, {0x91}, 0xE9, 0xE0};
const ZoneAt BACKPLATE_4F       = {0x4F};

using EVGAGP102DetectionTest = I2CFamilyDetectionTest<&DetectEVGAGP102GPUControllers>;
}

TEST_F(EVGAGP102DetectionTest, RegistersEveryCardInOrder)
{
    // A fatal failure inside a helper leaves just the helper; the wrapper makes the test stop too.
    ASSERT_NO_FATAL_FAILURE(ExpectI2CPCIRegistrations(pci_records, GP102_ROWS));
}

TEST(EVGAGP102GPU, ZonesThatIdentifyThemselvesBecomeZones)
{
    struct Case
    {
        const char*         what;
        std::vector<ZoneAt> zones;
        Lines               zone_names;
        // nullptr marks a case in which detection must give no device.
        const char*         location;
        // An address is read up to three times. A nameplate that answers on the second read logs
        // one miss, and the two silent backplate addresses add three each: 1 + 3 + 3 = 7. One that
        // never matches gives 3 + 3 + 3 = 9.
        size_t              nameplate_debug_lines;
        size_t              debug_lines;   // three per zone that does not answer
    } cases[] = {
        {"three zones", {NAMEPLATE, BACKPLATE_2A, BACKPLATE_4F}, {"Nameplate", "Backplate", "Backplate"},
         "I2C: NVIDIA i2c bus, address 0x4A I2C: NVIDIA i2c bus, address 0x2A I2C: NVIDIA i2c bus, address 0x4F ", 0, 0},
        {"nameplate on the second read", {{0x4A, {0x00, 0x91}}}, {"Nameplate"}, "I2C: NVIDIA i2c bus, address 0x4A ",
         1, 7},
        {"backplate at 0x4F only", {BACKPLATE_4F}, {"Backplate"}, "I2C: NVIDIA i2c bus, address 0x4F ", 3, 6},
        {"nameplate that never answers right", {{0x4A, {0x20}}}, {}, nullptr, 3, 9},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard     card(CARD);
        LogRecorder log;
        AddZones(card.bus, c.zones);
        EXPECT_EQ(card.Detect(DetectEVGAGP102GPUControllers, 0x00, "Card"), c.location != nullptr);
        EXPECT_EQ(log.Count(LL_DEBUG, "on address: 0x4A expected: 0x1F"), c.nameplate_debug_lines);
        EXPECT_EQ(log.Count(LL_DEBUG), c.debug_lines);
        EXPECT_EQ(log.Count(LL_TRACE, "[EVGA GP102 Nvidia GPU] Zone discovery successful on address"),
                  c.location ? c.zones.size() : 0u);
        // No device exists in these cases, and the lines below dereference it.
        if(!c.location)
        {
            continue;
        }
        RGBController& d = *card.device;
        EXPECT_EQ(d.GetName(), "Card");
        EXPECT_EQ(d.GetVendor(), "EVGA");
        EXPECT_EQ(d.GetDescription(), "EVGA GP102-based RGB GPU Device");
        EXPECT_EQ(d.GetLocation(), c.location);
        Lines names;
        for(const zone& z : d.zones)
        {
            names.push_back(z.name);
        }
        EXPECT_EQ(names, c.zone_names);
        const ModeRow modes[] = {{"Off", 0, 0, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
                                 {"Direct", 1, 0x20, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0}};
        ExpectModeRows(d.modes, modes);
        EXPECT_EQ(d.modes[d.active_mode].name, "Direct");
        // Colour i belongs to zone i, so the colours must come back in the order of the planted
        // zones.
        for(size_t i = 0; i < c.zones.size(); i++)
        {
            EXPECT_EQ(d.colors[i], ToRGBColor(c.zones[i].address, 0x01, 0x02));
        }
    }
}

// The colour goes out once the control read gives the ready byte for that address: E9 at 0x2A, 03
// at the other two. The identity does not matter here: a 0x2A zone that identified itself with 1F
// is still refused when it answers 03, and neither colour nor lock follows.
TEST(EVGAGP102GPU, ColourWritesAreUnlockedCheckedAndLocked)
{
    struct Case
    {
        const char* what;
        ZoneAt      zone;
        const char* traffic;
        size_t      warnings;
    } cases[] = {
        {"nameplate", NAMEPLATE,
         "(0e e5) (0e e9) [4a R byte_data 0e -> 03] (09 10) (0a 20) (0b 30) (0e e0) [4a R byte_data 0e -> 00]", 0},
        {"backplate at 0x2A answers E9 and E0", BACKPLATE_2A,
         "(0e e5) (0e e9) [2a R byte_data 0e -> e9] (30 10) (31 20) (32 30) (0e e0) [2a R byte_data 0e -> e0]", 0},
        {"wrong ready answer writes nothing", {0x2A, {0x1F}, 0x03, 0x00}, "(0e e5) (0e e9) [2a R byte_data 0e -> 03]",
         0},
        {"wrong clear answer warns", {0x4F, {0x1F}, 0x03, 0xE0},
         "(0e e5) (0e e9) [4f R byte_data 0e -> 03] (30 10) (31 20) (32 30) (0e e0) [4f R byte_data 0e -> e0]", 1},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        I2CCard card(CARD);
        AddZones(card.bus, {c.zone});
        ASSERT_TRUE(card.Detect(DetectEVGAGP102GPUControllers, 0x00));
        // Created after detection, so the warnings counted come from the colour write alone.
        LogRecorder log;
        EXPECT_EQ(ByteDataWrites(card.SendColor(ToRGBColor(0x10, 0x20, 0x30)), c.zone.address), c.traffic);
        EXPECT_EQ(log.Count(LL_WARNING, "[EVGA GP102 Nvidia GPU] Non-clear status report from hardware."), c.warnings);
        // The total equals the count of the one message, so no other warning was logged.
        EXPECT_EQ(log.Count(LL_WARNING), c.warnings);
    }
}

TEST(EVGAGP102GPU, OffWritesModeZeroToEveryZone)
{
    I2CCard card(CARD);
    AddZones(card.bus, {NAMEPLATE, BACKPLATE_2A, BACKPLATE_4F});
    ASSERT_TRUE(card.Detect(DetectEVGAGP102GPUControllers, 0x00));
    Lines traffic = card.SelectMode(ModeIndex(*card.device, "Off"));
    for(uint8_t address : {0x4A, 0x2A, 0x4F})
    {
        EXPECT_EQ(ByteDataWrites(traffic, address), "(0c 00)");
    }
    // Three entries in all: the mode write goes out without the unlock, status read and lock that
    // surround a colour write.
    EXPECT_EQ(traffic.size(), 3u);
}

TEST(EVGAGP102GPU, NoProbeOffPortOne)
{
    I2CCard card(CARD);
    card.bus.port_id = 0;
    // This chip would identify itself if asked, so the empty log shows that the port is checked
    // before the first bus access.
    AddZones(card.bus, {NAMEPLATE});
    EXPECT_FALSE(card.Detect(DetectEVGAGP102GPUControllers, 0x00));
    EXPECT_EQ(card.bus.Log(), Lines{});
}
