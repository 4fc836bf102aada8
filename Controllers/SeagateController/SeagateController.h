#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

struct scsi_device;

// FireCuda HDD drives: six LEDs, each set by one vendor SCSI command with a
// data-out block per effect. Nothing is read back.
class SeagateController
{
public:
    static constexpr uint8_t LED_COUNT = 6;

    // Takes ownership of the open device; the destructor closes it.
    SeagateController(scsi_device* handle, std::string path);
    ~SeagateController();

    SeagateController(const SeagateController&)            = delete;
    SeagateController& operator=(const SeagateController&) = delete;

    // "SCSI: " followed by the device path.
    std::string GetLocation() const;

    // Each sends one command; `save` keeps the setting in the drive. False
    // when the drive did not take it (logged once until one goes through).
    bool SetLEDStatic(uint8_t led, uint8_t red, uint8_t green, uint8_t blue, bool save);
    bool SetLEDFlashing(uint8_t led, uint8_t red, uint8_t green, uint8_t blue, bool save);
    bool SetLEDBreathing(uint8_t led, uint8_t red, uint8_t green, uint8_t blue, bool save);
    // The spectrum block has no colour and no save byte.
    bool SetLEDSpectrum(uint8_t led, bool save);

private:
    bool Send(std::span<const uint8_t> block);

    scsi_device* handle;
    std::string  path;
    bool         failure_logged = false;
};
