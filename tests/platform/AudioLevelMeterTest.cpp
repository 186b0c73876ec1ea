#include "pulse/AudioLevelMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace mosk {
namespace {

using namespace std::chrono_literals;

std::vector<std::int16_t> sine(double dbfs, std::size_t count = 1600) {
    // A sine's RMS is its peak over √2.
    const double peak = std::pow(10.0, dbfs / 20.0) * std::sqrt(2.0) * 32768.0;
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i) {
        samples[i] = static_cast<std::int16_t>(
            std::lround(peak * std::sin(2 * M_PI * 440.0 * static_cast<double>(i) / 16000.0)));
    }
    return samples;
}

TEST(AudioLevelMeter, MapsDecibelsBelowFullScaleLinearly) {
    EXPECT_EQ(AudioLevelMeter::level(std::vector<std::int16_t>(1600, 0)), 0.0);
    EXPECT_EQ(AudioLevelMeter::level(std::vector<std::int16_t>(1600, 32767)), 1.0);
    EXPECT_EQ(AudioLevelMeter::level(std::vector<std::int16_t>(1600, -32768)), 1.0);
    EXPECT_NEAR(AudioLevelMeter::level(sine(-32.5)), 0.5, 0.005);
    EXPECT_NEAR(AudioLevelMeter::level(sine(-55.0)), 0.0, 0.005);
    EXPECT_NEAR(AudioLevelMeter::level(sine(-10.0)), 1.0, 0.005);
    EXPECT_EQ(AudioLevelMeter::level({}), 0.0);
}

TEST(AudioLevelMeter, ReadsAtMostEveryEightyMilliseconds) {
    AudioLevelMeter meter;
    const auto start = AudioLevelMeter::TimePoint{} + 10s;
    const auto loud = std::vector<std::int16_t>(160, 32767);
    EXPECT_TRUE(meter.read(loud, start).has_value()) << "the first block is read at once";
    EXPECT_FALSE(meter.read(loud, start + 40ms).has_value());
    EXPECT_FALSE(meter.read(loud, start + 80ms).has_value()) << "readings are more than 0.08 s apart";
    EXPECT_TRUE(meter.read(loud, start + 81ms).has_value());
    // An empty block gives nothing and does not delay the next reading.
    EXPECT_FALSE(meter.read({}, start + 200ms).has_value());
    EXPECT_TRUE(meter.read(loud, start + 201ms).has_value());
}

}  // namespace
}  // namespace mosk
