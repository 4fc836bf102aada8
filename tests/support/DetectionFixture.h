#pragma once

#include "Backstop.h"
#include "DetectionManager.h"
#include "FakeRGBController.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Collects the update codes a detection manager signals, on whatever thread.
class DetectionCodeRecorder
{
public:
    static void Callback(void* arg, unsigned int code);

    std::vector<unsigned int> Codes();
    size_t                    Count(unsigned int code);
    void                      Clear();
    // Waits (real time, bounded) until `code` has been seen `n` times.
    bool                      WaitFor(unsigned int code, size_t n, int timeout_ms = BACKSTOP_MS);

    // Runs inside the callback, with the manager's callback lock held.
    std::function<void(unsigned int)> on_code;

private:
    std::mutex                mutex;
    std::vector<unsigned int> codes;
};

// A device object that counts its own destruction, for ownership checks.
class CountedController : public FakeRGBController
{
public:
    explicit CountedController(std::string device_name, std::atomic<int>* deleted = nullptr);
    ~CountedController() override;

private:
    std::atomic<int>* deleted;
};

// A fresh detection manager per test (it is what DetectionManager::Get()
// returns while the test runs), with a settings store in a temporary
// configuration directory, a clean fake hidapi and a code recorder.
class DetectionFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // BeginDetection and wait for the pass to end.
    void RunPass();
    // Writes the "Detectors" section (before the pass reads it).
    void SetDetectorSettings(const nlohmann::json& section);
    nlohmann::json DetectorSettings();
    std::vector<std::string> ControllerNames();
    std::vector<std::string> ControllerLocations();

    // A detector result of one new device object named `name`.
    static DetectedControllers One(const std::string& name);

    // One text per registered device, in registration order.
    std::vector<std::string> ControllerTexts(const std::function<std::string(RGBController&)>& text);

    TempConfigDir                     config_dir;
    std::unique_ptr<SettingsManager>  settings;
    std::unique_ptr<DetectionManager> dm;
    DetectionCodeRecorder             codes;
};
