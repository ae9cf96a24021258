// Checks the audio device's contract: the null device takes every call without sound or
// crash, bad input is refused loudly, and voice handles, channel reuse, pause and volumes
// behave the same on any backend (watched through a recording backend).
// Depends on the audio module's AudioDevice and NullAudioBackend.
#include "platform/audio/AudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace bw::audio {
namespace {

// Builds 441 frames, with one sample per channel in each frame, so a stereo clip holds 882
// samples. The frame count fixes the clip's length at 10 ms, which the Info check below relies on.
Clip TinyClip(int channels = 1, bool loopable = false) {
    Clip c;
    c.channels = channels;
    c.loopable = loopable;
    c.samples.assign(static_cast<std::size_t>(441 * channels), 100);
    return c;
}

// Makes a device that was asked to be silent and registers a mono one-shot and a loopable stereo
// clip, the two kinds whose playback rules differ.
std::unique_ptr<AudioDevice> Headless(int voices = 8) {
    AudioDeviceOptions options;
    options.headless = true;
    options.voices = voices;
    auto device = std::make_unique<AudioDevice>(options);
    device->RegisterClip("shot", TinyClip());
    device->RegisterClip("wind", TinyClip(2, true));
    return device;
}

TEST(NullAudioDeviceTest, TakesEveryCallAndPlaysNothing) {
    auto device = Headless();
    EXPECT_TRUE(device->IsNull());
    EXPECT_EQ(device->BackendName(), "null");
    EXPECT_TRUE(device->FallbackReason().empty()) << "headless was asked for, not fallen back to";
    EXPECT_EQ(device->VoiceCapacity(), 8);

    VoiceId shot = device->Play("shot", 0.8f);
    VoiceId wind = device->Play("wind", 0.5f, true);
    EXPECT_TRUE(shot.Valid());
    EXPECT_TRUE(wind.Valid());
    EXPECT_NE(shot, wind);
    EXPECT_FALSE(device->IsPlaying(shot)) << "no time passes on a null device: one-shots end at once";
    EXPECT_TRUE(device->IsPlaying(wind)) << "loops run until stopped";

    // Besides the two real voices, the loop tries a default handle and an id the device never gave
    // out. Both must be ignored quietly. The wind loop is still running when its turn comes, so
    // for that voice Stop does real work.
    for (VoiceId v : {shot, wind, VoiceId{}, VoiceId{12345}}) {
        EXPECT_NO_THROW(device->SetVolume(v, 0.3f));
        EXPECT_NO_THROW(device->Stop(v));
        EXPECT_FALSE(device->IsPlaying(v));
    }
    device->SetPaused(true);
    EXPECT_TRUE(device->IsPaused());
    // Pausing does not block new voices: Play still returns a valid handle.
    EXPECT_TRUE(device->Play("wind", 1.0f, true).Valid());
    device->SetPaused(false);
    device->SetMasterVolume(0.25f);
    EXPECT_FLOAT_EQ(device->MasterVolume(), 0.25f);
    device->StopAll();
    // 441 frames last 0.01 s, and the length counts frames, not samples: the stereo wind clip has
    // 882 samples but is no longer than a mono one.
    EXPECT_NEAR(device->Info("wind").seconds, 0.01, 1e-9);
    EXPECT_TRUE(device->Info("wind").loopable);
    EXPECT_EQ(device->Info("wind").channels, 2);
}

TEST(NullAudioDeviceTest, RefusesBadInput) {
    auto device = Headless();
    EXPECT_THROW(device->Play("missing"), std::out_of_range);
    EXPECT_THROW(device->Info("missing"), std::out_of_range);
    // NaN compares false with everything, so clamping cannot bring it into range; it has to be
    // refused before it reaches a gain.
    EXPECT_THROW(device->Play("shot", std::nanf("")), std::invalid_argument);
    VoiceId wind = device->Play("wind", 1.0f, true);
    EXPECT_THROW(device->SetVolume(wind, std::nanf("")), std::invalid_argument);
    EXPECT_THROW(device->SetMasterVolume(std::nanf("")), std::invalid_argument);

    EXPECT_THROW(device->RegisterClip("shot", TinyClip()), std::invalid_argument) << "name taken";
    EXPECT_THROW(device->RegisterClip("", TinyClip()), std::invalid_argument);
    Clip empty;
    EXPECT_THROW(device->RegisterClip("empty", empty), std::invalid_argument);
    Clip surround = TinyClip();
    surround.channels = 6;
    EXPECT_THROW(device->RegisterClip("surround", surround), std::invalid_argument);
    Clip ragged = TinyClip(2);
    // Leaves 881 samples for two channels, so the last frame lacks its right half.
    ragged.samples.pop_back();
    EXPECT_THROW(device->RegisterClip("ragged", ragged), std::invalid_argument);
    // A refused registration must leave nothing behind under its name.
    EXPECT_FALSE(device->HasClip("empty"));
    EXPECT_FALSE(device->HasClip("ragged"));

    // Zero and negative counts are refused, and so is 257, while the 8 used by Headless is
    // accepted.
    for (int voices : {0, -1, 257}) {
        AudioDeviceOptions options;
        options.headless = true;
        options.voices = voices;
        EXPECT_THROW(AudioDevice{options}, std::invalid_argument) << voices;
    }
    // The backend is injected through this constructor, and a null pointer is rejected there
    // instead of failing at the first call.
    EXPECT_THROW(AudioDevice(std::unique_ptr<AudioBackend>{}), std::invalid_argument);
}

// Remembers what the device asked for. Sounds keep playing until the test ends them.
class RecordingBackend final : public AudioBackend {
public:
    // The channel count is fixed here. Later accesses use at(), so an index outside the range
    // throws instead of reading stray memory.
    explicit RecordingBackend(int channels) : channels_(static_cast<std::size_t>(channels)) {}

