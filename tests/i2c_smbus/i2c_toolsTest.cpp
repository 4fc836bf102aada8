/*
 * Compares the exact text that i2c_detect and i2c_dump return for a simulated bus, and counts the
 * transactions the bus logged while a scan ran. The fixture's constructor puts a register file at
 * 0x50, a quick-only chip at 0x29 and a second register file at 0x77. Whole strings are compared,
 * so blanks, column widths and CR LF endings are part of the contract.
 */
#include "i2c_tools.h"

#include "SimulatedSMBus.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Acknowledges quick writes only, as a chip that has no receive-byte reply.
class QuickOnlyChip : public SimChip
{
public:
    bool Smbus(char, uint8_t, int size, i2c_smbus_data*) override { return size == I2C_SMBUS_QUICK; }
};

class I2cToolsTest : public ::testing::Test
{
protected:
    I2cToolsTest()
    {
        RegisterFileChip& spd = bus.Add<RegisterFileChip>(0x50);
        for(int reg = 0; reg < 256; reg++)
        {
            // The XOR gives the 256 registers 256 different values, so a dump that skips or swaps
            // registers cannot match: register 0 holds a5, register 1 a4 and register 0x0f aa.
            spd.regs[reg] = static_cast<uint8_t>(reg ^ 0xA5);
        }
        bus.Add<QuickOnlyChip>(0x29);
        // The last address a scan probes, so row 70 shows that the upper end is included.
        bus.Add<RegisterFileChip>(0x77);
    }

    // Matches whole log lines, so the text must be exactly what the bus writes, result included,
    // as in "50 R byte -> a5".
    int Count(const std::string& line)
    {
        auto log = bus.Log();
        return static_cast<int>(std::count(log.begin(), log.end(), line));
    }

    SimulatedSMBus bus;
};

const char* const HEADER = "     0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f\r\n";
}

TEST_F(I2cToolsTest, DetectMapsAnsweringAddressesByMode)
{
    struct Case
    {
        int         mode;
        const char* row_20;
        const char* row_50;
    };
    // Mode 2 reads, so the quick-only chip at 0x29 stays hidden; auto mode
    // reads in 0x50-0x5F and writes quick elsewhere.
    const Case cases[] = {
        {0, "20: -- -- -- -- -- -- -- -- -- 29 -- -- -- -- -- -- \r\n",
         "50: 50 -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- \r\n"},
        {1, "20: -- -- -- -- -- -- -- -- -- 29 -- -- -- -- -- -- \r\n",
         "50: 50 -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- \r\n"},
        {2, "20: -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- \r\n",
         "50: 50 -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- \r\n"},
        {3, "20: -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- \r\n",
         "50: 50 -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- \r\n"},
    };
    const std::string empty = "-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- \r\n";
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Row 00 leaves three blank cells for 0x00-0x02 and row 70 eight for 0x78-0x7F, because
        // those addresses are not probed.
        std::string expected = std::string(HEADER)
                             + "00:          -- -- -- -- -- -- -- -- -- -- -- -- -- \r\n"
                             + "10: " + empty + c.row_20 + "30: " + empty + "40: " + empty + c.row_50
                             + "60: " + empty
                             + "70: -- -- -- -- -- -- -- 77                         \r\n";
        EXPECT_EQ(i2c_detect(&bus, c.mode), expected);
    }
}

TEST_F(I2cToolsTest, AutoModeReadsEepromRangesAndNeverWritesThere)
{
    i2c_detect(&bus, 0);
    EXPECT_EQ(Count("50 W quick"), 0);
    EXPECT_EQ(Count("36 W quick"), 0) << "page-select addresses are read, not written";
    EXPECT_EQ(Count("50 R byte -> a5"), 1);
    EXPECT_EQ(Count("29 W quick"), 1);
    EXPECT_EQ(bus.Log().size(), 0x78u - 0x03u) << "one probe per address 0x03-0x77";
}

TEST_F(I2cToolsTest, DumpShowsEveryRegisterAndFfWhereNothingAnswers)
{
    std::string expected = "       0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f\r\n";
    for(int row = 0; row < 256; row += 16)
    {
        // Six characters and the terminator need seven bytes; a cell below needs exactly its four,
        // since reg ^ 0xA5 stays under 256.
        char line[8];
        std::snprintf(line, sizeof(line), "%04x: ", row);
        expected += line;
        for(int reg = row; reg < row + 16; reg++)
        {
            char cell[4];
            std::snprintf(cell, sizeof(cell), "%02x ", reg ^ 0xA5);
            expected += cell;
        }
        expected += "\r\n";
    }
    std::string dump = i2c_dump(&bus, 0x50);
    EXPECT_EQ(dump, expected);
    // A literal check beside the computed one: 55 characters of header and 56 of the first row
    // make 111.
    EXPECT_EQ(dump.substr(0, 111), "       0  1  2  3  4  5  6  7  8  9  a  b  c  d  e  f\r\n"
                                   "0000: a5 a4 a7 a6 a1 a0 a3 a2 ad ac af ae a9 a8 ab aa \r\n");

    std::string missing = i2c_dump(&bus, 0x10);
    EXPECT_EQ(missing.substr(missing.size() - 56), "00f0: ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff \r\n");
    // One header and sixteen rows, even where no chip answers.
    EXPECT_EQ(std::count(missing.begin(), missing.end(), '\n'), 17);
}
