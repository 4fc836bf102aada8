#pragma once

// Rates that the termios speed constants lack go through termios2 (BOTHER).
// Kept apart because <asm/termbits.h> clashes with <termios.h>.

// Sets input and output rate of an open tty to `baud`; false on failure.
bool serial_set_custom_baud(int fd, int baud);
// Output rate as the driver reports it through termios2, or -1.
int  serial_get_baud(int fd);
