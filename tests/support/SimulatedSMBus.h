#pragma once

#include "i2c_smbus.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class SimulatedSMBus;

// Kinds of transfer, for failure injection.
enum class SimOp
{
    Any,
    Quick,
    Byte,
    ByteData,
    WordData,
    BlockData,
    I2CBlockData,
    RawI2C,
};

// A chip on the simulated bus. Returning false is a missing acknowledge.
class SimChip
{
public:
    virtual ~SimChip() = default;
    virtual bool Smbus(char read_write, uint8_t command, int size, i2c_smbus_data* data) = 0;
    // One raw message. On a read `bytes` arrives sized to the wanted length;
    // the chip may shorten it (or lengthen it, to play a lying back end).
    virtual bool I2c(char read_write, std::vector<uint8_t>& bytes);

    SimulatedSMBus* bus     = nullptr;
    uint8_t         address = 0;
};

// A chip with a register pointer: byte, word and block transfers map onto
// single register reads and writes with auto-increment.
class PointerChip : public SimChip
{
public:
    bool Smbus(char read_write, uint8_t command, int size, i2c_smbus_data* data) override;
    bool I2c(char read_write, std::vector<uint8_t>& bytes) override;

    uint8_t pointer = 0;

protected:
    virtual bool ReadAt(uint8_t reg, uint8_t& value) = 0;
    virtual bool WriteAt(uint8_t reg, uint8_t value) = 0;
};

// 256 plain registers.
class RegisterFileChip : public PointerChip
{
public:
    RegisterFileChip();
    uint8_t regs[256];

protected:
    bool ReadAt(uint8_t reg, uint8_t& value) override;
    bool WriteAt(uint8_t reg, uint8_t value) override;
};

// Page selected for a paged memory; shared when the selection is bus-wide.
struct PageState
{
    uint8_t page = 0;
};

struct PagedChipConfig
{
    size_t                 page_size   = 256;
    uint8_t                window_base = 0;   // first register of the memory window
    std::optional<uint8_t> page_register;    // register that selects the page, if any
};

// A memory seen one page at a time through a register window; the other
// registers are plain. Bytes beyond the memory read 0xFF.
class PagedChip : public RegisterFileChip
{
public:
    PagedChip(std::vector<uint8_t> memory, PagedChipConfig config,
              std::shared_ptr<PageState> page = std::make_shared<PageState>());

    std::vector<uint8_t>       memory;
    PagedChipConfig            config;
    std::shared_ptr<PageState> page;

protected:
    bool ReadAt(uint8_t reg, uint8_t& value) override;
    bool WriteAt(uint8_t reg, uint8_t value) override;

private:
    std::optional<size_t> WindowIndex(uint8_t reg) const;
};

// An address whose only job is to select a page when written to.
class PageSelectChip : public SimChip
{
public:
    PageSelectChip(std::shared_ptr<PageState> page, uint8_t selects);
    bool Smbus(char read_write, uint8_t command, int size, i2c_smbus_data* data) override;

private:
    std::shared_ptr<PageState> page;
    uint8_t                    selects;
};

struct IndirectChipConfig
{
    uint8_t                 address_command      = 0x00;   // word write sets the 16-bit pointer
    bool                    address_byte_swapped = true;   // pointer sent high byte first
    uint8_t                 read_command         = 0x81;
    uint8_t                 write_command        = 0x01;
    uint8_t                 block_write_command  = 0x03;
    bool                    auto_increment       = true;
    std::optional<uint16_t> remap_register;                 // a write here moves the chip
    int                     remap_shift          = 1;       // written value >> shift = new address
};

// 16-bit register space behind a pointer; unset registers read 0. The chip
// acknowledges a quick command and a receive byte (0), and byte-data
// transfers of other commands go to plain command registers (unset read 0),
// so the probes' signature reads can be answered there.
class IndirectChip : public SimChip
{
public:
    explicit IndirectChip(IndirectChipConfig config = {});
    bool Smbus(char read_write, uint8_t command, int size, i2c_smbus_data* data) override;

    // commands[first + i] = first_value + i for i < count.
    void SetCommandRamp(uint8_t first, int count, uint8_t first_value);

    std::map<uint16_t, uint8_t> memory;
    std::map<uint8_t, uint8_t>  commands;
    uint16_t                    pointer = 0;
    IndirectChipConfig          config;
    // Runs after every register write.
    std::function<void(uint16_t reg, uint8_t value)> on_write;

private:
    uint8_t Read();
    void    Write(uint8_t value);
};

// The registers that move one module of a group to its own address: the slot
// register picks the module, the address register gives its new address
// (shifted left by `address_shift`). With a commit register the move waits
// for `commit_value` to be written there.
struct ModuleGroupRegisters
{
    uint16_t                slot_register;
    uint16_t                address_register;
    std::optional<uint16_t> commit_register;
    uint8_t                 commit_value  = 0;
    int                     address_shift = 1;
};

constexpr ModuleGroupRegisters ENE_MODULE_GROUP{0x80F8, 0x80F9};
constexpr ModuleGroupRegisters TFORCE_MODULE_GROUP{0xE0F8, 0xE0F9};
// Slot, new address, then the action 0xF0 at the commit register moves it.
constexpr ModuleGroupRegisters CRUCIAL_MODULE_GROUP{0x82EE, 0x82EF, uint16_t{0x82F0}, 0xF0};

