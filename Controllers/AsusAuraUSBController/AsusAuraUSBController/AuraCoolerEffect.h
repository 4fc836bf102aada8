#pragma once

#include "RGBControllerTypes.h"

#include <cstdint>
#include <optional>

// The one effect of an Aura cooler's pump head, as its effect report carries it.
struct AuraCoolerEffect
{
    uint8_t   mode      = 0;
    uint8_t   speed     = 0;
    uint8_t   direction = 0;
    rgb_color color     = 0;
    bool operator==(const AuraCoolerEffect&) const = default;
};

// Keeps a cooler from being sent the effect it already runs: `send` writes
// the report and tells whether it went out. One that did not go out is sent
// again next time; nothing counts as sent before the first.
class AuraCoolerEffectMemory
{
public:
    template <class Send>
    void SendIfChanged(const AuraCoolerEffect& effect, Send send)
    {
        if(last == effect)
        {
            return;
        }
        if(send())
        {
            last = effect;
        }
        else
        {
            last.reset();
        }
    }

private:
    std::optional<AuraCoolerEffect> last;
};
