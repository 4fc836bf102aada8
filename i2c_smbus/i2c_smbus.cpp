#include "i2c_smbus.h"

#include "Clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>

// Holds the bus turn for one transfer.
class i2c_smbus_interface::Turn
{
public:
    explicit Turn(i2c_smbus_interface& bus) : bus(bus)
    {
        uint32_t ticket;
        {
            std::lock_guard<std::mutex> lock(bus.turn_mutex);
            ticket = bus.next_ticket++;
        }
        held = bus.WaitForTurn(ticket);
    }

    ~Turn()
    {
        if(held)
        {
            bus.PassTurn();
        }
    }

    Turn(const Turn&) = delete;
    Turn& operator=(const Turn&) = delete;

    bool Held() const { return held; }

private:
    i2c_smbus_interface& bus;
    bool                 held = false;
};

namespace
{
int BlockLength(uint8_t length)
{
    return std::min<int>(length, SMBUS_BLOCK_MAX_BYTES);
}

// Copies the block a read left in `d`, never more than `limit` bytes.
int32_t CopyBlockOut(const i2c_smbus_data& d, int limit, uint8_t* values)
{
    int count = std::min<int>(d.block[0], limit);
    std::memcpy(values, &d.block[1], static_cast<size_t>(count));
    return count;
}
}

i2c_smbus_interface::i2c_smbus_interface()
{
    device_name[0]       = '\0';
    port_id              = -1;
    pci_device           = -1;
    pci_vendor           = -1;
    pci_subsystem_device = -1;
    pci_subsystem_vendor = -1;
    bus_id               = -1;
}

bool i2c_smbus_interface::WaitForTurn(uint32_t ticket)
{
    std::unique_lock<std::mutex> lock(turn_mutex);
    bool served = Clock::WaitFor(turn_cv, lock, std::chrono::milliseconds(SMBUS_TURN_TIMEOUT_MS),
                                 [&] { return now_serving == ticket; });
    if(!served)
    {
        // Skipped when the turn reaches it, so the queue behind keeps moving.
        abandoned_tickets.insert(ticket);
    }
    return served;
}

void i2c_smbus_interface::PassTurn()
{
    {
        std::lock_guard<std::mutex> lock(turn_mutex);
        now_serving++;
        while(abandoned_tickets.erase(now_serving) > 0)
        {
            now_serving++;
        }
    }
    turn_cv.notify_all();
}

int32_t i2c_smbus_interface::smbus_transaction(uint8_t addr, char read_write, uint8_t command, int size, i2c_smbus_data* data)
{
    Turn turn(*this);
    if(!turn.Held())
    {
        return -1;
    }
    return smbus_transfer(addr, read_write, command, size, data);
}

int32_t i2c_smbus_interface::i2c_transaction(uint8_t addr, char read_write, int* size, uint8_t* data)
{
    Turn turn(*this);
    if(!turn.Held())
    {
        return -1;
    }
    return i2c_transfer(addr, read_write, size, data);
}

int32_t i2c_smbus_interface::ReadValue(uint8_t addr, uint8_t command, int size)
{
    i2c_smbus_data d{};
    if(smbus_transaction(addr, I2C_SMBUS_READ, command, size, &d) != 0)
    {
        return -1;
    }
    return size == I2C_SMBUS_WORD_DATA ? d.word : d.byte;
}

int32_t i2c_smbus_interface::WriteBlock(uint8_t addr, uint8_t command, uint8_t length, const uint8_t* values, int size)
{
    i2c_smbus_data d{};
    int            count = BlockLength(length);
    // An empty block needs no data; bytes to send need somewhere to come from.
    if(count > 0 && values == nullptr)
    {
        return -1;
    }
    d.block[0] = static_cast<uint8_t>(count);
    if(count > 0)
    {
        std::memcpy(&d.block[1], values, static_cast<size_t>(count));
    }
    return smbus_transaction(addr, I2C_SMBUS_WRITE, command, size, &d);
}

