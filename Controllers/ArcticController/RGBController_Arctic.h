#pragma once

#include "ArcticController.h"
#include "Clock.h"
#include "Controllers/Common/PacedThread.h"
#include "RGBController.h"

#include <atomic>
#include <memory>
#include <mutex>

class RGBController_Arctic : public RGBController
{
public:
    // Takes ownership of the controller and starts the resend thread.
    explicit RGBController_Arctic(ArcticController* controller_ptr);
    ~RGBController_Arctic() override;

    // The controller falls back to its own lighting when the host goes quiet:
    // colours are asked for again once this long has passed without an update.
    static constexpr Clock::duration RESEND_AFTER = std::chrono::milliseconds(400);
    static constexpr Clock::duration CHECK_EVERY  = std::chrono::milliseconds(500);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    // One look of the resend thread; the pause before the next.
    Clock::duration ResendStep();

    std::unique_ptr<ArcticController> controller;
    // The clock helper's time of the last update sent, since its epoch; the
    // update thread writes it and the resend thread reads it.
    std::atomic<Clock::duration::rep> last_update{0};
    std::mutex                        resend_lock;
    PacedThread                       resend_thread;    // last: it stops before the rest goes
};
