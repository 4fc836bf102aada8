#pragma once

// What the Throne stands and the Balteus mats share: 65-byte output reports
// with the effect, direct-colour, save and version commands at the same
// places, under a report id of each device's own, and a version request
// answered by one input report.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

class AuraAccessoryController : public HidFamilyController
{
public:
    static constexpr std::size_t REPORT_SIZE = 65;
    // A version reply that does not come within this long counts as none.
    static constexpr int         VERSION_READ_TIMEOUT_MS = 500;
    // Whole four-byte LED entries that fit in one direct report.
    static constexpr std::size_t DIRECT_LEDS_PER_REPORT = 15;

    virtual ~AuraAccessoryController() = default;

    void SaveMode();

protected:
    using Report = std::array<uint8_t, REPORT_SIZE>;

    AuraAccessoryController(hid_device* handle, const char* path, std::string name, std::string log_name,
                            uint8_t report_id, uint8_t save_key);

    // The version request; the reply when one of at least `needed` bytes came in time.
    std::optional<Report> RequestVersion(std::size_t needed);
    // One effect report: colour triples from byte 10, as many as fit.
    void SendEffect(uint8_t mode, uint8_t speed, uint8_t brightness, uint8_t parameter, std::span<const rgb_color> colors);
    // One direct report numbered `packet`: up to 15 LEDs as 0, red, green, blue from byte 5.
    void SendDirectPacket(uint8_t packet, std::span<const rgb_color> colors);

private:
    Report MakeReport(uint8_t command) const;

    uint8_t report_id;
    uint8_t save_key;
};
