#pragma once

#include <cstdint>
#include <memory>

// Super I/O chips answer at an index/data port pair (0x2E/0x2F or 0x4E/0x4F):
// a register number written to the index port selects the register that the
// data port then reads or writes.
constexpr int SUPERIO_PORT_PRIMARY   = 0x2E;
constexpr int SUPERIO_PORT_SECONDARY = 0x4E;
// Register read twice by superio_enter: the index writes form the entry key
// 0x87, 0x87 that puts the chip into configuration mode.
constexpr int SUPERIO_ENTRY_KEY      = 0x87;

// Prepares the chip at 0x2E or 0x4E for register access; other ports are ignored.
void superio_enter(int port);
// A register read: the value, or -1 (logged) on failure.
int  superio_inb(int port, int reg);
// A register write; a failure is logged.
void superio_outb(int port, int reg, int value);

// Raw port access behind the three calls above. The Linux back end uses
// /dev/port, which only root may open. Calls are serialised by the caller.
class SuperIoPorts
{
public:
    virtual ~SuperIoPorts() = default;
    // 0, or -errno.
    virtual int Open()                                  = 0;
    virtual int Read(uint16_t port, uint8_t& value)     = 0;
    virtual int Write(uint16_t port, uint8_t value)     = 0;

    // Installs the ports the calls use (nullptr restores /dev/port); the new
    // ports are opened on the next superio_enter.
    static void SetCurrent(std::shared_ptr<SuperIoPorts> ports);
};
