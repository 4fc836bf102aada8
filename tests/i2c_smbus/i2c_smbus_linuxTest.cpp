/*
 * The Linux bus code is tested without hardware: FakeSysfs supplies the adapter tree, and the
 * installed device layer records each open, ioctl and close and can answer with chosen errors.
 * Most tests add adapters, open the buses and compare the recorded calls or the returned values.
 * The remaining ones cover the driver settings, from parsing odd JSON to the registered schema.
 */
#include "i2c_smbus/Linux/i2c_smbus_linux.h"

#include "FakeSysfs.h"
#include "RecordingDeviceIo.h"
#include "SettingsManager.h"
#include "platform/CrossProcessMutex.h"
#include "i2c_driver_settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <thread>

#include <linux/i2c-dev.h>

using json = nlohmann::json;

namespace
{
constexpr FakeSysfs::PciIds INTEL_SMBUS = {0x8086, 0x7a23, 0x1458, 0x5001};
// The fifth value is the PCI class; 0x030000 is a display controller, which is what marks an
// adapter as graphics.
constexpr FakeSysfs::PciIds AMD_GPU     = {0x1002, 0x73bf, 0x1458, 0x2318, 0x030000};
constexpr FakeSysfs::PciIds NVIDIA_GPU  = {0x10de, 0x2484, 0x1462, 0x3903, 0x030000};

class I2cDevTest : public ::testing::Test
{
protected:
    // Clears the log after opening, so a test sees only the calls it makes itself. Tests that
    // check the open calls use OpenI2cBuses directly.
    std::vector<std::unique_ptr<i2c_smbus_linux>> Open(I2cDriverSettings settings = {})
    {
        auto buses = OpenI2cBuses(settings);
        io->ClearLog();
        return buses;
    }

    FakeSysfs         sysfs;
    // As a fixture member it outlives the buses local to a test, whose destructors still close
    // their descriptors through it.
    InstalledDeviceIo io;
};
}

// Adapters are added out of order as 10, 2, 1, 3 and must come back as 2, 3, 1, 10: graphics
// first, ascending numbers within each group.
TEST_F(I2cDevTest, ListsAdaptersGraphicsFirstWithPciIdentity)
{
    sysfs.AddI2cAdapter(10, "SMBus I801 adapter at efa0", INTEL_SMBUS);
    sysfs.AddI2cAdapter(2, "NVIDIA i2c adapter 1 at 1:00.0", NVIDIA_GPU);
    // Added without PCI ids, so all four id fields have to stay -1.
    sysfs.AddI2cAdapter(1, "Synopsys DesignWare I2C adapter");
    sysfs.AddI2cAdapter(3, "AMDGPU DM i2c OEM bus", AMD_GPU);
    sysfs.MakeDir("bus/i2c/devices/0-0050");   // a client device, not an adapter

    auto buses = OpenI2cBuses({});

    struct Expected
    {
        const char* name;
        int         bus_id, port_id, vendor, device, sub_vendor, sub_device;
    };
    // Graphics adapters get port 1 from their names or their kind, the others keep -1.
    const Expected expected[] = {
        {"NVIDIA i2c adapter 1 at 1:00.0", 2, 1, 0x10de, 0x2484, 0x1462, 0x3903},
        {"AMDGPU DM i2c OEM bus", 3, 1, 0x1002, 0x73bf, 0x1458, 0x2318},
        {"Synopsys DesignWare I2C adapter", 1, -1, -1, -1, -1, -1},
        {"SMBus I801 adapter at efa0", 10, -1, 0x8086, 0x7a23, 0x1458, 0x5001},
    };
    // A wrong count must stop the test here, since the loop indexes expected by bus.
    ASSERT_EQ(buses.size(), std::size(expected));
    for(size_t i = 0; i < buses.size(); i++)
    {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(buses[i]->device_name, expected[i].name);
        EXPECT_EQ(buses[i]->bus_id, expected[i].bus_id);
        EXPECT_EQ(buses[i]->port_id, expected[i].port_id);
        EXPECT_EQ(buses[i]->pci_vendor, expected[i].vendor);
        EXPECT_EQ(buses[i]->pci_device, expected[i].device);
        EXPECT_EQ(buses[i]->pci_subsystem_vendor, expected[i].sub_vendor);
        EXPECT_EQ(buses[i]->pci_subsystem_device, expected[i].sub_device);
    }
}

