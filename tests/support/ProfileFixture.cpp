/*
 * Gives each test a ProfileManager on a temporary directory, with devices supplied by the fixture.
 * The store asks for devices through a hook that reads `live` at call time, so those added after
 * SetUp are seen too. `owned` keeps the devices alive while `live` holds plain pointers to them.
 * The JSON helpers work on the files directly, without going through the store.
 */
#include "ProfileFixture.h"

void ProfileFixture::SetUp()
{
    store = std::make_unique<ProfileManager>(dir.Path());
    store->SetHooks(BaseHooks());
}

void ProfileFixture::TearDown()
{
    // The store goes first because its hook reads `live`, and the plain pointers go before the
    // devices they point to.
    store.reset();
    live.clear();
    owned.clear();
}

ProfileManagerHooks ProfileFixture::BaseHooks()
{
    ProfileManagerHooks hooks;
    hooks.get_controllers = [this] { return live; };
    return hooks;
}

std::unique_ptr<FakeRGBController> ProfileFixture::MakeDevice(const std::string& name, const std::string& location,
                                                              const std::string& serial)
{
    auto device      = std::make_unique<FakeRGBController>();
    device->name     = name;
    device->location = location;
    device->serial   = serial;
    device->type     = DEVICE_TYPE_LEDSTRIP;
    device->AddMode("Direct", MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED);
    device->AddMode("Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_SPEED, MODE_COLORS_MODE_SPECIFIC);
    // Refers to "Static", so this must follow its AddMode call directly.
    mode& fixed     = device->modes.back();
    fixed.speed_max  = 10;
    fixed.colors_min = 1;
    fixed.colors_max = 1;
    fixed.colors     = { 0 };
    device->AddZone("Strip", 3);
    return device;
}

FakeRGBController* ProfileFixture::AddDevice(const std::string& name, const std::string& location, const std::string& serial)
{
    owned.push_back(MakeDevice(name, location, serial));
    // The pointer stays valid as `owned` grows: only the unique_ptr moves, not the device.
    live.push_back(owned.back().get());
    return owned.back().get();
}

nlohmann::json ProfileFixture::ProfileFile(const std::string& file_base)
{
    std::optional<std::string> text = dir.ReadFile("profiles/" + file_base + ".json");
    // A missing file gives a null value, and malformed text a discarded one instead of an
    // exception.
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

void ProfileFixture::WriteProfileFile(const std::string& file_base, const nlohmann::json& profile)
{
    dir.WriteFile("profiles/" + file_base + ".json", profile.dump(4));
}

void ProfileCodeRecorder::Callback(void* arg, unsigned int code)
{
    // `arg` must be the recorder itself, registered together with this callback.
    static_cast<ProfileCodeRecorder*>(arg)->codes.push_back(code);
}
