/*
 * Bus operations are run against simulated chips, and each result is checked three ways: the
 * returned number, the log of transfers made and the bytes left in the output buffer. Further
 * tests inject failures, read the bus name and ids, and check that callers on one bus take turns.
 * The turn tests use real threads: the during_transfer hook parks one caller inside its transfer,
 * promises tell the test how far each thread has come, and the log shows who was served and when.
 */
#include "Backstop.h"
#include "FakeClock.h"
#include "SimulatedSMBus.h"
#include "ThreadStates.h"
#include "i2c_smbus.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <functional>
#include <future>
#include <numeric>
#include <thread>

namespace
{
// The bytes the operation table expects to be copied go no higher than 0x34, so a FILL byte cannot
// be mistaken for copied data.
constexpr uint8_t FILL = 0xEE;   // marks output bytes an operation must not touch

// Byte i holds the value i, so a copy that starts at the wrong offset or runs too long shows in
// the values themselves.
std::vector<uint8_t> Iota(size_t n)
{
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), uint8_t{0});
    return v;
}

// Joining the lines lets a mismatch print as readable text. An empty list gives an empty string,
// which is how a row states that no transfer took place.
std::string Join(const std::vector<std::string>& lines)
{
    std::string s;
    for(const std::string& l : lines)
    {
        s += l + "\n";
    }
    return s;
}

// 0x50 register file, 0x60 a device with a 3-byte block, 0x61 one that claims 40 bytes.
class BusFixture : public ::testing::Test
{
protected:
    BusFixture()
    {
        RegisterFileChip& regs = bus.Add<RegisterFileChip>(0x50);
        regs.regs[0x00]        = 0x5A;
        regs.regs[0x02]        = 0x0C;
        // Words are stored low byte first: 0x34 at 0x10 and 0x12 at 0x11 read back as 0x1234.
        regs.regs[0x10]        = 0x34;
        regs.regs[0x11]        = 0x12;
        // The word at 0x12 is 0xFFFF, which must come back as 65535 and not be confused with the
        // error result -1.
        regs.regs[0x12]        = 0xFF;
        regs.regs[0x13]        = 0xFF;
        bus.Add<FixedBlockChip>(0x60, std::vector<uint8_t>{1, 2, 3});
        // Forty bytes exceed the 32 an SMBus block may carry, so reads from this chip exercise the
        // cut.
        bus.Add<FixedBlockChip>(0x61, Iota(40), 40);
    }

    SimulatedSMBus bus;
};

// One row of the operation table: the call to make and everything it may leave behind.
struct OpCase
{
    const char*                                          name;
    // Receives the bus and the start of the output buffer; the returned int is compared with
    // result.
    std::function<int(i2c_smbus_interface&, uint8_t*)>   op;
    int                                                  result;
    std::vector<std::string>                             log;
    std::vector<uint8_t>                                 out;   // bytes expected at the start of the output buffer
};

// Gives the log's hex text for n counting bytes from first on. Hex(0, 33) runs from 00 to 20, the
// 33 bytes the log prints for a reply claiming 40.
std::string Hex(size_t first, size_t n)
{
    std::vector<uint8_t> v = Iota(first + n);
    return SimHex(v.data() + first, n);
}
}

