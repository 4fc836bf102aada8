#pragma once

// The two Debug lines a bus-wide motherboard detector logs per bus (see
// Controllers/Common/MotherboardSMBusScan.h), spelt out here so a test catches a
// changed text.

#include "LogRecorder.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>

struct MotherboardBusLines
{
    bool skipped = false;   // "... is not a motherboard or the subvendor does not match ..."
    bool probed  = false;   // "... looking for a device at 0x%02X"

    bool operator==(const MotherboardBusLines&) const = default;
};

inline void PrintTo(const MotherboardBusLines& lines, std::ostream* os)
{
    *os << "{skipped " << lines.skipped << ", probed " << lines.probed << "}";
}

inline MotherboardBusLines MotherboardBusLinesFor(LogRecorder& log, const std::string& tag, const std::string& maker,
                                                  std::size_t index, uint8_t address)
{
    char bus[64];
    std::snprintf(bus, sizeof(bus), "] Bus %02zu ", index);
    char at[8];
    std::snprintf(at, sizeof(at), "0x%02X", address);
    const std::string prefix = "[" + tag + bus;
    return {log.Has(LL_DEBUG, prefix + "is not a motherboard or the subvendor does not match the one for " + maker
                                  + ", skipping detection"),
            log.Has(LL_DEBUG, prefix + "is a motherboard and the subvendor matches the one for " + maker
                                  + ", looking for a device at " + at)};
}
