/*
 * Switches modem lines and break through ioctl, and holds the process-wide pointer to the control
 * in use.
 */
#include "serial/serial_lines.h"

#include <atomic>

#include <sys/ioctl.h>

namespace
{
bool SetModemBit(int fd, int bit, bool on)
{
    // Both requests touch only the bits in the mask, so setting DTR leaves RTS alone.
    return ioctl(fd, on ? TIOCMBIS : TIOCMBIC, &bit) == 0;
}

class IoctlLineControl : public SerialLineControl
{
public:
    bool SetDtr(int fd, bool on) override { return SetModemBit(fd, TIOCM_DTR, on); }
    bool SetRts(int fd, bool on) override { return SetModemBit(fd, TIOCM_RTS, on); }
    bool SetBreak(int fd, bool on) override { return ioctl(fd, on ? TIOCSBRK : TIOCCBRK) == 0; }
};

IoctlLineControl                 ioctl_control;
std::atomic<SerialLineControl*>  current_control{&ioctl_control};
}

SerialLineControl* GetSerialLineControl()
{
    return current_control.load();
}

void SetSerialLineControl(SerialLineControl* control)
{
    // Null never gets stored, so callers need no check.
    current_control.store(control ? control : &ioctl_control);
}