TEST_F(BusFixture, LockedOperationsMakeExactlyOneTransfer)
{
    // Two rows capture this vector by reference, so it has to outlive the table.
    std::vector<uint8_t> forty = Iota(40);
    // For block reads the log shows what the chip claimed and the result what the caller got:
    // asking 0x61 for 4 bytes logs n=40 but returns 4 and copies 00 to 03. The raw read returns a
    // status and passes its length through n, so its lambda returns n on success and -100, which
    // no row expects, on failure. Rows with an empty log must be refused before a transfer starts.
    const OpCase cases[] = {
        {"read_byte_data", [](auto& b, auto*) { return b.read_byte_data(0x50, 0x02); }, 0x0C, {"50 R byte_data 02 -> 0c"}, {}},
        {"write_byte_data", [](auto& b, auto*) { return b.write_byte_data(0x50, 0x20, 0x55); }, 0, {"50 W byte_data 20 55"}, {}},
        {"read_word_data", [](auto& b, auto*) { return b.read_word_data(0x50, 0x10); }, 0x1234, {"50 R word 10 -> 1234"}, {}},
        {"read_word_data 0xffff is data", [](auto& b, auto*) { return b.read_word_data(0x50, 0x12); }, 0xFFFF, {"50 R word 12 -> ffff"}, {}},
        {"write_word_data", [](auto& b, auto*) { return b.write_word_data(0x50, 0x30, 0xBEEF); }, 0, {"50 W word 30 beef"}, {}},
        {"read_byte", [](auto& b, auto*) { return b.read_byte(0x50); }, 0x5A, {"50 R byte -> 5a"}, {}},
        {"write_byte carries the value as command", [](auto& b, auto*) { return b.write_byte(0x50, 0x02); }, 0, {"50 W byte 02"}, {}},
        {"write_quick", [](auto& b, auto*) { return b.write_quick(0x50, 0); }, 0, {"50 W quick"}, {}},
        {"read_byte without answer", [](auto& b, auto*) { return b.read_byte(0x70); }, -1, {"70 R byte !"}, {}},
        {"read_block_data", [](auto& b, auto* out) { return b.read_block_data(0x60, 0x10, out); }, 3,
         {"60 R block 10 -> n=3 01 02 03"}, {1, 2, 3}},
        {"read_block_data count above 32 is cut", [](auto& b, auto* out) { return b.read_block_data(0x61, 0x10, out); }, 32,
         {"61 R block 10 -> n=40 " + Hex(0, 33)}, Iota(32)},
        {"write_block_data length 40 sends 32", [&](auto& b, auto*) { return b.write_block_data(0x50, 0x40, 40, forty.data()); }, 0,
         {"50 W block 40 n=32 " + Hex(0, 32)}, {}},
        {"write_i2c_block_data", [&](auto& b, auto*) { return b.write_i2c_block_data(0x50, 0x40, 3, forty.data()); }, 0,
         {"50 W i2c_block 40 n=3 00 01 02"}, {}},
        {"write_block_data empty block needs no data", [](auto& b, auto*) { return b.write_block_data(0x50, 0x40, 0, nullptr); }, 0,
         {"50 W block 40 n=0"}, {}},
        {"write_i2c_block_data empty block needs no data", [](auto& b, auto*) { return b.write_i2c_block_data(0x50, 0x40, 0, nullptr); }, 0,
         {"50 W i2c_block 40 n=0"}, {}},
        {"write_block_data count without data sends nothing", [](auto& b, auto*) { return b.write_block_data(0x50, 0x40, 2, nullptr); }, -1, {}, {}},
        {"write_i2c_block_data count without data sends nothing", [](auto& b, auto*) { return b.write_i2c_block_data(0x50, 0x40, 2, nullptr); }, -1, {}, {}},
        {"read_i2c_block_data", [](auto& b, auto* out) { return b.read_i2c_block_data(0x50, 0x10, 2, out); }, 2,
         {"50 R i2c_block 10 n=2 -> n=2 34 12"}, {0x34, 0x12}},
        {"read_i2c_block_data length 40 asks 32", [](auto& b, auto* out) { return b.read_i2c_block_data(0x61, 0x00, 40, out); }, 32,
         {"61 R i2c_block 00 n=32 -> n=40 " + Hex(0, 33)}, Iota(32)},
        {"read_i2c_block_data never copies more than asked", [](auto& b, auto* out) { return b.read_i2c_block_data(0x61, 0x00, 4, out); }, 4,
         {"61 R i2c_block 00 n=4 -> n=40 " + Hex(0, 33)}, Iota(4)},
        {"i2c_write_block_data", [](auto& b, auto*) { uint8_t m[] = {0x20, 0xAA, 0xBB}; return b.i2c_write_block_data(0x50, 3, m); }, 0,
         {"50 W i2c n=3 20 aa bb"}, {}},
        {"i2c_read_block_data", [](auto& b, auto* out) { int n = 3; int r = b.i2c_read_block_data(0x60, &n, out); return r == 0 ? n : -100; }, 3,
         {"60 R i2c n=3 -> n=3 01 02 03"}, {1, 2, 3}},
        {"i2c_read_block_data reports no more than asked", [](auto& b, auto* out) { int n = 4; int r = b.i2c_read_block_data(0x61, &n, out); return r == 0 ? n : -100; }, 4,
         {"61 R i2c n=4 -> n=40 00 01 02 03"}, Iota(4)},
        {"i2c_read_block_data negative size", [](auto& b, auto* out) { int n = -1; return b.i2c_read_block_data(0x61, &n, out); }, -1, {}, {}},
    };
    for(const OpCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The bus is shared by all rows, so earlier transfers have to be dropped before the logs
        // are compared.
        bus.ClearLog();
        // Larger than the 40 bytes chip 0x61 claims, so an uncut copy would land inside the array
        // and be reported instead of corrupting the stack.
        std::array<uint8_t, 64> out;
        out.fill(FILL);
        EXPECT_EQ(c.op(bus, out.data()), c.result);
        EXPECT_EQ(Join(bus.Log()), Join(c.log));
        std::vector<uint8_t> expected = c.out;
        // Pads the expected bytes to the full buffer: {1, 2, 3} becomes those three followed by 61
        // FILL bytes, so one comparison covers both the data and the untouched rest.
        expected.resize(out.size(), FILL);
        EXPECT_EQ(SimHex(out.data(), out.size()), SimHex(expected.data(), expected.size()));
    }
}

