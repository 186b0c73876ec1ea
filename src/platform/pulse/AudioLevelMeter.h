#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>

namespace mosk {

// The microphone level for the level meter, from 16-bit samples: the root mean square of a
// block in decibels below full scale, mapped linearly so that -55 dBFS and quieter read 0 and
// -10 dBFS and louder read 1. Readings are at least 0.08 s apart. Used on the capture thread.
class AudioLevelMeter {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::milliseconds kInterval{80};

    // The level 0...1 of `samples` (0 for an empty block).
    static double level(std::span<const std::int16_t> samples);

    // A reading of `samples` when more than kInterval has passed since the last one; nothing
    // otherwise. An empty block gives no reading and does not delay the next one.
    std::optional<double> read(std::span<const std::int16_t> samples, TimePoint now);

private:
    std::optional<TimePoint> m_lastReading;
};

}  // namespace mosk
