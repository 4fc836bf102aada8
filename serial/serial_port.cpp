#include "serial/serial_port.h"

#include "Clock.h"
#include "serial/serial_baud.h"
#include "serial/serial_lines.h"
#include "serial/serial_termios.h"
#include "serial/serial_termios2.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace
{
// Fixed time-outs of every port, in the units the hardware drivers expect.
constexpr long long READ_INTERVAL_MS     = 50;  // longest gap between two received bytes
constexpr long long READ_PER_BYTE_MS     = 10;
constexpr long long READ_CONSTANT_MS     = 50;
constexpr long long WRITE_PER_BYTE_MS    = 10;
constexpr long long WRITE_CONSTANT_MS    = 50;
constexpr long long BREAK_HOLD_MS        = 1;
// How often a drain looks at the transmit queue again.
constexpr long long DRAIN_POLL_MS        = 1;

using steady = std::chrono::steady_clock;

// Waits on the descriptor itself are kernel waits, so they are measured on the
// real clock; only the program's own sleeps go through Clock.
long long MsUntil(steady::time_point deadline)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
}

// Waits for `events`, at most `timeout_ms`; true when the descriptor is ready.
bool WaitReady(int fd, short events, long long timeout_ms)
{
    if(timeout_ms <= 0)
    {
        return false;
    }
    pollfd pfd{fd, events, 0};
    int    result = poll(&pfd, 1, static_cast<int>(std::min<long long>(timeout_ms, INT_MAX)));
    if(result < 0)
    {
        return errno == EINTR;
    }
    return result > 0 && (pfd.revents & events) != 0;
}

// Total time-out of a transfer: a fixed part plus a time per byte.
steady::time_point TransferDeadline(long long per_byte_ms, long long constant_ms, int length)
{
    return steady::now() + std::chrono::milliseconds(per_byte_ms * static_cast<long long>(length) + constant_ms);
}

std::string DevicePath(const char* name)
{
    if(std::strchr(name, '/') != nullptr)
    {
        return name;
    }
    return std::string("/dev/") + name;
}
}

serial_port::serial_port() = default;

serial_port::serial_port(const char* name, int baud)
{
    baud_rate = baud;
    serial_open(name);
}

serial_port::serial_port(const char* name, int baud, serial_port_parity parity_, serial_port_size size_,
                         serial_port_stop_bits stop_bits_, bool flow_control_)
{
    baud_rate    = baud;
    parity       = parity_;
    size         = size_;
    stop_bits    = stop_bits_;
    flow_control = flow_control_;
    serial_open(name);
}

serial_port::~serial_port()
{
    serial_close();
}

bool serial_port::serial_open(const char* name)
{
    return serial_open(name, baud_rate);
}

