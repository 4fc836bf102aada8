/*
 * Checks the simulated SMBus chips by driving them through ordinary bus calls. Chips are added to
 * a bus at an address, and the bus returns -1 where none answers. The indirect chips take a 16-bit
 * register pointer through command 0x00 and then move data at that pointer, so each access needs a
 * select first. Some of them change address when a remap register is written. The stream and paged
 * models cover check bytes and windowed memory.
 */
#include "SimulatedSMBus.h"

#include <gtest/gtest.h>

// The chip models other tests lean on, driven through the real bus operations.

TEST(SimulatedChips, IndirectChipAutoIncrementsAndMovesOnRemap)
{
    SimulatedSMBus bus;
    IndirectChipConfig config;
    config.remap_register = 0x80F8;
    IndirectChip& chip    = bus.Add<IndirectChip>(0x77, config);
    chip.memory[0x1000]   = 0xAB;
    chip.memory[0x1001]   = 0xCD;

    // SMBus sends the low byte of a word first, so 0x0010 goes out as 10 00, and the chip reads
    // that as 0x1000.
    ASSERT_EQ(bus.write_word_data(0x77, 0x00, 0x0010), 0);   // pointer 0x1000, sent high byte first
    EXPECT_EQ(bus.read_byte_data(0x77, 0x81), 0xAB);
    EXPECT_EQ(bus.read_byte_data(0x77, 0x81), 0xCD);

    uint8_t colours[] = {1, 2, 3};
    ASSERT_EQ(bus.write_word_data(0x77, 0x00, 0x0020), 0);
    // The block advances the pointer too: three bytes from 0x2000 put the last one, 3, at 0x2002.
    ASSERT_EQ(bus.write_block_data(0x77, 0x03, 3, colours), 0);
    EXPECT_EQ(chip.memory[0x2002], 3);

    ASSERT_EQ(bus.write_word_data(0x77, 0x00, 0xF880), 0);
    // The new address is written in its shifted form, 0x70 << 1 = 0xE0. From then on 0x77 is
    // silent and the memory answers at 0x70.
    ASSERT_EQ(bus.write_byte_data(0x77, 0x01, 0x70 << 1), 0);
    EXPECT_EQ(bus.read_byte_data(0x77, 0x81), -1);
    ASSERT_EQ(bus.write_word_data(0x70, 0x00, 0x0010), 0);
    EXPECT_EQ(bus.read_byte_data(0x70, 0x81), 0xAB);
}

TEST(SimulatedChips, IndirectChipAnswersProbes)
{
    SimulatedSMBus bus;
    IndirectChip&  chip = bus.Add<IndirectChip>(0x70);
    // Sixteen command registers from 0xA0 count up from 0, so 0xAF reads 0x0F.
    chip.SetCommandRamp(0xA0, 16, 0x00);

    EXPECT_EQ(bus.i2c_smbus_interface::write_quick(0x70, I2C_SMBUS_WRITE), 0);
    EXPECT_GE(bus.read_byte(0x70), 0);
    EXPECT_EQ(bus.read_byte_data(0x70, 0xA0), 0x00);
    EXPECT_EQ(bus.read_byte_data(0x70, 0xAF), 0x0F);
    EXPECT_EQ(bus.read_byte_data(0x70, 0x90), 0x00) << "an unset command register reads 0";
    ASSERT_EQ(bus.write_byte_data(0x70, 0x42, 0x17), 0);
    EXPECT_EQ(bus.read_byte_data(0x70, 0x42), 0x17);
    EXPECT_EQ(bus.read_byte(0x71), -1);
}

