#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace mosk {

// What the system tells of a running process, by its id. Any thread; none of it fails loudly:
// a process that is gone, or that belongs to another user, has no answers.
class Processes {
public:
    virtual ~Processes() = default;

    // The parent's pid; none for pid 1, the kernel's threads and a process that is gone.
    virtual std::optional<std::int64_t> parentOf(std::int64_t pid) const = 0;
    // The file name of the program it runs ("firefox-esr"), empty when unknown.
    virtual QString executable(std::int64_t pid) const = 0;
    // The Flatpak application id it runs under ("com.slack.Slack"), empty when none.
    virtual QString flatpakId(std::int64_t pid) const = 0;
    // This program's own pid.
    virtual std::int64_t self() const = 0;
};

}  // namespace mosk
