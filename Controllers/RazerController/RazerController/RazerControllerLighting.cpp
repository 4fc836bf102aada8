// Effects, brightness and colour frames of the Razer control protocol.

#include "RazerController.h"

#include "Clock.h"

#include <algorithm>
#include <vector>

namespace
{
// Has the legacy matrix kind but takes the standard effect commands and a key matrix frame, so it
// is singled out wherever the legacy kind is tested.
constexpr uint16_t ORBWEAVER_CHROMA_PID = 0x0207;
constexpr uint16_t NAGA_EPIC_CHROMA_PID = 0x003E;

// LEDs of a legacy model that are addressed one by one. When count is 1 the second element of leds
// is filler and must not be sent.
struct LegacyModel
{
    uint16_t pid;
    uint8_t  leds[2];
    uint8_t  count;
};

// A legacy model missing from this list gets an empty LED list, so the per-LED operations send
// nothing for it. 0x0207 is absent because it is driven through the standard commands.
constexpr LegacyModel LEGACY_MODELS[] = {
    {0x0024, {1, 0}, 1},
    {0x0025, {1, 0}, 1},
    {0x003E, {1, 5}, 2},
    {0x0043, {1, 4}, 2},
    {0x0208, {5, 0}, 1},
};

// Effect bytes of the per-LED command 0x03/0x02. They are numbered differently from
// razer_effect_id, where static is 1 and breathing happens to be 2 as well.
enum : uint8_t
{
    LEGACY_EFFECT_STATIC    = 0x00,
    LEGACY_EFFECT_BREATHING = 0x02,
    LEGACY_EFFECT_SPECTRUM  = 0x04,
};

// Lies outside the range of a byte, so it cannot collide with an effect value; 0x00 is already the
// static effect.
constexpr int NO_LEGACY_EFFECT = -1;

// The six channels take the consecutive ids 0x1A to 0x1F.
constexpr uint8_t ADDRESSABLE_FIRST_LED_ID = 0x1A;
constexpr std::size_t ADDRESSABLE_HEADER   = 6;
// (321 - 6) / 3 = 105 colours fit behind the header.
constexpr std::size_t ADDRESSABLE_MAX_LEDS = (RAZER_ADDRESSABLE_FRAME_SIZE - ADDRESSABLE_HEADER) / 3;

// Copies n colours (3 n bytes) into out, black where the source runs short.
void CopyColours(std::span<const uint8_t> rgb, std::size_t n, std::vector<uint8_t>& out)
{
    // Appends, so a header already in out stays in front. The output always grows by 3 n bytes: n
    // = 2 with four source bytes gives those four and two zeros.
    for(std::size_t i = 0; i < 3 * n; i++)
    {
        out.push_back(i < rgb.size() ? rgb[i] : 0x00);
    }
}
}

// Tested before the legacy branches in the effect methods, which is how the Orbweaver leaves the
// per-LED path.
bool RazerController::UsesStandardEffects() const
{
    return matrix_kind == RAZER_MATRIX_KIND_STANDARD || matrix_kind == RAZER_MATRIX_KIND_LINEAR
        || (matrix_kind == RAZER_MATRIX_KIND_LEGACY && pid == ORBWEAVER_CHROMA_PID);
}

bool RazerController::UsesExtendedEffects() const
{
    return matrix_kind == RAZER_MATRIX_KIND_EXTENDED || matrix_kind == RAZER_MATRIX_KIND_ADDRESSABLE;
}

std::span<const uint8_t> RazerController::LegacyLeds() const
{
    if(matrix_kind != RAZER_MATRIX_KIND_LEGACY)
    {
        return {};
    }
    for(const LegacyModel& model : LEGACY_MODELS)
    {
        if(model.pid == pid)
        {
            // The span points into a constant table with static storage, so it stays valid after
            // the return.
            return std::span<const uint8_t>(model.leds, model.count);
        }
    }
    return {};
}

// data_size is separate from the number of arguments because some commands declare a fixed length
// whatever they carry.
void RazerController::SendCommand(uint8_t command_class, uint8_t command_id, std::span<const uint8_t> args,
                                  uint8_t data_size)
{
    RazerFeatureReport report = NewReport(command_class, command_id, data_size);
    // At most 80 bytes are copied. Starting at offset 9 they end at 88, just before the check byte
    // at 89, which SendReport fills in.
    std::size_t        count  = std::min(args.size(), RAZER_ARGUMENTS_SIZE);
    std::copy_n(args.begin(), count, report.begin() + RAZER_OFS_ARGUMENTS);
    SendReport(report.data());
}

