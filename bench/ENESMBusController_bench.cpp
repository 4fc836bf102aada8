// Direct frame of eight ENE memory modules of 8 LEDs on the simulated SMBus:
// SMBus transactions and CPU time per frame. On a real bus the transaction
// count bounds the frame rate. Printed, never asserted.
#include <benchmark/benchmark.h>

#include "BenchBaseline.h"

#include "SimulatedENEChip.h"
#include "SimulatedSMBus.h"

#include "Controllers/ENESMBusController/ENESMBusController.h"
#include "Controllers/ENESMBusController/ENESMBusInterface_i2c_smbus.h"
#include "Controllers/ENESMBusController/RGBController_ENESMBus.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace
{
constexpr int     MODULES       = 8;
constexpr uint8_t LEDS          = 8;
constexpr uint8_t FIRST_ADDRESS = 0x70;

// The frame hook, called here without the update thread.
class ENEBenchDevice : public RGBController_ENESMBus
{
public:
    using RGBController_ENESMBus::DeviceUpdateLEDs;
    using RGBController_ENESMBus::RGBController_ENESMBus;
};

void BM_DirectFrame8Modules(benchmark::State& state)
{
    SimulatedSMBus                               bus;
    std::vector<std::unique_ptr<ENEBenchDevice>> devices;
    for(int m = 0; m < MODULES; m++)
    {
        uint8_t address = static_cast<uint8_t>(FIRST_ADDRESS + m);
        IndirectChip& chip = bus.Add<IndirectChip>(address);
        // One zone on the DRAM channel (5), showing direct colours: "Direct" comes back active.
        MakeENEChip(chip, "DIMM_LED-0103", ENEConfig(LEDS, {{5, LEDS}}));
        chip.memory[0x8020] = 1;
        devices.push_back(std::make_unique<ENEBenchDevice>(
            new ENESMBusController(new ENESMBusInterface_i2c_smbus(&bus), address, "ENE DRAM", 1)));
        if(devices.back()->GetLEDCount() != LEDS || devices.back()->active_mode != 0)
        {
            state.SkipWithError("a module did not come up with 8 LEDs in Direct");
            return;
        }
    }

    uint64_t frames       = 0;
    uint64_t transactions = 0;
    double   cpu_start    = bench::ThreadCpuSeconds();
    for(auto _ : state)
    {
        bus.ClearLog();
        for(auto& dev : devices)
        {
            dev->colors.assign(dev->colors.size(), ToRGBColor(frames & 0xFF, 0x40, 0x80));
            dev->DeviceUpdateLEDs();
        }
        transactions += bus.Log().size();
        frames++;
    }
    double cpu = bench::ThreadCpuSeconds() - cpu_start;

    double per_frame = frames ? static_cast<double>(transactions) / static_cast<double>(frames) : 0.0;
    double cpu_us    = frames ? cpu * 1e6 / static_cast<double>(frames) : 0.0;
    state.counters["smbus_transactions/frame"] = per_frame;
    state.counters["cpu_us/frame"]             = cpu_us;
    std::printf("%d modules x %u LEDs, Direct frame: %.0f SMBus transactions, %.1f us CPU per frame on the simulated "
                "bus (%llu frames)\n",
                MODULES, LEDS, per_frame, cpu_us, static_cast<unsigned long long>(frames));
    devices.clear();
}
BENCHMARK(BM_DirectFrame8Modules)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
}
