#include "serial/serial_baud.h"

#include <termios.h>

namespace
{
struct BaudEntry
{
    int          baud;
    unsigned int speed;
};

// POSIX rates and the common high ones up to 921600; anything else is set
// through termios2 with the exact rate.
constexpr BaudEntry STANDARD_RATES[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},
    {150, B150},       {200, B200},       {300, B300},       {600, B600},
    {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
    {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
    {576000, B576000}, {921600, B921600},
};
}

std::optional<unsigned int> serial_standard_speed(int baud)
{
    for(const BaudEntry& entry : STANDARD_RATES)
    {
        if(entry.baud == baud)
        {
            return entry.speed;
        }
    }
    return std::nullopt;
}
