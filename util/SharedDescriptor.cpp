#include "SharedDescriptor.h"

#include <utility>

#include <sys/socket.h>
#include <unistd.h>

struct SharedDescriptor::Open
{
    explicit Open(int number) : fd(number) {}
    ~Open()
    {
        if(fd >= 0)
        {
            ::close(fd);
        }
    }
    Open(const Open&)            = delete;
    Open& operator=(const Open&) = delete;

    int fd;
};

SharedDescriptor::Use::~Use()
{
    if(keep)
    {
        std::lock_guard<std::mutex> lock(owner->mutex);
        keep.reset();
    }
}

SharedDescriptor::~SharedDescriptor()
{
    Close(false);
}

void SharedDescriptor::Reset(int fd)
{
    std::shared_ptr<Open>       next = fd >= 0 ? std::make_shared<Open>(fd) : nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    open = std::move(next);
}

SharedDescriptor::Use SharedDescriptor::Acquire() const
{
    Use                         use(this);
    std::lock_guard<std::mutex> lock(mutex);
    if(open)
    {
        use.keep   = open;
        use.number = open->fd;
    }
    return use;
}

int SharedDescriptor::Peek() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return open ? open->fd : -1;
}

int SharedDescriptor::Close(bool wake)
{
    std::lock_guard<std::mutex> lock(mutex);
    if(!open)
    {
        return -1;
    }
    std::shared_ptr<Open> detached = std::move(open);
    if(wake)
    {
        ::shutdown(detached->fd, SHUT_RDWR);
    }
    if(detached.use_count() == 1)
    {
        return ::close(std::exchange(detached->fd, -1));
    }
    return 0;    // the last call still inside closes it
}

int SharedDescriptor::Take()
{
    std::lock_guard<std::mutex> lock(mutex);
    if(!open)
    {
        return -1;
    }
    std::shared_ptr<Open> detached = std::move(open);
    return detached.use_count() == 1 ? std::exchange(detached->fd, -1) : -1;
}
