#pragma once

// One graphics card on its own simulated bus, for traffic tables: a detect
// function run on it, the adapter it built, and the bus lines an action on
// that adapter causes.

#include "AdapterHelpers.h"
#include "DeviceIdle.h"
#include "HexBytes.h"
#include "I2CFamilyDetection.h"
#include "SMBusTraffic.h"
#include "SimulatedSMBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class I2CCard
{
public:
    // The bus of a card of this row (its ids, port id 1, no quick command).
    explicit I2CCard(const I2CPCIRegistration& row, const char* bus_name = "NVIDIA i2c bus")
        : bus({.quick_command = false})
    {
        SetGPUBusIds(bus, row, bus_name);
    }

    // Runs the detect function; keeps the adapter it returns, if any.
    template <class DetectFunction>
    bool Detect(DetectFunction detect, uint8_t address, const std::string& name = "Test Card")
    {
        DetectedControllers found = detect(&bus, address, name);
        EXPECT_LE(found.size(), 1u);
        device = TakeSingleAdapter(found, true);
        return device != nullptr;
    }

    // Keeps an adapter built by the test itself.
    void Adopt(RGBController* adapter)
    {
        device.reset(adapter);
    }

    // The bus lines `action` on the adapter causes, once its update thread is idle.
    std::vector<std::string> Traffic(const std::function<void(RGBController&)>& action)
    {
        return BusTraffic(bus, *device, action);
    }

    // Selects mode `index` and sends it (the update thread runs the mode hook).
    std::vector<std::string> SelectMode(int index)
    {
        return Traffic([index](RGBController& d) { d.SetActiveMode(index); });
    }

    // Sets every LED to `color` and sends the LEDs.
    std::vector<std::string> SendColor(rgb_color color)
    {
        return Traffic([color](RGBController& d) {
            d.SetAllColors(color);
            d.UpdateLEDs();
        });
    }

    SimulatedSMBus                 bus;
    std::unique_ptr<RGBController> device;
};

// A register chip at `address` holding `regs` (every other register 0).
inline RegisterFileChip& ChipWith(SimulatedSMBus& bus, uint8_t address, const std::map<uint8_t, uint8_t>& regs)
{
    RegisterFileChip& chip = bus.Add<RegisterFileChip>(address);
    for(const auto& [reg, value] : regs)
    {
        chip.regs[reg] = value;
    }
    return chip;
}
