#pragma once

#include "Controllers/Common/PacedThread.h"
#include "EVisionV2KeyboardController.h"
#include "RGBController.h"

#include <atomic>
#include <memory>
#include <mutex>

// One lighting zone (keys, logo, edge or the Endorfy's second zone) of a
// second-generation keyboard. Every adapter of a keyboard shares its
// controller; the last one to go closes it.
class RGBController_EVisionV2Keyboard : public RGBController
{
public:
    RGBController_EVisionV2Keyboard(std::shared_ptr<EVisionV2KeyboardController> controller, int zone_kind);
    ~RGBController_EVisionV2Keyboard() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupZones();
    void ReadCurrentState();
    void NoteDirectWrite();
    Clock::duration KeepAliveStep();

    std::shared_ptr<EVisionV2KeyboardController> controller;
    const int                                    zone_kind;
    const int                                    model_kind;

    // Keys adapter only: the keep-alive of direct mode.
    std::atomic<bool>      direct_written{false};    // set by every direct write, never cleared
    std::atomic<long long> last_write_ns{0};         // clock helper's time of the last direct write or keep-alive
    bool                   keepalive_sent = false;   // keep-alive thread only
    std::mutex             keepalive_lock;           // the keep-alive's own; nothing else takes it
    PacedThread            keepalive;                // last: it stops before the rest goes
};
