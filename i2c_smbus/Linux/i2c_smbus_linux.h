#pragma once

#include "i2c_driver_settings.h"
#include "i2c_smbus.h"

#include <memory>
#include <string>
#include <vector>

class CrossProcessMutex;
class DeviceIo;

// PCI class of display controllers (VGA, XGA, 3D, other), the upper byte of
// the 24-bit class code.
constexpr unsigned int PCI_BASE_CLASS_DISPLAY = 0x03;
// Port id graphics-card detectors look for on a card's bus.
constexpr int          GPU_I2C_PORT_ID        = 1;
// Longest raw I2C message the kernel takes in one I2C_RDWR.
constexpr int          I2C_RDWR_MAX_MESSAGE_BYTES = 8192;

// One adapter as sysfs describes it (/sys/bus/i2c/devices/i2c-N).
struct I2cAdapterInfo
{
    int         number = -1;
    std::string name;
    int         pci_vendor           = -1;
    int         pci_device           = -1;
    int         pci_subsystem_vendor = -1;
    int         pci_subsystem_device = -1;
    bool        graphics             = false;   // behind a display-class PCI device
};

// Every adapter, graphics cards first (the order their buses are registered
// in), each group by adapter number.
std::vector<I2cAdapterInfo> ListI2cAdapters();

// A bus reached through /dev/i2c-N: SMBus transfers as I2C_SLAVE + I2C_SMBUS,
// raw messages as I2C_RDWR. Owns its descriptor.
class i2c_smbus_linux : public i2c_smbus_interface
{
public:
    i2c_smbus_linux(std::shared_ptr<DeviceIo> io, int fd, const I2cAdapterInfo& adapter,
                    const I2cDriverSettings& settings);
    ~i2c_smbus_linux() override;

protected:
    int32_t smbus_transfer(uint8_t addr, char read_write, uint8_t command, int size, i2c_smbus_data* data) override;
    int32_t i2c_transfer(uint8_t addr, char read_write, int* size, uint8_t* data) override;

private:
    int32_t SmbusIoctl(uint8_t addr, char read_write, uint8_t command, int size, i2c_smbus_data* data);

    std::shared_ptr<DeviceIo>          io;
    int                                fd;
    std::unique_ptr<CrossProcessMutex> shared_lock;
};

// Opens a bus for every listed adapter whose device node opens. Adapters that
// cannot be opened are logged at Debug and left out.
std::vector<std::unique_ptr<i2c_smbus_linux>> OpenI2cBuses(const I2cDriverSettings& settings);

// The bus detector: registers every bus it opens; false when none opened, so
// the detection pass shows its SMBus warning.
bool DetectI2CBusesLinux();
