/*
 * Checks the ASRock SMBus detector and the devices it builds by running both against a simulated
 * bus and comparing the exact block transfers that result. A fake register chip is placed at the
 * board's address with a firmware version and header counts, detection turns it into a device, and
 * mode or colour calls on that device are recorded as short text such as "31:00 | 30:12". The
 * firmware's major number decides which of three protocols the expected traffic follows. Bus, log,
 * clock and sysfs fakes belong to the fixture, so loops that try several chips in one test detach
 * the previous chip before adding the next.
 */
#include "AdapterHelpers.h"
#include "FakeClock.h"
#include "FakeSysfs.h"
#include "I2CFamilyDetection.h"
#include "LogRecorder.h"
#include "ModeRows.h"
#include "SMBusTraffic.h"
#include "SimulatedSMBus.h"
#include "TimedBusLog.h"

#include "Controllers/ASRockSMBusController/ASRockSMBusControllerDetect.h"
#include "LogManager.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <span>
#include <string>
#include <vector>

namespace
{
constexpr uint8_t BOARD = 0x6A;

// The board controller's registers as block transfers: each command keeps the
// last block written and a read returns it with its count (a command never
// written NACKs). 0x31 selects the zone whose bank holds 0x30 and the mode
// registers.
class BlockRegisterChip : public SimChip
{
public:
    using Block = std::vector<uint8_t>;

    bool Smbus(char read_write, uint8_t command, int size, i2c_smbus_data* data) override
    {
        // A quick transfer carries no command or data, so it is answered before any register is
        // looked at. This lets an address probe succeed on a chip whose registers are still empty.
        if(size == I2C_SMBUS_QUICK)
        {
            return true;
        }
        // Byte and word transfers are refused, so a controller that used them in place of block
        // transfers would fail here and not be served by chance.
        if(size != I2C_SMBUS_BLOCK_DATA)
        {
            return false;
        }
        // The bank is looked up at the moment of the access, from the last block stored in 0x31. A
        // zone select therefore has to come before the banked access it is meant for.
        std::map<uint8_t, Block>& regs = Banked(command) ? banks[SelectedZone()] : global;
        if(read_write == I2C_SMBUS_WRITE)
        {
            // block[0] is the byte count and the data starts at block[1]. A count of 0 gives an
            // empty block, which is still stored, so a later read of that command succeeds with
            // count 0 and does not NACK.
            Block written(&data->block[1], &data->block[1] + data->block[0]);
            if(on_write)
            {
                // The hook works on the copy that is about to be stored and leaves the caller's
                // data alone. The controller can notice the change only by reading the register
                // back.
                on_write(command, written);
            }
            regs[command] = written;
            return true;
        }
        auto it = regs.find(command);
        if(it == regs.end())
        {
            return false;
        }
        // The count returned is that of the stored block, whatever length the caller expects.
        // Blocks placed here must stay within the 32 bytes an SMBus block can hold.
        data->block[0] = static_cast<uint8_t>(it->second.size());
        std::copy(it->second.begin(), it->second.end(), &data->block[1]);
        return true;
    }

    // Zone `zone`'s mode code and that mode's parameter block.
    void SetZone(uint8_t zone, uint8_t mode, Block params)
    {
        // Writes straight into the bank, past Smbus(), so neither on_write nor the zone selected
        // in 0x31 plays a part. The mode code doubles as the command of its parameter block: mode
        // 0x12 keeps its parameters in register 0x12.
        banks[zone][0x30] = {mode};
        banks[zone][mode] = std::move(params);
    }

    // Registers that are the same whichever zone is selected, among them the selector 0x31 itself.
    std::map<uint8_t, Block>                global;
    // One register set per zone. The six entries match the bound in SelectedZone(), and the two
    // must change together.
    std::array<std::map<uint8_t, Block>, 6> banks;
    // May change a block before it is stored, as a chip that refuses a value.
    std::function<void(uint8_t, Block&)> on_write;

private:
    // 0x31 has to stay outside the banks, because the bank is chosen by reading it. 0x32 to 0x35
    // are global as well, so a colour sent to 0x34 lands in the same place for each selected LED.
    static bool Banked(uint8_t command)
    {
        return command == 0x30 || (command >= 0x10 && command <= 0x2F);
    }

