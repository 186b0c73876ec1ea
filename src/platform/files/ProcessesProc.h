#pragma once

#include "api/Processes.h"

namespace mosk {

// Processes through /proc. Any thread.
class ProcessesProc final : public Processes {
public:
    // `procRoot` lets tests point at a folder laid out like /proc.
    explicit ProcessesProc(QString procRoot = QStringLiteral("/proc"));

    std::optional<std::int64_t> parentOf(std::int64_t pid) const override;
    // The name of /proc/<pid>/exe's target, else the process's own name (comm).
    QString executable(std::int64_t pid) const override;
    // From the sandbox's /.flatpak-info, else from the systemd scope Flatpak puts the app in
    // ("app-flatpak-<id>-<n>.scope").
    QString flatpakId(std::int64_t pid) const override;
    std::int64_t self() const override;

private:
    QString m_root;
};

}  // namespace mosk
