/*
 * Finds the I2C adapters in sysfs, opens their /dev/i2c-* nodes and runs SMBus and plain I2C
 * transfers on them through ioctls. OpenI2cBuses walks the sorted result of ListI2cAdapters and
 * makes one i2c_smbus_linux for each node it can open; that object owns its descriptor and shares
 * the DeviceIo with the others. SMBus calls go through smbus_transfer, which takes the
 * cross-process lock when there is one, and then SmbusIoctl. Transfers return 0 on success and a
 * negative value on failure.
 */
#include "i2c_smbus_linux.h"
#include "i2c_smbus_warning.h"

#include "LogManager.h"
#include "platform/CrossProcessMutex.h"
#include "platform/DeviceIo.h"
#include "platform/Sysfs.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

#include <fcntl.h>
#include <linux/i2c-dev.h>

namespace fs = std::filesystem;

namespace
{
constexpr const char* ADAPTER_PREFIX = "i2c-";
// An adapter's PCI device sits a few levels above it (DP-AUX channels hang
// below a DRM connector below the card); look no further than this.
constexpr int         MAX_PARENT_LEVELS = 6;
constexpr unsigned    MAX_ADAPTER_NUMBER_DIGITS = 6;

// "i2c-7" gives 7; "i2c-", "i2c-7a" and "0-0050" give nothing. The digit limit allows at most
// 999999, so std::stoi cannot overflow an int.
std::optional<int> AdapterNumber(const std::string& entry)
{
    std::string digits = entry.substr(0, std::strlen(ADAPTER_PREFIX)) == ADAPTER_PREFIX
                             ? entry.substr(std::strlen(ADAPTER_PREFIX))
                             : std::string();
    if(digits.empty() || digits.size() > MAX_ADAPTER_NUMBER_DIGITS
       || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
    {
        return std::nullopt;
    }
    return std::stoi(digits);
}

// -1 marks an attribute without a value, so it cannot be confused with an id of 0.
int HexId(const fs::path& dir, const char* attribute)
{
    std::optional<unsigned int> value = Sysfs::ReadHexAttribute((dir / attribute).string(), 4);
    return value ? static_cast<int>(*value) : -1;
}

// Fills the PCI ids from the first ancestor of the adapter that is a PCI device.
void ReadPciParent(const fs::path& adapter_dir, I2cAdapterInfo& info)
{
    std::error_code ec;
    // The entries under bus/i2c/devices are symbolic links; resolving one gives the real device
    // path, whose parent directories are the parent devices.
    fs::path        dir = fs::canonical(adapter_dir, ec);
    if(ec)
    {
        return;
    }
    fs::path root = fs::canonical(Sysfs::Root(), ec);
    for(int level = 0; level < MAX_PARENT_LEVELS && dir.has_parent_path() && dir != root; level++)
    {
        // The step up comes first, so the adapter's own directory is not tested. An ancestor
        // counts as a PCI device when it has both a readable class and a vendor file; if none
        // does, info keeps its initial ids.
        dir = dir.parent_path();
        std::optional<unsigned int> pci_class = Sysfs::ReadHexAttribute((dir / "class").string(), 6);
        if(!pci_class || !Sysfs::Exists((dir / "vendor").string()))
        {
            continue;
        }
        info.pci_vendor           = HexId(dir, "vendor");
        info.pci_device           = HexId(dir, "device");
        info.pci_subsystem_vendor = HexId(dir, "subsystem_vendor");
        info.pci_subsystem_device = HexId(dir, "subsystem_device");
        // The top byte of the 24-bit class is the base class: 0x030200 shifted by 16 gives 0x03, a
        // display controller.
        info.graphics             = (*pci_class >> 16) == PCI_BASE_CLASS_DISPLAY;
        return;
    }
}

std::string DevicePath(int number)
{
    return "/dev/i2c-" + std::to_string(number);
}
}

std::vector<I2cAdapterInfo> ListI2cAdapters()
{
    std::vector<I2cAdapterInfo> adapters;
    std::string                 devices = Sysfs::Path("bus/i2c/devices");
    for(const std::string& entry : Sysfs::ListDirectory(devices))
    {
        std::optional<int> number = AdapterNumber(entry);
        if(!number)
        {
            continue;   // a client device ("0-0050"), not an adapter
        }
        I2cAdapterInfo info;
        info.number = *number;
        info.name   = Sysfs::ReadAttribute(devices + "/" + entry + "/name").value_or("");
        ReadPciParent(fs::path(devices) / entry, info);
        adapters.push_back(info);
    }
    // Graphics adapters come first, and each group is ordered by number: 0, 1, 2, 3 with 1 and 3
    // on graphics cards becomes 1, 3, 0, 2. OpenI2cBuses keeps this order.
    std::sort(adapters.begin(), adapters.end(), [](const I2cAdapterInfo& a, const I2cAdapterInfo& b) {
        return a.graphics != b.graphics ? a.graphics : a.number < b.number;
    });
    return adapters;
}

// Takes ownership of fd, which must come from the same io, since the destructor closes it there.
i2c_smbus_linux::i2c_smbus_linux(std::shared_ptr<DeviceIo> io, int fd, const I2cAdapterInfo& adapter,
                                 const I2cDriverSettings& settings)
    : io(std::move(io)), fd(fd)
{
    std::snprintf(device_name, sizeof(device_name), "%s", adapter.name.c_str());
    pci_vendor           = adapter.pci_vendor;
    pci_device           = adapter.pci_device;
    pci_subsystem_vendor = adapter.pci_subsystem_vendor;
    pci_subsystem_device = adapter.pci_subsystem_device;
    bus_id               = adapter.number;
    if(adapter.graphics)
    {
        port_id = GPU_I2C_PORT_ID;
    }
    if(settings.shared_smbus_access)
    {
        shared_lock = std::make_unique<CrossProcessMutex>(SMBUS_SHARED_LOCK_NAME);
    }
}

i2c_smbus_linux::~i2c_smbus_linux()
{
    io->Close(fd);
}

// The lock covers both ioctls of SmbusIoctl, the address and the transfer, so no other holder of
// the lock gets in between. If it is not obtained in time, the bus is left untouched and
// -ETIMEDOUT is returned.
int32_t i2c_smbus_linux::smbus_transfer(uint8_t addr, char read_write, uint8_t command, int size, i2c_smbus_data* data)
{
    if(shared_lock && !shared_lock->Lock(SMBUS_TURN_TIMEOUT_MS))
    {
        return -ETIMEDOUT;
    }
    int32_t result = SmbusIoctl(addr, read_write, command, size, data);
    if(shared_lock)
    {
        shared_lock->Unlock();
    }
    return result;
}

int32_t i2c_smbus_linux::SmbusIoctl(uint8_t addr, char read_write, uint8_t command, int size, i2c_smbus_data* data)
{
    bool block = size == I2C_SMBUS_BLOCK_DATA || size == I2C_SMBUS_I2C_BLOCK_DATA
              || size == I2C_SMBUS_BLOCK_PROC_CALL || size == I2C_SMBUS_I2C_BLOCK_BROKEN;
    // block[0] is the byte count of a block. A count above the limit is cut down to it instead of
    // being refused.
    if(block && data != nullptr && data->block[0] > SMBUS_BLOCK_MAX_BYTES)
    {
        data->block[0] = SMBUS_BLOCK_MAX_BYTES;
    }

    // I2C_SLAVE sets the address that the I2C_SMBUS call below uses on this descriptor, so it must
    // come first. The address is passed as the argument's value, not through a pointer, hence the
    // casts.
    int result = io->Ioctl(fd, I2C_SLAVE, reinterpret_cast<void*>(static_cast<uintptr_t>(addr)));
    if(result < 0)
    {
        return result;
    }
    i2c_smbus_ioctl_data args{};
    args.read_write = static_cast<uint8_t>(read_write);
    args.command    = command;
    args.size       = static_cast<uint32_t>(size);
    args.data       = data;
    result          = io->Ioctl(fd, I2C_SMBUS, &args);
    if(result < 0)
    {
        return result;
    }
    // The count of a block read comes from the device; never let it claim more than the record holds.
    if(block && data != nullptr && data->block[0] > SMBUS_BLOCK_MAX_BYTES)
    {
        data->block[0] = SMBUS_BLOCK_MAX_BYTES;
    }
    return 0;
}

int32_t i2c_smbus_linux::i2c_transfer(uint8_t addr, char read_write, int* size, uint8_t* data)
{
    if(size == nullptr || *size < 0 || *size > I2C_RDWR_MAX_MESSAGE_BYTES || (*size > 0 && data == nullptr))
    {
        return -EINVAL;
    }
    i2c_msg message{};
    message.addr  = addr;
    message.flags = read_write == I2C_SMBUS_READ ? I2C_M_RD : 0;
    // The range check above has to come before this cast, because len has only 16 bits.
    message.len   = static_cast<uint16_t>(*size);
    message.buf   = data;
    i2c_rdwr_ioctl_data rdwr{};
    rdwr.msgs  = &message;
    rdwr.nmsgs = 1;
    int result = io->Ioctl(fd, I2C_RDWR, &rdwr);
    // On success I2C_RDWR returns the number of messages done, here 1; callers get 0, as from
    // smbus_transfer.
    return result < 0 ? result : 0;
}

std::vector<std::unique_ptr<i2c_smbus_linux>> OpenI2cBuses(const I2cDriverSettings& settings)
{
    std::vector<std::unique_ptr<i2c_smbus_linux>> buses;
    std::shared_ptr<DeviceIo>                     io = DeviceIo::Current();
    for(const I2cAdapterInfo& adapter : ListI2cAdapters())
    {
        std::string path = DevicePath(adapter.number);
        int         fd   = io->Open(path, O_RDWR);
        // A failed Open gives a negated error number, hence strerror(-fd). One adapter that cannot
        // be opened does not stop the rest; if none opens, the result is empty.
        if(fd < 0)
        {
            LOG_DEBUG("[i2c-dev] Cannot open %s (%s): %s", path.c_str(), adapter.name.c_str(), std::strerror(-fd));
            continue;
        }
        buses.push_back(std::make_unique<i2c_smbus_linux>(io, fd, adapter, settings));
    }
    return buses;
}

const char* const SMBUS_WARNING_TEXT =
    "<h2>Warning:</h2>"
    "<p>One or more I2C/SMBus interfaces failed to initialize.</p>"
    "<p>Depending on which interfaces failed to initialize, some RGB DRAM modules, some motherboards' onboard RGB "
    "lighting, and RGB graphics cards may not be available in Lumivex.</p>"
    "<p>On Linux, this is usually caused by the i2c-dev module not being loaded, or by missing access to the "
    "/dev/i2c-* devices.</p>"
    "<p>For Lumivex to access these devices, load the module with <code>sudo modprobe i2c-dev</code> (add "
    "<code>i2c-dev</code> to /etc/modules-load.d/i2c-dev.conf to load it at every start) and install the udev "
    "rule 60-lumivex.rules to /etc/udev/rules.d, then log in again.</p>"
    "<p>If you are not using any of the devices listed above, you can safely ignore this message.</p>";