    uint8_t SelectedZone() const
    {
        // Falls back to zone 0 when 0x31 was never written, holds an empty block or names a zone
        // past 5. A select of 0x19, for example, reads as zone 0 here and does not index outside
        // the array.
        auto it = global.find(0x31);
        return it != global.end() && !it->second.empty() && it->second[0] < 6 ? it->second[0] : 0;
    }
};

// "31:00" per block write (command:bytes), "33?" per block read, in order.
std::string Blocks(const std::vector<std::string>& log)
{
    // The log line starts with the address in hex, so the pattern is tied to BOARD. The optional
    // space lets an empty block match too: "6a W block 32 n=0" becomes "32:", and "6a W block 30
    // n=1 12" becomes "30:12".
    static const std::regex write(R"(^6a W block ([0-9a-f]{2}) n=\d+ ?(.*)$)");
    // Whatever follows the command is dropped, so an expectation shows that a read took place but
    // not what it returned.
    static const std::regex read(R"(^6a R block ([0-9a-f]{2}).*$)");
    std::string out;
    for(const std::string& line : log)
    {
        std::smatch m;
        // A line that fits neither pattern stays in the result in brackets, so an unexpected kind
        // of transfer breaks the comparison and is not lost.
        std::string item = "[" + line + "]";
        if(std::regex_match(line, m, write))
        {
            item = m[1].str() + ":" + m[2].str();
        }
        else if(std::regex_match(line, m, read))
        {
            item = m[1].str() + "?";
        }
        out += (out.empty() ? "" : " | ") + item;
    }
    return out;
}

// The base fixture is bound to the detector under test. This class adds the simulated board and
// helpers that turn an action on a device into a traffic string.
class ASRockSMBusTest : public I2CFamilyDetectionTest<&DetectASRockSMBusControllers>
{
protected:
    void SetUp() override
    {
        I2CFamilyDetectionTest::SetUp();
        // The DMI board name ends up in the device name, which the tests expect to be "ASRock B550
        // Taichi".
        sysfs.SetDmi("board_name", "B550 Taichi");
    }

    // An ASRock board's AMD SMBus with the controller reporting `version`.
    BlockRegisterChip& Board(std::vector<uint8_t> version, std::vector<uint8_t> counts = {1, 0, 0, 0, 0, 0})
    {
        // The bus filter in the detector decides on these ids, so they must be in place before
        // Detect(). A test that wants other ids has to set them after this call, since it
        // overwrites them.
        board.pci_vendor           = 0x1022;
        board.pci_device           = 0x790B;
        board.pci_subsystem_vendor = 0x1849;
        BlockRegisterChip& chip    = board.Add<BlockRegisterChip>(BOARD);
        // Register 0x00 answers with the version as major, minor. Register 0x33 answers with six
        // counts, one per header position, where 0 means that nothing is fitted there.
        chip.global[0x00]          = std::move(version);
        chip.global[0x33]          = std::move(counts);
        return chip;
    }

    std::unique_ptr<RGBController> Detect()
    {
        // The detector sees this one bus only. The result is null when detection yields no device,
        // which several tests rely on.
        std::vector<i2c_smbus_interface*> buses = {&board};
        return TakeSingleAdapter(DetectASRockSMBusControllers(buses));
    }

    std::string Traffic(RGBController& device, const std::function<void(RGBController&)>& action)
    {
        return Blocks(BusTraffic(board, device, action));
    }

    // Selects mode `name` with `speed` and sends it with every LED `color`.
    std::string SelectMode(RGBController& device, const char* name, uint32_t speed, rgb_color color)
    {
        return Traffic(device, [&](RGBController& d) {
            // Speed and colours are set before SetActiveMode(), because that call does the
            // sending. Values set after it would be missing from the captured traffic.
            const int index = ModeIndexOrFail(d, name);
            d.modes[index].speed = speed;
            d.SetAllColors(color);
            d.SetActiveMode(index);
        });
    }

    std::string SendColor(RGBController& device, rgb_color color)
    {
        // No mode is chosen here, so the result shows what a plain LED update sends in the mode
        // already active.
        return Traffic(device, [&](RGBController& d) {
            d.SetAllColors(color);
            d.UpdateLEDs();
        });
    }

    // Clock and bus are handed together to TimedBusLog, which stamps each transfer with the fake
    // time. Delays can so be checked without really waiting.
    FakeClock      clock;
    FakeSysfs      sysfs;
    LogRecorder    log;
    SimulatedSMBus board;
};

rgb_color RGB(uint8_t r, uint8_t g, uint8_t b)
{
    return ToRGBColor(r, g, b);
}
}

