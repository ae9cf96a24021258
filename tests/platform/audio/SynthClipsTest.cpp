// Checks every synthesised clip for the faults that would be heard in the game: silence,
// clipping, clicks at the start or end, clicks at the loop seam, and clips that change from
// run to run.
// Depends on the audio module's Synth and the AudioAnalysis helpers.
#include "platform/audio/Synth.h"
#include "platform/audio/AudioAnalysis.h"

#include <gtest/gtest.h>

#include <set>

namespace bw::audio {
namespace {

using namespace bw::audio::testing;

constexpr std::uint64_t kSeed = 7;

class SynthClipsTest : public ::testing::Test {
protected:
    // Made once for the whole suite: under the sanitizers the full set takes a moment.
    static const std::vector<NamedClip>& Clips() {
        static const std::vector<NamedClip> clips = Synth(kSeed).GenerateAll();
        return clips;
    }
    static const Clip& Get(std::string_view name) {
        for (const NamedClip& c : Clips()) {
            if (c.name == name) return c.clip;
        }
        throw std::out_of_range(std::string(name));
    }
};

TEST_F(SynthClipsTest, MakesEveryNamedClipOnce) {
    std::set<std::string> expected = {std::string(clip::kReload), std::string(clip::kMenuMusic),
                                      std::string(clip::kLevelComplete), std::string(clip::kLevelFailed),
                                      std::string(clip::kUiClick)};
    for (RifleClass r : {RifleClass::Light, RifleClass::Medium, RifleClass::Heavy}) {
        expected.insert(std::string(RifleShotClipName(r)));
    }
    for (Ambience a : {Ambience::Forest, Ambience::Rain, Ambience::SnowWind}) {
        expected.insert(std::string(AmbienceClipName(a)));
    }
    for (int v = 0; v < kFootstepVariants; ++v) expected.insert(FootstepClipName(v));

    std::set<std::string> made;
    for (const NamedClip& c : Clips()) EXPECT_TRUE(made.insert(c.name).second) << "twice: " << c.name;
    EXPECT_EQ(made, expected);
}

TEST_F(SynthClipsTest, SameSeedGivesTheSameSamplesOnAnyThreadCount) {
    // One thread against the fixture's several, and a single clip made on its own: neither
    // the scheduling nor the order of making may leak into the sound.
    std::vector<NamedClip> serial = Synth(kSeed).GenerateAll(1);
    ASSERT_EQ(serial.size(), Clips().size());
    for (std::size_t i = 0; i < serial.size(); ++i) {
        EXPECT_EQ(serial[i].name, Clips()[i].name);
        EXPECT_EQ(serial[i].clip.samples, Clips()[i].clip.samples) << serial[i].name;
    }
    EXPECT_EQ(Synth(kSeed).RifleShot(RifleClass::Medium).samples, Get(clip::kRifleMedium).samples);
}

TEST_F(SynthClipsTest, ClipsBuiltInPiecesAreTheOneCallClips) {
    // Every build at once, one step each in turn, as a frame-by-frame caller might interleave
    // them: state shared between recipes, or lost across a pause, would change the samples.
    const Synth synth(kSeed);
    std::vector<Synth::NamedBuild> builds;
    for (std::size_t i = 0; i < synth.ClipCount(); ++i) builds.push_back(synth.Build(i));
    std::vector<int> pieces(builds.size(), 0);
    for (bool busy = true; busy;) {
        busy = false;
        for (std::size_t i = 0; i < builds.size(); ++i) {
            if (builds[i].build.Done()) continue;
            builds[i].build.Step();
            ++pieces[i];
            busy = true;
        }
    }
    ASSERT_EQ(builds.size(), Clips().size());
    for (std::size_t i = 0; i < builds.size(); ++i) {
        SCOPED_TRACE(builds[i].name);
        EXPECT_EQ(builds[i].name, Clips()[i].name);
        const Clip clip = builds[i].build.Take();
        EXPECT_EQ(clip.samples, Clips()[i].clip.samples);
        EXPECT_EQ(clip.loopable, Clips()[i].clip.loopable);
    }
    // The long clips are the ones that would stall a frame: they must come in many pieces.
    for (std::string_view longClip : {clip::kMenuMusic, clip::kAmbienceForest, clip::kAmbienceRain,
                                      clip::kAmbienceSnowWind}) {
        for (std::size_t i = 0; i < builds.size(); ++i) {
            if (builds[i].name == longClip) {
                EXPECT_GE(pieces[i], 10) << longClip;
            }
        }
    }
    EXPECT_THROW(synth.Build(synth.ClipCount()), std::out_of_range);
}

TEST_F(SynthClipsTest, AnotherSeedChangesTheNoiseBasedSounds) {
    const Synth other(kSeed + 1);
    EXPECT_NE(other.RifleShot(RifleClass::Light).samples, Get(clip::kRifleLight).samples);
    EXPECT_NE(other.FootstepGrass(2).samples, Get(FootstepClipName(2)).samples);
    EXPECT_NE(other.AmbienceLoop(Ambience::Rain).samples, Get(clip::kAmbienceRain).samples);
}

TEST_F(SynthClipsTest, FootstepVariantsDifferFromEachOther) {
    for (int a = 0; a < kFootstepVariants; ++a) {
        for (int b = a + 1; b < kFootstepVariants; ++b) {
            EXPECT_NE(Get(FootstepClipName(a)).samples, Get(FootstepClipName(b)).samples) << a << " vs " << b;
        }
    }
}

TEST_F(SynthClipsTest, EveryClipIsAudibleAndNeverClips) {
    for (const NamedClip& c : Clips()) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_THROW(c.clip.Validate());
        EXPECT_EQ(c.clip.sampleRate, kSampleRate);
        EXPECT_GT(Rms(MonoMix(c.clip)), 0.02) << "too quiet to hear over the game";
        EXPECT_EQ(SamplesAtFullScale(c.clip), 0u);
        int peak = 0;
        for (std::int16_t s : c.clip.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LE(peak, 32000) << "no headroom left";
    }
}

TEST_F(SynthClipsTest, OneShotsStartAndEndInSilence) {
    for (const NamedClip& c : Clips()) {
        if (c.clip.loopable) continue;
        SCOPED_TRACE(c.name);
        for (int ch = 0; ch < c.clip.channels; ++ch) {
            EXPECT_LE(std::abs(c.clip.At(0, ch)), 64);
            EXPECT_EQ(c.clip.At(c.clip.FrameCount() - 1, ch), 0);
        }
    }
}

TEST_F(SynthClipsTest, LoopsStartNearZeroAndJoinWithoutAClick) {
    int loops = 0;
    for (const NamedClip& c : Clips()) {
        if (!c.clip.loopable) continue;
        ++loops;
        SCOPED_TRACE(c.name);
        EXPECT_GE(c.clip.DurationSeconds(), 4.0) << "a short loop is heard repeating";
        for (int ch = 0; ch < c.clip.channels; ++ch) {
            EXPECT_LE(std::abs(c.clip.At(0, ch)), 330) << "first sample not near a zero crossing";
            EXPECT_LE(std::abs(c.clip.At(c.clip.FrameCount() - 1, ch)), 330) << "last sample not near zero";
        }
        // Across the seam the wave must move no more than it does anywhere just around it.
        const std::size_t n = c.clip.FrameCount();
        EXPECT_LE(SeamStep(c.clip), std::max(LargestStep(c.clip, 0, Frames(0.05)),
                                             LargestStep(c.clip, n - Frames(0.05), n)));
        // Near-zero ends are not enough if the sound either side is different: a swell that
        // does not line up would be heard as a level jump every time round.
        const std::vector<double> mono = MonoMix(c.clip);
        const double before = Rms(mono, mono.size() - Frames(0.05), mono.size());
        const double after = Rms(mono, 0, Frames(0.05));
        EXPECT_GT(after / before, 0.5);
        EXPECT_LT(after / before, 2.0);
    }
    EXPECT_EQ(loops, 4) << "three weather beds and the menu music loop";
}

}  // namespace
}  // namespace bw::audio
