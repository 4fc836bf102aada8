#include "SimulatedSMBus.h"
#include "HexBytes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// Data bytes a block record can hold behind its count.
constexpr size_t RECORD_DATA_BYTES = sizeof(i2c_smbus_data::block) - 1;

size_t WriteCount(const i2c_smbus_data* data)
{
    return std::min<size_t>(data->block[0], SMBUS_BLOCK_MAX_BYTES);
}

// Fills a read record from `bytes`: count as given (a u8, possibly above 32), data as far as it fits.
void FillBlock(i2c_smbus_data* data, const std::vector<uint8_t>& bytes, int count)
{
    data->block[0] = static_cast<uint8_t>(count);
    std::memcpy(&data->block[1], bytes.data(), std::min(bytes.size(), RECORD_DATA_BYTES));
}

// A raw read answered with `reply`, cut to the length asked.
bool AnswerRead(std::vector<uint8_t> reply, std::vector<uint8_t>& bytes)
{
    reply.resize(std::min(reply.size(), bytes.size()));
    bytes = std::move(reply);
    return true;
}

SimOp OpOf(int size)
{
    switch(size)
    {
    case I2C_SMBUS_QUICK:          return SimOp::Quick;
    case I2C_SMBUS_BYTE:           return SimOp::Byte;
    case I2C_SMBUS_BYTE_DATA:      return SimOp::ByteData;
    case I2C_SMBUS_WORD_DATA:      return SimOp::WordData;
    case I2C_SMBUS_BLOCK_DATA:     return SimOp::BlockData;
    case I2C_SMBUS_I2C_BLOCK_DATA: return SimOp::I2CBlockData;
    default:                       return SimOp::Any;
    }
}

std::string Format(const char* fmt, unsigned a, unsigned b = 0, unsigned c = 0)
{
    char buf[64];
    std::snprintf(buf, sizeof(buf), fmt, a, b, c);
    return buf;
}

std::string CountedHex(size_t count, const uint8_t* data, size_t shown)
{
    std::string s = "n=" + std::to_string(count);
    if(shown > 0)
    {
        s += " " + SimHex(data, shown);
    }
    return s;
}

// The log line of an SMBus transfer; `data` as it stands after the transfer.
std::string Describe(uint8_t addr, char rw, uint8_t command, int size, const i2c_smbus_data* data,
                     int wanted, bool ok)
{
    bool        read = rw == I2C_SMBUS_READ;
    std::string s    = Format("%02x %c ", addr, read ? 'R' : 'W');
    switch(size)
    {
    case I2C_SMBUS_QUICK:
        return s + "quick";
    case I2C_SMBUS_BYTE:
        if(!read)
        {
            return s + Format("byte %02x", command);
        }
        return s + "byte" + (ok ? Format(" -> %02x", data->byte) : "");
    case I2C_SMBUS_BYTE_DATA:
        if(!read)
        {
            return s + Format("byte_data %02x %02x", command, data->byte);
        }
        return s + Format("byte_data %02x", command) + (ok ? Format(" -> %02x", data->byte) : "");
    case I2C_SMBUS_WORD_DATA:
        if(!read)
        {
            return s + Format("word %02x %04x", command, data->word);
        }
        return s + Format("word %02x", command) + (ok ? Format(" -> %04x", data->word) : "");
    case I2C_SMBUS_BLOCK_DATA:
    case I2C_SMBUS_I2C_BLOCK_DATA:
    {
        s += Format(size == I2C_SMBUS_BLOCK_DATA ? "block %02x" : "i2c_block %02x", command);
        size_t shown = std::min<size_t>(data->block[0], RECORD_DATA_BYTES);
        if(!read)
        {
            return s + " " + CountedHex(data->block[0], &data->block[1], shown);
        }
        if(size == I2C_SMBUS_I2C_BLOCK_DATA)
        {
            s += " n=" + std::to_string(wanted);
        }
        return s + (ok ? " -> " + CountedHex(data->block[0], &data->block[1], shown) : "");
    }
    default:
        return s + Format("size%u %02x", static_cast<unsigned>(size), command);
    }
}
}

std::string SimHex(const uint8_t* data, size_t length)
{
    return Hex(data, length);
}