TEST_F(ASRockSMBusTest, RegistersOneBusWideDetector)
{
    const I2CBusWideRegistration rows[] = {{"ASRock Motherboard SMBus Controllers"}};
    ASSERT_NO_FATAL_FAILURE(ExpectI2CBusWideRegistrations(bus_wide_records, rows));
}

// Majors 1, 2 and 3 each lead to another device description, and 4 is turned down. The second byte
// only shows up in the version text: {2, 5} gives "2.5" and still a v1 device.
TEST_F(ASRockSMBusTest, FirmwareMajorPicksTheGeneration)
{
    struct Case
    {
        std::vector<uint8_t> version;   // empty: nothing answers at 0x6A
        bool                 scripted;  // the version reply comes from a ScriptedChip
        const char*          description;
        const char*          version_text;
        const char*          line;      // a Debug or Warning line the pass logs
    };
    const Case CASES[] = {
        {{1, 2}, false, "ASRock ASR RGB LED Device", "1.2", "Found a ASR RGB LED Controller"},
        {{2, 5}, false, "ASRock Polychrome v1 Device", "2.5", "Found a Polychrome v1 Controller"},
        {{3, 5}, false, "ASRock Polychrome v2 Device", "3.5", "Found a Polychrome v2 Controller"},
        {{3, 5, 1}, true, nullptr, nullptr, "Firmware readback failed; Returning Unknown Version"},
        {{4, 0}, false, nullptr, nullptr, "Not a Polychrome device or unknown type"},
        {{}, false, nullptr, nullptr, "Bus 00 has no response at 0x6A"},
    };
    for(const Case& c : CASES)
    {
        SCOPED_TRACE(c.line);
        // The bus and the log outlive a case. Without these two calls the earlier chip would still
        // sit at the address, and a line from an earlier case could satisfy the log check.
        board.Detach(BOARD);
        log.Clear();
        if(c.scripted)
        {
            // Board() is not called in this branch because it would add a register chip, so the
            // ids that let the bus pass the filter are repeated here.
            board.pci_vendor           = 0x1022;
            board.pci_device           = 0x790B;
            board.pci_subsystem_vendor = 0x1849;
            board.Add<ScriptedChip>(BOARD).Reply(c.version);
        }
        else if(!c.version.empty())
        {
            Board(c.version);
        }
        else
        {
            // Board() is called for the bus ids alone. Removing the chip again leaves a bus that
            // passes the filter with nobody at 0x6A, which is the probe failure wanted here.
            Board({3, 5});
            board.Detach(BOARD);
        }
        std::unique_ptr<RGBController> device = Detect();
        // The failed version readback is logged as a warning, while the other outcomes are debug
        // lines, so the level is part of what is checked.
        EXPECT_TRUE(log.Has(c.scripted ? LL_WARNING : LL_DEBUG, c.line));
        if(c.description == nullptr)
        {
            EXPECT_EQ(device, nullptr);
            // Reads as "if scripted, then this line too": a failed readback goes on to be reported
            // as an unknown type after its own warning.
            EXPECT_TRUE(c.scripted == false || log.Has(LL_DEBUG, "Not a Polychrome device or unknown type"));
            continue;
        }
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->description, c.description);
        EXPECT_EQ(device->version, c.version_text);
        EXPECT_EQ(device->name, "ASRock B550 Taichi");
        EXPECT_EQ(device->location, "I2C: " + BusName(&board) + ", address 0x6A");
        EXPECT_EQ(device->type, DEVICE_TYPE_MOTHERBOARD);
    }
}

