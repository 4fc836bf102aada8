#include "FakeSysfs.h"
#include "RecordingDeviceIo.h"

#include "Controllers/ENESMBusController/ENESMBusInterface_ROGArion.h"
#include "Controllers/ENESMBusController/ENESMBusInterface_SpectrixS40G.h"
#include "platform/nvmeapi.h"
#include "platform/scsiapi.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <linux/nvme_ioctl.h>
#include <sys/ioctl.h>

namespace
{
constexpr uint8_t CHIP = 0x67;

const std::string NO_DWORDS_10_11 = "nsid=0 cdw10=00000000 cdw11=00000000 ";
const std::string NO_DWORDS_14_15 = " cdw14=00000000 cdw15=00000000 ";

std::string Nvme(const std::string& op, const std::string& cdw12, const std::string& cdw13, const std::string& data)
{
    return "3 NVME_ADMIN op=" + op + " " + NO_DWORDS_10_11 + "cdw12=" + cdw12 + " cdw13=" + cdw13 + NO_DWORDS_14_15
         + data;
}

std::string Sg(const std::string& cdb, const std::string& data)
{
    return "3 SG_IO to_dev cdb=" + cdb + " data=" + data + " sense_max=32 timeout=20000";
}

// The log after the open, so each case shows only its own commands.
std::vector<std::string> AfterOpen(InstalledDeviceIo& io)
{
    std::vector<std::string> log = io->Log();
    if(!log.empty() && log.front().rfind("open ", 0) == 0)
    {
        log.erase(log.begin());
    }
    return log;
}

std::vector<uint8_t> Counting(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for(size_t i = 0; i < n; i++)
    {
        bytes[i] = static_cast<uint8_t>(i + 1);
    }
    return bytes;
}
}

TEST(ENESMBusStorageTransport, EnclosureWritesThroughTheVendorCommand)
{
    struct Case
    {
        const char*                                      what;
        std::function<void(ENESMBusInterface_ROGArion&)> act;
        std::vector<std::string>                         log;
    };
    const Case cases[] = {
        {"one register", [](ENESMBusInterface_ROGArion& t) { t.WriteRegister(CHIP, 0x8021, 0x05); },
         {Sg("ec 41 53 80 21 00 00 00 00 00 00 00 00 01 00 00", "05")}},
        {"four LEDs as one block", [](ENESMBusInterface_ROGArion& t) {
             std::vector<uint8_t> bytes = Counting(12);
             t.WriteRegisterBlock(CHIP, 0x8100, bytes.data(), 12);
         },
         {Sg("ec 41 53 81 00 00 00 00 00 00 00 00 00 0c 00 00", "01 02 03 04 05 06 07 08 09 0a 0b 0c")}},
        {"a read sends nothing and gives 0", [](ENESMBusInterface_ROGArion& t) {
             EXPECT_EQ(t.ReadRegister(CHIP, 0x1000), 0);
         },
         {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstalledDeviceIo          io;
        ENESMBusInterface_ROGArion transport(scsi_open_path("/dev/sg2"), "/dev/sg2");
        c.act(transport);
        EXPECT_EQ(AfterOpen(io), c.log);
    }
}

TEST(ENESMBusStorageTransport, DriveReadsAndWritesThroughAdminCommands)
{
    struct Case
    {
        const char*                                          what;
        int                                                  result;   // of every admin command
        std::function<void(ENESMBusInterface_SpectrixS40G&)> act;
        std::vector<std::string>                             log;
    };
    const Case cases[] = {
        {"a read gives the byte the drive returned", 0, [](ENESMBusInterface_SpectrixS40G& t) {
             EXPECT_EQ(t.ReadRegister(CHIP, 0x1000), 0x41);
         },
         {Nvme("fa", "001000ce", "81100001", "len=1")}},
        {"a failed read gives 0", -EIO, [](ENESMBusInterface_SpectrixS40G& t) {
             EXPECT_EQ(t.ReadRegister(CHIP, 0x1000), 0);
         },
         {Nvme("fa", "001000ce", "81100001", "len=1")}},
        {"one register", 0, [](ENESMBusInterface_SpectrixS40G& t) { t.WriteRegister(CHIP, 0x8021, 0x05); },
         {Nvme("fb", "218000ce", "01100001", "len=1 05")}},
        {"eight LEDs as one block", 0, [](ENESMBusInterface_SpectrixS40G& t) {
             std::vector<uint8_t> bytes = Counting(24);
             t.WriteRegisterBlock(CHIP, 0x8160, bytes.data(), 24);
         },
         {Nvme("fb", "608100ce", "03100018",
               "len=24 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10 11 12 13 14 15 16 17 18")}},
        {"a block over 24 bytes is refused", 0, [](ENESMBusInterface_SpectrixS40G& t) {
             std::vector<uint8_t> bytes = Counting(25);
             EXPECT_EQ(t.WriteRegisterBlock(CHIP, 0x8160, bytes.data(), 25), -1);
         },
         {}},
    };
    for(const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        InstalledDeviceIo io;
        io->respond = [&c](int, unsigned long request, void* arg) {
            auto* cmd = static_cast<nvme_admin_cmd*>(arg);
            if(request == NVME_IOCTL_ADMIN_CMD && cmd->opcode == 0xFA && c.result == 0)
            {
                *reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(cmd->addr)) = 0x41;
            }
            return c.result;
        };
        ENESMBusInterface_SpectrixS40G transport(nvme_open_path("/dev/nvme0"), "/dev/nvme0");
        c.act(transport);
        EXPECT_EQ(AfterOpen(io), c.log);
    }
}

TEST(ENESMBusStorageTransport, IdentityAndTheHandleClosedWithTheTransport)
{
    InstalledDeviceIo io;
    {
        ENESMBusInterface_ROGArion     enclosure(scsi_open_path("/dev/sg2"), "/dev/sg2");
        ENESMBusInterface_SpectrixS40G drive(nvme_open_path("/dev/nvme0"), "/dev/nvme0");
        EXPECT_EQ(enclosure.GetInterfaceType(), ENE_INTERFACE_TYPE_ROG_ARION);
        EXPECT_EQ(drive.GetInterfaceType(), ENE_INTERFACE_TYPE_SPECTRIX_S40G);
        EXPECT_EQ(enclosure.GetLocation(), "SCSI: /dev/sg2");
        EXPECT_EQ(drive.GetLocation(), "NVMe: /dev/nvme0");
        EXPECT_EQ(enclosure.GetMaxBlock(), 24);
        EXPECT_EQ(drive.GetMaxBlock(), 24);
    }
    EXPECT_EQ(io->Log(), (std::vector<std::string>{"open /dev/sg2 -> 3", "open /dev/nvme0 -> 4", "close 4", "close 3"}));
}
