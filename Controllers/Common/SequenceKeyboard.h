#pragma once

// The report sequence that the Keychron gaming keyboard and the VSG Mintaka
// share: every update re-sends the whole state as 22 feature reports of 64
// bytes (two opening commands, the blocks of the 20 effects, a 144-slot
// colour frame, the active block and two closing commands), three replies
// read and ignored on the way, 10 ms after each report.

#include "Controllers/Common/HidReportDevice.h"
#include "Controllers/Common/WholeFrameRGBController.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SequenceKeyboard
{
constexpr std::size_t PACKET_SIZE     = 64;
constexpr std::size_t FRAME_SLOTS     = 144;
constexpr std::size_t SLOT_SIZE       = 4;
constexpr long long   REPORT_PAUSE_MS = 10;

using Packet = std::array<uint8_t, PACKET_SIZE>;

struct Step
{
    Packet packet{};
    bool   read_reply = false;    // a feature reply is read (and ignored) after it
};

// The whole upload for `modes` with `active_mode` shown and colour i in the
// frame slot of entry i of `slots`. LEDs without a slot, or with one past the
// frame, are left out; an active index out of range gives no upload.
std::vector<Step> BuildUpload(const std::vector<mode>& modes, int active_mode, const std::vector<rgb_color>& colors,
                              const std::vector<uint32_t>& slots);

// The 21 modes both keyboards offer, "Custom" (per-key colours) first.
void AppendModes(std::vector<mode>& modes);
}

// Protocol object of a keyboard that speaks the sequence.
class SequenceKeyboardController : public HidFamilyController
{
public:
    void SetLedSequencePositions(std::vector<uint32_t> positions);
    // Sends the upload sequence for copies of the adapter's state.
    void SetMode(std::vector<mode> modes, int active_mode, std::vector<rgb_color> colors);

protected:
    SequenceKeyboardController(hid_device* handle, const char* path, std::string name, std::string log_name);

private:
    void SendFeaturePacket(const SequenceKeyboard::Packet& packet);
    void ReadFeatureReply();

    std::vector<uint32_t> led_sequence_positions;
};

// Adapter base of a keyboard that speaks the sequence: identity, the 21
// modes, and every hook (LEDs, zone, single LED, mode) sends the whole state.
// The derived adapter builds its zone and hands the controller its slots.
class SequenceKeyboardRGBController : public WholeFrameRGBController
{
public:
    ~SequenceKeyboardRGBController() override;

protected:
    // Takes ownership of the controller.
    SequenceKeyboardRGBController(SequenceKeyboardController* controller_ptr, const std::string& vendor_name,
                                  const std::string& serial_string);

    void DeviceUpdateLEDs() override;

    std::unique_ptr<SequenceKeyboardController> controller;
};