TEST_F(I2cDevTest, AdapterBelowAConnectorTakesTheCardsIdentity)
{
    // DP-AUX channels sit below a DRM connector, below the card.
    sysfs.WriteFile("devices/pci0000:00/0000:03:00.0/vendor", "0x1002\n");
    sysfs.WriteFile("devices/pci0000:00/0000:03:00.0/device", "0x73bf\n");
    sysfs.WriteFile("devices/pci0000:00/0000:03:00.0/subsystem_vendor", "0x1458\n");
    sysfs.WriteFile("devices/pci0000:00/0000:03:00.0/subsystem_device", "0x2318\n");
    sysfs.WriteFile("devices/pci0000:00/0000:03:00.0/class", "0x030000\n");
    // The PCI directory holding the id files is four levels above the adapter, so looking only at
    // the direct parent would find nothing.
    std::string node = "devices/pci0000:00/0000:03:00.0/drm/card0/card0-DP-1/i2c-7";
    sysfs.WriteFile(node + "/name", "AMDGPU DM aux hw bus 0\n");
    // The link target is relative to bus/i2c/devices, so three steps up lead back to the sysfs
    // root.
    sysfs.Symlink("bus/i2c/devices/i2c-7", "../../../" + node);

    std::vector<I2cAdapterInfo> adapters = ListI2cAdapters();
    ASSERT_EQ(adapters.size(), 1u);
    EXPECT_TRUE(adapters[0].graphics);
    EXPECT_EQ(adapters[0].pci_device, 0x73bf);
}

TEST_F(I2cDevTest, AdaptersThatDoNotOpenAreLeftOutAndDescriptorsClose)
{
    sysfs.AddI2cAdapter(0, "SMBus PIIX4 adapter port 0 at 0b00", INTEL_SMBUS);
    sysfs.AddI2cAdapter(1, "SMBus PIIX4 adapter port 2 at 0b00", INTEL_SMBUS);
    // EACCES is 13 on Linux, hence the -13 in the expected log.
    io->open_errors["/dev/i2c-0"] = -EACCES;

    auto buses = OpenI2cBuses({});
    ASSERT_EQ(buses.size(), 1u);
    EXPECT_EQ(buses[0]->bus_id, 1);
    // Destroying the bus objects is what closes the descriptors. Only descriptor 3 is closed,
    // because the failed open never yielded one.
    buses.clear();
    EXPECT_EQ(io->Log(), (std::vector<std::string>{"open /dev/i2c-0 -> -13", "open /dev/i2c-1 -> 3", "close 3"}));
}

TEST_F(I2cDevTest, NoAdaptersNoBuses)
{
    EXPECT_TRUE(OpenI2cBuses({}).empty());
    EXPECT_TRUE(io->Log().empty());
}

