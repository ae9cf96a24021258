// Checks that the synthesised sounds are what their names promise: heavier rifles boom
// lower and ring longer, the win sting rises through a major chord, the loss sting falls
// through a minor one, and the weather beds sound unlike each other.
// Depends on the audio module's Synth and the AudioAnalysis helpers.
#include "platform/audio/Synth.h"
#include "platform/audio/AudioAnalysis.h"

#include <gtest/gtest.h>

namespace bw::audio {
namespace {

using namespace bw::audio::testing;

const Synth kSynth(11);

TEST(SoundCharacterTest, HeavierRiflesBoomLowerAndRingLonger) {
    const RifleClass order[] = {RifleClass::Light, RifleClass::Medium, RifleClass::Heavy};
    double lastTail = 0.0, lastLow = 0.0, lastLength = 0.0;
    for (RifleClass r : order) {
        SCOPED_TRACE(std::string(RifleShotClipName(r)));
        const Clip shot = kSynth.RifleShot(r);
        const std::vector<double> mono = MonoMix(shot);
        double tail = DecaySeconds(mono, 40.0);
        double low = EnergyShareBelow(mono, 200.0);
        EXPECT_GT(tail, lastTail);
        EXPECT_GT(low, lastLow);
        EXPECT_GT(shot.DurationSeconds(), lastLength);
        // A shot is a crack: the loudest moment comes within the first few milliseconds.
        std::size_t peakAt = 0;
        for (std::size_t i = 0; i < mono.size(); ++i) {
            if (std::abs(mono[i]) > std::abs(mono[peakAt])) peakAt = i;
        }
        EXPECT_LT(peakAt, Frames(0.01));
        lastTail = tail;
        lastLow = low;
        lastLength = shot.DurationSeconds();
    }
}

TEST(SoundCharacterTest, ShotTailIsWideStereo) {
    // Independent reverb per side: the two channels must not be copies of each other late on.
    const Clip shot = kSynth.RifleShot(RifleClass::Medium);
    ASSERT_EQ(shot.channels, 2);
    const std::vector<double> l = Channel(shot, 0), r = Channel(shot, 1);
    double lr = 0, ll = 0, rr = 0;
    for (std::size_t i = Frames(0.3); i < Frames(0.8); ++i) {
        lr += l[i] * r[i];
        ll += l[i] * l[i];
        rr += r[i] * r[i];
    }
    EXPECT_LT(lr / std::sqrt(ll * rr), 0.9);
}

TEST(SoundCharacterTest, ReloadIsASeriesOfSeparateClicks) {
    const std::vector<double> mono = MonoMix(kSynth.Reload());
    // Count bursts: 5 ms windows rising above a quarter of the loudest after a quiet spell.
    const std::size_t win = Frames(0.005);
    std::vector<double> level;
    for (std::size_t i = 0; i + win <= mono.size(); i += win) level.push_back(Rms(mono, i, i + win));
    const double loudest = *std::max_element(level.begin(), level.end());
    int clicks = 0;
    bool quiet = true;
    for (double v : level) {
        if (quiet && v > loudest * 0.25) ++clicks;
        if (v > loudest * 0.25) quiet = false;
        if (v < loudest * 0.08) quiet = true;
    }
    EXPECT_GE(clicks, 3);
    EXPECT_LE(clicks, 8);
    // Metal rings high: most of the energy sits above 1 kHz.
    EXPECT_LT(EnergyShareBelow(mono, 1000.0), 0.3);
}

TEST(SoundCharacterTest, LevelCompleteRisesThroughAMajorChord) {
    const std::vector<double> mono = MonoMix(kSynth.LevelCompleteSting());
    const int first = StrongestNote(mono, 0, Frames(0.05), 48, 96);
    const int last = StrongestNote(mono, Frames(0.5), Frames(0.2), 48, 96);
    EXPECT_GT(last, first);
    EXPECT_EQ((last - first) % 12, 0) << "ends on the key note";
    // The major third above the key note outweighs the minor third in the closing chord.
    const std::size_t from = Frames(0.4), length = Frames(0.4);
    const int key = first % 12;
    double major = 0, minor = 0;
    for (int octave = 48; octave < 96; octave += 12) {
        major += PowerAt(mono, from, length, NoteHz(octave + key + 4));
        minor += PowerAt(mono, from, length, NoteHz(octave + key + 3));
    }
    EXPECT_GT(major, 10.0 * minor);
}

TEST(SoundCharacterTest, LevelFailedFallsThroughAMinorChord) {
    const std::vector<double> mono = MonoMix(kSynth.LevelFailedSting());
    const int first = StrongestNote(mono, Frames(0.05), Frames(0.15), 48, 96);
    const int last = StrongestNote(mono, Frames(0.9), Frames(0.3), 55, 96);
    EXPECT_LT(last, first);
    const int key = last % 12;
    const std::size_t from = Frames(0.8), length = Frames(0.5);
    double major = 0, minor = 0;
    for (int octave = 36; octave < 84; octave += 12) {
        major += PowerAt(mono, from, length, NoteHz(octave + key + 4));
        minor += PowerAt(mono, from, length, NoteHz(octave + key + 3));
    }
    EXPECT_GT(minor, 10.0 * major);
}

TEST(SoundCharacterTest, WeatherBedsHaveTheirOwnColour) {
    // Rain is a broad hiss; forest breeze and snow wind carry most of their weight low.
    const double rain = EnergyShareBelow(MonoMix(kSynth.AmbienceLoop(Ambience::Rain)), 1000.0);
    const double snow = EnergyShareBelow(MonoMix(kSynth.AmbienceLoop(Ambience::SnowWind)), 1000.0);
    const double forest = EnergyShareBelow(MonoMix(kSynth.AmbienceLoop(Ambience::Forest)), 1000.0);
    EXPECT_LT(rain, 0.4);
    EXPECT_GT(snow, 0.4);
    EXPECT_GT(forest, 0.4);
}

TEST(SoundCharacterTest, UiClickIsShortAndBright) {
    const Clip click = kSynth.UiClick();
    EXPECT_LT(click.DurationSeconds(), 0.06);
    EXPECT_LT(EnergyShareBelow(MonoMix(click), 800.0), 0.2);
}

}  // namespace
}  // namespace bw::audio
