#pragma once

#include "api/Processes.h"

#include <QHash>

namespace mosk {

// Processes as the test describes them.
class FakeProcesses final : public Processes {
public:
    struct Process {
        std::int64_t parent = 1;
        QString executable;
        QString flatpakId;
    };

    void add(std::int64_t pid, Process process) { m_processes.insert(pid, process); }
    void setSelf(std::int64_t pid) { m_self = pid; }

    std::optional<std::int64_t> parentOf(std::int64_t pid) const override {
        auto found = m_processes.constFind(pid);
        if (found == m_processes.constEnd()) {
            return std::nullopt;
        }
        return found->parent;
    }
    QString executable(std::int64_t pid) const override { return m_processes.value(pid).executable; }
    QString flatpakId(std::int64_t pid) const override { return m_processes.value(pid).flatpakId; }
    std::int64_t self() const override { return m_self; }

private:
    QHash<std::int64_t, Process> m_processes;
    std::int64_t m_self = 100;
};

}  // namespace mosk