    struct ChannelState {
        bool active = false;
        bool paused = false;
        bool loop = false;
        std::size_t slot = 0;
        // Gains that reach the backend are clamped to 0 through 1, so -1 marks a channel that was
        // never started.
        float gain = -1.0f;
        int starts = 0;
    };

    std::string_view Name() const override { return "recording"; }
    bool IsNull() const override { return false; }
    int ChannelCount() const override { return static_cast<int>(channels_.size()); }
    void LoadClip(std::size_t slot, const Clip&) override { loaded.push_back(slot); }
    bool Start(int c, std::size_t slot, float gain, bool loop) override {
        // A refusal returns before any channel state changes, so the previous contents of the
        // channel stay visible to the test.
        if (refuse) return false;
        ChannelState& ch = channels_.at(static_cast<std::size_t>(c));
        // The whole state is replaced, but the old start count is read before the assignment and
        // carried on. The paused flag is cleared, so a voice started during a pause stays paused
        // only if the device calls PauseChannel afterwards.
        ch = {true, false, loop, slot, gain, ch.starts + 1};
        return true;
    }
    // Only the active flag changes; slot and gain keep their last values, which is why
    // ChannelWithGain also checks that a channel is active.
    void Halt(int c) override { channels_.at(static_cast<std::size_t>(c)).active = false; }
    bool IsActive(int c) const override { return channels_.at(static_cast<std::size_t>(c)).active; }
    void SetGain(int c, float gain) override { channels_.at(static_cast<std::size_t>(c)).gain = gain; }
    void SetMasterGain(float gain) override { master = gain; }
    void PauseChannel(int c) override { channels_.at(static_cast<std::size_t>(c)).paused = true; }
    void SetPaused(bool paused) override {
        // Each forwarded call is logged, so a test can tell whether repeated pauses were filtered
        // out by the device.
        pauseCalls.push_back(paused);
        for (ChannelState& ch : channels_) ch.paused = paused && ch.active;
    }