void RazerController::SendCommand(uint8_t command_class, uint8_t command_id, std::span<const uint8_t> args)
{
    // Limited before the narrowing cast, since a size of 300 would otherwise wrap to 44.
    SendCommand(command_class, command_id, args, static_cast<uint8_t>(std::min(args.size(), RAZER_ARGUMENTS_SIZE)));
}

// The arguments share one layout: 0x00, LED id, effect number, two parameter bytes, number of
// colours, then three bytes per colour. The effect numbers match razer_effect_id.
void RazerController::SendExtendedEffect(std::span<const uint8_t> args)
{
    SendCommand(0x0F, 0x02, args);
}

void RazerController::SendLegacyPerLed(const uint8_t* rgb, int effect)
{
    // Collected first and sent afterwards, so that the pause can be placed between reports across
    // LED boundaries. For LEDs 1 and 5 with colour and effect the order is colour 1, effect 1,
    // colour 5, effect 5, with three pauses on the Naga Epic.
    std::vector<RazerFeatureReport> sequence;
    for(uint8_t led : LegacyLeds())
    {
        if(rgb != nullptr)
        {
            RazerFeatureReport colour = NewReport(0x03, 0x01, 5);
            const uint8_t args[] = {0x00, led, rgb[0], rgb[1], rgb[2]};
            std::copy(std::begin(args), std::end(args), colour.begin() + RAZER_OFS_ARGUMENTS);
            sequence.push_back(colour);
        }
        if(effect != NO_LEGACY_EFFECT)
        {
            RazerFeatureReport fx = NewReport(0x03, 0x02, 3);
            const uint8_t args[] = {0x00, led, static_cast<uint8_t>(effect)};
            std::copy(std::begin(args), std::end(args), fx.begin() + RAZER_OFS_ARGUMENTS);
            sequence.push_back(fx);
        }
    }
    for(std::size_t i = 0; i < sequence.size(); i++)
    {
        SendReport(sequence[i].data());
        // This mouse drops reports that follow each other without a pause.
        if(pid == NAGA_EPIC_CHROMA_PID && i + 1 < sequence.size())
        {
            Clock::SleepMs(1);
        }
    }
}

void RazerController::SetModeOff()
{
    if(UsesStandardEffects())
    {
        SendCommand(0x03, 0x0A, std::array<uint8_t, 1>{0x00});
    }
    else if(UsesExtendedEffects())
    {
        SendExtendedEffect(std::array<uint8_t, 6>{0x00, led_id, 0x00, 0x00, 0x00, 0x00});
    }
    else
    {
        // The legacy commands have no off effect here, so off is static black.
        const uint8_t black[3] = {0, 0, 0};
        SendLegacyPerLed(black, LEGACY_EFFECT_STATIC);
    }
}

void RazerController::SetModeStatic(uint8_t r, uint8_t g, uint8_t b)
{
    if(UsesStandardEffects())
    {
        // The standard family numbers its effects differently: static is 0x06 here and 0x01 in the
        // extended form.
        SendCommand(0x03, 0x0A, std::array<uint8_t, 4>{0x06, r, g, b});
    }
    else if(UsesExtendedEffects())
    {
        SendExtendedEffect(std::array<uint8_t, 9>{0x00, led_id, 0x01, 0x00, 0x00, 0x01, r, g, b});
    }
    else
    {
        const uint8_t rgb[3] = {r, g, b};
        SendLegacyPerLed(rgb, LEGACY_EFFECT_STATIC);
    }
}

void RazerController::SetModeBreathingOneColor(uint8_t r, uint8_t g, uint8_t b)
{
    if(UsesStandardEffects())
    {
        // The second colour is sent as zeros, so the command keeps the eight arguments of the
        // two-colour form.
        SendCommand(0x03, 0x0A, std::array<uint8_t, 8>{0x03, 0x01, r, g, b, 0x00, 0x00, 0x00});
    }
    else if(UsesExtendedEffects())
    {
        SendExtendedEffect(std::array<uint8_t, 9>{0x00, led_id, 0x02, 0x01, 0x00, 0x01, r, g, b});
    }
    else
    {
        const uint8_t rgb[3] = {r, g, b};
        SendLegacyPerLed(rgb, LEGACY_EFFECT_BREATHING);
    }
}

// Legacy per-LED models have no form for two colours; nothing is sent and the running effect
// stays.
void RazerController::SetModeBreathingTwoColors(uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2, uint8_t g2,
                                                uint8_t b2)
{
    if(UsesStandardEffects())
    {
        SendCommand(0x03, 0x0A, std::array<uint8_t, 8>{0x03, 0x02, r1, g1, b1, r2, g2, b2});
    }
    else if(UsesExtendedEffects())
    {
        SendExtendedEffect(std::array<uint8_t, 12>{0x00, led_id, 0x02, 0x02, 0x00, 0x02, r1, g1, b1, r2, g2, b2});
    }
}

