#pragma once

// The ROG and TUF Gaming keyboards: 65-byte output reports with report id 0
// on a vendor interface, each answered by one input report. Four groups
// differ in their reports, told apart by product id: the ROG Claymore, the
// split-report models (long effects in several reports), the zone models
// (TUF Gaming K1 and K5, no key codes) and the per-key models.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class AuraKeyboardController : public HidFamilyController
{
public:
    static constexpr std::size_t REPORT_SIZE            = 65;
    // The reply that follows a request is read and dropped within this long.
    static constexpr int         REPLY_TIMEOUT_MS       = 20;
    static constexpr int         SAVE_REPLY_TIMEOUT_MS  = 60;
    // A version, layout or number-pad reply that does not come within this
    // long counts as none.
    static constexpr int         QUERY_TIMEOUT_MS       = 500;
    // Pending input reports read and dropped before a request, at most.
    static constexpr int         MAX_FLUSHED_REPORTS    = 64;
    static constexpr std::size_t KEYS_PER_DIRECT_REPORT = 15;
    static constexpr std::size_t SERIAL_CUT_CHARS       = 12;

    using Report = std::array<uint8_t, REPORT_SIZE>;

    AuraKeyboardController(hid_device* handle, const char* path, uint16_t pid, uint16_t release_number,
                           std::string name);

    uint16_t GetProductID() const { return pid; }
    bool     IsPerKey() const { return per_key_protocol; }
    bool     IsClaymore() const;

    std::string GetSerialString();
    // "XX.XX.XX"; empty when no whole reply comes.
    std::string GetVersion();
    // Reply bytes 4 x 100 + 5 (from the release number on the Claymore); 0
    // when no whole reply comes.
    int         GetLayout();
    // Reply bytes 4 + 2 x 5; 0 when no whole reply comes.
    int         GetNumpadLocation();

    // Colours a mode does not hold count as black.
    void SetMode(uint8_t mode, std::vector<rgb_color> colors, uint8_t direction, uint8_t color_flag, uint8_t speed,
                 uint8_t brightness);
    void SetGradientMode(uint8_t mode, std::vector<rgb_color> colors, uint8_t direction, uint8_t color_flag,
                         uint8_t speed, uint8_t brightness);
    void ApplyMode(uint8_t mode);
    void SaveMode();
    void SetControlMode(uint8_t state);
    // (key code, colour) pairs, 15 to a report.
    void SetDirectColors(std::vector<std::pair<uint32_t, rgb_color>> entries);
    void SetSingleLED(uint8_t key, uint8_t red, uint8_t green, uint8_t blue);
    void FlushInput();

private:
    bool IsSplitReport() const;
    // Flush, write, then read and drop the reply.
    void Request(const Report& report, int reply_timeout_ms = REPLY_TIMEOUT_MS);
    // Flush, write, then the reply when at least `needed` bytes of it come.
    std::optional<Report> Query(std::initializer_list<uint8_t> command, std::size_t needed);
    void SetClaymoreMode(uint8_t mode, const std::vector<rgb_color>& colors, uint8_t direction, uint8_t color_flag,
                         uint8_t speed);
    void SetCommonMode(uint8_t mode, const std::vector<rgb_color>& colors, uint8_t direction, uint8_t color_flag,
                       uint8_t speed, uint8_t brightness);

    uint16_t pid;
    bool     per_key_protocol;
    uint16_t release_number;
};
