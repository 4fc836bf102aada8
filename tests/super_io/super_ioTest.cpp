/*
 * Tests the superio calls against simulated ports, checking both returned values and the ordered
 * log of port accesses. The fixture installs a fresh simulation before each test and uninstalls it
 * afterwards. A test enters a chip first, since register reads and writes go to the chip entered
 * last.
 */
#include "super_io.h"

#include "SimulatedSuperIo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

namespace
{
class SuperIoTest : public ::testing::Test
{
protected:
    SuperIoTest() : ports(std::make_shared<SimulatedSuperIo>())
    {
        SimulatedSuperIo::Chip& nct = ports->AddChip(0x2E);
        nct.regs[0x20]              = 0xD4;   // chip id
        SimulatedSuperIo::Chip& ite = ports->AddChip(0x4E);
        ite.regs[0x20]              = 0x87;
        SuperIoPorts::SetCurrent(ports);
    }
    ~SuperIoTest() override { SuperIoPorts::SetCurrent(nullptr); }

    std::shared_ptr<SimulatedSuperIo> ports;
};
}

TEST_F(SuperIoTest, EnterOpensOnceAndSendsTheEntryKeyToThePort)
{
    superio_enter(0x2E);
    superio_enter(0x4E);
    EXPECT_EQ(ports->opens, 1);
    // Each enter writes 87 to the index port twice, with a read of the data port (index + 1, so 2f
    // for 2e) after each write.
    EXPECT_EQ(ports->Log(), (std::vector<std::string>{"2e <- 87", "2f -> ff", "2e <- 87", "2f -> 00",
                                                      "4e <- 87", "4f -> ff", "4e <- 87", "4f -> 00"}));
    EXPECT_TRUE(ports->ChipAt(0x2E).in_config);
    EXPECT_TRUE(ports->ChipAt(0x4E).in_config);
}

TEST_F(SuperIoTest, RegisterReadsAndWritesGoThroughIndexAndData)
{
    superio_enter(0x2E);
    // Drops the entry sequence, so the log compared below holds just the register accesses.
    ports->ClearLog();
    EXPECT_EQ(superio_inb(0x2E, 0x20), 0xD4);
    superio_outb(0x2E, 0x07, 0x0B);
    EXPECT_EQ(ports->Log(), (std::vector<std::string>{"2e <- 20", "2f -> d4", "2e <- 07", "2f <- 0b"}));
    EXPECT_EQ(ports->ChipAt(0x2E).regs[0x07], 0x0B);
}

TEST_F(SuperIoTest, OtherPortsAreIgnoredAndAccessesFollowTheLastEnter)
{
    superio_enter(0x4E);
    superio_enter(0x80);
    ports->ClearLog();
    // The port argument does not pick the chip here: 0x80 was ignored on enter, so the read lands
    // on 0x4E and gives 0x87, not 0xD4.
    EXPECT_EQ(superio_inb(0x80, 0x20), 0x87) << "the chip selected by the last valid enter";
    EXPECT_EQ(ports->Log().front(), "4e <- 20");
}

TEST_F(SuperIoTest, FailuresGiveMinusOneAndTheNextEnterRetriesTheOpen)
{
    ports->open_result = -EACCES;
    superio_enter(0x2E);
    EXPECT_EQ(superio_inb(0x2E, 0x20), -1) << "not opened";
    EXPECT_TRUE(ports->Log().empty());

    ports->open_result = 0;
    superio_enter(0x2E);
    // The failed attempt counts too: one refused open plus one that succeeds.
    EXPECT_EQ(ports->opens, 2);
    ports->fail_reads = 1;
    EXPECT_EQ(superio_inb(0x2E, 0x20), -1);
    // Only one read was set to fail, so this one succeeds without another enter.
    EXPECT_EQ(superio_inb(0x2E, 0x20), 0xD4);
}

TEST_F(SuperIoTest, TwoThreadsOnTwoChipsEachReadTheirOwn)
{
    ports->yield_between_accesses = true;
    constexpr int ROUNDS          = 2000;
    auto          worker          = [](int port, int expected, int* wrong) {
        for(int i = 0; i < ROUNDS; i++)
        {
            superio_enter(port);
            // A selection shared between threads would show here: 0x2E's thread could read 0x87
            // instead of 0xD4.
            std::this_thread::yield();   // lets the other thread enter its chip in between
            if(superio_inb(port, 0x20) != expected)
            {
                (*wrong)++;
            }
        }
    };
    int         wrong_a = 0, wrong_b = 0;
    std::thread a(worker, 0x2E, 0xD4, &wrong_a);
    std::thread b(worker, 0x4E, 0x87, &wrong_b);
    a.join();
    b.join();
    // Each thread has its own counter, read only after the joins, so plain ints suffice.
    EXPECT_EQ(wrong_a, 0);
    EXPECT_EQ(wrong_b, 0);
}
