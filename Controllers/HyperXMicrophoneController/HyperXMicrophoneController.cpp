/*
 * Drives a microphone with two colours per frame through feature reports. SendDirect shows one
 * frame at once, while SaveColors writes a series of frames, commits them and then passes the same
 * colours to SendDirect. Both hold sequence_lock for their whole run, so the reports of one
 * sequence never mix with those of the other. Pauses between reports are part of the sequences.
 */
#include "HyperXMicrophoneController.h"

#include "Clock.h"

#include <chrono>

namespace
{
constexpr std::size_t REPORT_SIZE       = 65;
constexpr auto        REPORT_PAUSE      = std::chrono::milliseconds(15);
constexpr std::size_t FRAMES_PER_REPORT = 8;
constexpr std::size_t PAIR_SIZE         = 8;
constexpr uint8_t     SLOT_MARKER       = 0x81;

enum Command : uint8_t
{
    COMMAND_SHOW       = 0xF2,
    COMMAND_SAVE_START = 0x53,
    COMMAND_COMMIT     = 0x02,
    COMMAND_SAVE_FLAG  = 0x23,
};

// Gives black past the end, so a save with too few colours is filled up.
rgb_color ColorAt(const std::vector<rgb_color>& colors, std::size_t i)
{
    return i < colors.size() ? colors[i] : 0;
}

// Writes eight bytes from the given position, two slots of marker, red, green and blue; the report
// must have room for them.
void PutPair(std::vector<uint8_t>& report, std::size_t at, rgb_color first, rgb_color second)
{
    const rgb_color pair[2] = {first, second};
    for(std::size_t k = 0; k < 2; k++)
    {
        report[at + 4 * k]     = SLOT_MARKER;
        report[at + 4 * k + 1] = static_cast<uint8_t>(RGBGetRValue(pair[k]));
        report[at + 4 * k + 2] = static_cast<uint8_t>(RGBGetGValue(pair[k]));
        report[at + 4 * k + 3] = static_cast<uint8_t>(RGBGetBValue(pair[k]));
    }
}
}

HyperXMicrophoneController::HyperXMicrophoneController(const hidapi_wrapper& wrapper, hid_device* handle,
                                                       const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "HyperX Microphone", wrapper)
{
}

void HyperXMicrophoneController::SendReport(const std::vector<uint8_t>& report)
{
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}

// Takes no lock itself; the callers hold sequence_lock across the whole sequence.
void HyperXMicrophoneController::SendCommand(uint8_t command, uint8_t value, uint8_t flag)
{
    std::vector<uint8_t> report(REPORT_SIZE, 0);
    report[1] = 0x04;
    report[2] = command;
    report[8] = value;
    report[9] = flag;
    SendReport(report);
    Clock::SleepFor(REPORT_PAUSE);
}

// The caller must hold sequence_lock and pass at least two colours, as neither is checked here.
void HyperXMicrophoneController::SendDirectLocked(const std::vector<rgb_color>& colors)
{
    std::vector<uint8_t> report(REPORT_SIZE, 0);
    PutPair(report, 1, colors[0], colors[1]);
    SendReport(report);
    Clock::SleepFor(REPORT_PAUSE);
    SendCommand(COMMAND_SHOW, 0, 1);
}

void HyperXMicrophoneController::SendDirect(const std::vector<rgb_color>& colors)
{
    if(colors.size() != 2)
    {
        return;
    }
    std::lock_guard<std::mutex> lock(sequence_lock);
    SendDirectLocked(colors);
}

void HyperXMicrophoneController::SaveColors(const std::vector<rgb_color>& colors, unsigned frames)
{
    {
        std::lock_guard<std::mutex> lock(sequence_lock);
        // Rounds up: 9 frames need 2 reports, the second with a single frame.
        const std::size_t reports = (frames + FRAMES_PER_REPORT - 1) / FRAMES_PER_REPORT;
        SendCommand(COMMAND_SAVE_START, static_cast<uint8_t>(reports), 0);
        for(std::size_t first = 0; first < frames; first += FRAMES_PER_REPORT)
        {
            std::vector<uint8_t> report(REPORT_SIZE, 0);
            for(std::size_t k = 0; k < FRAMES_PER_REPORT && first + k < frames; k++)
            {
                const std::size_t f = first + k;
                // Frame f uses colours 2f and 2f + 1. The eighth pair starts at byte 57 and ends
                // at 64, the last byte of the report.
                PutPair(report, 1 + PAIR_SIZE * k, ColorAt(colors, 2 * f), ColorAt(colors, 2 * f + 1));
            }
            Clock::SleepFor(REPORT_PAUSE);
            SendReport(report);
        }
        SendCommand(COMMAND_COMMIT, 0, 0);
        SendCommand(COMMAND_SAVE_FLAG, 1, 0);

        std::vector<uint8_t> trailer(REPORT_SIZE, 0);
        trailer[1]  = 0x08;
        trailer[60] = 0x28;
        // The count travels in one byte, so frames has to stay at or below 255.
        trailer[61] = static_cast<uint8_t>(frames);
        trailer[63] = 0xAA;
        trailer[64] = 0x55;
        SendReport(trailer);
        Clock::SleepFor(REPORT_PAUSE);
        SendCommand(COMMAND_COMMIT, 0, 0);
    }
    // Called outside the block above because SendDirect takes sequence_lock again, and a
    // std::mutex must not be locked twice by one thread. It shows the colours only when there are
    // exactly two.
    SendDirect(colors);
}