// The first row has a foreign subsystem vendor and is skipped with a log line. The second has the
// right subsystem vendor but another device id and is skipped silently. Ids of all zeros or all
// ones are still accepted, provided the subsystem vendor is 0x1849.
TEST_F(ASRockSMBusTest, OnlyASRockMotherboardBusesAreProbed)
{
    struct Case
    {
        int         vendor, device, subsystem_vendor;
        bool        found;
        const char* skip_line;   // nullptr: no line at all
    };
    const Case CASES[] = {
        {0x8086, 0x7A23, 0x1462, false, "Bus 00 is not a motherboard or the subvendor does not match the one for ASRock"},
        {0x8086, 0x1234, 0x1849, false, nullptr},
        {0x0000, 0x0000, 0x1849, true, nullptr},
        {0xFFFF, 0xFFFF, 0x1849, true, nullptr},
    };
    for(const Case& c : CASES)
    {
        SCOPED_TRACE(std::to_string(c.vendor) + ":" + std::to_string(c.device));
        board.Detach(BOARD);
        log.Clear();
        // Board() sets its own ids, so the case's ids have to follow it. A chip that would answer
        // is present in each case, which leaves the ids as the sole reason for a skip.
        Board({1, 0});
        board.pci_vendor           = c.vendor;
        board.pci_device           = c.device;
        board.pci_subsystem_vendor = c.subsystem_vendor;
        board.ClearLog();

        EXPECT_EQ(Detect() != nullptr, c.found);
        if(!c.found)
        {
            // A refused bus must not see a single transfer, not even an address probe. The log was
            // cleared just before Detect() to make this check meaningful.
            EXPECT_TRUE(board.Log().empty());
            EXPECT_EQ(log.Count(LL_DEBUG, "ASRock SMBus Detectector"), c.skip_line ? 1u : 0u);
        }
        if(c.skip_line)
        {
            EXPECT_TRUE(log.Has(LL_DEBUG, c.skip_line));
        }
    }
}

// Of the counts {1, 1, 0, 1, 0, 30}, positions 2 and 4 are zero and get no zone. The LED values
// keep the header position and are not renumbered, hence 0, 1, 3, 5 for four zones. A value is
// thus not an index into the zones.
TEST_F(ASRockSMBusTest, PolychromeV1BuildsOneZonePerFittedHeader)
{
    BlockRegisterChip& chip = Board({2, 0}, {1, 1, 0, 1, 0, 30});
    chip.global[0x35]       = {1};
    std::unique_ptr<RGBController> device = Detect();
    ASSERT_NE(device, nullptr);

    std::vector<std::string> names;
    std::vector<uint32_t>    values;
    for(const led& l : device->leds)
    {
        names.push_back(l.name);
        values.push_back(l.value);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"RGB LED 1 Header", "RGB LED 2 Header", "IO Cover", "Addressable Header"}));
    EXPECT_EQ(values, (std::vector<uint32_t>{0, 1, 3, 5}));
    ASSERT_EQ(device->zones.size(), 4u);
    // The addressable header is a single LED to the user although the chip counts 30 on it. That
    // count appears as the speed of the header configuration mode instead.
    EXPECT_EQ(device->zones[3].leds_max, 100u);
    EXPECT_EQ(device->zones[3].leds_count, 1u);
    EXPECT_EQ(device->zones[0].leds_max, 1u);

    const mode& config = device->modes[ModeIndexOrFail(*device, "ARGB Header Config")];
    EXPECT_EQ(config.value, 0x35);
    EXPECT_EQ(config.speed, 30u);
    EXPECT_EQ(config.direction, 1u) << "GRB read from 0x35";
}

TEST_F(ASRockSMBusTest, PolychromeV1StartsFromWhatTheChipHolds)
{
    BlockRegisterChip& chip = Board({2, 0}, {1, 1, 1, 0, 0, 0});
    // Breathing holds three colour bytes and then the speed, here 2. Static, used for zone 2
    // below, holds the colour alone.
    chip.SetZone(0, 0x12, {0x11, 0x22, 0x33, 0x02});
    // SetZone() stores the mode code and an empty parameter block, and the erase then removes that
    // block. The mode is therefore readable while its parameters NACK.
    chip.SetZone(1, 0x12, {});
    chip.banks[1].erase(0x12);   // zone 1's parameter read fails
    chip.SetZone(2, 0x11, {0x44, 0x55, 0x66});
    std::unique_ptr<RGBController> device = Detect();
    ASSERT_NE(device, nullptr);

    // Zones 0 and 1 hold 0x12 and zone 2 holds 0x11, yet the device has one active mode, and it is
    // Breathing.
    EXPECT_EQ(device->modes[device->active_mode].name, "Breathing");
    // The packed word goes in as it is read; a failed read takes nothing from
    // the zone before it.
    EXPECT_EQ(device->colors, (std::vector<rgb_color>{0x112233, 0, 0x445566}));

    // Zone 1 keeps speed 0 in "Breathing" rather than zone 0's 2.
    EXPECT_EQ(Traffic(*device,
                      [](RGBController& d) {
                          // Each zone is selected and then written through the register of the
                          // mode it was read with. Zone 2 so gets 0x11 with three bytes and no
                          // speed, although the device shows Breathing.
                          SetDistinctColors(d);
                          d.UpdateLEDs();
                      }),
              "31:00 | 12:01 02 03 02 | 31:01 | 12:04 05 06 00 | 31:02 | 11:07 08 09");
}

