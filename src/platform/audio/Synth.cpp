// Synth: routes each clip to its recipe with a seed of its own, and makes the whole set
// on a few threads.
// Depends on Synth.h, Random.h and the recipe headers.
#include "platform/audio/Synth.h"

#include "platform/audio/AmbienceSounds.h"
#include "platform/audio/FoleySounds.h"
#include "platform/audio/MusicSounds.h"
#include "platform/audio/Random.h"
#include "platform/audio/WeaponSounds.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

namespace bw::audio {

// Turns one master seed into the game's clips. Jobs() is the list that ClipCount, Build, Generate
// and GenerateAll work from, so an index means the same clip in each of them. An entry pairs a
// name with a closure holding a seed derived from that name, which is why the order or thread of
// making does not matter. The single-clip methods skip the list and call the recipes directly,
// with seeds derived the same way.
std::uint64_t Synth::SeedFor(std::string_view clipName) const { return DeriveSeed(seed_, clipName); }

Clip Synth::RifleShot(RifleClass rifle) const {
    return MakeRifleShot(rifle, SeedFor(RifleShotClipName(rifle)));
}

Clip Synth::Reload() const { return MakeReload(SeedFor(clip::kReload)); }

Clip Synth::FootstepGrass(int variant) const {
    return MakeFootstepGrass(variant, SeedFor(FootstepClipName(variant)));
}

Clip Synth::AmbienceLoop(Ambience ambience) const {
    return MakeAmbience(ambience, SeedFor(AmbienceClipName(ambience)));
}

Clip Synth::MenuMusic() const { return MakeMenuMusic(SeedFor(clip::kMenuMusic)); }

Clip Synth::LevelCompleteSting() const {
    return MakeLevelCompleteSting(SeedFor(clip::kLevelComplete));
}

Clip Synth::LevelFailedSting() const { return MakeLevelFailedSting(SeedFor(clip::kLevelFailed)); }

Clip Synth::UiClick() const { return MakeUiClick(SeedFor(clip::kUiClick)); }

// The position in this list is the index callers pass to Build and Generate, so moving an entry
// changes which clip an index means. It holds 11 fixed entries plus kFootstepVariants footsteps.
std::vector<Synth::Job> Synth::Jobs() const {
    // Longest first, so the threads finish close together. Every build takes copies of what
    // it needs (seeds, kinds), never the Synth itself.
    std::vector<Job> jobs;
    // Adapts a recipe that returns a finished clip to the build interface. The inner lambda copies
    // `make` because it runs after this call has returned and the parameter is gone.
    auto whole = [](std::function<Clip()> make) { return [make] { return WholeClip(make); }; };
    const std::uint64_t music = SeedFor(clip::kMenuMusic);
    jobs.push_back({std::string(clip::kMenuMusic), [music] { return BuildMenuMusic(music); }});
    for (Ambience a : {Ambience::Forest, Ambience::SnowWind, Ambience::Rain}) {
        const std::uint64_t seed = SeedFor(AmbienceClipName(a));
        jobs.push_back({std::string(AmbienceClipName(a)), [a, seed] { return BuildAmbience(a, seed); }});
    }
    for (RifleClass r : {RifleClass::Heavy, RifleClass::Medium, RifleClass::Light}) {
        const std::uint64_t seed = SeedFor(RifleShotClipName(r));
        jobs.push_back({std::string(RifleShotClipName(r)), whole([r, seed] { return MakeRifleShot(r, seed); })});
    }
    const std::uint64_t failed = SeedFor(clip::kLevelFailed), complete = SeedFor(clip::kLevelComplete);
    const std::uint64_t reload = SeedFor(clip::kReload), click = SeedFor(clip::kUiClick);
    jobs.push_back({std::string(clip::kLevelFailed), whole([failed] { return MakeLevelFailedSting(failed); })});
    jobs.push_back({std::string(clip::kLevelComplete), whole([complete] { return MakeLevelCompleteSting(complete); })});
    jobs.push_back({std::string(clip::kReload), whole([reload] { return MakeReload(reload); })});
    for (int v = 0; v < kFootstepVariants; ++v) {
        const std::uint64_t seed = SeedFor(FootstepClipName(v));
        jobs.push_back({FootstepClipName(v), whole([v, seed] { return MakeFootstepGrass(v, seed); })});
    }
    jobs.push_back({std::string(clip::kUiClick), whole([click] { return MakeUiClick(click); })});

    return jobs;
}

// Creates the full job list just to count it; no recipe runs, but a loop is better off keeping the
// result.
std::size_t Synth::ClipCount() const { return Jobs().size(); }

NamedClip Synth::Generate(std::size_t index) const {
    NamedBuild b = Build(index);
    return {std::move(b.name), b.build.Finish()};
}

Synth::NamedBuild Synth::Build(std::size_t index) const {
    std::vector<Job> jobs = Jobs();
    if (index >= jobs.size()) throw std::out_of_range("synth: no clip " + std::to_string(index));
    // Only the chosen entry's closure is called, and the other jobs are dropped with the local
    // list.
    return {std::move(jobs[index].name), jobs[index].build()};
}

std::vector<NamedClip> Synth::GenerateAll(unsigned threads) const {
    std::vector<Job> jobs = Jobs();
    std::vector<NamedClip> all(jobs.size());
    std::vector<std::exception_ptr> failures(jobs.size());
    // The atomic counter hands out each index once, so each slot of `all` and `failures` has a
    // single writer and needs no lock.
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < jobs.size(); i = next++) {
            try {
                all[i] = {jobs[i].name, jobs[i].build().Finish()};
            } catch (...) {
                // An exception leaving a std::thread's function would end the program, so it is
                // parked in the clip's slot and the loop goes on.
                failures[i] = std::current_exception();  // rethrown on the calling thread
            }
        }
    };
    // hardware_concurrency may return 0 when unknown, which the clamp raises to 1; 16 cores give
    // 4.
    if (threads == 0) threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    threads = 1;  // the browser build has no threads
#endif
    threads = std::min<unsigned>(threads, static_cast<unsigned>(jobs.size()));
    {
        // Joins the helpers on every way out, as a failed thread start throws.
        struct Helpers {
            std::vector<std::thread> running;
            ~Helpers() {
                for (auto& t : running) if (t.joinable()) t.join();
            }
        } helpers;
        // Counts from 1 because the calling thread also works: 4 threads means three helpers.
        for (unsigned t = 1; t < threads; ++t) helpers.running.emplace_back(work);
        work();
    }
    // The block above has joined the helpers, so the slots can be read here. With several failures
    // the lowest index wins, and the finished clips are discarded.
    for (const auto& failure : failures) {
        if (failure) std::rethrow_exception(failure);
    }
    return all;
}

}  // namespace bw::audio
