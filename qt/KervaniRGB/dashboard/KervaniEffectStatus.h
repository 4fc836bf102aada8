#pragma once

// What the selection's lights do, told alike by the status line under the
// effects panel and by the preview card: the first detection pass still
// runs, no device takes the effect, the effect shown waits for an apply, it
// runs, or every device it went to is switched off.
enum class EffectStatus
{
    Detecting,
    NoDevice,
    Pending,
    Running,
    SwitchedOff,
};