namespace
{
// A register write as the chips take it: a select, then a byte write.
void WriteIndirect(SimulatedSMBus& bus, uint8_t addr, uint16_t reg, uint8_t value)
{
    // Swaps the bytes for the bus: register 0x80F8 becomes 0xF880, which is sent as 80 F8.
    bus.write_word_data(addr, 0x00, static_cast<uint16_t>((reg >> 8) | (reg << 8)));
    bus.write_byte_data(addr, 0x01, value);
}

uint8_t ReadIndirect(SimulatedSMBus& bus, uint8_t addr, uint16_t reg)
{
    bus.write_word_data(addr, 0x00, static_cast<uint16_t>((reg >> 8) | (reg << 8)));
    // The cast turns a failed read (-1) into 0xFF, so tests for a silent address call the bus
    // directly.
    return static_cast<uint8_t>(bus.read_byte_data(addr, 0x81));
}

struct GroupWrite
{
    uint16_t reg;
    uint8_t  value;
};

// moved_to is indexed by slot from 0, so it can describe only moves that begin with slot 0. An
// empty list means the new addresses are not checked, as in the case that moves slot 2 alone.
struct GroupCase
{
    const char*                name;
    ModuleGroupRegisters       registers;
    std::vector<GroupWrite>    writes;           // at the start-up address
    std::vector<uint8_t>       left_at_start;    // slots
    std::vector<uint8_t>       moved_to;         // addresses that answer, slot 0 first
};
}

TEST(SimulatedChips, ModuleGroupMovesTheSelectedSlot)
{
    // A move takes two writes, the slot number and then the shifted address: slot 1 with 0xE2 goes
    // to 0x71. Groups with a commit register hold the move back until that register is written.
    const GroupCase CASES[] = {
        {"ENE, four slots moved", ENE_MODULE_GROUP,
         {{0x80F8, 0}, {0x80F9, 0xE0}, {0x80F8, 1}, {0x80F9, 0xE2}, {0x80F8, 2}, {0x80F9, 0xE4}, {0x80F8, 3}, {0x80F9, 0xE6}},
         {}, {0x70, 0x71, 0x72, 0x73}},
        {"T-Force registers, slot 2 first", TFORCE_MODULE_GROUP,
         {{0xE0F8, 2}, {0xE0F9, 0xE0}},
         {0, 1, 3}, {}},
        {"a slot nobody holds moves nothing", ENE_MODULE_GROUP, {{0x80F8, 6}, {0x80F9, 0xE0}}, {0, 1, 2, 3}, {}},
        {"ENE registers do not move a T-Force group", TFORCE_MODULE_GROUP, {{0x80F8, 0}, {0x80F9, 0xE0}},
         {0, 1, 2, 3}, {}},
        {"with a commit register, no move before the commit", CRUCIAL_MODULE_GROUP, {{0x82EE, 0}, {0x82EF, 0xE0}},
         {0, 1, 2, 3}, {}},
        {"with a commit register, the commit moves", CRUCIAL_MODULE_GROUP,
         {{0x82EE, 1}, {0x82EF, 0xE0}, {0x82F0, 0x01}, {0x82F0, 0xF0}},
         {0, 2, 3}, {}},
    };
    for(const GroupCase& c : CASES)
    {
        SCOPED_TRACE(c.name);
        SimulatedSMBus     bus;
        IndirectChipGroup& group = bus.Add<IndirectChipGroup>(0x77, c.registers);
        for(uint8_t slot = 0; slot < 4; slot++)
        {
            // Marks each module with its slot, so slot 2 reads 0x12 and a reply shows which module
            // gave it.
            group.AddModule(slot).memory[0x1000] = static_cast<uint8_t>(0x10 + slot);
        }
        for(const GroupWrite& w : c.writes)
        {
            WriteIndirect(bus, 0x77, w.reg, w.value);
        }
        // Checked before the reads below, which themselves send select writes to the chips.
        EXPECT_EQ(group.SlotsAtStart(), c.left_at_start);
        for(size_t slot = 0; slot < c.moved_to.size(); slot++)
        {
            EXPECT_EQ(ReadIndirect(bus, c.moved_to[slot], 0x1000), 0x10 + slot) << "slot " << slot;
        }
        if(c.left_at_start.empty())
        {
            EXPECT_EQ(bus.read_byte(0x77), -1) << "no module left at the start-up address";
        }
        else
        {
            EXPECT_EQ(ReadIndirect(bus, 0x77, 0x1000), 0x10 + c.left_at_start.front()) << "the first module left answers";
        }
    }
}