void RazerController::SetModeBreathingRandom()
{
    if(UsesStandardEffects())
    {
        SendCommand(0x03, 0x0A, std::array<uint8_t, 8>{0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    }
    else if(UsesExtendedEffects())
    {
        // Random is expressed by a colour count of 0, where the standard form uses the type 0x03.
        SendExtendedEffect(std::array<uint8_t, 6>{0x00, led_id, 0x02, 0x00, 0x00, 0x00});
    }
}

void RazerController::SetModeSpectrumCycle()
{
    if(UsesStandardEffects())
    {
        SendCommand(0x03, 0x0A, std::array<uint8_t, 1>{0x04});
    }
    else if(UsesExtendedEffects())
    {
        SendExtendedEffect(std::array<uint8_t, 6>{0x00, led_id, 0x03, 0x00, 0x00, 0x00});
    }
    else
    {
        // The null colour means that the effect report goes out alone, leaving the stored colours
        // untouched.
        SendLegacyPerLed(nullptr, LEGACY_EFFECT_SPECTRUM);
    }
}

void RazerController::SetModeWave(uint8_t direction)
{
    if(UsesStandardEffects())
    {
        SendCommand(0x03, 0x0A, std::array<uint8_t, 2>{0x01, direction});
    }
    else if(UsesExtendedEffects())
    {
        // The direction is passed on unchecked, in both families; legacy per-LED models ignore the
        // call.
        SendExtendedEffect(std::array<uint8_t, 6>{0x00, led_id, 0x04, direction, 0x28, 0x00});
    }
}

// Reactive, ripple, starlight and fire exist only as extended commands.
void RazerController::SetModeReactive(uint8_t speed, uint8_t r, uint8_t g, uint8_t b)
{
    // The matrix kind is not tested, here or in the methods down to SetModeFire, so the caller
    // must know that the device takes extended commands.
    SendExtendedEffect(std::array<uint8_t, 9>{0x00, led_id, 0x05, 0x00, speed, 0x01, r, g, b});
}

void RazerController::SetModeRipple(uint8_t r, uint8_t g, uint8_t b)
{
    // The fixed 0x1E stands where the reactive and starlight effects carry their speed.
    SendExtendedEffect(std::array<uint8_t, 9>{0x00, led_id, 0x06, 0x00, 0x1E, 0x01, r, g, b});
}

void RazerController::SetModeStarlightOneColor(uint8_t speed, uint8_t r, uint8_t g, uint8_t b)
{
    SendExtendedEffect(std::array<uint8_t, 9>{0x00, led_id, 0x07, 0x01, speed, 0x01, r, g, b});
}

void RazerController::SetModeStarlightTwoColors(uint8_t speed, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2,
                                                uint8_t g2, uint8_t b2)
{
    SendExtendedEffect(std::array<uint8_t, 12>{0x00, led_id, 0x07, 0x02, speed, 0x02, r1, g1, b1, r2, g2, b2});
}

void RazerController::SetModeStarlightRandom(uint8_t speed)
{
    // The bytes behind the effect number and behind the speed both carry the colour count: 0 here,
    // 1 and 2 in the two methods above.
    SendExtendedEffect(std::array<uint8_t, 6>{0x00, led_id, 0x07, 0x00, speed, 0x00});
}

void RazerController::SetModeFire()
{
    SendExtendedEffect(std::array<uint8_t, 9>{0x00, led_id, 0x09, 0x00, 0x00, 0x01, 0xFF, 0x00, 0x00});
}

// Switches the device to the colours sent by SetCustomFrameRow. Legacy models get the static
// effect without a colour, so the per-LED colours just sent remain. The addressable kind needs no
// switch and sends nothing.
void RazerController::SetModeCustomFrame()
{
    if(UsesStandardEffects())
    {
        SendCommand(0x03, 0x0A, std::array<uint8_t, 2>{0x05, 0x00});
    }
    else if(matrix_kind == RAZER_MATRIX_KIND_EXTENDED)
    {
        // The custom frame effect always names LED id 0.
        SendExtendedEffect(std::array<uint8_t, 12>{0x00, 0x00, 0x08});
    }
    else if(matrix_kind == RAZER_MATRIX_KIND_LEGACY)
    {
        SendLegacyPerLed(nullptr, LEGACY_EFFECT_STATIC);
    }
}

// The value goes out unscaled, so it must already fit the device's range. Per-LED legacy models
// have no brightness command here and ignore the call.
void RazerController::SetBrightness(uint8_t value)
{
    if(UsesStandardEffects())
    {
        SendCommand(0x03, 0x03, std::array<uint8_t, 3>{0x00, led_id, value});
    }
    else if(matrix_kind == RAZER_MATRIX_KIND_EXTENDED)
    {
        SendCommand(0x0F, 0x04, std::array<uint8_t, 3>{0x00, led_id, value});
    }
    else if(matrix_kind == RAZER_MATRIX_KIND_ADDRESSABLE)
    {
        for(std::size_t channel = 0; channel < RAZER_ADDRESSABLE_CHANNELS; channel++)
        {
            const uint8_t id = static_cast<uint8_t>(ADDRESSABLE_FIRST_LED_ID + channel);
            SendCommand(0x0F, 0x04, std::array<uint8_t, 3>{0x00, id, value});
        }
    }
}

void RazerController::SendAddressableRow(uint8_t row, uint8_t last, std::span<const uint8_t> rgb)
{
    // Zeroed first, so positions for which rgb has no bytes go out black.
    std::array<uint8_t, RAZER_ADDRESSABLE_FRAME_SIZE> report{};
    // Widened before adding 1, since 255 + 1 would not fit a byte. last = 79 gives 80 colours and
    // 79 in byte 5; last = 200 is cut to 105 colours and gives 104.
    std::size_t count = std::min<std::size_t>(std::size_t(last) + 1, ADDRESSABLE_MAX_LEDS);
    report[1]         = row < 5 ? 0x04 : 0x84;
    report[2]         = row;
    report[3]         = row;
    report[5]         = static_cast<uint8_t>(count - 1);
    std::copy_n(rgb.begin(), std::min(rgb.size(), 3 * count), report.begin() + ADDRESSABLE_HEADER);

    if(dev_second == nullptr)
    {
        return;
    }
    // Only the cross-process guard: frames do not wait behind queries.
    DeviceGuardLock guard = guard_manager.AwaitExclusiveAccess();
    if(!guard.IsHeld())
    {
        LogOnce(guard_timeout_logged, "Device lock not available in time; report skipped");
        return;
    }
    // Bypasses SendReport, as this frame has its own layout without a check byte. The result is
    // dropped: a lost frame is not repeated.
    hid_send_feature_report(dev_second, report.data(), report.size());
}

void RazerController::SetCustomFrameRow(uint8_t row, uint8_t first, uint8_t last, std::span<const uint8_t> rgb)
{
    // An empty range ends here; the subtraction below would otherwise wrap to a huge count.
    if(last < first)
    {
        return;
    }
    std::size_t          n = std::size_t(last) - first + 1;
    std::vector<uint8_t> args;

    if(matrix_kind == RAZER_MATRIX_KIND_ADDRESSABLE)
    {
        SendAddressableRow(row, last, rgb);
        return;
    }
    if(matrix_kind == RAZER_MATRIX_KIND_LEGACY && pid != ORBWEAVER_CHROMA_PID)
    {
        // These models have no matrix: the k-th colour goes to the k-th LED of the model and the
        // row is ignored. Colours beyond the last LED are dropped.
        std::span<const uint8_t> leds = LegacyLeds();
        for(std::size_t k = 0; k < leds.size() && k < n; k++)
        {
            std::vector<uint8_t> colour;
            // The offset is limited to the size because subspan must not start past the end; an
            // empty rest becomes black.
            CopyColours(rgb.subspan(std::min(rgb.size(), 3 * k)), 1, colour);
            if(k > 0 && pid == NAGA_EPIC_CHROMA_PID)
            {
                Clock::SleepMs(1);
            }
            SendCommand(0x03, 0x01, std::array<uint8_t, 5>{0x00, leds[k], colour[0], colour[1], colour[2]});
        }
        return;
    }

    // A report carries at most 80 argument bytes: longer rows are cut there.
    switch(matrix_kind)
    {
    case RAZER_MATRIX_KIND_STANDARD:
        n    = std::min<std::size_t>(n, (RAZER_ARGUMENTS_SIZE - 4) / 3);
        // The last column is derived from the shortened count, so header and colours agree: first
        // = 0 with 30 positions is cut to 25 and names column 24.
        args = {0xFF, row, first, static_cast<uint8_t>(first + n - 1)};
        CopyColours(rgb, n, args);
        SendCommand(0x03, 0x0B, args);
        break;
    case RAZER_MATRIX_KIND_EXTENDED:
        // The header is one byte longer, yet 25 colours still fit: 5 + 75 = 80.
        n    = std::min<std::size_t>(n, (RAZER_ARGUMENTS_SIZE - 5) / 3);
        args = {0x00, 0x00, row, first, static_cast<uint8_t>(first + n - 1)};
        CopyColours(rgb, n, args);
        SendCommand(0x0F, 0x03, args);
        break;
    case RAZER_MATRIX_KIND_LINEAR:
        n    = std::min<std::size_t>(n, (RAZER_ARGUMENTS_SIZE - 2) / 3);
        args = {first, static_cast<uint8_t>(first + n - 1)};
        CopyColours(rgb, n, args);
        // The declared size is fixed at 0x32, however many colours the row holds.
        SendCommand(0x03, 0x0C, args, 0x32);
        break;
    case RAZER_MATRIX_KIND_LEGACY:
        if(row < 3)
        {
            n    = std::min<std::size_t>(n, (RAZER_ARGUMENTS_SIZE - 4) / 3);
            // Rows and columns count from 1 on this device: row 0 with columns 0 to 4 becomes row
            // 1, columns 1 to 5.
            args = {0xFF, static_cast<uint8_t>(row + 1), static_cast<uint8_t>(first + 1),
                    static_cast<uint8_t>(first + n)};
            CopyColours(rgb, n, args);
        }
        else
        {
            // The last row has one position more than it has keys; it stays empty.
            n    = std::min<std::size_t>(n, (RAZER_ARGUMENTS_SIZE - 4) / 3 - 1);
            // One position is inserted after the first colour, so the end column is one higher.
            // Four colours from column 0 name columns 1 to 5 and go out as colour, black, colour,
            // colour, colour. The limit above leaves room for the extra one: 24 + 1 = 25.
            args = {0xFF, 4, static_cast<uint8_t>(first + 1), static_cast<uint8_t>(first + n + 1)};
            CopyColours(rgb, 1, args);
            args.insert(args.end(), 3, 0x00);
            CopyColours(rgb.subspan(std::min<std::size_t>(rgb.size(), 3)), n - 1, args);
        }
        SendCommand(0x03, 0x0B, args);
        break;
    default:
        break;
    }
}

// Sends the rows first and then the custom frame effect, so that the effect is selected once the
// new colours have been sent.
void RazerController::SetDirect(std::span<const rgb_color> colors)
{
    const RazerDeviceTableEntry& entry = RazerDeviceTable[device_index];
    std::vector<uint8_t>         bytes;
    // No columns means no matrix to fill; returning also keeps columns - 1 below from wrapping.
    if(entry.columns == 0)
    {
        return;
    }
    for(uint32_t row = 0; row < entry.rows; row++)
    {
        bytes.clear();
        for(uint32_t col = 0; col < entry.columns; col++)
        {
            // Row-major index: with 22 columns, row 2 and column 3 give 47.
            std::size_t index = std::size_t(row) * entry.columns + col;
            // Positions without an LED in the device model go out black.
            rgb_color c = index < colors.size() ? colors[index] : 0;
            bytes.push_back(static_cast<uint8_t>(RGBGetRValue(c)));
            bytes.push_back(static_cast<uint8_t>(RGBGetGValue(c)));
            bytes.push_back(static_cast<uint8_t>(RGBGetBValue(c)));
        }
        Clock::SleepMs(1);
        // The column is a byte on the wire, so the last one is limited to 255; SetCustomFrameRow
        // cuts further to what one report holds.
        SetCustomFrameRow(static_cast<uint8_t>(row), 0, static_cast<uint8_t>(std::min<uint32_t>(entry.columns - 1, 255)),
                          bytes);
    }
    Clock::SleepMs(1);
    SetModeCustomFrame();
}

// Sends one pair per channel behind the leading byte: a mode byte and the LED count. A channel
// with LEDs gets 0x19, an empty one its own number from 1. Counts of 80 and 0 for the first two
// channels give 0x19, 80, 2, 0.
void RazerController::SetAddressableZoneSizes(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t c4, uint8_t c5, uint8_t c6)
{
    const uint8_t        counts[RAZER_ADDRESSABLE_CHANNELS] = {c1, c2, c3, c4, c5, c6};
    std::vector<uint8_t> args = {0x06};
    for(std::size_t i = 0; i < RAZER_ADDRESSABLE_CHANNELS; i++)
    {
        args.push_back(counts[i] != 0 ? 0x19 : static_cast<uint8_t>(i + 1));
        args.push_back(counts[i]);
    }
    // 0x0D is the length of the list: 1 + 6 x 2 = 13 bytes. It has to change together with the
    // number of channels.
    SendCommand(0x0F, 0x08, args, 0x0D);
}
