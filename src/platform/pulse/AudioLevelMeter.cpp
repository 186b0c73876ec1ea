/*
 * Turns blocks of 16-bit samples into level readings and spaces them out, with the caller
 * supplying the time.
 */
#include "pulse/AudioLevelMeter.h"

#include <algorithm>
#include <cmath>

namespace mosk {

double AudioLevelMeter::level(std::span<const std::int16_t> samples) {
    if (samples.empty()) {
        return 0;
    }
    float sum = 0;
    for (const std::int16_t sample : samples) {
        const float value = static_cast<float>(sample) / 32768.0f;
        sum += value * value;
    }
    const float rms = std::sqrt(sum / static_cast<float>(samples.size()));
    // The floor of 0.000001 (-120 dB) keeps log10 off zero; an rms of 0.01 is -40 dB and gives 15
    // / 45 = 0.33.
    const double level = (20.0 * std::log10(std::max(static_cast<double>(rms), 0.000001)) + 55.0) / 45.0;
    return std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
}

std::optional<double> AudioLevelMeter::read(std::span<const std::int16_t> samples, TimePoint now) {
    // The very first block is read at once.
    if (m_lastReading && now - *m_lastReading <= kInterval) {
        return std::nullopt;
    }
    if (samples.empty()) {
        return std::nullopt;
    }
    m_lastReading = now;
    return level(samples);
}

}  // namespace mosk
