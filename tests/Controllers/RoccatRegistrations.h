#pragma once

#include "HIDFamilyDetection.h"

#include <vector>

// Every Roccat registration, in registration order. The keyboards of the
// paired-interface family take any usage.
inline const std::vector<HIDRegistration> ROCCAT_ROWS = {
    {"Roccat Burst Core", 0x1E7D, 0x2DE6, 3, 0xFF01, 0x0001},
    {"Roccat Burst Pro Air", 0x1E7D, 0x2CA6, 0, 0x0001, 0x0002},
    {"Roccat Burst Pro", 0x1E7D, 0x2DE1, 3, 0xFF01, 0x0001},
    {"Roccat Elo 7.1", 0x1E7D, 0x3A34, 3, 0x000C, 0x0001},
    {"Roccat Horde Aimo", 0x1E7D, 0x303E, 1, 0x000B, 0x0000},
    {"Roccat Kone Aimo 16K", 0x1E7D, 0x2E2C, 0, 0x000B, 0x0000},
    {"Roccat Kone Aimo", 0x1E7D, 0x2E27, 0, 0x000B, 0x0000},
    {"Roccat Kone Pro Air", 0x1E7D, 0x2C8E, 2, 0xFF00, 0x0001},
    {"Roccat Kone Pro Air (Wired)", 0x1E7D, 0x2C92, 1, 0xFF13, 0x0001},
    {"Roccat Kone Pro", 0x1E7D, 0x2C88, 3, 0xFF01, 0x0001},
    {"Roccat Kone XP", 0x1E7D, 0x2C8B, 3, 0xFF01, 0x0001},
    {"Roccat Kova", 0x1E7D, 0x2CEE, 0, 0x000B, 0x0000},
    {"Roccat Magma Mini", 0x1E7D, 0x69A0, 1, 0xFF01},
    {"Roccat Magma", 0x1E7D, 0x3124, 1, 0xFF01},
    {"Roccat Pyro", 0x1E7D, 0x314C, 1, 0xFF01},
    {"Roccat Sense Aimo Mid", 0x1E7D, 0x343A, 0, 0xFF01, 0x0001},
    {"Roccat Sense Aimo XXL", 0x1E7D, 0x343B, 0, 0xFF01, 0x0001},
    {"Roccat Vulcan 100 Aimo", 0x1E7D, 0x307A, 1, 0x000B},
    {"Roccat Vulcan 120-Series Aimo", 0x1E7D, 0x3098, 1, 0x000B},
    {"Roccat Vulcan II Max", 0x1E7D, 0x2EE2, 1, 0xFF01},
    {"Roccat Vulcan II Mini", 0x1E7D, 0x2F09, 1, 0xFF01},
    {"Roccat Vulcan II", 0x1E7D, 0x2F4E, 1, 0xFF01},
    {"Roccat Vulcan Pro", 0x1E7D, 0x30F7, 1, 0xFF01},
    {"Roccat Vulcan TKL", 0x1E7D, 0x2FEE, 1, 0x000B},
    {"Roccat Vulcan TKL Pro", 0x1E7D, 0x311A, 1, 0xFF01},
    {"Turtle Beach Vulcan II", 0x10F5, 0x501B, 1, 0xFF01},
    {"Turtle Beach Vulcan II TKL", 0x10F5, 0x5023, 1, 0x000B},
    {"Turtle Beach Vulcan II TKL Pro", 0x10F5, 0x5001, 1, 0x0001},
};

// The registrations of the single-interface devices.
inline std::vector<HIDRegistration> RoccatSingleInterfaceRows()
{
    std::vector<HIDRegistration> out;
    for(const HIDRegistration& r : ROCCAT_ROWS)
    {
        if(r.usage >= 0)
        {
            out.push_back(r);
        }
    }
    return out;
}
