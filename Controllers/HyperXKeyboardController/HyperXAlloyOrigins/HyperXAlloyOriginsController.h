#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <string>
#include <vector>

// The colour upload the Origins keyboards share: a header feature report
// naming the number of data reports, then that many 65-byte data reports of
// 16 colour slots each.
class HyperXOriginsUpload
{
public:
    static constexpr std::size_t REPORT_SIZE      = 65;
    static constexpr std::size_t SLOTS_PER_REPORT = 16;

    HyperXOriginsUpload(hid_device* handle, const char* path, std::string name);

    std::string GetLocation() const { return dev.Location(); }
    std::string GetName() const { return name; }
    std::string GetSerial() { return dev.SerialString(); }

    // One data report with the first min(count, 16) colours.
    void SendDirectPacket(const rgb_color* colors, std::size_t count);

protected:
    // The header, then `reports` data reports of the slots in order; a report
    // with no slot left carries one black slot.
    void SendUpload(const std::vector<rgb_color>& slots, std::size_t reports);

private:
    HidReportDevice dev;
    std::string     name;
};

// The full-size Alloy Origins: 107 keys in 126 slots.
class HyperXAlloyOriginsController : public HyperXOriginsUpload
{
public:
    using HyperXOriginsUpload::HyperXOriginsUpload;
    void SetLEDsDirect(std::vector<rgb_color> colors);
};

// The Alloy Origins 60 and 65: LED i is slot i.
class HyperXAlloyOrigins60and65Controller : public HyperXOriginsUpload
{
public:
    using HyperXOriginsUpload::HyperXOriginsUpload;
    void SetLEDsDirect(std::vector<rgb_color> colors);
};
