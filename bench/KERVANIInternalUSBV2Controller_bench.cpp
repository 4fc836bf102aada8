// Per-LED path of the second-version brand controller: two headers of 120 LEDs
// sent as serial frames to a pseudo-terminal, as the software effects do.
// Printed, never asserted.
#include <benchmark/benchmark.h>

#include "BenchBaseline.h"

#include "FakeClock.h"
#include "FakeHidapi.h"
#include "FakeSerialPort.h"
#include "FakeSysfs.h"
#include "HexBytes.h"

#include "Controllers/KERVANIInternalUSBV2Controller/KERVANIInternalUSBV2Controller.h"
#include "Controllers/KERVANIInternalUSBV2Controller/RGBController_KERVANIInternalUSBV2.h"

#include <cstdio>
#include <ctime>
#include <memory>

namespace
{
const char* PATH = "/dev/hidraw9";

// Zero-fills a short reply to 64 bytes; a longer one would be cut to that length.
std::vector<uint8_t> Pad64(const std::string& hex)
{
    std::vector<uint8_t> bytes = Bytes(hex);
    bytes.resize(64, 0);
    return bytes;
}

// Answers the handshake at once, without its real waits.
std::unique_ptr<RGBController_KERVANIInternalUSBV2> MakeDevice(FakeSerialPty& pty)
{
    // Lives only inside this function, so it covers the building of the controller and is gone
    // before the timed loop starts.
    FakeClock clock;
    FakeHid::Reset();
    FakeHid::AddDevice({PATH, 0x1A86, 0xE30B});
    // The replies are queued before the controller exists, so they are ready when it first asks.
    // Hex 78 in each of them is 120, which matches the 2 x 120 = 240 LEDs the benchmark checks
    // for.
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("01 0f"), Pad64("01 0f 00 00 03 78 78"));
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("01 11 01"), Pad64("01 11 01 20 78 01"));
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("01 11 02"), Pad64("01 11 02 20 78 01"));
    auto port = std::make_unique<serial_port>();
    port->serial_open(pty.Path().c_str(), 115200);
    return std::make_unique<RGBController_KERVANIInternalUSBV2>(
        new KERVANIInternalUSBV2Controller(hid_open_path(PATH), PATH, std::move(port)));
}

void BM_DirectFrame2x120(benchmark::State& state)
{
    FakeSysfs     sysfs;
    FakeSerialPty pty;
    auto          dev = MakeDevice(pty);
    // With another layout, the byte count waited for below and the printed text would both be
    // wrong, so the run ends here.
    if(dev->GetZoneCount() != 2 || dev->GetLEDCount() != 240)
    {
        state.SkipWithError("handshake did not give two zones of 120 LEDs");
        return;
    }

    uint64_t frames    = 0;
    double   cpu_start = bench::ThreadCpuSeconds();
    auto     start     = std::chrono::steady_clock::now();
    for(auto _ : state)
    {
        // The mask keeps red within 0 to 255: frame 255 gives 255 and frame 256 starts again at 0,
        // so neighbouring frames differ in colour.
        dev->SetAllColors(ToRGBColor(frames & 0xFF, 0x40, 0x80));
        dev->UpdateZoneLEDs(0);
        dev->UpdateZoneLEDs(1);
        frames++;
    }
    // Both clocks are read before the wait for the pseudo-terminal, so draining the last bytes
    // does not count towards the figures.
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu     = bench::ThreadCpuSeconds() - cpu_start;

    // Each frame is one 370-byte serial write per header.
    pty.WaitForWritten(frames * 2 * KERVANIInternalUSBV2Controller::CdcFrameLength(120), 5000);
    // Wall-clock rate: the serial writes block, so CPU time would overstate it.
    state.counters["fps"]          = seconds > 0 ? static_cast<double>(frames) / seconds : 0.0;
    state.counters["cpu_us/frame"] = frames ? cpu * 1e6 / static_cast<double>(frames) : 0.0;
    std::printf("2 headers x 120 LEDs over the serial double: %.0f frames/s, %.1f us CPU per frame (%llu frames)\n",
                seconds > 0 ? static_cast<double>(frames) / seconds : 0.0,
                frames ? cpu * 1e6 / static_cast<double>(frames) : 0.0, static_cast<unsigned long long>(frames));
    // The device goes first, while the fake HID node and the pseudo-terminal it was opened on
    // still exist.
    dev.reset();
    FakeHid::Reset();
}
// The library may call the function several times with growing iteration counts until one run
// lasts a second. Each call builds a new device and prints its own line.
BENCHMARK(BM_DirectFrame2x120)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
}
