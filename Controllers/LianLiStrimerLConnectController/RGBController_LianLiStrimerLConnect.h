#pragma once

#include "Clock.h"
#include "LianLiStrimerLConnectController.h"
#include "RGBController.h"

#include <memory>
#include <optional>

class RGBController_LianLiStrimerLConnect : public RGBController
{
public:
    // The controller ignores updates that come sooner than this after a commit.
    static constexpr auto MIN_COMMIT_INTERVAL = std::chrono::milliseconds(90);

    // Takes ownership of the controller.
    explicit RGBController_LianLiStrimerLConnect(LianLiStrimerLConnectController* controller_ptr);
    ~RGBController_LianLiStrimerLConnect() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    // False while the last commit is too recent: the update is dropped.
    bool CommitIntervalPassed() const;
    void Commit();
    void SendZoneMode(uint32_t zone_idx, const mode& m);

    std::unique_ptr<LianLiStrimerLConnectController> controller;
    std::optional<Clock::time_point>                 last_commit;
};
