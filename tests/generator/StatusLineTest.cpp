#include "generator/StatusLine.h"

#include <gtest/gtest.h>

namespace {

struct StatusCase {
    GeneratorStatus status;
    const char* text;
};

GeneratorStatus Status(int channels, SweepActivity sweep, const char* device, bool muted = false,
                       const char* recordingFile = "", std::uint64_t seconds = 0)
{
    return {channels, sweep, QString::fromUtf8(device), muted, QString::fromUtf8(recordingFile), seconds};
}

TEST(StatusLineTest, TellsWhatPlaysWhereTheMuteAndTheRecording)
{
    using enum SweepActivity;
    const StatusCase cases[] = {
        {Status(0, Off, "Speakers"), "Nothing playing on Speakers"},
        {Status(1, Off, "Speakers"), "1 channel playing on Speakers"},
        {Status(13, Playing, "Speakers"), "13 channels and the sweep playing on Speakers"},
        {Status(0, Playing, "Speakers"), "The sweep playing on Speakers"},
        {Status(0, OneShotPlaying, "Speakers"), "A one-shot sweep playing on Speakers"},
        {Status(2, OneShotPlaying, "Speakers"), "2 channels and a one-shot sweep playing on Speakers"},
        {Status(2, OneShotEnded, "Speakers"), "2 channels playing on Speakers · One-shot sweep finished"},
        {Status(0, Off, ""), "Nothing playing (no output device)"},
        {Status(3, Off, "Speakers", true), "Output muted · 3 channels playing on Speakers"},
        {Status(1, Off, "Speakers", false, "take.wav", 0), "1 channel playing on Speakers · Recording “take.wav”: 0:00"},
        {Status(1, Off, "Speakers", false, "take.wav", 65), "1 channel playing on Speakers · Recording “take.wav”: 1:05"},
        {Status(0, OneShotEnded, "Speakers", true, "long.wav", 3723),
         "Output muted · Nothing playing on Speakers · One-shot sweep finished · Recording “long.wav”: 1:02:03"},
    };
    for (const StatusCase& c : cases)
        EXPECT_EQ(StatusLineText(c.status), QString::fromUtf8(c.text));
}

// One look after another: the one-shot requests counted so far, whether a one-shot is under way,
// whether the sweep's setting is on; and what the status line then says of the sweep.
struct Look {
    std::uint64_t requests;
    bool underWay;
    bool enabled;
    SweepActivity expected;
};

TEST(StatusLineTest, AOneShotThatEndedSaysSoUntilTheSweepPlaysAgain)
{
    using enum SweepActivity;
    const std::vector<std::vector<Look>> sequences = {
        // Seen running, then over.
        {{0, false, false, Off}, {1, true, true, OneShotPlaying}, {1, false, false, OneShotEnded},
         {1, false, false, OneShotEnded}, {1, false, true, Playing}, {1, false, false, Off}},
        // A pass short enough to run between two looks: one more look, then "ended".
        {{1, false, false, OneShotPlaying}, {1, false, false, OneShotEnded}},
        // Taken by the render thread between the two looks.
        {{1, false, false, OneShotPlaying}, {1, true, true, OneShotPlaying}, {1, false, false, OneShotEnded}},
        // Another one-shot after an ended one.
        {{1, true, true, OneShotPlaying}, {1, false, false, OneShotEnded}, {2, true, true, OneShotPlaying}},
        // The sweep played continuously, no one-shot.
        {{0, false, true, Playing}, {0, false, false, Off}},
    };
    for (std::size_t s = 0; s < sequences.size(); ++s) {
        SweepWatch watch;
        for (std::size_t i = 0; i < sequences[s].size(); ++i) {
            const Look& look = sequences[s][i];
            EXPECT_EQ(watch.Look(look.requests, look.underWay, look.enabled), look.expected)
                << "sequence " << s << ", look " << i;
        }
    }
}

} // namespace