TEST_F(I2cDevTest, EachTransferKindReachesTheKernelAsItsIoctl)
{
    sysfs.AddI2cAdapter(0, "SMBus I801 adapter at efa0", INTEL_SMBUS);
    auto buses = Open();
    ASSERT_EQ(buses.size(), 1u);
    i2c_smbus_linux& bus = *buses[0];

    const uint8_t block[] = {0xaa, 0xbb, 0xcc};
    uint8_t       out[40] = {};
    // Carries the requested length in and the received length out, so it has to be a variable.
    int           raw     = 2;

    struct Case
    {
        const char*                 name;
        std::function<int32_t()>    call;
        std::vector<std::string>    ioctls;
    };
    // The leading 3 is the file descriptor, and size is the kernel's transfer kind, not a byte
    // count: 0 quick, 1 byte, 2 byte data, 3 word, 5 block, 8 I2C block. SMBus calls first select
    // the address with I2C_SLAVE; raw messages carry the address themselves and need a single
    // ioctl.
    const Case cases[] = {
        {"quick", [&] { return bus.write_quick(0x50, 0); }, {"3 I2C_SLAVE 50", "3 I2C_SMBUS W 00 size=0"}},
        {"read byte", [&] { return bus.read_byte(0x51); }, {"3 I2C_SLAVE 51", "3 I2C_SMBUS R 00 size=1"}},
        {"write byte", [&] { return bus.write_byte(0x36, 0x00); }, {"3 I2C_SLAVE 36", "3 I2C_SMBUS W 00 size=1"}},
        {"byte data", [&] { return bus.write_byte_data(0x29, 0x10, 0x7f); },
         {"3 I2C_SLAVE 29", "3 I2C_SMBUS W 10 size=2 byte=7f"}},
        {"word data", [&] { return bus.write_word_data(0x77, 0x00, 0x8020); },
         {"3 I2C_SLAVE 77", "3 I2C_SMBUS W 00 size=3 word=8020"}},
        {"block data", [&] { return bus.write_block_data(0x40, 0x03, 3, block); },
         {"3 I2C_SLAVE 40", "3 I2C_SMBUS W 03 size=5 n=3 aa bb cc"}},
        {"i2c block read", [&] { return bus.read_i2c_block_data(0x50, 0x20, 4, out); },
         {"3 I2C_SLAVE 50", "3 I2C_SMBUS R 20 size=8"}},
        {"raw write", [&] { return bus.i2c_write_block_data(0x3c, 3, block); }, {"3 I2C_RDWR 3c W n=3 aa bb cc"}},
        {"raw read", [&] { return bus.i2c_read_block_data(0x3c, &raw, out); }, {"3 I2C_RDWR 3c R n=2"}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        io->ClearLog();
        // Reads return data or a count, so any result that is not negative counts as success.
        EXPECT_EQ(c.call() < 0 ? -1 : 0, 0);
        EXPECT_EQ(io->Log(), c.ioctls);
    }
}

TEST_F(I2cDevTest, FailuresComeBackAsNegativeErrnoAndReadsAsMinusOne)
{
    sysfs.AddI2cAdapter(0, "SMBus I801 adapter at efa0", INTEL_SMBUS);
    auto buses = Open();
    // Only the transfer fails; selecting the address still succeeds. The write keeps the errno,
    // while the read reports -1.
    io->respond = [](int, unsigned long request, void*) { return request == I2C_SMBUS ? -ENXIO : 0; };

    EXPECT_EQ(buses[0]->write_byte_data(0x29, 0x10, 0x7f), -ENXIO);
    EXPECT_EQ(buses[0]->read_byte_data(0x29, 0x10), -1);

    // The kernel answers EBUSY when a driver already owns the address. The transfer must then be
    // skipped, or it would go to whichever address was selected before.
    io->respond = [](int, unsigned long request, void*) { return request == I2C_SLAVE ? -EBUSY : 0; };
    EXPECT_EQ(buses[0]->write_quick(0x50, 0), -EBUSY);
    EXPECT_EQ(io->Log().back(), "3 I2C_SLAVE 50") << "no transfer after a refused address";
}

TEST_F(I2cDevTest, BlockCountsFromTheDeviceAreCutToThirtyTwo)
{
    sysfs.AddI2cAdapter(0, "SMBus I801 adapter at efa0", INTEL_SMBUS);
    auto buses = Open();
    io->respond = [](int, unsigned long request, void* arg) {
        if(request == I2C_SMBUS)
        {
            i2c_smbus_data* data = static_cast<i2c_smbus_ioctl_data*>(arg)->data;
            std::memset(data->block, 0x5a, sizeof(data->block));
            // The first byte of the block is its length. A device claiming 200 would overrun the
            // 64-byte buffer below if the count were believed.
            data->block[0] = 200;
        }
        return 0;
    };
    uint8_t values[64];
    std::memset(values, 0, sizeof(values));
    EXPECT_EQ(buses[0]->read_block_data(0x58, 0x00, values), 32);
    EXPECT_EQ(values[31], 0x5a);
    EXPECT_EQ(values[32], 0x00) << "nothing copied past the 32-byte block";
}

TEST_F(I2cDevTest, RawMessagesOutOfRangeNeverReachTheKernel)
{
    sysfs.AddI2cAdapter(0, "SMBus I801 adapter at efa0", INTEL_SMBUS);
    auto    buses = Open();
    uint8_t data[4] = {};
    // One size below and one above the allowed range. The array has only 4 bytes, so the size has
    // to be checked before any data is read.
    for(int size : {-1, I2C_RDWR_MAX_MESSAGE_BYTES + 1})
    {
        EXPECT_LT(buses[0]->i2c_write_block_data(0x3c, size, data), 0) << size;
    }
    // A count without data is refused as well.
    EXPECT_LT(buses[0]->i2c_write_block_data(0x3c, 4, nullptr), 0);
    EXPECT_TRUE(io->Log().empty());
}

TEST_F(I2cDevTest, SharedAccessHoldsTheCrossProcessLockDuringTheTransfer)
{
    sysfs.AddI2cAdapter(0, "SMBus I801 adapter at efa0", INTEL_SMBUS);
    for(bool shared : {true, false})
    {
        SCOPED_TRACE(shared);
        I2cDriverSettings settings;
        settings.shared_smbus_access = shared;
        auto buses                   = Open(settings);
        bool lock_free_during        = false;
        // Runs in the middle of the write. It tries the lock without waiting, because the transfer
        // itself is held up until the thread is joined.
        io->respond = [&](int, unsigned long request, void*) {
            if(request == I2C_SMBUS)
            {
                // Another thread stands in for another process using the same lock name.
                std::thread other([&] {
                    CrossProcessMutex lock(SMBUS_SHARED_LOCK_NAME);
                    lock_free_during = lock.Lock(0);
                    if(lock_free_during)
                    {
                        lock.Unlock();
                    }
                });
                other.join();
            }
            return 0;
        };
        EXPECT_EQ(buses[0]->write_byte_data(0x29, 0x10, 0x7f), 0);
        // With sharing on, the bus holds the lock and the attempt fails; with sharing off, nobody
        // holds it and the attempt succeeds.
        EXPECT_EQ(lock_free_during, !shared);
        // The callback refers to a variable of this loop pass, while io lives on, so it has to be
        // removed before the pass ends.
        io->respond = nullptr;
    }
}

TEST(I2cDriverSettingsTest, DefaultsAndOddValues)
{
    struct Case
    {
        const char* section;
        bool        shared;
        int         sleep_mode;
    };
    // Sleep mode runs from 0 to 2 with 2 as the default. Numbers outside that range, such as 7, -1
    // or 1e300, give 2; 1.9 is truncated to 1, and booleans count as 0 or 1. A section that is not
    // an object gives both defaults.
    const Case cases[] = {
        {"null", true, 2},
        {"[1, 2]", true, 2},
        {"{}", true, 2},
        {R"({"shared_smbus_access": false, "smbus_sleep_mode": 0})", false, 0},
        {R"({"smbus_sleep_mode": 7})", true, 2},
        {R"({"smbus_sleep_mode": -1})", true, 2},
        {R"({"smbus_sleep_mode": 1.9})", true, 1},
        {R"({"smbus_sleep_mode": false})", true, 0},
        {R"({"smbus_sleep_mode": true})", true, 1},
        {R"({"smbus_sleep_mode": 1e300})", true, 2},
        // Wrong types fall back to the defaults rather than ending the detection pass.
        {R"({"smbus_sleep_mode": "fast", "shared_smbus_access": 0})", true, 2},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.section);
        I2cDriverSettings settings = ParseI2cDriverSettings(json::parse(c.section));
        EXPECT_EQ(settings.shared_smbus_access, c.shared);
        EXPECT_EQ(settings.smbus_sleep_mode, c.sleep_mode);
    }
}

