#pragma once

#include <unistd.h>

#include <utility>

// An open descriptor, closed with the object; moved, never copied.
class OwnedDescriptor
{
public:
    explicit OwnedDescriptor(int fd = -1) : fd(fd) {}
    ~OwnedDescriptor()
    {
        if(fd >= 0)
        {
            ::close(fd);
        }
    }
    OwnedDescriptor(const OwnedDescriptor&)            = delete;
    OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
    OwnedDescriptor(OwnedDescriptor&& other) noexcept : fd(std::exchange(other.fd, -1)) {}
    OwnedDescriptor& operator=(OwnedDescriptor&& other) noexcept
    {
        std::swap(fd, other.fd);
        return *this;
    }
    int Get() const { return fd; }
    int Release() { return std::exchange(fd, -1); }

private:
    int fd;
};
