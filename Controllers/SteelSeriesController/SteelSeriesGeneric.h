/*
 * Gives each supported model or model family a fixed number, so that one protocol class can serve
 * several devices.
 */
#pragma once

// The model codes the SteelSeries detect functions hand to the protocol
// classes; the classes branch on them. Codes 3, 10, 13 and 26 to 31 are not
// used.

#include <cstdint>

// The underlying type is fixed at 32 bits and every value is written out, so adding or removing an
// entry does not shift the others.
enum steelseries_type : int32_t
{
    STEELSERIES_RIVAL_100                      = 0,
    STEELSERIES_RIVAL_300                      = 1,
    STEELSERIES_RIVAL_650                      = 2,
    STEELSERIES_APEX                           = 4,
    STEELSERIES_APEX_M                         = 5,
    STEELSERIES_APEX_OLD                       = 6,
    STEELSERIES_SENSEI                         = 7,
    STEELSERIES_RIVAL_600                      = 8,
    STEELSERIES_RIVAL_3                        = 9,
    STEELSERIES_RIVAL_700                      = 11,
    // Shared by the cabled Aerox 3 and Aerox 5, whose protocol classes differ.
    STEELSERIES_AEROX_WIRED                    = 12,
    STEELSERIES_AEROX_3_WIRELESS               = 14,
    STEELSERIES_AEROX_3_WIRELESS_WIRED         = 15,
    STEELSERIES_AEROX_5_WIRELESS               = 16,
    STEELSERIES_AEROX_5_WIRELESS_WIRED         = 17,
    STEELSERIES_AEROX_5_DESTINY_WIRELESS       = 18,
    STEELSERIES_AEROX_5_DESTINY_WIRELESS_WIRED = 19,
    STEELSERIES_AEROX_5_DIABLO_WIRELESS        = 20,
    STEELSERIES_AEROX_5_DIABLO_WIRELESS_WIRED  = 21,
    STEELSERIES_AEROX_9_WIRELESS               = 22,
    STEELSERIES_AEROX_9_WIRELESS_WIRED         = 23,
    STEELSERIES_AEROX_3_WIRELESS_GEN2          = 24,
    STEELSERIES_RIVAL_5                        = 25,
    // Passed to the Aerox wireless class, although the name says Rival.
    STEELSERIES_RIVAL_3_WIRELESS               = 32,
};
