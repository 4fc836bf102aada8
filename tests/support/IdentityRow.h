/*
 * Compares an adapter's seven identity getters with one expected row, using non-fatal checks, so
 * that a single run reports each field that differs instead of stopping at the first.
 */
#pragma once

// What an adapter says about itself, checked in one go.

#include "RGBController.h"

#include <gtest/gtest.h>

#include <string>

struct IdentityRow
{
    std::string name, vendor, description, version, serial, location;
    device_type type;
};

inline void ExpectIdentity(RGBController& device, const IdentityRow& row)
{
    EXPECT_EQ(device.GetName(), row.name);
    EXPECT_EQ(device.GetVendor(), row.vendor);
    EXPECT_EQ(device.GetDescription(), row.description);
    EXPECT_EQ(device.GetVersion(), row.version);
    EXPECT_EQ(device.GetSerial(), row.serial);
    EXPECT_EQ(device.GetLocation(), row.location);
    EXPECT_EQ(device.GetDeviceType(), row.type);
}
