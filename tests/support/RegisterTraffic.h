#pragma once

// Reads a SimulatedSMBus log of a chip with a 16-bit register pointer (select
// with a word write of command 0x00, register high byte first; data through
// 0x01 byte writes, 0x03 block writes and 0x81 byte reads) back as register
// accesses, one token each, with the chip address in front:
//   "70 e021=05", "70 e12a=11 33 22" (a block), "70 e021? 0e" (a read),
// so a table lists what reached which register. A select that no data
// transfer follows shows as "70 select e021"; other lines stay as logged.

#include <string>
#include <vector>

std::vector<std::string> RegisterTraffic(const std::vector<std::string>& log);
