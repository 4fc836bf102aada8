#pragma once

// The Aerox mice: the Aerox 3 and Aerox 5 on their cable (65-byte reports)
// and the wireless Aerox 3, 5 and 9 and the Rival 3 Wireless through their
// receiver or on their cable (64-byte reports).

#include "Controllers/SteelSeriesController/SteelSeriesMouseController.h"

class SteelSeriesAerox3Controller : public SteelSeriesMouseController
{
public:
    SteelSeriesAerox3Controller(hid_device* handle, steelseries_type model, const char* path, std::string name);

    void              Save() override;
    steelseries_mouse GetMouseInfo() override;
    std::string       GetFirmwareVersion() override;
    void              SetLightEffect(uint8_t effect) override;
    void              SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness) override;

protected:
    SteelSeriesAerox3Controller(hid_device* handle, steelseries_type model, const char* path, std::string name,
                                std::string log_name);

    // The 0x21 colour report of zones 0 to 2; false when the zone has no
    // place in the report.
    bool SendZoneColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue);
    // The 0x23 report, only when the brightness changed; true when sent.
    bool SendBrightness(uint8_t brightness);

    uint8_t     last_brightness = 0xFF;
    std::string log_name;
};

class SteelSeriesAerox5Controller : public SteelSeriesAerox3Controller
{
public:
    SteelSeriesAerox5Controller(hid_device* handle, steelseries_type model, const char* path, std::string name);

    steelseries_mouse GetMouseInfo() override;
    void              SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness) override;
};

class SteelSeriesAeroxWirelessController : public SteelSeriesMouseController
{
public:
    SteelSeriesAeroxWirelessController(hid_device* handle, steelseries_type model, const char* path,
                                       std::string name);

    void              Save() override;
    steelseries_mouse GetMouseInfo() override;
    std::string       GetFirmwareVersion() override;
    void              SetLightEffect(uint8_t effect) override;
    void              SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness) override;

    // How long a receiver model waits for the mouse's answer to each report.
    static constexpr int ANSWER_TIMEOUT_MS = 250;

private:
    // Receiver models mark the command with 0x40 and read the mouse's answer
    // (not examined) into the same buffer; cable models only write.
    void SendReport(std::vector<uint8_t> buffer);
    bool ThroughReceiver() const;

    uint8_t     last_level = 0xFF;
    const char* display_name;
};
