/*
 * Passes device calls to the kernel and folds errno into the return value, so one int tells all: 0
 * or more is success, and -EACCES, say, is a refused open. Current and SetCurrent reach the object
 * in use through the shared slot.
 */
#include "platform/DeviceIo.h"

#include "platform/SwappableBackend.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
class SystemDeviceIo : public DeviceIo
{
public:
    int Open(const std::string& path, int flags) override
    {
        // O_CLOEXEC keeps the device from staying open in programs this process starts.
        int fd = ::open(path.c_str(), flags | O_CLOEXEC);
        return fd >= 0 ? fd : -errno;
    }

    int Ioctl(int fd, unsigned long request, void* arg) override
    {
        // Not retried on EINTR: a transfer may already have reached the device.
        int result = ::ioctl(fd, request, arg);
        return result >= 0 ? result : -errno;
    }

    void Close(int fd) override
    {
        // A failed Open's -errno may be passed here and is ignored.
        if(fd >= 0)
        {
            ::close(fd);
        }
    }
};

std::shared_ptr<DeviceIo> MakeSystem()
{
    return std::make_shared<SystemDeviceIo>();
}

using Slot = SwappableBackend<DeviceIo, MakeSystem>;
}

std::shared_ptr<DeviceIo> DeviceIo::Current()
{
    return Slot::Current();
}

void DeviceIo::SetCurrent(std::shared_ptr<DeviceIo> io)
{
    Slot::Set(std::move(io));
}