bool serial_port::serial_open(const char* name, int baud)
{
    // A name cut to fit could name another port.
    if(name == nullptr || std::strlen(name) >= PORT_NAME_SIZE)
    {
        return false;
    }
    if(port_name != name)
    {
        std::strncpy(port_name, name, PORT_NAME_SIZE - 1);
        port_name[PORT_NAME_SIZE - 1] = '\0';
    }
    baud_rate = baud;

    serial_close();

    int fd = open(DevicePath(port_name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if(fd < 0)
    {
        return false;
    }
    termios probe;
    if(tcgetattr(fd, &probe) != 0)
    {
        // Not a terminal: never treat an ordinary file as a port.
        close(fd);
        return false;
    }
    // No sharing: other openers get EBUSY while this port is open.
    ioctl(fd, TIOCEXCL);

    // A port that refuses a setting stays as the driver left it.
    configure(fd);
    descriptor.Reset(fd);
    return true;
}

bool serial_port::configure(int fd)
{
    termios tio;
    if(tcgetattr(fd, &tio) != 0)
    {
        return false;
    }
    serial_apply_line_settings(tio, parity, size, stop_bits);

    std::optional<unsigned int> speed = serial_standard_speed(baud_rate);
    if(speed)
    {
        cfsetispeed(&tio, *speed);
        cfsetospeed(&tio, *speed);
    }
    bool ok = tcsetattr(fd, TCSANOW, &tio) == 0;
    if(!speed)
    {
        // After tcsetattr, which would put a standard rate back.
        ok = serial_set_custom_baud(fd, baud_rate) && ok;
    }

    SerialLineControl* lines = GetSerialLineControl();
    lines->SetDtr(fd, false);
    lines->SetRts(fd, flow_control);
    return ok;
}

void serial_port::serial_close()
{
    // Transfers wait at most their own time-out: the last one closes the port.
    descriptor.Close(false);
}

int serial_port::get_descriptor() const
{
    return descriptor.Peek();
}

int serial_port::serial_read(char* buffer, int length)
{
    SharedDescriptor::Use port = descriptor.Acquire();
    if(!port || buffer == nullptr || length <= 0)
    {
        return 0;
    }
    steady::time_point deadline = TransferDeadline(READ_PER_BYTE_MS, READ_CONSTANT_MS, length);
    int                got      = 0;
    while(got < length)
    {
        long long wait_ms = MsUntil(deadline);
        if(got > 0)
        {
            wait_ms = std::min(wait_ms, READ_INTERVAL_MS);
        }
        if(!WaitReady(port.fd(), POLLIN, wait_ms))
        {
            break;
        }
        ssize_t n = read(port.fd(), buffer + got, static_cast<size_t>(length - got));
        if(n > 0)
        {
            got += static_cast<int>(n);
            continue;
        }
        if(n < 0 && (errno == EAGAIN || errno == EINTR))
        {
            continue;
        }
        break;
    }
    return got;
}

int serial_port::serial_write(const char* buffer, int length)
{
    SharedDescriptor::Use port = descriptor.Acquire();
    if(!port || buffer == nullptr || length <= 0)
    {
        return 0;
    }
    steady::time_point deadline = TransferDeadline(WRITE_PER_BYTE_MS, WRITE_CONSTANT_MS, length);
    int                sent     = 0;
    while(sent < length)
    {
        ssize_t n = write(port.fd(), buffer + sent, static_cast<size_t>(length - sent));
        if(n > 0)
        {
            sent += static_cast<int>(n);
            continue;
        }
        if(n < 0 && errno == EINTR)
        {
            continue;
        }
        if(n < 0 && errno == EAGAIN && WaitReady(port.fd(), POLLOUT, MsUntil(deadline)))
        {
            continue;
        }
        break;
    }
    return sent;
}

int serial_port::serial_flush_rx()
{
    SharedDescriptor::Use port = descriptor.Acquire();
    return port && tcflush(port.fd(), TCIFLUSH) == 0 ? 1 : 0;
}

int serial_port::serial_flush_tx()
{
    SharedDescriptor::Use port = descriptor.Acquire();
    return port && tcflush(port.fd(), TCOFLUSH) == 0 ? 1 : 0;
}

int serial_port::serial_drain_tx()
{
    SharedDescriptor::Use port    = descriptor.Acquire();
    int                   pending = 0;
    if(!port || ioctl(port.fd(), TIOCOUTQ, &pending) != 0)
    {
        return 0;
    }
    // tcdrain has no time-out: the queue is watched instead, on the real clock.
    steady::time_point deadline = TransferDeadline(WRITE_PER_BYTE_MS, WRITE_CONSTANT_MS, pending);
    while(pending > 0)
    {
        if(MsUntil(deadline) <= 0)
        {
            return 0;
        }
        poll(nullptr, 0, static_cast<int>(DRAIN_POLL_MS));
        if(ioctl(port.fd(), TIOCOUTQ, &pending) != 0)
        {
            return 0;
        }
    }
    return 1;
}

void serial_port::serial_break()
{
    SharedDescriptor::Use port = descriptor.Acquire();
    if(!port)
    {
        return;
    }
    SerialLineControl* lines = GetSerialLineControl();
    lines->SetBreak(port.fd(), true);
    Clock::SleepMs(BREAK_HOLD_MS);
    lines->SetBreak(port.fd(), false);
}

int serial_port::serial_set_dtr(bool on)
{
    SharedDescriptor::Use port = descriptor.Acquire();
    return port && GetSerialLineControl()->SetDtr(port.fd(), on) ? 1 : 0;
}

int serial_port::serial_set_rts(bool on)
{
    SharedDescriptor::Use port = descriptor.Acquire();
    return port && GetSerialLineControl()->SetRts(port.fd(), on) ? 1 : 0;
}
