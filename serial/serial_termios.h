#pragma once

#include "serial/serial_port.h"

#include <termios.h>

// Puts a port into raw binary mode (no line editing, echo, translation or
// flow control; reads never block in the driver) and applies the framing.
// A parity or size outside its enum keeps the value the port had.
void serial_apply_line_settings(termios& tio, serial_port_parity parity, serial_port_size size,
                                serial_port_stop_bits stop_bits);
