/*
 * Turns each open, ioctl and close into one line of text without touching a device. Ioctl gives
 * the request to Describe, which casts the argument to the structure that request code implies and
 * passes it to the matching formatter; the line is logged before `respond` runs. One mutex guards
 * the log and the descriptor counter, but open_errors and `respond` are read without it, so set
 * them before other threads use the object.
 */
#include "RecordingDeviceIo.h"

#include "SimulatedSMBus.h"

#include <cstdio>
#include <cstdint>

#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <linux/nvme_ioctl.h>
#include <sys/ioctl.h>
#include <scsi/sg.h>

namespace
{
// `digits` is a minimum width: Hex(5, 2) gives "05", while Hex(0x123, 2) still gives "123".
std::string Hex(unsigned int value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%0*x", digits, value);
    return text;
}

std::string SmbusLine(const i2c_smbus_ioctl_data& args)
{
    std::string line = std::string("I2C_SMBUS ") + (args.read_write == I2C_SMBUS_READ ? "R " : "W ")
                     + Hex(args.command, 2) + " size=" + std::to_string(args.size);
    // A read has no result yet, because the line is made before `respond` fills the data; a
    // transfer may also carry no data pointer.
    if(args.read_write == I2C_SMBUS_READ || args.data == nullptr)
    {
        return line;
    }
    switch(args.size)
    {
    case I2C_SMBUS_BYTE_DATA: return line + " byte=" + Hex(args.data->byte, 2);
    case I2C_SMBUS_WORD_DATA: return line + " word=" + Hex(args.data->word, 4);
    case I2C_SMBUS_BLOCK_DATA:
    case I2C_SMBUS_I2C_BLOCK_DATA:
    {
        // The printed count is the caller's own, but the bytes shown stop at 32, so a count of 40
        // gives "n=40" and 32 bytes without reading past the record.
        size_t count = std::min<size_t>(args.data->block[0], I2C_SMBUS_BLOCK_MAX);
        return line + " n=" + std::to_string(args.data->block[0]) + (count ? " " + SimHex(&args.data->block[1], count) : "");
    }
    default: return line;
    }
}

std::string RdwrLine(const i2c_rdwr_ioctl_data& rdwr)
{
    std::string line = "I2C_RDWR";
    for(uint32_t i = 0; i < rdwr.nmsgs; i++)
    {
        const i2c_msg& msg  = rdwr.msgs[i];
        bool           read = (msg.flags & I2C_M_RD) != 0;
        line += " " + Hex(msg.addr, 2) + (read ? " R" : " W") + " n=" + std::to_string(msg.len);
        if(!read && msg.len > 0)
        {
            line += " " + SimHex(msg.buf, msg.len);
        }
    }
    return line;
}

std::string SgLine(const sg_io_hdr_t& header)
{
    // A transfer from the device shows as "other".
    const char* direction = header.dxfer_direction == SG_DXFER_TO_DEV ? "to_dev"
                          : header.dxfer_direction == SG_DXFER_NONE   ? "none"
                                                                      : "other";
    std::string line = std::string("SG_IO ") + direction + " cdb=" + SimHex(header.cmdp, header.cmd_len);
    if(header.dxfer_len > 0)
    {
        line += " data=" + SimHex(static_cast<const uint8_t*>(header.dxferp), header.dxfer_len);
    }
    return line + " sense_max=" + std::to_string(header.mx_sb_len) + " timeout=" + std::to_string(header.timeout);
}

std::string NvmeLine(const nvme_admin_cmd& cmd)
{
    std::string line = "NVME_ADMIN op=" + Hex(cmd.opcode, 2) + " nsid=" + std::to_string(cmd.nsid);
    const uint32_t dwords[] = {cmd.cdw10, cmd.cdw11, cmd.cdw12, cmd.cdw13, cmd.cdw14, cmd.cdw15};
    for(int i = 0; i < 6; i++)
    {
        line += " cdw" + std::to_string(10 + i) + "=" + Hex(dwords[i], 8);
    }
    line += " len=" + std::to_string(cmd.data_len);
    // Bit 0 of an NVMe opcode marks data going from host to controller: op=f9 shows its bytes,
    // while op=fa, a read, ends at the length.
    if(cmd.data_len > 0 && (cmd.opcode & 1) != 0)
    {
        line += " " + SimHex(reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(cmd.addr)), cmd.data_len);
    }
    return line;
}

std::string Describe(unsigned long request, void* arg)
{
    switch(request)
    {
    // This request carries the address itself in the pointer argument, so it must not be
    // dereferenced.
    case I2C_SLAVE:            return "I2C_SLAVE " + Hex(static_cast<unsigned>(reinterpret_cast<uintptr_t>(arg)), 2);
    case I2C_SMBUS:            return SmbusLine(*static_cast<i2c_smbus_ioctl_data*>(arg));
    case I2C_RDWR:             return RdwrLine(*static_cast<i2c_rdwr_ioctl_data*>(arg));
    case SG_IO:                return SgLine(*static_cast<sg_io_hdr_t*>(arg));
    case NVME_IOCTL_ADMIN_CMD: return NvmeLine(*static_cast<nvme_admin_cmd*>(arg));
    default:                   return "ioctl " + Hex(static_cast<unsigned>(request), 8);
    }
}
}

int RecordingDeviceIo::Open(const std::string& path, int)
{
    // A refused open uses up no descriptor, so the next successful one still gets the next number
    // in sequence.
    auto error = open_errors.find(path);
    if(error != open_errors.end())
    {
        Record("open " + path + " -> " + std::to_string(error->second));
        return error->second;
    }
    int fd;
    {
        // The lock must end before Record, which takes the same non-recursive mutex.
        std::lock_guard<std::mutex> lock(mutex);
        fd = next_fd++;
    }
    Record("open " + path + " -> " + std::to_string(fd));
    return fd;
}

int RecordingDeviceIo::Ioctl(int fd, unsigned long request, void* arg)
{
    Record(std::to_string(fd) + " " + Describe(request, arg));
    // Runs with no lock held, so the callback may itself call Log or ClearLog.
    return respond ? respond(fd, request, arg) : 0;
}

void RecordingDeviceIo::Close(int fd)
{
    Record("close " + std::to_string(fd));
}

std::vector<std::string> RecordingDeviceIo::Log()
{
    std::lock_guard<std::mutex> lock(mutex);
    return log;
}

std::vector<std::string> RecordingDeviceIo::OpensAndCloses()
{
    std::vector<std::string> out;
    // Log returns a copy, so the loop needs no lock.
    for(const std::string& line : Log())
    {
        if(line.rfind("open ", 0) == 0 || line.rfind("close ", 0) == 0)
        {
            out.push_back(line);
        }
    }
    return out;
}

void RecordingDeviceIo::ClearLog()
{
    std::lock_guard<std::mutex> lock(mutex);
    log.clear();
}

void RecordingDeviceIo::Record(std::string line)
{
    std::lock_guard<std::mutex> lock(mutex);
    log.push_back(std::move(line));
}
