#pragma once

// Modem lines and break of an open serial port. The port goes through this
// seam so tests can record what it does to lines a pseudo-terminal lacks.
class SerialLineControl
{
public:
    virtual ~SerialLineControl() = default;
    virtual bool SetDtr(int fd, bool on)   = 0;
    virtual bool SetRts(int fd, bool on)   = 0;
    virtual bool SetBreak(int fd, bool on) = 0;
};

// The control in use: the ioctl one unless a test installed its own.
SerialLineControl* GetSerialLineControl();
// nullptr restores the ioctl control.
void               SetSerialLineControl(SerialLineControl* control);
