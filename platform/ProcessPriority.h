#pragma once

// Lowers this process's scheduling priority one step below normal.
namespace ProcessPriority
{
// Niceness used for "below normal".
constexpr int BELOW_NORMAL_NICE = 5;

// False when the priority could not be changed; a process already nicer is left alone.
bool LowerToBelowNormal();
}
