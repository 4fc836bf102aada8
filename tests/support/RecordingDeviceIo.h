#pragma once

#include "platform/DeviceIo.h"
#include "ScopedBackend.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A DeviceIo that opens nothing: it hands out descriptors from 3 up, records
// every call as one text line and answers ioctls through `respond`.
// Lines: "open /dev/i2c-0 -> 3", "close 3", "3 I2C_SLAVE 50",
//   "3 I2C_SMBUS W 10 size=2 byte=aa", "3 I2C_SMBUS R 10 size=5",
//   "3 I2C_RDWR 50 W n=2 01 02", "3 SG_IO to_dev cdb=... data=... sense_max=32 timeout=20000",
//   "3 NVME_ADMIN op=fa nsid=0 cdw10=... len=1".
// Write data is shown as the kernel receives it; read results come from `respond`.
class RecordingDeviceIo : public DeviceIo
{
public:
    int  Open(const std::string& path, int flags) override;
    int  Ioctl(int fd, unsigned long request, void* arg) override;
    void Close(int fd) override;

    std::vector<std::string> Log();
    // Only the open and close lines, to see which devices were opened and closed.
    std::vector<std::string> OpensAndCloses();
    void                     ClearLog();

    // Paths whose open fails, with the -errno to return.
    std::map<std::string, int> open_errors;
    // Answers an ioctl after it was recorded; the default answers 0.
    std::function<int(int fd, unsigned long request, void* arg)> respond;

private:
    void Record(std::string line);

    std::mutex               mutex;
    std::vector<std::string> log;
    int                      next_fd = 3;
};

// Puts a RecordingDeviceIo in place for the life of the object.
using InstalledDeviceIo = ScopedBackend<DeviceIo, RecordingDeviceIo>;