TEST_F(ASRockSMBusTest, PolychromeV1ZoneWithUnknownModeOrFailedReadsStartsOff)
{
    struct Case
    {
        const char*                              what;
        std::function<void(BlockRegisterChip&)> setup;
    };
    // Code 0x1A is missing from the v1 mode table. In the second case the mode read NACKs. In the
    // third, zone 0 holds a valid Static mode that must not be used, because the select did not
    // take effect.
    const Case CASES[] = {
        {"mode 0x1A", [](BlockRegisterChip& c) { c.SetZone(0, 0x1A, {1, 2, 3, 4}); }},
        {"no mode register", [](BlockRegisterChip&) {}},
        {"select not taken", [](BlockRegisterChip& c) {
             c.SetZone(0, 0x11, {1, 2, 3});
             // Any select is stored as zone 5, so reading 0x31 back shows 5 where 0 was written.
             // Bank 5 is empty as well, so later zone reads find nothing.
             c.on_write = [](uint8_t cmd, BlockRegisterChip::Block& b) {
                 if(cmd == 0x31)
                 {
                     b = {5};
                 }
             };
         }},
    };
    for(const Case& c : CASES)
    {
        SCOPED_TRACE(c.what);
        board.Detach(BOARD);
        c.setup(Board({2, 0}));
        std::unique_ptr<RGBController> device = Detect();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->modes[device->active_mode].name, "Off");
        // Detection sleeps too, so the list is emptied to leave just the delays of the LED update
        // below.
        clock.ClearSleeps();
        // The zone's mode was never known: the LED update writes nothing.
        if(std::string(c.what) != "mode 0x1A")
        {
            EXPECT_EQ(SendColor(*device, RGB(1, 2, 3)), "");
            // The update still waits its 1 ms once even though nothing goes out on the bus.
            EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{std::chrono::milliseconds(1)}));
        }
    }
    // The log is not cleared inside the loop, so a warning raised by a case is still there to be
    // found after it.
    EXPECT_TRUE(log.Has(LL_WARNING, "Zone mode register failed to change!"));
}

// A mode change sends 0x32, selects the zone, writes the mode code, then selects the zone again
// for the parameters. What follows depends on the mode: nothing for Off, the speed for Random, the
// colour for Music, and colour then speed for Breathing. Speeds appear in hex, so 40 is sent as
// 28.
TEST_F(ASRockSMBusTest, PolychromeV1ModeSendsTheParametersItsCodeTakes)
{
    struct Case
    {
        const char* mode;
        uint32_t    speed;
        const char* traffic;
    };
    const Case CASES[] = {
        {"Off", 0, "32:00 | 31:00 | 30:10"},
        {"Static", 0, "32:00 | 31:00 | 30:11 | 31:00 | 11:11 22 33"},
        {"Breathing", 2, "32:00 | 31:00 | 30:12 | 31:00 | 12:11 22 33 02"},
        {"Random", 40, "32:00 | 31:00 | 30:15 | 31:00 | 15:28"},
        {"Music", 0, "32:00 | 31:00 | 30:17 | 31:00 | 17:11 22 33"},
        {"Wave", 2, "32:00 | 31:00 | 30:18 | 31:00 | 18:02"},
        {"Water", 10, "32:00 | 31:00 | 30:1f | 31:00 | 1f:11 22 33 0a"},
        {"Rainbow", 10, "32:00 | 31:00 | 30:20 | 31:00 | 20:0a"},
    };
    Board({2, 0});
    std::unique_ptr<RGBController> device = Detect();
    ASSERT_NE(device, nullptr);
    TimedBusLog timed(board, clock);
    // One device serves all rows, so each row also covers the switch from the mode before it. The
    // order matters for the timing check below, which expects Rainbow, the last row, to be active.
    for(const Case& c : CASES)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(SelectMode(*device, c.mode, c.speed, RGB(0x11, 0x22, 0x33)), c.traffic);
    }
    // Every write is followed by 1 ms.
    timed.Restart();
    // Restart() sets the time base to zero, so the select is stamped @0 and the parameter block
    // @1, one delay later.
    SendColor(*device, RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(timed.Lines(), (std::vector<std::string>{"6a W block 31 n=1 00 @0", "6a W block 20 n=1 0a @1"}));
}

