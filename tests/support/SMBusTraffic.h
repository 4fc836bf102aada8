#pragma once

// Traffic tables for SMBus devices.
//
// LinesTo: the log lines of transfers to one address.
//
// ByteDataWrites: the traffic of a chip driven by byte-data writes, in the notation of its
// command stream: "(03 aa) (00 00)", one pair (command, data) per write. Any
// other transfer to the address shows as its whole log line in brackets, so
// a table cannot miss it; traffic to other addresses is left out.

#include "DeviceIdle.h"
#include "SimulatedSMBus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

inline std::string AddressPrefix(uint8_t address)
{
    char prefix[8];
    std::snprintf(prefix, sizeof(prefix), "%02x ", address);
    return prefix;
}

inline std::vector<std::string> LinesTo(const std::vector<std::string>& log, uint8_t address)
{
    const std::string        prefix = AddressPrefix(address);
    std::vector<std::string> out;
    for(const std::string& line : log)
    {
        if(line.rfind(prefix, 0) == 0)
        {
            out.push_back(line);
        }
    }
    return out;
}

inline std::string ByteDataWrites(const std::vector<std::string>& log, uint8_t address)
{
    const std::string write = AddressPrefix(address) + "W byte_data ";
    std::string       out;
    for(const std::string& line : LinesTo(log, address))
    {
        if(!out.empty())
        {
            out += " ";
        }
        out += line.rfind(write, 0) == 0 ? "(" + line.substr(write.size()) + ")" : "[" + line + "]";
    }
    return out;
}

inline std::string ByteDataWrites(SimulatedSMBus& bus, uint8_t address)
{
    return ByteDataWrites(bus.Log(), address);
}

// The bus lines `action` on `device` causes, once its update thread is idle.
inline std::vector<std::string> BusTraffic(SimulatedSMBus& bus, RGBController& device,
                                           const std::function<void(RGBController&)>& action)
{
    EXPECT_TRUE(WaitForDeviceIdle(device));
    bus.ClearLog();
    action(device);
    EXPECT_TRUE(WaitForDeviceIdle(device));
    return bus.Log();
}
