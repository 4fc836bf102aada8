#pragma once

#include "Controllers/MSIMotherboardController/MSIMotherboardZoneRecordController.h"

#include <string>
#include <vector>

// Boards with a 112-byte zone-state report: JRGB1, JRAINBOW1, JCORSAIR and
// seven onboard LEDs, plus a second "direct" report of the same shape that
// shows fixed colours at full brightness.
class MSIMotherboard112Controller : public MSIMotherboardZoneRecordController
{
public:
    static constexpr std::size_t REPORT_SIZE  = 112;
    static constexpr unsigned    ONBOARD_LEDS = 7;

    MSIMotherboard112Controller(HidDevice dev, std::string path, std::string name);

    void SetDirectMode(bool on) override { direct = on; }
    bool IsDirectMode() const override { return direct; }
    void SetDirectColor(int code, Color color) override;
    bool SendUpdate(bool save) override;

    const std::vector<uint8_t>& DirectReport() const { return direct_report; }

private:
    std::vector<uint8_t> direct_report;
    bool                 direct = false;
};