TEST_F(ASRockSMBusTest, PolychromeV1HeaderConfigWritesOrderAndSizeOnly)
{
    BlockRegisterChip& chip = Board({2, 0}, {1, 1, 0, 1, 0, 30});
    chip.global[0x35]       = {0};
    std::unique_ptr<RGBController> device = Detect();
    ASSERT_NE(device, nullptr);

    // The entry reuses mode fields for other purposes: direction RIGHT goes out as 01 to 0x35, and
    // speed 60 replaces the last of the six counts as 3c. The first five counts are sent back as
    // read. Each write is followed by a read of the same register to check it.
    const std::string sent = Traffic(*device, [](RGBController& d) {
        const int index          = ModeIndexOrFail(d, "ARGB Header Config");
        d.modes[index].speed     = 60;
        d.modes[index].direction = MODE_DIRECTION_RIGHT;
        d.SetActiveMode(index);
    });
    // The LED update after it sends the zones' colours in their own modes.
    EXPECT_EQ(sent.substr(0, sent.find(" | 31:")), "35:01 | 35? | 33:01 01 00 01 00 3c | 33?");
    EXPECT_TRUE(log.Has(LL_DEBUG, "Zone configuration validation completed."));
    // The whole traffic is searched here, not just the part before the LED update, so a mode write
    // anywhere would be found.
    EXPECT_EQ(sent.find("30:"), std::string::npos) << "no zone's mode changes";

    // Position 2 is stored as 7 where 0 was sent. The readback therefore differs at exactly that
    // position, which is the "zone 02" in the warning.
    chip.on_write = [](uint8_t cmd, BlockRegisterChip::Block& b) {
        if(cmd == 0x33)
        {
            b[2] = 7;
        }
    };
    // The returned traffic is of no interest here, because the mismatch shows up in the log.
    Traffic(*device, [](RGBController& d) { d.SetActiveMode(ModeIndexOrFail(d, "ARGB Header Config")); });
    EXPECT_TRUE(log.Has(LL_WARNING, "Failed to validate zone 02 size!"));
}

// The third count, 3, makes Audio a linear zone with three LEDs, while the addressable header
// stays one LED despite its count of 60. The LED values are 0 for the fixed headers, so the index
// sent to 0x31 cannot come from them alone: it runs 00 to 04 across those headers, and the
// addressable one uses its value 0x19.
TEST_F(ASRockSMBusTest, PolychromeV2NumbersLEDsAcrossTheFixedHeaders)
{
    Board({3, 1}, {1, 1, 3, 0, 0, 60});
    std::unique_ptr<RGBController> device = Detect();
    ASSERT_NE(device, nullptr);

    std::vector<std::string> zones;
    for(const zone& z : device->zones)
    {
        zones.push_back(z.name + "/" + std::to_string(z.type) + "/" + std::to_string(z.leds_count));
    }
    EXPECT_EQ(zones, (std::vector<std::string>{"RGB LED 1 Header/0/1", "RGB LED 2 Header/0/1", "Audio/1/3",
                                               "Addressable Header/0/1"}));
    std::vector<std::string> leds;
    std::vector<uint32_t>    values;
    for(const led& l : device->leds)
    {
        leds.push_back(l.name);
        values.push_back(l.value);
    }
    EXPECT_EQ(leds, (std::vector<std::string>{"RGB LED 1 Header 1", "RGB LED 2 Header 1", "Audio 1", "Audio 2",
                                              "Audio 3", "Addressable Header 1"}));
    EXPECT_EQ(values, (std::vector<uint32_t>{0, 0, 0, 0, 0, 0x19}));
    EXPECT_EQ(device->modes[device->active_mode].name, "Off");

    // The mode goes out once for the whole board, followed by an empty block to 0x32. After that
    // come pairs of LED select and colour, where the colour belongs to the LED selected just
    // before it.
    EXPECT_EQ(Traffic(*device,
                      [](RGBController& d) {
                          SetDistinctColors(d);
                          d.SetActiveMode(ModeIndexOrFail(d, "Static"));
                      }),
              "30:11 | 32: | 31:00 | 34:01 02 03 | 31:01 | 34:04 05 06 | 31:02 | 34:07 08 09 | 31:03 | 34:0a 0b 0c | "
              "31:04 | 34:0d 0e 0f | 31:19 | 34:10 11 12");
}

