#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <QString>

#include "../../KervaniTestDevice.h"
#include "Clock.h"
#include "ManualClock.h"
#include "SyntheticAudioSource.h"
#include "qt/KervaniRGB/effects/music/KervaniMusicCapture.h"
#include "qt/KervaniRGB/effects/music/KervaniMusicEngine.h"

// An engine on synthetic sound with devices whose update threads are stopped,
// and what its signals said. Members go in reverse: the engine (and its
// capture thread) first, the sound last.
class MusicEngineFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureQtApp();
        engine = std::make_unique<KervaniMusicEngine>();
        QObject::connect(engine.get(), &KervaniMusicEngine::StatusChanged, [this](QString s) { statuses.push_back(s); });
        QObject::connect(engine.get(), &KervaniMusicEngine::RunningChanged, [this](bool r) { running.push_back(r); });
        QObject::connect(engine.get(), &KervaniMusicEngine::PitchChanged, [this](int n, int) { notes.push_back(n); });
        QObject::connect(engine.get(), &KervaniMusicEngine::BeatChanged, [this](int b) { beats.push_back(b); });
    }

    RecordingDevice* Device(const std::string& name, uint32_t type = DEVICE_TYPE_LEDSTRIP, uint32_t leds = 30,
                            bool direct = true)
    {
        std::vector<TestMode> modes = { { "Static", MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC } };
        if(direct)
        {
            modes.push_back(DirectMode());
        }
        devices.push_back(std::make_unique<RecordingDevice>(name, type, modes, leds));
        devices.back()->StopThread();
        return devices.back().get();
    }

    // Installs a clock that moves only when the test advances it; before any Start.
    ManualClock& UseManualClock()
    {
        clock = std::make_unique<ManualClock>();
        return *clock;
    }

    KervaniMusicEngine::Capture& Capture() { return *engine->CaptureThread(); }

    // Waits (bounded) until the capture reads the stream of open number `count`.
    bool WaitCapturing(std::size_t count = 1)
    {
        return audio.WaitForReading(count) && Capture().IsCapturing();
    }

    static QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

    SyntheticAudio                                audio;
    std::unique_ptr<ManualClock>                  clock;
    std::vector<std::unique_ptr<RecordingDevice>> devices;
    // What the signals said, up to the engine's last RunningChanged(false).
    std::vector<QString>                          statuses;
    std::vector<bool>                             running;
    std::vector<int>                              notes;
    std::vector<int>                              beats;
    std::unique_ptr<KervaniMusicEngine>           engine;
};
