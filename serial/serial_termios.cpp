/*
 * Edits a termios structure in memory so that a port carries binary data with the requested
 * framing. It makes no system call, so the settings take effect only once the caller hands the
 * structure to the driver. Raw mode and framing change separate bits, and other fields, the speeds
 * among them, stay as they came in.
 */
#include "serial/serial_termios.h"

static void ApplyFraming(termios& tio, serial_port_parity parity, serial_port_size size, serial_port_stop_bits stop_bits)
{
    switch(parity)
    {
        case SERIAL_PORT_PARITY_NONE: tio.c_cflag &= ~(PARENB | PARODD);                 break;
        case SERIAL_PORT_PARITY_ODD:  tio.c_cflag |= PARENB | PARODD;                    break;
        case SERIAL_PORT_PARITY_EVEN: tio.c_cflag = (tio.c_cflag | PARENB) & ~PARODD;    break;
        default:                      break;    // unknown value: keep what the port has
    }

    tcflag_t bits = 0;
    switch(size)
    {
        case SERIAL_PORT_SIZE_8: bits = CS8; break;
        case SERIAL_PORT_SIZE_7: bits = CS7; break;
        case SERIAL_PORT_SIZE_6: bits = CS6; break;
        case SERIAL_PORT_SIZE_5: bits = CS5; break;
        // Reads back the current size bits, so clearing CSIZE below and setting them again changes
        // nothing.
        default:                 bits = tio.c_cflag & CSIZE; break;
    }
    tio.c_cflag = (tio.c_cflag & ~CSIZE) | bits;

    // Any value other than two stop bits selects one; unlike parity and size, an unknown value
    // does not keep the old setting.
    if(stop_bits == SERIAL_PORT_STOP_BITS_2)
    {
        tio.c_cflag |= CSTOPB;
    }
    else
    {
        tio.c_cflag &= ~CSTOPB;
    }
}

// Binary traffic: no line editing, echo, translation or software/hardware flow
// control; reads never block in the driver (the port polls with its time-outs).
static void ApplyRawMode(termios& tio)
{
    tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF | IXANY);
    tio.c_oflag &= ~OPOST;
    tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~CRTSCTS;
    // With both at zero, read() returns at once with whatever has arrived, possibly nothing.
    tio.c_cc[VMIN]  = 0;
    tio.c_cc[VTIME] = 0;
}

void serial_apply_line_settings(termios& tio, serial_port_parity parity, serial_port_size size,
                                serial_port_stop_bits stop_bits)
{
    ApplyRawMode(tio);
    ApplyFraming(tio, parity, size, stop_bits);
}