// The speed is written to the register named by the mode code, so Wave at speed 3 gives 17:03. Off
// has no such write. Wave also sends the LED colours, while Spectrum Cycle and Rainbow stop after
// the speed; 80 is 50 in hex.
TEST_F(ASRockSMBusTest, PolychromeV2ModeWritesItsSpeedUnlessItHasNone)
{
    struct Case
    {
        const char* mode;
        uint32_t    speed;
        const char* traffic;
    };
    const Case CASES[] = {
        {"Off", 0, "30:10 | 32:"},
        {"Wave", 3, "30:17 | 32: | 17:03 | 31:00 | 34:01 02 03"},
        {"Spectrum Cycle", 80, "30:14 | 32: | 14:50"},
        {"Rainbow", 8, "30:1e | 32: | 1e:08"},
    };
    Board({3, 0});
    std::unique_ptr<RGBController> device = Detect();
    ASSERT_NE(device, nullptr);
    for(const Case& c : CASES)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(SelectMode(*device, c.mode, c.speed, RGB(1, 2, 3)), c.traffic);
    }
    // Relies on Rainbow being the last row above and thus still the active mode.
    EXPECT_EQ(SendColor(*device, RGB(4, 5, 6)), "") << "Rainbow makes its own colours";
}

// Here the mode code goes first and the select comes once, between the code and the parameters,
// unlike v1, which selects the zone on both sides. Off ends after the code. Spectrum Cycle sends
// the colour along with its speed, while Random sends the speed alone.
TEST_F(ASRockSMBusTest, ASRSendsModeThenLEDSelectThenParameters)
{
    struct Case
    {
        const char* mode;
        uint32_t    speed;
        const char* traffic;
    };
    const Case CASES[] = {
        {"Breathing", 3, "30:12 | 31:00 | 12:10 20 30 03"},
        {"Random", 3, "30:15 | 31:00 | 15:03"},
        {"Off", 0, "30:10"},
        {"Music", 0, "30:17 | 31:00 | 17:10 20 30"},
        {"Spectrum Cycle", 1, "30:14 | 31:00 | 14:10 20 30 01"},
    };
    Board({1, 0});
    std::unique_ptr<RGBController> device = Detect();
    ASSERT_NE(device, nullptr);
    for(const Case& c : CASES)
    {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(SelectMode(*device, c.mode, c.speed, RGB(0x10, 0x20, 0x30)), c.traffic);
    }
    // Created after the loop so that its lines hold just this one mode change. The stamps @0, @1,
    // @2 show a 1 ms gap between successive writes.
    TimedBusLog timed(board, clock);
    SelectMode(*device, "Breathing", 3, RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(timed.Lines(), (std::vector<std::string>{"6a W block 30 n=1 12 @0", "6a W block 31 n=1 00 @1",
                                                       "6a W block 12 n=4 10 20 30 03 @2"}));
}

TEST_F(ASRockSMBusTest, LEDUpdateBeforeAnyModeWritesNothing)
{
    // Versions 1 and 3 read no mode from the chip: the device starts in "Off".
    for(uint8_t major : {1, 3})
    {
        SCOPED_TRACE(major);
        board.Detach(BOARD);
        Board({major, 0});
        std::unique_ptr<RGBController> device = Detect();
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->modes[device->active_mode].name, "Off");
        // "Off" is what the device shows at the start, not something that was sent, so an update
        // without a mode change must leave the bus untouched.
        EXPECT_EQ(SendColor(*device, RGB(1, 2, 3)), "");
    }
}

