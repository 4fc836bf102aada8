#pragma once

// Detection waits a caller can stop, late registrations that check their HID
// node is still there, and the wait limit tests shorten. Beside the manager's
// own header, which every device family includes.

#include <cstdint>
#include <functional>
#include <string>

class DetectionManager;
class RGBController;

// DetectionManager::WaitForDetection that also ends when `stop` turns true
// (looked at every few milliseconds); true when no pass runs.
bool WaitForDetectionUnless(DetectionManager* manager, const std::function<bool()>& stop);

// For a stop or an exit: the running pass is no longer waited for. Every wait
// for it gives up at once, the pass skips the detectors it has not begun, and
// builders that ask DetectionStopRequested leave their remaining entries. The
// next pass that is queued clears it.
void StopDetection(DetectionManager* manager);

// True after StopDetection, or once the running pass was given up with its
// devices released; safe from any thread.
bool DetectionStopRequested(DetectionManager* manager);

// Gives up on the running pass at once, as a wait that ran out does: later
// waits for it return without waiting, and a clean-up leaves the pass its
// buses and drops what it still finds. Nothing happens when no pass runs.
void GiveUpOnDetection(DetectionManager* manager);

// Longest a wait for a pass lasts, in real time (60000 ms); tests shorten it.
void SetDetectionWaitLimitMs(DetectionManager* manager, unsigned int limit_ms);

// How many times a HID interface with this path has left so far. A build that
// outlives detection reads it before it opens the node and then registers
// through RegisterRGBControllerUnlessRemoved.
uint64_t HIDRemovalCount(DetectionManager* manager, const std::string& path);

// Registers the device for `path` unless that path left after `removals` was
// read; false then, and the device has been freed.
bool RegisterRGBControllerUnlessRemoved(DetectionManager* manager, RGBController* controller, const std::string& path,
                                        uint64_t removals);
