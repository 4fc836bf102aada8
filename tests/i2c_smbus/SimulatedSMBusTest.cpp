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

    ASSERT_EQ(bus.write_word_data(0x77, 0x00, 0x0010), 0);   // pointer 0x1000, sent high byte first
    EXPECT_EQ(bus.read_byte_data(0x77, 0x81), 0xAB);
    EXPECT_EQ(bus.read_byte_data(0x77, 0x81), 0xCD);

    uint8_t colours[] = {1, 2, 3};
    ASSERT_EQ(bus.write_word_data(0x77, 0x00, 0x0020), 0);
    ASSERT_EQ(bus.write_block_data(0x77, 0x03, 3, colours), 0);
    EXPECT_EQ(chip.memory[0x2002], 3);

    ASSERT_EQ(bus.write_word_data(0x77, 0x00, 0xF880), 0);
    ASSERT_EQ(bus.write_byte_data(0x77, 0x01, 0x70 << 1), 0);
    EXPECT_EQ(bus.read_byte_data(0x77, 0x81), -1);
    ASSERT_EQ(bus.write_word_data(0x70, 0x00, 0x0010), 0);
    EXPECT_EQ(bus.read_byte_data(0x70, 0x81), 0xAB);
}

TEST(SimulatedChips, StreamChipChecksFrameCrc)
{
    SimulatedSMBus bus;
    StreamChip&    chip = bus.Add<StreamChip>(0x40);
    uint8_t        good[] = {0x10, 0x20, 0x00};
    good[2]               = SmbusPec(good, 2);
    uint8_t        bad[]  = {0x10, 0x20, static_cast<uint8_t>(good[2] ^ 1)};

    EXPECT_EQ(bus.i2c_write_block_data(0x40, 3, good), 0);
    EXPECT_EQ(bus.i2c_write_block_data(0x40, 3, bad), -1);
    ASSERT_EQ(chip.frames.size(), 1u);
    EXPECT_EQ(chip.frames[0], (std::vector<uint8_t>{0x10, 0x20}));
    EXPECT_EQ(chip.bad_frames, 1);

    chip.QueueReply({0x01, 0x02});
    uint8_t reply[8] = {};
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
    PagedChip& chip = bus.Add<PagedChip>(0x58, memory, PagedChipConfig{128, 0x80, uint8_t{0x0B}});
    chip.regs[0x05] = 0x42;

    EXPECT_EQ(bus.read_byte_data(0x58, 0x05), 0x42) << "registers below the window are plain";
    ASSERT_EQ(bus.write_byte_data(0x58, 0x0B, 3), 0);
    EXPECT_EQ(bus.read_byte_data(0x58, 0xFF), 0x99);
    ASSERT_EQ(bus.write_byte_data(0x58, 0x0B, 7), 0);
    EXPECT_EQ(bus.read_byte_data(0x58, 0x80), 0xFF) << "beyond the memory";
}
