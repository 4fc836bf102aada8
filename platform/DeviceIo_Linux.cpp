#include "platform/DeviceIo.h"

#include <cerrno>
#include <mutex>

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
        if(fd >= 0)
        {
            ::close(fd);
        }
    }
};

std::mutex                 current_mutex;
std::shared_ptr<DeviceIo>  current;

std::shared_ptr<DeviceIo> System()
{
    static std::shared_ptr<DeviceIo> system = std::make_shared<SystemDeviceIo>();
    return system;
}
}

std::shared_ptr<DeviceIo> DeviceIo::Current()
{
    std::lock_guard<std::mutex> lock(current_mutex);
    return current ? current : System();
}

void DeviceIo::SetCurrent(std::shared_ptr<DeviceIo> io)
{
    std::lock_guard<std::mutex> lock(current_mutex);
    current = std::move(io);
}