    const ChannelState& At(int c) const { return channels_.at(static_cast<std::size_t>(c)); }
    // Imitates a sound running out by itself. The device gets no callback and can learn of it only
    // by asking IsActive.
    void Finish(int c) { channels_.at(static_cast<std::size_t>(c)).active = false; }

    std::vector<std::size_t> loaded;
    std::vector<bool> pauseCalls;
    float master = -1.0f;
    bool refuse = false;

private:
    std::vector<ChannelState> channels_;
};

class AudioDeviceVoicesTest : public ::testing::Test {
protected:
    AudioDeviceVoicesTest() {
        auto backend = std::make_unique<RecordingBackend>(3);
        // The raw pointer must be taken before the move, which empties the local unique_ptr. It
        // stays usable for as long as the device lives.
        rec = backend.get();
        device = std::make_unique<AudioDevice>(std::move(backend));
        // Registration order decides the slots: shot gets 0, wind 1 and rain 2.
        device->RegisterClip("shot", TinyClip());
        device->RegisterClip("wind", TinyClip(2, true));
        device->RegisterClip("rain", TinyClip(2, true));
    }

    // The channel a voice landed on, found by the gain it was started with.
    int ChannelWithGain(float gain) const {
        // Exact float comparison works because the device passes gains within range through
        // unchanged. Tests give simultaneous voices different gains, since the first match wins.
        for (int c = 0; c < 3; ++c) {
            if (rec->At(c).active && rec->At(c).gain == gain) return c;
        }
        // Passing -1 on to At makes it throw, because the cast turns it into a huge index.
        return -1;
    }