// Each call is made twice, first with an injected failure of -6 and then without. SMBus reads turn
// the code into -1, while writes pass it on. The raw I2C read also passes it on, because its
// return value is a status and not data.
TEST_F(BusFixture, FailedTransfersGiveMinusOneOnReadsAndTheCodeOnWrites)
{
    uint8_t buf[64] = {};
    const struct
    {
        // Passed to FailNext, so it has to name the kind of transfer that call makes.
        SimOp                                     op;
        std::function<int(i2c_smbus_interface&)>  call;
        int                                       result;
    } cases[] = {
        {SimOp::ByteData, [&](auto& b) { return b.read_byte_data(0x50, 2); }, -1},
        {SimOp::ByteData, [&](auto& b) { return b.write_byte_data(0x50, 2, 1); }, -6},
        {SimOp::Byte, [&](auto& b) { return b.read_byte(0x50); }, -1},
        {SimOp::Byte, [&](auto& b) { return b.write_byte(0x50, 1); }, -6},
        {SimOp::Quick, [&](auto& b) { return b.write_quick(0x50, 0); }, -6},
        {SimOp::WordData, [&](auto& b) { return b.read_word_data(0x50, 0x10); }, -1},
        {SimOp::WordData, [&](auto& b) { return b.write_word_data(0x50, 0x10, 1); }, -6},
        {SimOp::BlockData, [&](auto& b) { return b.read_block_data(0x60, 0, buf); }, -1},
        {SimOp::BlockData, [&](auto& b) { return b.write_block_data(0x50, 0, 2, buf); }, -6},
        {SimOp::I2CBlockData, [&](auto& b) { return b.read_i2c_block_data(0x50, 0, 4, buf); }, -1},
        {SimOp::I2CBlockData, [&](auto& b) { return b.write_i2c_block_data(0x50, 0, 4, buf); }, -6},
        {SimOp::RawI2C, [&](auto& b) { int n = 2; return b.i2c_read_block_data(0x50, &n, buf); }, -6},
        {SimOp::RawI2C, [&](auto& b) { return b.i2c_write_block_data(0x50, 2, buf); }, -6},
    };
    for(size_t i = 0; i < std::size(cases); i++)
    {
        SCOPED_TRACE(i);
        bus.FailNext(cases[i].op, 1, -6);
        EXPECT_EQ(cases[i].call(bus), cases[i].result);
        // Only the sign is checked, since successful results differ: a write gives 0, the block
        // read from 0x60 gives 3.
        EXPECT_GE(cases[i].call(bus), 0) << "a failure injected once must not stick";
    }
}

// The refusal concerns quick commands alone; a byte read from the same address still succeeds.
TEST(SimulatedBus, BusWithoutQuickCommandRefusesIt)
{
    SimulatedSMBus bus({.quick_command = false});
    bus.Add<RegisterFileChip>(0x50);
    EXPECT_EQ(bus.write_quick(0x50, 0), -1);
    EXPECT_EQ(bus.read_byte_data(0x50, 0), 0);
}

TEST(BusName, StopsAtTheTerminatorOrTheEndOfTheArray)
{
    SimulatedSMBus bus;
    EXPECT_EQ(BusName(&bus), "");
    std::snprintf(bus.device_name, sizeof(bus.device_name), "SMBus I801 adapter at efa0");
    EXPECT_EQ(BusName(&bus), "SMBus I801 adapter at efa0");
    // Overwrites the last byte too, leaving no terminator. The expected name is then exactly as
    // long as the array, and reading on would leave it.
    std::memset(bus.device_name, 'x', sizeof(bus.device_name));
    EXPECT_EQ(BusName(&bus), std::string(sizeof(bus.device_name), 'x'));
}

