/*
 * Builds the mouse's 16-byte colour report for both direct colours and stored effects. Direct
 * colours go out at once, while SetMode first requests the state block, echoes part of it back and
 * then sends the effect. Both paths finish in SendColors, whose direct flag picks the header
 * bytes.
 */
#include "RoccatKoneProAirController.h"

#include "LogManager.h"

#include <algorithm>

RoccatKoneProAirController::RoccatKoneProAirController(hid_device* handle, const char* path, std::string name)
    : RoccatHidController(handle, path, std::move(name), "Roccat Kone Pro Air")
{
}

void RoccatKoneProAirController::SendColors(bool direct, const std::vector<rgb_color>& colors, uint32_t mode,
                                            uint32_t speed, uint32_t brightness)
{
    std::vector<uint8_t> report(16, 0);
    report[1] = 0x10;
    report[2] = direct ? 0x10 : 0x50;
    report[3] = 0x0B;
    report[4] = direct ? 0x00 : 0x01;
    report[5] = static_cast<uint8_t>(mode);
    report[6] = 0x64;
    report[7] = 0x64;
    report[8] = static_cast<uint8_t>(brightness);
    report[9] = static_cast<uint8_t>(speed);
    // Two colours fill bytes 10 to 15 exactly; a missing one stays black.
    for(std::size_t i = 0; i < std::min<std::size_t>(colors.size(), 2); i++)
    {
        report[10 + 3 * i] = RGBGetRValue(colors[i]);
        report[11 + 3 * i] = RGBGetGValue(colors[i]);
        report[12 + 3 * i] = RGBGetBValue(colors[i]);
    }
    SendOutput(report, 16);
}

void RoccatKoneProAirController::SendDirect(const std::vector<rgb_color>& colors)
{
    SendColors(true, colors, 9, 11, 100);
}

void RoccatKoneProAirController::SetMode(const std::vector<rgb_color>& colors, uint32_t mode, uint32_t speed,
                                         uint32_t brightness, uint32_t flags)
{
    SendOutput({0x00, 0x90, 0x00, 0x04, 0x00, 0x18, 0x25, 0x51, 0x32}, 9);

    uint8_t answer[42] = {};
    bool    answered   = false;
    for(int i = 0; i < MAX_ANSWER_READS && !answered; i++)
    {
        std::fill(std::begin(answer), std::end(answer), 0);
        int got = dev.Read(answer, sizeof(answer), ANSWER_TIMEOUT_MS);
        // A timeout or read error ends the wait. Otherwise up to 32 unrelated reports are skipped,
        // which bounds the wait at about 8 seconds.
        if(got <= 0)
        {
            break;
        }
        answered = got >= static_cast<int>(sizeof(answer)) && answer[0] == 0x90 && answer[2] == 0x26;
    }
    if(!answered)
    {
        LOG_DEBUG("[Roccat Kone Pro Air] No state answer; effect not sent");
        return;
    }

    std::vector<uint8_t> state(25, 0);
    state[1] = 0x10;
    state[2] = 0x50;
    state[3] = 0x14;
    // Nineteen bytes, answer[10] to answer[28], become state[5] to state[23]; the answer's last
    // byte fills the remaining place.
    std::copy(answer + 10, answer + 29, state.begin() + 5);
    state[24] = answer[41];
    SendOutput(state, 25);

    // A mode without speed or brightness gets the same 11 and 100 that SendDirect uses.
    SendColors(false, colors, mode, (flags & MODE_FLAG_HAS_SPEED) ? speed : 11,
               (flags & MODE_FLAG_HAS_BRIGHTNESS) ? brightness : 100);
}
