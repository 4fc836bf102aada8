#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#ifdef __linux__
// The kernel's transfer record and size codes are the ones this bus uses, byte
// for byte; sharing them lets the /dev/i2c-N back end hand the record straight
// to the I2C_SMBUS ioctl.
#include <linux/i2c.h>
#else
#define I2C_SMBUS_BLOCK_MAX 32

union i2c_smbus_data
{
    uint8_t  byte;
    uint16_t word;
    uint8_t  block[I2C_SMBUS_BLOCK_MAX + 2];   // block[0] is the count
};

#define I2C_SMBUS_READ            1
#define I2C_SMBUS_WRITE           0

#define I2C_SMBUS_QUICK           0
#define I2C_SMBUS_BYTE            1
#define I2C_SMBUS_BYTE_DATA       2
#define I2C_SMBUS_WORD_DATA       3
#define I2C_SMBUS_PROC_CALL       4
#define I2C_SMBUS_BLOCK_DATA      5
#define I2C_SMBUS_I2C_BLOCK_BROKEN 6
#define I2C_SMBUS_BLOCK_PROC_CALL 7
#define I2C_SMBUS_I2C_BLOCK_DATA  8
#endif

static_assert(sizeof(i2c_smbus_data) == 34, "the transfer record is 34 bytes");

// Longest block an SMBus transfer carries; every block count is cut to this
// before a copy, whatever the device or the back end claims.
constexpr int SMBUS_BLOCK_MAX_BYTES = 32;

// How long a caller waits for its turn on a bus before giving up with -1. A
// transfer takes milliseconds; only a back end stuck in its driver gets near this.
constexpr long long SMBUS_TURN_TIMEOUT_MS = 10000;

// Name of the lock that software sharing a chipset SMBus holds around each
// transfer; back ends that share their bus take a CrossProcessMutex of this name.
constexpr const char* SMBUS_SHARED_LOCK_NAME = "Access_SMBUS.HTP.Method";

// One SMBus/I2C bus. A back end implements the two transfers; the locked
// operations below serve the callers of one bus one at a time, first come
// first served. Reads return the value or -1; writes return the back end's code.
class i2c_smbus_interface
{
public:
    char device_name[512];
    int  port_id;
    int  pci_device;
    int  pci_vendor;
    int  pci_subsystem_device;
    int  pci_subsystem_vendor;
    int  bus_id;

    i2c_smbus_interface();
    virtual ~i2c_smbus_interface() = default;

    i2c_smbus_interface(const i2c_smbus_interface&) = delete;
    i2c_smbus_interface& operator=(const i2c_smbus_interface&) = delete;

    int32_t write_quick(uint8_t addr, uint8_t value);
    int32_t read_byte(uint8_t addr);
    int32_t write_byte(uint8_t addr, uint8_t value);
    int32_t read_byte_data(uint8_t addr, uint8_t command);
    int32_t write_byte_data(uint8_t addr, uint8_t command, uint8_t value);
    int32_t read_word_data(uint8_t addr, uint8_t command);
    int32_t write_word_data(uint8_t addr, uint8_t command, uint16_t value);
    // `values` must hold 32 bytes: the device chooses the count.
    int32_t read_block_data(uint8_t addr, uint8_t command, uint8_t* values);
    int32_t write_block_data(uint8_t addr, uint8_t command, uint8_t length, const uint8_t* values);
    int32_t read_i2c_block_data(uint8_t addr, uint8_t command, uint8_t length, uint8_t* values);
    int32_t write_i2c_block_data(uint8_t addr, uint8_t command, uint8_t length, const uint8_t* values);

    int32_t i2c_read_block_data(uint8_t addr, int* size, uint8_t* data);
    int32_t i2c_write_block_data(uint8_t addr, int size, const uint8_t* data);

    // The two transfers under the bus turn.
    int32_t smbus_transaction(uint8_t addr, char read_write, uint8_t command, int size, i2c_smbus_data* data);
    int32_t i2c_transaction(uint8_t addr, char read_write, int* size, uint8_t* data);

protected:
    virtual int32_t smbus_transfer(uint8_t addr, char read_write, uint8_t command, int size, i2c_smbus_data* data) = 0;
    virtual int32_t i2c_transfer(uint8_t addr, char read_write, int* size, uint8_t* data) = 0;

private:
    class Turn;

    // A byte or word read; -1 on a failed transfer.
    int32_t ReadValue(uint8_t addr, uint8_t command, int size);
    // A block write with the length cut to 32.
    int32_t WriteBlock(uint8_t addr, uint8_t command, uint8_t length, const uint8_t* values, int size);
    bool    WaitForTurn(uint32_t ticket);
    void    PassTurn();

    std::mutex              turn_mutex;
    std::condition_variable turn_cv;
    uint32_t                next_ticket = 0;
    uint32_t                now_serving = 0;
    std::set<uint32_t>      abandoned_tickets;   // callers that timed out before their turn
};

// The bus's name. device_name need not be terminated: never reads past the array.
std::string BusName(const i2c_smbus_interface* bus);