TEST(SimulatedBus, FreshBusHasNoIdentity)
{
    SimulatedSMBus bus;
    EXPECT_STREQ(bus.device_name, "");
    // The unset value is -1 because 0 can be a real id or port number.
    for(int v : {bus.port_id, bus.pci_device, bus.pci_vendor, bus.pci_subsystem_device, bus.pci_subsystem_vendor, bus.bus_id})
    {
        EXPECT_EQ(v, -1);
    }
}

// Callers of one bus are served one at a time, in the order they arrived.
TEST(BusTurn, CallersAreServedInArrivalOrder)
{
    SimulatedSMBus bus;
    for(uint8_t a : {0x50, 0x51, 0x52})
    {
        bus.Add<RegisterFileChip>(a);
    }
    std::promise<void>       release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void>       first_in;
    std::atomic<int>         in_flight{0};
    std::atomic<int>         most_in_flight{0};
    // Runs inside the transfer, on the calling thread. The counter would exceed 1 if two transfers
    // overlapped, and most_in_flight keeps the highest value seen.
    bus.during_transfer = [&](uint8_t addr) {
        int now = ++in_flight;
        most_in_flight = std::max(most_in_flight.load(), now);
        if(addr == 0x50)
        {
            // A promise can be set only once, so just one transfer in the test may use address
            // 0x50.
            first_in.set_value();
            // The wait is bounded so that a broken test ends instead of hanging.
            released.wait_for(BACKSTOP);
        }
        in_flight--;
    };

    // Each caller is started once the one before it sleeps on its turn, so
    // the tickets are taken in the order a, b, c.
    std::promise<pid_t> b_id, c_id;
    std::thread a([&] { bus.read_byte_data(0x50, 0); });
    // Once this returns, the first caller is inside its transfer and holds the turn, so b is bound
    // to queue.
    first_in.get_future().wait_for(BACKSTOP);
    std::thread b([&] {
        // The id is published before the blocking call, since the test needs it to watch this
        // thread fall asleep.
        b_id.set_value(ThisThreadId());
        bus.read_byte_data(0x51, 0);
    });
    // EXPECT and not ASSERT: an early return would destroy threads that are still joinable, which
    // ends the whole program.
    EXPECT_TRUE(WaitUntilAsleep(b_id.get_future().get(), BACKSTOP));
    std::thread c([&] {
        c_id.set_value(ThisThreadId());
        bus.read_byte_data(0x52, 0);
    });
    EXPECT_TRUE(WaitUntilAsleep(c_id.get_future().get(), BACKSTOP));
    // Transfers are logged after the hook returns, so even the parked one has no entry yet.
    EXPECT_EQ(bus.Log().size(), 0u) << "nobody may pass the caller holding the turn";
    release.set_value();
    a.join();
    b.join();
    c.join();

    EXPECT_EQ(Join(bus.Log()), "50 R byte_data 00 -> 00\n51 R byte_data 00 -> 00\n52 R byte_data 00 -> 00\n");
    EXPECT_EQ(most_in_flight.load(), 1);
}

// A caller stuck behind a hung transfer gives up, and the queue behind it still moves.
TEST(BusTurn, WaitForTurnIsBoundedAndSkipsAbandonedTickets)
{
    // The turn timeout is measured on this clock, and the elapsed time is read back from it below.
    FakeClock      clock;
    SimulatedSMBus bus;
    bus.Add<RegisterFileChip>(0x50);
    bus.Add<RegisterFileChip>(0x51);
    std::promise<void>       release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void>       first_in;
    bus.during_transfer = [&](uint8_t addr) {
        if(addr == 0x50)
        {
            first_in.set_value();
            released.wait_for(BACKSTOP);
        }
    };

    std::thread a([&] { bus.read_byte_data(0x50, 0); });
    first_in.get_future().wait_for(BACKSTOP);
    // The test thread itself is the second caller. Its turn cannot come while a is parked, so it
    // gets -1 and no transfer is made.
    EXPECT_EQ(bus.read_byte_data(0x51, 0), -1);
    EXPECT_GE(clock.ElapsedMs(), SMBUS_TURN_TIMEOUT_MS);
    release.set_value();
    a.join();

    // The ticket given up above has to be skipped; otherwise this call would wait for a turn that
    // nobody takes.
    EXPECT_EQ(bus.read_byte_data(0x51, 0), 0);
    // A single line for 0x51 proves that the abandoned call never reached the chip later on.
    EXPECT_EQ(Join(bus.Log()), "50 R byte_data 00 -> 00\n51 R byte_data 00 -> 00\n");
}
