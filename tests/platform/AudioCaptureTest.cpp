/*
 * Checks which source name a SourceChoice gives for microphone and for loopback capture. Each
 * table row passes in the defaults, then its sinks in list order, and compares the result. For
 * loopback the default sink's monitor is expected if that sink runs, otherwise the monitor of the
 * first running sink, otherwise that of the idle default sink if it was listed, and failing all
 * these an empty name.
 */
#include "platform/AudioCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct SinkReport
{
    const char* name;
    const char* monitor;
    bool        running;
};

TEST(AudioCaptureSource, MicrophoneOrThePlayingSinksMonitor)
{
    struct Case
    {
        const char*             what;
        bool                    loopback;
        const char*             default_sink;
        std::vector<SinkReport> sinks;
        const char*             expected;
    };
    const SinkReport idle_speakers{ "speakers", "speakers.monitor", false };
    const SinkReport playing_speakers{ "speakers", "speakers.monitor", true };
    const SinkReport idle_headset{ "headset", "headset.monitor", false };
    const SinkReport playing_headset{ "headset", "headset.monitor", true };
    const SinkReport playing_hdmi{ "hdmi", "hdmi.monitor", true };
    // The choice can't be settled at the first running sink: in the third row the headset runs and
    // is added first, yet the speakers win as the running default.
    const Case       cases[] = {
        { "microphone: the default source, though a sink plays", false, "speakers", { playing_speakers }, "mic" },
        { "nothing plays: the default sink's monitor", true, "speakers", { idle_headset, idle_speakers }, "speakers.monitor" },
        { "the default plays: its monitor", true, "speakers", { playing_headset, playing_speakers }, "speakers.monitor" },
        { "the default is idle, another plays", true, "speakers", { idle_speakers, playing_headset }, "headset.monitor" },
        { "two others play: the first reported", true, "speakers",
          { playing_hdmi, idle_speakers, playing_headset }, "hdmi.monitor" },
        { "no default sink, one plays", true, "", { idle_speakers, playing_headset }, "headset.monitor" },
        { "no default sink, none plays", true, "", { idle_speakers }, "" },
        { "the default sink is not listed", true, "gone", { idle_speakers }, "" },
        { "no sink at all", true, "speakers", {}, "" },
    };
    for(const Case& c : cases)
    {
        // A new object for each row, so that no sink added for one row can affect the next.
        AudioCapture::SourceChoice choice;
        choice.SetDefaults("mic", c.default_sink);
        for(const SinkReport& sink : c.sinks)
        {
            choice.AddSink(sink.name, sink.monitor, sink.running);
        }
        EXPECT_EQ(choice.Result(c.loopback), c.expected) << c.what;
    }

    // Without loopback a playing sink doesn't stand in for a missing default source: the result
    // stays empty.
    AudioCapture::SourceChoice no_microphone;
    no_microphone.SetDefaults("", "speakers");
    no_microphone.AddSink("speakers", "speakers.monitor", true);
    EXPECT_EQ(no_microphone.Result(false), "") << "no default source";
}

} // namespace
