/*
 * Sets and reads a tty's line rate as a plain number through the termios2 ioctls.
 */
#include "serial/serial_termios2.h"

#include <sys/ioctl.h>
#include <asm/termbits.h>

bool serial_set_custom_baud(int fd, int baud)
{
    if(baud <= 0)
    {
        return false;
    }
    struct termios2 tio;
    if(ioctl(fd, TCGETS2, &tio) != 0)
    {
        return false;
    }
    // The input rate has its own field, IBSHIFT bits higher; BOTHER in both makes the driver use
    // c_ispeed and c_ospeed.
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    return ioctl(fd, TCSETS2, &tio) == 0;
}

int serial_get_baud(int fd)
{
    struct termios2 tio;
    if(ioctl(fd, TCGETS2, &tio) != 0)
    {
        return -1;
    }
    return static_cast<int>(tio.c_ospeed);
}
