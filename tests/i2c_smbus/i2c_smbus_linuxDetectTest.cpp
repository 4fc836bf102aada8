/*
 * Full detection passes run over a fake sysfs tree and a recording device layer, with the Linux
 * bus detector registered first and a plain device detector after it. The tests then look at the
 * buses the manager holds, the controllers found and the lines logged during the pass.
 */
#include "DetectionFixture.h"
#include "FakeSysfs.h"
#include "LogManager.h"
#include "RecordingDeviceIo.h"
#include "i2c_smbus.h"
#include "i2c_smbus_warning.h"
#include "i2c_smbus/Linux/i2c_smbus_linux.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>

namespace
{
// Lines the log delivers while the object lives.
class LogLines
{
public:
    LogLines() { LogManager::Get()->RegisterLogManagerCallback(&LogLines::Collect, this); }
    // Must name the same function and pointer as the registration, or the log would keep calling
    // into a destroyed object.
    ~LogLines() { LogManager::Get()->UnregisterLogManagerCallback(&LogLines::Collect, this); }

    size_t Count(const std::string& prefix)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test.
            return line.rfind(prefix, 0) == 0;
        }));
    }

private:
    // Static because the log takes a plain function; the object comes back through arg. The lock
    // is there because lines may arrive from another thread.
    static void Collect(void* arg, bool, PLogMessage message)
    {
        auto*                       self = static_cast<LogLines*>(arg);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->lines.push_back(message->buffer);
    }

    std::mutex               mutex;
    std::vector<std::string> lines;
};

class I2cDevDetectionTest : public DetectionFixture
{
protected:
    void SetUp() override
    {
        DetectionFixture::SetUp();
        dm->RegisterI2CBusDetector(DetectI2CBusesLinux);
        // Its controller shows that the pass went on after the bus detector.
        dm->RegisterDeviceDetector("Later", [] { return One("Later device"); }, true);
    }

    FakeSysfs         sysfs;
    InstalledDeviceIo io;
};
}

TEST_F(I2cDevDetectionTest, PassWithoutBusesSaysSoOnceAndGoesOn)
{
    LogLines log;
    RunPass();
    EXPECT_EQ(log.Count("[i2c-dev] No I2C/SMBus bus could be opened"), 1u);
    EXPECT_EQ(log.Count("<h2>Warning:</h2>"), 1u) << "the pass shows its SMBus warning";
    EXPECT_EQ(log.Count(SMBUS_WARNING_TEXT), 1u);
    EXPECT_NE(std::string(SMBUS_WARNING_TEXT).find("modprobe i2c-dev"), std::string::npos);
    EXPECT_NE(std::string(SMBUS_WARNING_TEXT).find("60-lumivex.rules"), std::string::npos);
    EXPECT_TRUE(dm->GetI2CBuses().empty());
    EXPECT_EQ(ControllerNames(), std::vector<std::string>{"Later device"});
}

TEST_F(I2cDevDetectionTest, OpenedBusesAreHandedToTheManager)
{
    sysfs.AddI2cAdapter(0, "SMBus I801 adapter at efa0", FakeSysfs::PciIds{0x8086, 0x7a23, 0x1458, 0x5001});
    sysfs.AddI2cAdapter(4, "NVIDIA i2c adapter 1 at 1:00.0", FakeSysfs::PciIds{0x10de, 0x2484, 0x1462, 0x3903, 0x030000});
    LogLines log;
    RunPass();
    std::vector<i2c_smbus_interface*>& buses = dm->GetI2CBuses();
    // ASSERT, because the lines below index both entries.
    ASSERT_EQ(buses.size(), 2u);
    // The graphics adapter comes first although its number, 4, is higher than the chipset's 0.
    EXPECT_EQ(buses[0]->port_id, 1);
    EXPECT_STREQ(buses[1]->device_name, "SMBus I801 adapter at efa0");
    EXPECT_EQ(log.Count("<h2>Warning:</h2>"), 0u);
    EXPECT_EQ(log.Count("[i2c-dev] Bus 4 \"NVIDIA i2c adapter 1 at 1:00.0\" PCI 10DE:2484 Subsystem: 1462:3903"), 1u);
}
