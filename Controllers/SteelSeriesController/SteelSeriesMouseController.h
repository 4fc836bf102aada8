#pragma once

// The base of the newer SteelSeries mice (Aerox, Rival 3, Rival 5): a
// constant description of the mouse's hardware effects and LEDs, and the
// operations the adapters call.

#include "SteelSeriesGeneric.h"
#include "SteelSeriesHidReports.h"

#include <cstdint>
#include <string>
#include <vector>

// Hardware effect codes of the description.
enum steelseries_mouse_effect : uint8_t
{
    STEELSERIES_MOUSE_EFFECT_SPECTRUM_CYCLE    = 0,
    STEELSERIES_MOUSE_EFFECT_BREATHING         = 3,
    STEELSERIES_MOUSE_EFFECT_DIRECT            = 4,
    STEELSERIES_MOUSE_EFFECT_RAINBOW_BREATHING = 5,
    STEELSERIES_MOUSE_EFFECT_REACTIVE          = 7,
    STEELSERIES_MOUSE_EFFECT_RAINBOW           = 8,
};

struct steelseries_mouse_led
{
    const char* name;
    uint32_t    value;    // the LED code the reports carry
};

struct steelseries_mouse
{
    std::vector<uint8_t>               modes;    // effect codes in display order
    std::vector<steelseries_mouse_led> leds;
};

class SteelSeriesMouseController : public SteelSeriesHidController
{
public:
    ~SteelSeriesMouseController() override = default;

    // Stores the lighting in the mouse: a 10-byte [00 09] unless a class says otherwise.
    virtual void              Save();
    virtual steelseries_mouse GetMouseInfo()                                                          = 0;
    virtual std::string       GetFirmwareVersion()                                                    = 0;
    virtual void              SetLightEffect(uint8_t effect)                                          = 0;
    virtual void              SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue,
                                       uint8_t brightness)                                            = 0;

    steelseries_type GetModel() const { return model; }

protected:
    SteelSeriesMouseController(hid_device* handle, steelseries_type model, const char* path, std::string name,
                               std::string log_name)
        : SteelSeriesHidController(handle, path, std::move(name), std::move(log_name)), model(model)
    {
    }

    // The version query of the Aerox classes: a [00 90] feature report of
    // `size` bytes, then reads of `size` bytes until the answer (first byte
    // 0x90) comes, a read brings nothing or VERSION_READS_MAX reads are spent.
    // The text of bytes 1 to 16 up to the first zero; empty without answer.
    std::string QueryAeroxVersion(std::size_t size, const std::string& log_name);

    steelseries_type model;

public:
    // Other input reports may come before the answer; a mouse that sends
    // nothing else must not keep the query reading for ever.
    static constexpr int VERSION_READS_MAX = 16;
};
