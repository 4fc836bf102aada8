#pragma once

// The fake hub the SL, SL Infinity and SL V2 tests share.

#include "FakeClock.h"
#include "FakeHidapi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// The hubs' lighting collection: interface 1, usage page 0xFF72, usage 0xA1.
inline FakeHid::VirtualDevice LianLiSLHub(const std::string& path, uint16_t pid, const std::wstring& product,
                                          const std::wstring& serial)
{
    FakeHid::VirtualDevice v{path, 0x0CF2, pid};
    v.product_string   = product;
    v.serial_number    = serial;
    v.interface_number = 1;
    v.usage_page       = 0xFF72;
    v.usage            = 0xA1;
    return v;
}

// Every report pause runs on a fake clock; the fake bus is cleared after each test.
class LianLiSLHubTest : public ::testing::Test
{
protected:
    void TearDown() override { FakeHid::Reset(); }

    FakeClock clock;
};
