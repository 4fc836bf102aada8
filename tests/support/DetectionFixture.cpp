/*
 * Runs detection passes against a fake hidapi and records the codes the manager signals. SetUp
 * connects settings, manager and recorder; a test then writes detector settings, calls RunPass and
 * reads back codes or device texts. Codes may arrive on another thread, so the recorder guards its
 * list with a mutex.
 */
#include "DetectionFixture.h"

#include "FakeHidapi.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

void DetectionCodeRecorder::Callback(void* arg, unsigned int code)
{
    DetectionCodeRecorder* self = static_cast<DetectionCodeRecorder*>(arg);
    {
        std::lock_guard<std::mutex> lock(self->mutex);
        self->codes.push_back(code);
    }
    // The recorder's mutex is already released here, so the hook may call Codes() or Count()
    // without locking it twice.
    if(self->on_code)
    {
        self->on_code(code);
    }
}

std::vector<unsigned int> DetectionCodeRecorder::Codes()
{
    std::lock_guard<std::mutex> lock(mutex);
    return codes;
}

size_t DetectionCodeRecorder::Count(unsigned int code)
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<size_t>(std::count(codes.begin(), codes.end(), code));
}

void DetectionCodeRecorder::Clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    codes.clear();
}

// Polls once per millisecond. `n` is the total since the last Clear(), not the number of new
// arrivals, so codes recorded before the call count too.
bool DetectionCodeRecorder::WaitFor(unsigned int code, size_t n, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while(Count(code) < n)
    {
        if(std::chrono::steady_clock::now() >= deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

CountedController::CountedController(std::string device_name, std::atomic<int>* deleted) : deleted(deleted)
{
    name = std::move(device_name);
}

CountedController::~CountedController()
{
    // Stop the update thread before this level of the object goes.
    Release();
    Shutdown();
    // The counter is optional; with a null pointer the destruction simply goes uncounted.
    if(deleted)
    {
        (*deleted)++;
    }
}

void DetectionFixture::SetUp()
{
    FakeHid::Reset();
    settings = std::make_unique<SettingsManager>();
    settings->AddUnfilteredSettingsSchema("Detectors", "Detectors", nlohmann::json::object());
    settings->LoadSettings(config_dir.File("Lumivex.json"));
    dm = std::make_unique<DetectionManager>();
    // The manager gets a plain pointer, so `settings` has to outlive it. The recorder is
    // registered by address in the same way.
    dm->SetSettingsManager(settings.get());
    dm->RegisterDetectionCallback(&DetectionCodeRecorder::Callback, &codes);
}

void DetectionFixture::TearDown()
{
    // The manager goes first, while the settings and the recorder it points to still exist. The
    // fake is reset afterwards, which also clears whatever the manager's teardown left in it.
    dm.reset();
    FakeHid::Reset();
}

void DetectionFixture::RunPass()
{
    dm->BeginDetection();
    dm->WaitForDetection();
}

void DetectionFixture::SetDetectorSettings(const nlohmann::json& section)
{
    settings->SetSettings("Detectors", section);
}

nlohmann::json DetectionFixture::DetectorSettings()
{
    return settings->GetSettings("Detectors");
}

// `text` runs with the manager's controller lock held, so the list cannot change under the loop.
// It must not throw, because the unlock is a plain call that an exception would skip.
std::vector<std::string> DetectionFixture::ControllerTexts(const std::function<std::string(RGBController&)>& text)
{
    std::vector<std::string> out;
    dm->LockRGBControllers();
    for(RGBController* controller : dm->GetRGBControllers())
    {
        out.push_back(text(*controller));
    }
    dm->UnlockRGBControllers();
    return out;
}

std::vector<std::string> DetectionFixture::ControllerNames()
{
    return ControllerTexts([](RGBController& c) { return c.GetName(); });
}

std::vector<std::string> DetectionFixture::ControllerLocations()
{
    return ControllerTexts([](RGBController& c) { return c.GetLocation(); });
}

DetectedControllers DetectionFixture::One(const std::string& name)
{
    // The new object is handed over as a raw pointer for the receiver to own, and has no
    // destruction counter.
    return {new CountedController(name)};
}
