#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace mosk::Relaunch {

// The argument that tells a new instance to wait for the one that started it.
inline const QString kArgument = QStringLiteral("--relaunch");

// Starts this program again (directly, no shell; its path and `kArgument` as separate
// arguments), then `terminate`s this instance through the normal termination steps. When the
// new process cannot be started, this one still terminates. Main thread only.
void now(const std::function<void()>& terminate);
// What now() runs: the program and its arguments.
QString program();
QStringList arguments();

// In the new instance: waits until no instance answers on the single-instance socket at
// `socketPath` any more (the old one has gone), at most `timeout`. True when it has gone.
bool waitForPreviousInstance(const QString& socketPath, std::chrono::milliseconds timeout = std::chrono::seconds(10));

}  // namespace mosk::Relaunch
