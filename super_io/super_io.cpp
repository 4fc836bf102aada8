#include "super_io.h"

#include "LogManager.h"

#include <cerrno>
#include <cstring>
#include <mutex>

// The platform's ports (super_io_Linux.cpp).
std::shared_ptr<SuperIoPorts> SuperIoSystemPorts();

namespace
{

// One process-wide access: the ports, whether they opened, and the chip that
// the last superio_enter selected. The lock makes each index/data pair one step.
struct SuperIoState
{
    std::mutex                    mutex;
    std::shared_ptr<SuperIoPorts> ports;
    bool                          opened        = false;
    int                           selected_port = SUPERIO_PORT_PRIMARY;
};

SuperIoState& State()
{
    static SuperIoState state;
    return state;
}

bool KnownPort(int port)
{
    return port == SUPERIO_PORT_PRIMARY || port == SUPERIO_PORT_SECONDARY;
}

// The chip a register access goes to: the one named by the caller, or the one
// selected last when the caller names neither. A thread working on one chip
// is then not moved to the other by a second thread's enter.
int TargetPort(const SuperIoState& state, int port)
{
    return KnownPort(port) ? port : state.selected_port;
}

int ReadLocked(SuperIoState& state, int port, int reg, uint8_t& value)
{
    if(!state.opened)
    {
        return -EBADF;
    }
    int status = state.ports->Write(static_cast<uint16_t>(port), static_cast<uint8_t>(reg));
    return status < 0 ? status : state.ports->Read(static_cast<uint16_t>(port + 1), value);
}

int InbLocked(SuperIoState& state, int port, int reg)
{
    uint8_t value  = 0;
    int     status = ReadLocked(state, TargetPort(state, port), reg, value);
    if(status < 0)
    {
        LOG_ERROR("[superio] inb failed at reg %04X with status %d", static_cast<unsigned>(reg), status);
        return -1;
    }
    return value;
}
}

void SuperIoPorts::SetCurrent(std::shared_ptr<SuperIoPorts> ports)
{
    SuperIoState&               state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.ports         = ports ? std::move(ports) : SuperIoSystemPorts();
    state.opened        = false;
    state.selected_port = SUPERIO_PORT_PRIMARY;
}

void superio_enter(int port)
{
    SuperIoState&               state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    if(!state.ports)
    {
        state.ports = SuperIoSystemPorts();
    }
    if(!state.opened)
    {
        int status = state.ports->Open();
        if(status < 0)
        {
            LOG_ERROR("[superio] Cannot open /dev/port: %s", std::strerror(-status));
            return;   // the next enter tries again
        }
        state.opened = true;
        LOG_TRACE("[superio] /dev/port opened");
    }
    if(!KnownPort(port))
    {
        return;
    }
    state.selected_port = port;
    InbLocked(state, port, SUPERIO_ENTRY_KEY);
    InbLocked(state, port, SUPERIO_ENTRY_KEY);
}

int superio_inb(int port, int reg)
{
    SuperIoState&               state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return InbLocked(state, port, reg);
}

void superio_outb(int port, int reg, int value)
{
    SuperIoState&               state  = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    int                         target = TargetPort(state, port);
    int                         status = -EBADF;
    if(state.opened)
    {
        status = state.ports->Write(static_cast<uint16_t>(target), static_cast<uint8_t>(reg));
        if(status >= 0)
        {
            status = state.ports->Write(static_cast<uint16_t>(target + 1), static_cast<uint8_t>(value));
        }
    }
    if(status < 0)
    {
        LOG_ERROR("[superio] outb failed at reg %04X, value %02X with status %d", static_cast<unsigned>(reg),
                  static_cast<unsigned>(value) & 0xFF, status);
    }
}
