#include "MoskCore/EntireScreenCapture.h"

#include <algorithm>

namespace mosk::EntireScreenCapture {

bool isShare(std::optional<std::chrono::duration<double>> capturedFor, bool inCall, bool alwaysOn,
             bool quibWindowCapturedAlone) {
    return capturedFor && *capturedFor >= minimumDuration && (inCall || alwaysOn) && !quibWindowCapturedAlone;
}

std::optional<WindowCaptureEvent> WindowCaptureEvent::decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 5) {
        return std::nullopt;
    }
    const std::uint32_t number = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                 static_cast<std::uint32_t>(bytes[2]) << 16 |
                                 static_cast<std::uint32_t>(bytes[3]) << 24;
    const auto flags = bytes.subspan(4);
    return WindowCaptureEvent{
        .windowID = static_cast<std::int64_t>(number),
        .isWindowCapture = bytes[4] != 0,
        .isCaptured = std::any_of(flags.begin(), flags.end(), [](std::uint8_t b) { return b != 0; }),
    };
}

}  // namespace mosk::EntireScreenCapture
