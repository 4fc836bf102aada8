#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "FakeRGBController.h"
#include "ProfileManager.h"
#include "TempConfigDir.h"

// A profile store on a fresh configuration directory whose merged device list
// is `live`. Devices made with AddDevice have a per-LED "Direct" mode, a
// mode-specific "Static" mode with speed 0-10 and one colour, and a "Strip"
// zone of three LEDs.
class ProfileFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Hooks that hand out `live` and nothing else.
    ProfileManagerHooks BaseHooks();

    static std::unique_ptr<FakeRGBController> MakeDevice(const std::string& name, const std::string& location,
                                                         const std::string& serial = "");
    FakeRGBController*  AddDevice(const std::string& name, const std::string& location, const std::string& serial = "");

    nlohmann::json      ProfileFile(const std::string& file_base);
    void                WriteProfileFile(const std::string& file_base, const nlohmann::json& profile);

    TempConfigDir                                   dir;
    std::vector<std::unique_ptr<FakeRGBController>> owned;
    std::vector<RGBController*>                     live;
    std::unique_ptr<ProfileManager>                 store;
};

// Collects the codes a profile store signals.
struct ProfileCodeRecorder
{
    static void Callback(void* arg, unsigned int code);
    std::vector<unsigned int> codes;
};
