#pragma once

// Super I/O lighting tests: a SimulatedSuperIo installed as the ports, its
// port log read back as register traffic, and a detection fixture with the
// board identity.

#include "DeviceIdle.h"
#include "FakeSysfs.h"
#include "FamilyDetection.h"
#include "LogRecorder.h"
#include "SimulatedSuperIo.h"
#include "ScopedBackend.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A fresh SimulatedSuperIo serves every Super I/O access while this lives;
// the destructor puts /dev/port back.
struct InstalledSuperIo : ScopedBackend<SuperIoPorts, SimulatedSuperIo>
{
    // A chip at the index port identifying as `id` (registers 0x20, 0x21).
    SimulatedSuperIo::Chip& ChipWithId(uint16_t index_port, uint16_t id)
    {
        SimulatedSuperIo::Chip& chip = ports->AddChip(index_port);
        chip.regs[0x20]              = static_cast<uint8_t>(id >> 8);
        chip.regs[0x21]              = static_cast<uint8_t>(id & 0xFF);
        return chip;
    }

    // Chips at 0x2E and 0x4E with these ids; -1 leaves the port empty.
    void ChipsWithIds(int id_2e, int id_4e)
    {
        for(auto [port, id] : {std::pair{uint16_t{0x2E}, id_2e}, std::pair{uint16_t{0x4E}, id_4e}})
        {
            if(id >= 0)
            {
                ChipWithId(port, static_cast<uint16_t>(id));
            }
        }
    }

    const std::shared_ptr<SimulatedSuperIo>& ports = installed;
};

// The accesses of one chip as register operations: "07=12" (a register
// write), "20->d3" (a register read and its value). An index write that no
// data access follows shows as "87" alone; other ports are left out.
inline std::vector<std::string> SuperIoRegisterTraffic(const std::vector<std::string>& log, uint16_t index_port)
{
    char index_prefix[8];
    char data_prefix[8];
    std::snprintf(index_prefix, sizeof(index_prefix), "%02x ", index_port);
    std::snprintf(data_prefix, sizeof(data_prefix), "%02x ", index_port + 1);
    std::vector<std::string> out;
    bool                     open_index = false;   // out.back() is an index write awaiting its data access
    for(const std::string& line : log)
    {
        // "2e <- 07": port, arrow, value.
        if(line.size() < 8)
        {
            continue;
        }
        const std::string value = line.substr(line.size() - 2);
        if(line.rfind(index_prefix, 0) == 0)
        {
            out.push_back(value);
            open_index = true;
        }
        else if(line.rfind(data_prefix, 0) == 0)
        {
            const bool        write = line.find("<-") != std::string::npos;
            const std::string reg   = open_index ? out.back() : "?";
            if(open_index)
            {
                out.pop_back();
            }
            out.push_back(reg + (write ? "=" : "->") + value);
            open_index = false;
        }
    }
    return out;
}

// The register traffic `action` on `device` causes at the index port, once
// its update thread is idle.
inline std::vector<std::string> SuperIoTraffic(SimulatedSuperIo& ports, uint16_t index_port, RGBController& device,
                                               const std::function<void(RGBController&)>& action)
{
    EXPECT_TRUE(WaitForDeviceIdle(device));
    ports.ClearLog();
    action(device);
    EXPECT_TRUE(WaitForDeviceIdle(device));
    return SuperIoRegisterTraffic(ports.Log(), index_port);
}

// A plain-detector fixture for Super I/O families: the DMI board identity in
// a fake sysfs, a simulated Super I/O and a log recorder.
template <PlainDetectFunctionPointer... Detect>
class SuperIoFamilyDetectionTest : public PlainFamilyDetectionTest<Detect...>
{
protected:
    void Board(const std::string& vendor, const std::string& name)
    {
        sysfs.SetDmi("board_vendor", vendor);
        sysfs.SetDmi("board_name", name);
    }

    FakeSysfs        sysfs;
    InstalledSuperIo sio;
    LogRecorder      log;
};