TEST(I2cDriverSettingsTest, ReadFromTheStoreAndSchemaRegistered)
{
    SettingsManager manager;
    // The manager exists but has not been handed over yet, so the defaults apply.
    EXPECT_EQ(ReadI2cDriverSettings().smbus_sleep_mode, 2) << "no store: defaults";
    manager.SetSettings("Drivers", json{{"smbus_sleep_mode", 1}, {"shared_smbus_access", false}});
    SetI2cDriverSettingsManager(&manager);
    I2cDriverSettings settings = ReadI2cDriverSettings();
    // Withdraws the pointer before the local manager is destroyed, so later readers do not follow
    // a dangling one.
    SetI2cDriverSettingsManager(nullptr);
    EXPECT_EQ(settings.smbus_sleep_mode, 1);
    EXPECT_FALSE(settings.shared_smbus_access);

    RegisterDriversSettingsSchema(manager);
    EXPECT_EQ(manager.GetSettingsSchema("")["Drivers"]["title"], "Drivers");
    // An empty name returns the list of sections, a section's name the properties inside it.
    json properties = manager.GetSettingsSchema("Drivers");
    EXPECT_EQ(properties["smbus_sleep_mode"]["default"], 2);
    // The position in this list is the stored number, so the default 2 stands for "Always Sleep".
    EXPECT_EQ(properties["smbus_sleep_mode"]["enumNames"], json({"Always Busy", "Short Busy", "Always Sleep"}));
    EXPECT_EQ(properties["shared_smbus_access"]["type"], "bool");
    EXPECT_EQ(properties["shared_smbus_access"]["default"], true);
}