    RecordingBackend* rec = nullptr;  // owned by the device
    std::unique_ptr<AudioDevice> device;
};

TEST_F(AudioDeviceVoicesTest, LoadsClipsInOrderAndStartsTheRightOne) {
    EXPECT_EQ(rec->loaded, (std::vector<std::size_t>{0, 1, 2}));
    VoiceId v = device->Play("rain", 0.5f, true);
    int c = ChannelWithGain(0.5f);
    ASSERT_GE(c, 0);
    EXPECT_EQ(rec->At(c).slot, 2u);
    EXPECT_TRUE(rec->At(c).loop);
    EXPECT_TRUE(device->IsPlaying(v));
}

TEST_F(AudioDeviceVoicesTest, AStaleHandleNeverTouchesTheVoiceThatReplacedIt) {
    VoiceId first = device->Play("shot", 0.1f);
    const int c = ChannelWithGain(0.1f);
    rec->Finish(c);  // the shot ends by itself
    EXPECT_FALSE(device->IsPlaying(first));

    VoiceId second = device->Play("shot", 0.2f);
    ASSERT_EQ(ChannelWithGain(0.2f), c) << "the free channel is reused";
    // The first handle points at a channel that now plays another sound. Stop and SetVolume must
    // notice the mismatch and do nothing, so the second voice keeps its gain of 0.2.
    device->Stop(first);
    device->SetVolume(first, 0.9f);
    EXPECT_TRUE(device->IsPlaying(second));
    EXPECT_FLOAT_EQ(rec->At(c).gain, 0.2f);
    EXPECT_FALSE(device->IsPlaying(first));
}

TEST_F(AudioDeviceVoicesTest, WhenFullTheOldestOneShotIsCutBeforeAnyLoop) {
    VoiceId wind = device->Play("wind", 0.1f, true);
    VoiceId shotA = device->Play("shot", 0.2f);
    VoiceId shotB = device->Play("shot", 0.3f);
    VoiceId shotC = device->Play("shot", 0.4f);  // all three channels were busy
    EXPECT_TRUE(device->IsPlaying(wind));
    EXPECT_FALSE(device->IsPlaying(shotA)) << "oldest one-shot gives way";
    EXPECT_TRUE(device->IsPlaying(shotB));
    EXPECT_TRUE(device->IsPlaying(shotC));

    // With nothing but loops left, the oldest loop goes.
    device->Stop(shotB);
    device->Stop(shotC);
    VoiceId rain = device->Play("rain", 0.5f, true);
    VoiceId wind2 = device->Play("wind", 0.6f, true);
    // Stopping two shots freed two channels, which rain and wind2 filled. This play therefore
    // finds three loops and no one-shot to cut, and takes the channel of wind, the earliest
    // started.
    VoiceId late = device->Play("shot", 0.7f);
    EXPECT_FALSE(device->IsPlaying(wind));
    EXPECT_TRUE(device->IsPlaying(rain));
    EXPECT_TRUE(device->IsPlaying(wind2));
    EXPECT_TRUE(device->IsPlaying(late));
}

TEST_F(AudioDeviceVoicesTest, PauseHoldsEverythingIncludingVoicesStartedWhilePaused) {
    VoiceId wind = device->Play("wind", 0.5f, true);
    device->SetPaused(true);
    device->SetPaused(true);  // repeated calls are not forwarded twice
    VoiceId shot = device->Play("shot", 0.6f);
    // Start clears the flag in this backend, so finding it set proves that the device paused the
    // new voice separately.
    EXPECT_TRUE(rec->At(ChannelWithGain(0.6f)).paused);
    EXPECT_TRUE(device->IsPlaying(wind)) << "paused still counts as playing";
    EXPECT_TRUE(device->IsPlaying(shot));
    device->SetPaused(false);
    // Three SetPaused calls reached the device but only two changed its state, and just those are
    // forwarded.
    EXPECT_EQ(rec->pauseCalls, (std::vector<bool>{true, false}));
    EXPECT_FALSE(rec->At(ChannelWithGain(0.6f)).paused);
}

TEST_F(AudioDeviceVoicesTest, VolumesAreClampedBeforeTheBackendSeesThem) {
    // 3.0 is above the range and must arrive as 1.0; the -2.0 set next must arrive as 0.0. The
    // master volume follows the same upper limit, and its getter reports the clamped value.
    VoiceId v = device->Play("wind", 3.0f, true);
    EXPECT_NE(ChannelWithGain(1.0f), -1);
    device->SetVolume(v, -2.0f);
    EXPECT_NE(ChannelWithGain(0.0f), -1);
    device->SetMasterVolume(1.5f);
    EXPECT_FLOAT_EQ(rec->master, 1.0f);
    EXPECT_FLOAT_EQ(device->MasterVolume(), 1.0f);
    device->SetMasterVolume(0.4f);
    EXPECT_FLOAT_EQ(rec->master, 0.4f);
}

TEST_F(AudioDeviceVoicesTest, ARefusedStartGivesAnInvalidVoiceAndFreesTheChannel) {
    VoiceId a = device->Play("wind", 0.1f, true);
    device->Play("wind", 0.2f, true);
    device->Play("wind", 0.3f, true);
    rec->refuse = true;
    // All three channels hold loops, so the device halts the oldest before it tries to start the
    // shot. The backend then refuses, which costs the old voice its channel and yields an invalid
    // handle instead of an exception.
    VoiceId refused = device->Play("shot");
    EXPECT_FALSE(refused.Valid());
    EXPECT_FALSE(device->IsPlaying(a)) << "its channel was taken for the failed start";
    rec->refuse = false;
    // Once the backend accepts starts again, play recovers without any reset of the device.
    EXPECT_TRUE(device->Play("shot", 0.9f).Valid());
}

TEST_F(AudioDeviceVoicesTest, StopAllSilencesEveryChannel) {
    VoiceId a = device->Play("wind", 0.1f, true);
    VoiceId b = device->Play("shot", 0.2f);
    device->StopAll();
    EXPECT_FALSE(device->IsPlaying(a));
    EXPECT_FALSE(device->IsPlaying(b));
    // The backend is checked directly as well, so a device that merely forgot its handles while
    // the channels kept sounding would fail here.
    for (int c = 0; c < 3; ++c) EXPECT_FALSE(rec->At(c).active);
}

}  // namespace
}  // namespace bw::audio
