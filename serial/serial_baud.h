#pragma once

#include <optional>

// The termios speed constant for a rate, or nothing when the rate needs the
// termios2 path (250000, 256000, 2000000 and every other odd rate).
std::optional<unsigned int> serial_standard_speed(int baud);