TEST_F(ASRockSMBusTest, ModeTableOfEachGeneration)
{
    // name, value, flags, colours min/max/at start, colour mode, direction, speed min/max/default
    const ModeRow asr[] = {
        {"Off", 0x10, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 0x11, 0x220, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 0x12, 0x221, 0, 0, 0, MODE_COLORS_PER_LED, 0, 5, 0, 3},
        {"Strobe", 0x13, 0x221, 0, 0, 0, MODE_COLORS_PER_LED, 0, 5, 0, 3},
        {"Spectrum Cycle", 0x14, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 5, 0, 3},
        {"Random", 0x15, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 5, 0, 3},
        {"Music", 0x17, 0x220, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Wave", 0x18, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 5, 0, 3},
    };
    // The header configuration entry: its speed is the LED count read (30),
    // its direction the colour order read from 0x35 (1, GRB).
    const ModeRow v1[] = {
        {"Off", 0x10, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 0x11, 0x220, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 0x12, 0x221, 0, 0, 0, MODE_COLORS_PER_LED, 0, 10, 2, 2},
        {"Strobe", 0x13, 0x221, 0, 0, 0, MODE_COLORS_PER_LED, 0, 160, 5, 20},
        {"Spectrum Cycle", 0x14, 0x201, 0, 0, 0, MODE_COLORS_PER_LED, 0, 160, 10, 20},
        {"Random", 0x15, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 160, 5, 40},
        {"Music", 0x17, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Wave", 0x18, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 6, 1, 2},
        {"Spring", 0x19, 0x201, 0, 0, 0, MODE_COLORS_PER_LED, 0, 32, 2, 4},
        {"Stack", 0x1B, 0x201, 0, 0, 0, MODE_COLORS_PER_LED, 0, 32, 2, 4},
        {"Cram", 0x1C, 0x201, 0, 0, 0, MODE_COLORS_PER_LED, 0, 32, 2, 4},
        {"Scan", 0x1D, 0x201, 0, 0, 0, MODE_COLORS_PER_LED, 0, 32, 2, 10},
        {"Neon", 0x1E, 0x201, 0, 0, 0, MODE_COLORS_PER_LED, 0, 32, 2, 32},
        {"Water", 0x1F, 0x201, 0, 0, 0, MODE_COLORS_PER_LED, 0, 32, 2, 10},
        {"Rainbow", 0x20, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 18, 1, 10},
        {"ARGB Header Config", 0x35, 0x203, 0, 0, 0, MODE_COLORS_NONE, 1, 1, 100, 30},
    };
    // The codes do not carry over between generations: 0x17 is Music in v1 but Wave here, and from
    // Spring on the shared modes sit at other values. Speed defaults differ as well, such as 6 for
    // Breathing where v1 has 2.
    const ModeRow v2[] = {
        {"Off", 0x10, 0x200, 0, 0, 0, MODE_COLORS_NONE, 0, 0, 0, 0},
        {"Static", 0x11, 0x220, 0, 0, 0, MODE_COLORS_PER_LED, 0, 0, 0, 0},
        {"Breathing", 0x12, 0x221, 0, 0, 0, MODE_COLORS_PER_LED, 0, 10, 2, 6},
        {"Strobe", 0x13, 0x221, 0, 0, 0, MODE_COLORS_PER_LED, 0, 160, 5, 77},
        {"Spectrum Cycle", 0x14, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 160, 10, 80},
        {"Random", 0x15, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 160, 5, 77},
        {"Wave", 0x17, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 6, 1, 3},
        {"Spring", 0x18, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 32, 2, 17},
        {"Stack", 0x19, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 32, 2, 17},
        {"Cram", 0x1A, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 32, 2, 17},
        {"Scan", 0x1B, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 32, 2, 17},
        {"Neon", 0x1C, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 32, 2, 17},
        {"Water", 0x1D, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 32, 2, 17},
        {"Rainbow", 0x1E, 0x201, 0, 0, 0, MODE_COLORS_NONE, 0, 18, 2, 8},
    };
    struct Case
    {
        // The spans refer to the arrays above without copying them, and those live until the end
        // of the test.
        uint8_t                  major;
        std::span<const ModeRow> rows;
    } cases[] = {{1, asr}, {2, v1}, {3, v2}};
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.major);
        board.Detach(BOARD);
        // Board() returns the chip, so 0x35 is filled in before Detect() reads it. The count of 30
        // and the order of 1 become the speed and direction of the v1 configuration row.
        Board({c.major, 0}, {1, 1, 0, 1, 0, 30}).global[0x35] = {1};
        std::unique_ptr<RGBController> device = Detect();
        ASSERT_NE(device, nullptr);
        ExpectModeRows(device->modes, c.rows);
        // Builds one all-zero brightness row per expected mode, so the brightness list always has
        // the same length as the mode table.
        ExpectModeBrightness(device->modes, std::vector<BrightnessRow>(c.rows.size(), BrightnessRow{0, 0, 0}));
    }
}
