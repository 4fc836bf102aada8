// Port I/O through /dev/port: the file offset is the port number.
#include "super_io.h"

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace
{
class DevPortSuperIo : public SuperIoPorts
{
public:
    ~DevPortSuperIo() override
    {
        if(fd >= 0)
        {
            ::close(fd);
        }
    }

    int Open() override
    {
        if(fd >= 0)
        {
            return 0;
        }
        fd = ::open("/dev/port", O_RDWR | O_CLOEXEC);
        return fd >= 0 ? 0 : -errno;
    }

    int Read(uint16_t port, uint8_t& value) override
    {
        return Result(::pread(fd, &value, 1, port));
    }

    int Write(uint16_t port, uint8_t value) override
    {
        return Result(::pwrite(fd, &value, 1, port));
    }

private:
    static int Result(ssize_t transferred) { return transferred == 1 ? 0 : transferred < 0 ? -errno : -EIO; }

    int fd = -1;
};
}

std::shared_ptr<SuperIoPorts> SuperIoSystemPorts();

std::shared_ptr<SuperIoPorts> SuperIoSystemPorts()
{
    return std::make_shared<DevPortSuperIo>();
}