uint8_t SmbusPec(const uint8_t* data, size_t length)
{
    uint8_t crc = 0;
    for(size_t i = 0; i < length; i++)
    {
        crc ^= data[i];
        for(int bit = 0; bit < 8; bit++)
        {
            crc = static_cast<uint8_t>((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
        }
    }
    return crc;
}

bool SimChip::I2c(char, std::vector<uint8_t>&)
{
    return false;
}

/*---------------------------------------------------------*\
| PointerChip                                               |
\*---------------------------------------------------------*/
bool PointerChip::Smbus(char rw, uint8_t command, int size, i2c_smbus_data* data)
{
    bool read = rw == I2C_SMBUS_READ;
    switch(size)
    {
    case I2C_SMBUS_QUICK:
        return true;
    case I2C_SMBUS_BYTE:
        if(!read)
        {
            pointer = command;
            return true;
        }
        return ReadAt(pointer++, data->byte);
    case I2C_SMBUS_BYTE_DATA:
        return read ? ReadAt(command, data->byte) : WriteAt(command, data->byte);
    case I2C_SMBUS_WORD_DATA:
    {
        uint8_t lo = static_cast<uint8_t>(data->word);
        uint8_t hi = static_cast<uint8_t>(data->word >> 8);
        if(!read)
        {
            return WriteAt(command, lo) && WriteAt(static_cast<uint8_t>(command + 1), hi);
        }
        bool ok    = ReadAt(command, lo) && ReadAt(static_cast<uint8_t>(command + 1), hi);
        data->word = static_cast<uint16_t>(lo | (hi << 8));
        return ok;
    }
    case I2C_SMBUS_I2C_BLOCK_DATA:
        if(read)
        {
            size_t n = WriteCount(data);
            for(size_t i = 0; i < n; i++)
            {
                if(!ReadAt(static_cast<uint8_t>(command + i), data->block[1 + i]))
                {
                    return false;
                }
            }
            return true;
        }
        [[fallthrough]];
    case I2C_SMBUS_BLOCK_DATA:
        if(read)
        {
            return false;   // a register chip has no count to give
        }
        for(size_t i = 0; i < WriteCount(data); i++)
        {
            if(!WriteAt(static_cast<uint8_t>(command + i), data->block[1 + i]))
            {
                return false;
            }
        }
        return true;
    default:
        return false;
    }
}

bool PointerChip::I2c(char rw, std::vector<uint8_t>& bytes)
{
    if(rw == I2C_SMBUS_READ)
    {
        for(uint8_t& b : bytes)
        {
            if(!ReadAt(pointer++, b))
            {
                return false;
            }
        }
        return true;
    }
    if(bytes.empty())
    {
        return true;
    }
    pointer = bytes[0];
    for(size_t i = 1; i < bytes.size(); i++)
    {
        if(!WriteAt(pointer++, bytes[i]))
        {
            return false;
        }
    }
    return true;
}

RegisterFileChip::RegisterFileChip()
{
    std::memset(regs, 0, sizeof(regs));
}

bool RegisterFileChip::ReadAt(uint8_t reg, uint8_t& value)
{
    value = regs[reg];
    return true;
}

bool RegisterFileChip::WriteAt(uint8_t reg, uint8_t value)
{
    regs[reg] = value;
    return true;
}

/*---------------------------------------------------------*\
| PagedChip and PageSelectChip                              |
\*---------------------------------------------------------*/
PagedChip::PagedChip(std::vector<uint8_t> memory, PagedChipConfig config, std::shared_ptr<PageState> page)
    : memory(std::move(memory)), config(config), page(std::move(page))
{
}

std::optional<size_t> PagedChip::WindowIndex(uint8_t reg) const
{
    if(reg < config.window_base || size_t{reg} - config.window_base >= config.page_size)
    {
        return std::nullopt;
    }
    return size_t{page->page} * config.page_size + (reg - config.window_base);
}

bool PagedChip::ReadAt(uint8_t reg, uint8_t& value)
{
    std::optional<size_t> index = WindowIndex(reg);
    if(!index)
    {
        return RegisterFileChip::ReadAt(reg, value);
    }
    value = *index < memory.size() ? memory[*index] : 0xFF;
    return true;
}

bool PagedChip::WriteAt(uint8_t reg, uint8_t value)
{
    if(config.page_register && reg == *config.page_register)
    {
        page->page = value;
    }
    std::optional<size_t> index = WindowIndex(reg);
    if(!index)
    {
        return RegisterFileChip::WriteAt(reg, value);
    }
    if(*index < memory.size())
    {
        memory[*index] = value;
    }
    return true;
}

PageSelectChip::PageSelectChip(std::shared_ptr<PageState> page, uint8_t selects)
    : page(std::move(page)), selects(selects)
{
}

bool PageSelectChip::Smbus(char rw, uint8_t, int size, i2c_smbus_data*)
{
    bool simple = size == I2C_SMBUS_QUICK || size == I2C_SMBUS_BYTE || size == I2C_SMBUS_BYTE_DATA;
    if(rw == I2C_SMBUS_READ || !simple)
    {
        return false;
    }
    page->page = selects;
    return true;
}

/*---------------------------------------------------------*\
| IndirectChip                                              |
\*---------------------------------------------------------*/
IndirectChip::IndirectChip(IndirectChipConfig config) : config(config)
{
}

uint8_t IndirectChip::Read()
{
    auto    it    = memory.find(pointer);
    uint8_t value = it == memory.end() ? 0 : it->second;
    pointer       = static_cast<uint16_t>(pointer + (config.auto_increment ? 1 : 0));
    return value;
}

void IndirectChip::Write(uint8_t value)
{
    uint16_t reg = pointer;
    memory[reg]  = value;
    pointer      = static_cast<uint16_t>(pointer + (config.auto_increment ? 1 : 0));
    if(config.remap_register && reg == *config.remap_register && bus != nullptr)
    {
        bus->MoveChip(address, static_cast<uint8_t>(value >> config.remap_shift));
    }
    if(on_write)
    {
        on_write(reg, value);
    }
}

void IndirectChip::SetCommandRamp(uint8_t first, int count, uint8_t first_value)
{
    for(int i = 0; i < count; i++)
    {
        commands[static_cast<uint8_t>(first + i)] = static_cast<uint8_t>(first_value + i);
    }
}

bool IndirectChip::Smbus(char rw, uint8_t command, int size, i2c_smbus_data* data)
{
    bool read = rw == I2C_SMBUS_READ;
    if(size == I2C_SMBUS_QUICK)
    {
        return true;
    }
    if(size == I2C_SMBUS_BYTE)
    {
        if(read)
        {
            data->byte = 0;
        }
        return true;
    }
    if(!read && size == I2C_SMBUS_WORD_DATA && command == config.address_command)
    {
        uint16_t w = data->word;
        pointer    = config.address_byte_swapped ? static_cast<uint16_t>((w >> 8) | (w << 8)) : w;
        return true;
    }
    if(size == I2C_SMBUS_BYTE_DATA && read && command == config.read_command)
    {
        data->byte = Read();
        return true;
    }
    if(size == I2C_SMBUS_BYTE_DATA && !read && command == config.write_command)
    {
        Write(data->byte);
        return true;
    }
    if(size == I2C_SMBUS_BYTE_DATA)
    {
        if(read)
        {
            auto it    = commands.find(command);
            data->byte = it == commands.end() ? 0 : it->second;
        }
        else
        {
            commands[command] = data->byte;
        }
        return true;
    }
    if(size == I2C_SMBUS_I2C_BLOCK_DATA && read && command == config.read_command)
    {
        for(size_t i = 0; i < WriteCount(data); i++)
        {
            data->block[1 + i] = Read();
        }
        return true;
    }
    if(size == I2C_SMBUS_BLOCK_DATA && !read && command == config.block_write_command)
    {
        for(size_t i = 0; i < WriteCount(data); i++)
        {
            Write(data->block[1 + i]);
        }
        return true;
    }
    return false;
}

/*---------------------------------------------------------*\
| IndirectChipGroup                                         |
\*---------------------------------------------------------*/
IndirectChipGroup::IndirectChipGroup(ModuleGroupRegisters registers, IndirectChipConfig chip_config)
    : registers(registers), chip_config(chip_config), decoder(chip_config)
{
    decoder.on_write = [this](uint16_t reg, uint8_t value) { RegisterWritten(reg, value); };
}

IndirectChip& IndirectChipGroup::AddModule(uint8_t slot)
{
    auto chip = std::make_shared<IndirectChip>(chip_config);
    at_start.push_back({chip, slot});
    return *chip;
}

std::vector<uint8_t> IndirectChipGroup::SlotsAtStart() const
{
    std::vector<uint8_t> out;
    for(const Module& m : at_start)
    {
        out.push_back(m.slot);
    }
    return out;
}

bool IndirectChipGroup::Smbus(char rw, uint8_t command, int size, i2c_smbus_data* data)
{
    if(at_start.empty())
    {
        return false;
    }
    // Every module sees the transfer; the first one's answer is the one read.
    // Only the decoder below moves a module off at_start, after this loop.
    bool ok = at_start.front().chip->Smbus(rw, command, size, data);
    for(size_t i = 1; i < at_start.size(); i++)
    {
        i2c_smbus_data copy = *data;
        at_start[i].chip->Smbus(rw, command, size, &copy);
    }
    i2c_smbus_data copy = *data;
    decoder.Smbus(rw, command, size, &copy);
    return ok;
}

void IndirectChipGroup::RegisterWritten(uint16_t reg, uint8_t value)
{
    if(reg == registers.slot_register)
    {
        selected_slot = value;
    }
    if(reg == registers.address_register)
    {
        new_address = static_cast<uint8_t>(value >> registers.address_shift);
        if(!registers.commit_register)
        {
            MoveSelected();
        }
    }
    if(registers.commit_register && reg == *registers.commit_register && value == registers.commit_value)
    {
        MoveSelected();
    }
}

void IndirectChipGroup::MoveSelected()
{
    if(!selected_slot || !new_address || bus == nullptr)
    {
        return;
    }
    auto it = std::find_if(at_start.begin(), at_start.end(), [&](const Module& m) { return m.slot == *selected_slot; });
    if(it == at_start.end())
    {
        return;
    }
    std::shared_ptr<IndirectChip> chip = it->chip;
    at_start.erase(it);
    bus->Attach(*new_address, chip);
}

/*---------------------------------------------------------*\
| StreamChip                                                |
\*---------------------------------------------------------*/
StreamChip::StreamChip(SimCrc crc) : crc(std::move(crc))
{
}

void StreamChip::QueueReply(std::vector<uint8_t> payload)
{
    payload.push_back(crc(payload.data(), payload.size()));
    replies.push_back(std::move(payload));
}

bool StreamChip::Accept(std::vector<uint8_t> frame)
{
    if(frame.size() < 2 || crc(frame.data(), frame.size() - 1) != frame.back())
    {
        bad_frames++;
        return false;
    }
    frame.pop_back();
    frames.push_back(std::move(frame));
    return true;
}

bool StreamChip::NextReply(std::vector<uint8_t>& out)
{
    if(replies.empty())
    {
        return false;
    }
    out = std::move(replies.front());
    replies.erase(replies.begin());
    return true;
}

bool StreamChip::Smbus(char rw, uint8_t command, int size, i2c_smbus_data* data)
{
    if(size != I2C_SMBUS_BLOCK_DATA && size != I2C_SMBUS_I2C_BLOCK_DATA)
    {
        return false;
    }
    if(rw != I2C_SMBUS_READ)
    {
        std::vector<uint8_t> frame{command};
        frame.insert(frame.end(), &data->block[1], &data->block[1] + WriteCount(data));
        return Accept(std::move(frame));
    }
    std::vector<uint8_t> reply;
    if(!NextReply(reply))
    {
        return false;
    }
    int count = size == I2C_SMBUS_BLOCK_DATA ? static_cast<int>(reply.size())
                                             : std::min<int>(data->block[0], static_cast<int>(reply.size()));
    FillBlock(data, reply, count);
    return true;
}

bool StreamChip::I2c(char rw, std::vector<uint8_t>& bytes)
{
    if(rw != I2C_SMBUS_READ)
    {
        return Accept(bytes);
    }
    std::vector<uint8_t> reply;
    return NextReply(reply) && AnswerRead(std::move(reply), bytes);
}

/*---------------------------------------------------------*\
| ScriptedChip                                              |
\*---------------------------------------------------------*/
ScriptedChip& ScriptedChip::Reply(std::vector<uint8_t> bytes)
{
    script.push_back(std::move(bytes));
    return *this;
}

bool ScriptedChip::Next(std::vector<uint8_t>& out)
{
    if(next >= script.size())
    {
        return false;
    }
    out = script[next++];
    return !out.empty();
}

bool ScriptedChip::Smbus(char rw, uint8_t, int size, i2c_smbus_data* data)
{
    if(rw != I2C_SMBUS_READ || size == I2C_SMBUS_QUICK)
    {
        return true;
    }
    std::vector<uint8_t> reply;
    if(!Next(reply))
    {
        return false;
    }
    switch(size)
    {
    case I2C_SMBUS_BYTE:
    case I2C_SMBUS_BYTE_DATA:
        data->byte = reply[0];
        return true;
    case I2C_SMBUS_WORD_DATA:
        data->word = static_cast<uint16_t>(reply[0] | (reply.size() > 1 ? reply[1] << 8 : 0));
        return true;
    case I2C_SMBUS_BLOCK_DATA:
        FillBlock(data, reply, static_cast<int>(reply.size()));
        return true;
    case I2C_SMBUS_I2C_BLOCK_DATA:
        FillBlock(data, reply, std::min<int>(data->block[0], static_cast<int>(reply.size())));
        return true;
    default:
        return false;
    }
}

bool ScriptedChip::I2c(char rw, std::vector<uint8_t>& bytes)
{
    if(rw != I2C_SMBUS_READ)
    {
        return true;
    }
    std::vector<uint8_t> reply;
    return Next(reply) && AnswerRead(std::move(reply), bytes);
}

/*---------------------------------------------------------*\
| FixedBlockChip                                            |
\*---------------------------------------------------------*/
FixedBlockChip::FixedBlockChip(std::vector<uint8_t> block, std::optional<int> reported_count)
    : block(std::move(block)), reported_count(reported_count)
{
}

bool FixedBlockChip::Smbus(char rw, uint8_t, int size, i2c_smbus_data* data)
{
    if(rw != I2C_SMBUS_READ || size == I2C_SMBUS_QUICK)
    {
        return true;
    }
    std::vector<uint8_t> padded = block;
    padded.resize(std::max(padded.size(), RECORD_DATA_BYTES), 0xFF);
    switch(size)
    {
    case I2C_SMBUS_BYTE:
    case I2C_SMBUS_BYTE_DATA:
        data->byte = padded[0];
        return true;
    case I2C_SMBUS_WORD_DATA:
        data->word = static_cast<uint16_t>(padded[0] | (padded[1] << 8));
        return true;
    case I2C_SMBUS_BLOCK_DATA:
        FillBlock(data, padded, reported_count.value_or(static_cast<int>(block.size())));
        return true;
    case I2C_SMBUS_I2C_BLOCK_DATA:
        FillBlock(data, padded, reported_count.value_or(data->block[0]));
        return true;
    default:
        return false;
    }
}

bool FixedBlockChip::I2c(char rw, std::vector<uint8_t>& bytes)
{
    if(rw != I2C_SMBUS_READ)
    {
        return true;
    }
    std::vector<uint8_t> reply = block;
    reply.resize(static_cast<size_t>(reported_count.value_or(static_cast<int>(bytes.size()))), 0xFF);
    bytes = std::move(reply);
    return true;
}

/*---------------------------------------------------------*\
| SimulatedSMBus                                            |
\*---------------------------------------------------------*/
SimulatedSMBus::SimulatedSMBus(SimulatedSMBusOptions options) : options(options)
{
}

void SimulatedSMBus::Attach(uint8_t addr, std::shared_ptr<SimChip> chip)
{
    std::lock_guard<std::recursive_mutex> lock(sim_mutex);
    chip->bus     = this;
    chip->address = addr;
    chips[addr]   = std::move(chip);
}

void SimulatedSMBus::Detach(uint8_t addr)
{
    std::lock_guard<std::recursive_mutex> lock(sim_mutex);
    chips.erase(addr);
}

void SimulatedSMBus::MoveChip(uint8_t from, uint8_t to)
{
    std::lock_guard<std::recursive_mutex> lock(sim_mutex);
    std::shared_ptr<SimChip>              chip = ChipAt(from);
    if(chip)
    {
        chips.erase(from);
        Attach(to, chip);
    }
}

void SimulatedSMBus::FailNext(SimOp op, int count, int32_t code, int addr)
{
    std::lock_guard<std::recursive_mutex> lock(sim_mutex);
    failures.push_back({op, addr, count, code});
}

std::vector<std::string> SimulatedSMBus::Log()
{
    std::lock_guard<std::recursive_mutex> lock(sim_mutex);
    return log;
}

void SimulatedSMBus::ClearLog()
{
    std::lock_guard<std::recursive_mutex> lock(sim_mutex);
    log.clear();
}

std::optional<int32_t> SimulatedSMBus::TakeFailure(SimOp op, uint8_t addr)
{
    for(FailureRule& rule : failures)
    {
        bool matches = (rule.op == SimOp::Any || rule.op == op) && (rule.addr < 0 || rule.addr == addr);
        if(matches && rule.remaining > 0)
        {
            rule.remaining--;
            return rule.code;
        }
    }
    return std::nullopt;
}

std::shared_ptr<SimChip> SimulatedSMBus::ChipAt(uint8_t addr)
{
    auto it = chips.find(addr);
    return it == chips.end() ? nullptr : it->second;
}

void SimulatedSMBus::Record(std::string line, bool ok)
{
    log.push_back(ok ? std::move(line) : std::move(line) + " !");
}

int32_t SimulatedSMBus::smbus_transfer(uint8_t addr, char rw, uint8_t command, int size, i2c_smbus_data* data)
{
    if(during_transfer)
    {
        during_transfer(addr);
    }
    std::lock_guard<std::recursive_mutex> lock(sim_mutex);
    i2c_smbus_data scratch{};
    i2c_smbus_data* record = data != nullptr ? data : &scratch;
    int             wanted = record->block[0];

    std::optional<int32_t> failure = TakeFailure(OpOf(size), addr);
    if(!failure && size == I2C_SMBUS_QUICK && !options.quick_command)
    {
        failure = -1;
    }
    std::shared_ptr<SimChip> chip = ChipAt(addr);
    if(!failure && (chip == nullptr || !chip->Smbus(rw, command, size, record)))
    {
        failure = -1;
    }
    Record(Describe(addr, rw, command, size, record, wanted, !failure), !failure);
    return failure.value_or(0);
}

int32_t SimulatedSMBus::i2c_transfer(uint8_t addr, char rw, int* size, uint8_t* data)
{
    if(during_transfer)
    {
        during_transfer(addr);
    }
    std::lock_guard<std::recursive_mutex> lock(sim_mutex);
    bool                 read  = rw == I2C_SMBUS_READ;
    size_t               count = static_cast<size_t>(*size);
    std::vector<uint8_t> bytes = read ? std::vector<uint8_t>(count) : std::vector<uint8_t>(data, data + count);

    std::optional<int32_t>   failure = TakeFailure(SimOp::RawI2C, addr);
    std::shared_ptr<SimChip> chip    = ChipAt(addr);
    if(!failure && (chip == nullptr || !chip->I2c(rw, bytes)))
    {
        failure = -1;
    }
    std::string line = Format("%02x %c i2c ", addr, read ? 'R' : 'W');
    if(!read)
    {
        Record(line + CountedHex(count, data, count), !failure);
        return failure.value_or(0);
    }
    line += "n=" + std::to_string(count);
    if(failure)
    {
        Record(line, false);
        return *failure;
    }
    // Copies no more than asked, but reports what the chip claimed, as a careless back end would.
    std::memcpy(data, bytes.data(), std::min(bytes.size(), count));
    *size = static_cast<int>(bytes.size());
    Record(line + " -> " + CountedHex(bytes.size(), bytes.data(), std::min(bytes.size(), count)), true);
    return 0;
}
