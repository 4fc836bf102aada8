#pragma once

#include <memory>
#include <string>

// Character-device access for the pass-through back ends (/dev/i2c-N, /dev/sg*,
// /dev/nvme*): open, ioctl and close, nothing more. The back ends go through
// Current(), so tests can put a recording double in place of the kernel.
class DeviceIo
{
public:
    virtual ~DeviceIo() = default;

    // A file descriptor, or -errno.
    virtual int  Open(const std::string& path, int flags) = 0;
    // The ioctl's result, or -errno when it failed.
    virtual int  Ioctl(int fd, unsigned long request, void* arg) = 0;
    virtual void Close(int fd) = 0;

    // The access in use: the system's unless a test installed another.
    static std::shared_ptr<DeviceIo> Current();
    // nullptr restores the system's.
    static void SetCurrent(std::shared_ptr<DeviceIo> io);
};
