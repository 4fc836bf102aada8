#pragma once

// What the SteelSeries mouse, headset and mat protocol classes share: the
// handle, the registered name, location and serial string, the two send
// paths, timed reads and the short version query of the older mice.

#include "Controllers/Common/HidReportDevice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <span>
#include <utility>
#include <vector>

// A zeroed report of `size` bytes with `bytes` set at their offsets (offsets
// past the end are dropped).
std::vector<uint8_t> SteelSeriesReport(std::size_t size, std::initializer_list<std::pair<std::size_t, uint8_t>> bytes);

// One colour stop of an effect: the colour and where it sits in the period.
struct SteelSeriesColorStop
{
    uint8_t red, green, blue, position;
};

// The colour-stop list of the effect reports: the stop count at `at`, the
// base colour after it and four bytes per stop from `at` + 4. Stops that do
// not fit the report are dropped.
void PutSteelSeriesColorStops(std::vector<uint8_t>& report, std::size_t at, std::array<uint8_t, 3> base,
                              std::span<const SteelSeriesColorStop> stops);

class SteelSeriesHidController : public HidFamilyController
{
public:
    virtual ~SteelSeriesHidController() = default;

protected:
    SteelSeriesHidController(hid_device* handle, const char* path, std::string name, std::string log_name)
        : HidFamilyController(handle, path, std::move(name), std::move(log_name))
    {
    }

    bool Write(const std::vector<uint8_t>& report) { return dev.Send(HidReportKind::Output, report, report.size()); }
    bool Feature(const std::vector<uint8_t>& report)
    {
        return dev.Send(HidReportKind::Feature, report, report.size());
    }
    // One input report into `buffer` (its size is the length asked), waiting
    // at most `timeout_ms`: the byte count, 0 on time-out, -1 on failure.
    int Read(std::vector<uint8_t>& buffer, int timeout_ms)
    {
        return dev.Read(buffer.data(), buffer.size(), timeout_ms);
    }

    // Writes [00 10 00] and reads the 2-byte answer, waiting at most
    // VERSION_READ_TIMEOUT_MS: the answer as a little-endian number in
    // decimal, empty when the mouse gives no full answer.
    std::string QueryShortVersion();

public:
    // How long a version query waits for the mouse's answer: a silent mouse
    // must not hold up detection.
    static constexpr int VERSION_READ_TIMEOUT_MS = 250;
};
