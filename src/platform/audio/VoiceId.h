// VoiceId: the handle Play returns for one sounding instance of a clip. Handles go stale
// when the sound ends or its channel is reused; the device treats a stale handle as a sound
// that has finished, so holders never need to track lifetimes.
// Depends only on the standard library.
#pragma once

#include <compare>
#include <cstdint>

namespace bw::audio {

struct VoiceId {
    // 0 is "no voice"; otherwise opaque, unique for the life of the device.
    std::uint64_t value = 0;

    bool Valid() const { return value != 0; }
    auto operator<=>(const VoiceId&) const = default;
};

}  // namespace bw::audio
