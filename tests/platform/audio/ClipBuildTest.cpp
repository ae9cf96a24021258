// A clip built in pieces: stepping, handing over the result once, faults from the recipe, and
// dropping a build half-way.
// Depends on the audio module's ClipBuild.
#include "platform/audio/ClipBuild.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace bw::audio {
namespace {

// Writes one sample per piece and pauses after each; throws at `failAt` when it is reached.
ClipBuild Counting(int pieces, int failAt, int* steps) {
    Clip c;
    for (int i = 0; i < pieces; ++i) {
        if (i == failAt) throw std::runtime_error("recipe failed");
        c.samples.push_back(static_cast<std::int16_t>(i));
        ++*steps;
        co_yield Pause{};
    }
    co_return c;
}

TEST(ClipBuild, StepsOnePieceAtATimeAndHandsTheClipOverOnce) {
    int steps = 0;
    ClipBuild b = Counting(3, -1, &steps);
    EXPECT_EQ(steps, 0) << "nothing is made before the first step";
    EXPECT_THROW(b.Take(), std::logic_error);
    EXPECT_FALSE(b.Step());
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(b.Step());
    EXPECT_FALSE(b.Step());
    EXPECT_TRUE(b.Step()) << "the fourth step returns the clip";
    EXPECT_TRUE(b.Step()) << "stepping a finished build does nothing";
    EXPECT_EQ(b.Take().samples, (std::vector<std::int16_t>{0, 1, 2}));
    EXPECT_THROW(b.Take(), std::logic_error) << "the clip is handed over once";
}

TEST(ClipBuild, RethrowsTheRecipesFaultFromTheStepThatMetIt) {
    int steps = 0;
    ClipBuild b = Counting(5, 2, &steps);
    EXPECT_FALSE(b.Step());
    EXPECT_FALSE(b.Step());
    EXPECT_THROW(b.Step(), std::runtime_error);
    EXPECT_TRUE(b.Done());
    EXPECT_NO_THROW(b.Step()) << "the fault is reported once";
    EXPECT_THROW(b.Take(), std::logic_error);
    ClipBuild again = Counting(5, 0, &steps);
    EXPECT_THROW(again.Finish(), std::runtime_error);
}

TEST(ClipBuild, DroppingAHalfMadeBuildOrMovingItAwayIsSafe) {
    int steps = 0;
    {
        ClipBuild b = Counting(4, -1, &steps);
        b.Step();
    }  // the frame and its half-made clip are freed here (the sanitizer build checks)
    ClipBuild a = Counting(2, -1, &steps);
    a.Step();
    ClipBuild moved = std::move(a);
    EXPECT_TRUE(a.Done()) << "a moved-from build is empty";
    EXPECT_EQ(moved.Finish().samples.size(), 2u);
    EXPECT_EQ(WholeClip([] { Clip c; c.samples = {7}; return c; }).Finish().samples, std::vector<std::int16_t>{7});
}

}  // namespace
}  // namespace bw::audio