int32_t i2c_smbus_interface::write_quick(uint8_t addr, uint8_t value)
{
    return smbus_transaction(addr, static_cast<char>(value), 0, I2C_SMBUS_QUICK, nullptr);
}

int32_t i2c_smbus_interface::read_byte(uint8_t addr)
{
    return ReadValue(addr, 0, I2C_SMBUS_BYTE);
}

int32_t i2c_smbus_interface::write_byte(uint8_t addr, uint8_t value)
{
    return smbus_transaction(addr, I2C_SMBUS_WRITE, value, I2C_SMBUS_BYTE, nullptr);
}

int32_t i2c_smbus_interface::read_byte_data(uint8_t addr, uint8_t command)
{
    return ReadValue(addr, command, I2C_SMBUS_BYTE_DATA);
}

int32_t i2c_smbus_interface::write_byte_data(uint8_t addr, uint8_t command, uint8_t value)
{
    i2c_smbus_data d{};
    d.byte = value;
    return smbus_transaction(addr, I2C_SMBUS_WRITE, command, I2C_SMBUS_BYTE_DATA, &d);
}

int32_t i2c_smbus_interface::read_word_data(uint8_t addr, uint8_t command)
{
    return ReadValue(addr, command, I2C_SMBUS_WORD_DATA);
}

int32_t i2c_smbus_interface::write_word_data(uint8_t addr, uint8_t command, uint16_t value)
{
    i2c_smbus_data d{};
    d.word = value;
    return smbus_transaction(addr, I2C_SMBUS_WRITE, command, I2C_SMBUS_WORD_DATA, &d);
}

int32_t i2c_smbus_interface::read_block_data(uint8_t addr, uint8_t command, uint8_t* values)
{
    i2c_smbus_data d{};
    if(smbus_transaction(addr, I2C_SMBUS_READ, command, I2C_SMBUS_BLOCK_DATA, &d) != 0)
    {
        return -1;
    }
    return CopyBlockOut(d, SMBUS_BLOCK_MAX_BYTES, values);
}

int32_t i2c_smbus_interface::write_block_data(uint8_t addr, uint8_t command, uint8_t length, const uint8_t* values)
{
    return WriteBlock(addr, command, length, values, I2C_SMBUS_BLOCK_DATA);
}

int32_t i2c_smbus_interface::read_i2c_block_data(uint8_t addr, uint8_t command, uint8_t length, uint8_t* values)
{
    i2c_smbus_data d{};
    int            wanted = BlockLength(length);
    d.block[0]            = static_cast<uint8_t>(wanted);
    if(smbus_transaction(addr, I2C_SMBUS_READ, command, I2C_SMBUS_I2C_BLOCK_DATA, &d) != 0)
    {
        return -1;
    }
    // The caller's buffer holds what it asked for; a back end that reports more is cut.
    return CopyBlockOut(d, wanted, values);
}

int32_t i2c_smbus_interface::write_i2c_block_data(uint8_t addr, uint8_t command, uint8_t length, const uint8_t* values)
{
    return WriteBlock(addr, command, length, values, I2C_SMBUS_I2C_BLOCK_DATA);
}

int32_t i2c_smbus_interface::i2c_read_block_data(uint8_t addr, int* size, uint8_t* data)
{
    if(size == nullptr || *size < 0)
    {
        return -1;
    }
    int     wanted = *size;
    int32_t result = i2c_transaction(addr, I2C_SMBUS_READ, size, data);
    // The count handed back never exceeds the buffer the caller gave.
    *size          = std::clamp(*size, 0, wanted);
    return result;
}

int32_t i2c_smbus_interface::i2c_write_block_data(uint8_t addr, int size, const uint8_t* data)
{
    if(size < 0)
    {
        return -1;
    }
    return i2c_transaction(addr, I2C_SMBUS_WRITE, &size, const_cast<uint8_t*>(data));
}

std::string BusName(const i2c_smbus_interface* bus)
{
    return std::string(bus->device_name, strnlen(bus->device_name, sizeof(bus->device_name)));
}