TEST(SimulatedChips, ModuleGroupWritesReachEveryModuleAtStart)
{
    SimulatedSMBus     bus;
    IndirectChipGroup& group = bus.Add<IndirectChipGroup>(0x77, ENE_MODULE_GROUP);
    IndirectChip&      a     = group.AddModule(0);
    IndirectChip&      b     = group.AddModule(1);

    // All modules still at the shared address take the write, while a read there is answered by
    // one of them.
    WriteIndirect(bus, 0x77, 0x8020, 1);
    EXPECT_EQ(a.memory[0x8020], 1);
    EXPECT_EQ(b.memory[0x8020], 1);

    WriteIndirect(bus, 0x77, 0x80F8, 0);
    WriteIndirect(bus, 0x77, 0x80F9, 0x70 << 1);
    WriteIndirect(bus, 0x77, 0x8021, 4);
    // count() looks without inserting; memory[0x8021] would create the very entry whose absence is
    // being checked.
    EXPECT_EQ(a.memory.count(0x8021), 0u) << "the moved module no longer hears 0x77";
    EXPECT_EQ(b.memory[0x8021], 4);
    WriteIndirect(bus, 0x70, 0x8021, 5);
    EXPECT_EQ(a.memory[0x8021], 5);
}

TEST(SimulatedChips, StreamChipChecksFrameCrc)
{
    SimulatedSMBus bus;
    StreamChip&    chip = bus.Add<StreamChip>(0x40);
    uint8_t        good[] = {0x10, 0x20, 0x00};
    // The third byte is the check byte over the first two. Flipping its lowest bit gives a frame
    // that is refused, counted and not stored; accepted frames are stored without it.
    good[2]               = SmbusPec(good, 2);
    uint8_t        bad[]  = {0x10, 0x20, static_cast<uint8_t>(good[2] ^ 1)};

    EXPECT_EQ(bus.i2c_write_block_data(0x40, 3, good), 0);
    EXPECT_EQ(bus.i2c_write_block_data(0x40, 3, bad), -1);
    ASSERT_EQ(chip.frames.size(), 1u);
    EXPECT_EQ(chip.frames[0], (std::vector<uint8_t>{0x10, 0x20}));
    EXPECT_EQ(chip.bad_frames, 1);

    chip.QueueReply({0x01, 0x02});
    uint8_t reply[8] = {};
    // n is the room on entry and the number of bytes received on return: two queued bytes plus the
    // check byte give 3. It must be set again before the next read.
    int     n        = 8;
    ASSERT_EQ(bus.i2c_read_block_data(0x40, &n, reply), 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(reply[2], SmbusPec(reply, 2));
    n = 8;
    EXPECT_EQ(bus.i2c_read_block_data(0x40, &n, reply), -1) << "no reply queued";
}

TEST(SimulatedChips, PagedChipWithPageRegister)
{
    SimulatedSMBus       bus;
    std::vector<uint8_t> memory(512);
    memory[0x1FF] = 0x99;
    // Pages of 128 bytes appear from 0x80 up, selected through register 0x0B. Page 3 at 0xFF is 3
    // * 128 + 127 = 511, or 0x1FF.
    PagedChip& chip = bus.Add<PagedChip>(0x58, memory, PagedChipConfig{128, 0x80, uint8_t{0x0B}});
    chip.regs[0x05] = 0x42;

    EXPECT_EQ(bus.read_byte_data(0x58, 0x05), 0x42) << "registers below the window are plain";
    ASSERT_EQ(bus.write_byte_data(0x58, 0x0B, 3), 0);
    EXPECT_EQ(bus.read_byte_data(0x58, 0xFF), 0x99);
    // Page 7 would start at 896, past the 512 bytes of memory. The read still succeeds and gives
    // 0xFF, not the bus error -1.
    ASSERT_EQ(bus.write_byte_data(0x58, 0x0B, 7), 0);
    EXPECT_EQ(bus.read_byte_data(0x58, 0x80), 0xFF) << "beyond the memory";
}