// Memory modules that all answer at one start-up address: every transfer
// there reaches each module still at it, reads are answered by the first of
// them, and a remap moves the selected module to its own address on the bus
// (where it is a plain IndirectChip). With no module left the address NACKs.
class IndirectChipGroup : public SimChip
{
public:
    explicit IndirectChipGroup(ModuleGroupRegisters registers, IndirectChipConfig chip_config = {});
    IndirectChipGroup(const IndirectChipGroup&)            = delete;
    IndirectChipGroup& operator=(const IndirectChipGroup&) = delete;

    IndirectChip& AddModule(uint8_t slot);
    bool          Smbus(char read_write, uint8_t command, int size, i2c_smbus_data* data) override;

    // Slots of the modules still at the start-up address, in the order added.
    std::vector<uint8_t> SlotsAtStart() const;

private:
    struct Module
    {
        std::shared_ptr<IndirectChip> chip;
        uint8_t                       slot;
    };

    void RegisterWritten(uint16_t reg, uint8_t value);
    void MoveSelected();

    ModuleGroupRegisters   registers;
    IndirectChipConfig     chip_config;
    IndirectChip           decoder;   // follows the pointer to see which register a write hits
    std::vector<Module>    at_start;
    std::optional<uint8_t> selected_slot;
    std::optional<uint8_t> new_address;
};

using SimCrc = std::function<uint8_t(const uint8_t*, size_t)>;
uint8_t SmbusPec(const uint8_t* data, size_t length);   // CRC-8, polynomial 0x07

// Takes frames whose last byte is a CRC of the rest (raw writes, or block
// writes with the command as first byte) and NACKs a bad one; reads return
// queued replies with the CRC appended.
class StreamChip : public SimChip
{
public:
    explicit StreamChip(SimCrc crc = SmbusPec);
    bool Smbus(char read_write, uint8_t command, int size, i2c_smbus_data* data) override;
    bool I2c(char read_write, std::vector<uint8_t>& bytes) override;

    void QueueReply(std::vector<uint8_t> payload);

    std::vector<std::vector<uint8_t>> frames;       // accepted frames, CRC removed
    int                               bad_frames = 0;

private:
    bool Accept(std::vector<uint8_t> frame);
    bool NextReply(std::vector<uint8_t>& out);

    SimCrc                            crc;
    std::vector<std::vector<uint8_t>> replies;
};

// Answers each read with the next scripted reply; an empty reply, or an empty
// script, NACKs. Writes are acknowledged.
class ScriptedChip : public SimChip
{
public:
    ScriptedChip& Reply(std::vector<uint8_t> bytes);
    bool Smbus(char read_write, uint8_t command, int size, i2c_smbus_data* data) override;
    bool I2c(char read_write, std::vector<uint8_t>& bytes) override;

private:
    bool Next(std::vector<uint8_t>& out);
    std::vector<std::vector<uint8_t>> script;
    size_t                            next = 0;
};

// Returns the same block for every read. `reported_count`, when set, is the
// count left in block[0] whatever was asked: a device or back end that lies.
class FixedBlockChip : public SimChip
{
public:
    explicit FixedBlockChip(std::vector<uint8_t> block, std::optional<int> reported_count = {});
    bool Smbus(char read_write, uint8_t command, int size, i2c_smbus_data* data) override;
    bool I2c(char read_write, std::vector<uint8_t>& bytes) override;

private:
    std::vector<uint8_t> block;
    std::optional<int>   reported_count;
};

struct SimulatedSMBusOptions
{
    bool quick_command = true;   // false: size code 0 fails, as on graphics-card buses
};

// A bus that overrides only the two transfers, so the locked operations of the
// real base class run under test. Every transfer is logged as one text line:
//   "50 R byte_data 02 -> 0c", "36 W byte 00", "50 W block 10 n=2 aa bb",
//   "50 R i2c n=4 -> n=4 01 02 03 04"; a failed transfer ends in " !".
class SimulatedSMBus : public i2c_smbus_interface
{
public:
    explicit SimulatedSMBus(SimulatedSMBusOptions options = {});

    void Attach(uint8_t addr, std::shared_ptr<SimChip> chip);
    template <class Chip, class... Args>
    Chip& Add(uint8_t addr, Args&&... args)
    {
        auto chip = std::make_shared<Chip>(std::forward<Args>(args)...);
        Attach(addr, chip);
        return *chip;
    }
    void Detach(uint8_t addr);
    void MoveChip(uint8_t from, uint8_t to);

    // The next `count` transfers of kind `op` (to `addr`, when not -1) fail with `code`.
    void FailNext(SimOp op, int count = 1, int32_t code = -1, int addr = -1);

    std::vector<std::string> Log();
    void                     ClearLog();

    // Runs at the start of every transfer, outside the bus's own lock.
    std::function<void(uint8_t addr)> during_transfer;

protected:
    int32_t smbus_transfer(uint8_t addr, char read_write, uint8_t command, int size, i2c_smbus_data* data) override;
    int32_t i2c_transfer(uint8_t addr, char read_write, int* size, uint8_t* data) override;

private:
    struct FailureRule
    {
        SimOp   op;
        int     addr;
        int     remaining;
        int32_t code;
    };

    std::optional<int32_t>   TakeFailure(SimOp op, uint8_t addr);
    std::shared_ptr<SimChip> ChipAt(uint8_t addr);
    void                     Record(std::string line, bool ok);

    SimulatedSMBusOptions                      options;
    std::recursive_mutex                       sim_mutex;
    std::map<uint8_t, std::shared_ptr<SimChip>> chips;
    std::vector<FailureRule>                   failures;
    std::vector<std::string>                   log;
};

// Hex bytes separated by blanks, "0a ff".
std::string SimHex(const uint8_t* data, size_t length);
