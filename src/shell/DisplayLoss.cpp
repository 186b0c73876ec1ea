#include "DisplayLoss.h"

#include <QtGlobal>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace mosk {

namespace {

QtMessageHandler g_previous = nullptr;
std::atomic<void (*)()> g_steps{nullptr};
std::atomic<bool> g_lost{false};

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (g_previous != nullptr) {
        g_previous(type, context, message);
    }
    if (type != QtWarningMsg || !DisplayLoss::reportsBrokenConnection(message) || g_lost.exchange(true)) {
        return;
    }
    if (auto* steps = g_steps.load()) {
        steps();
    }
    std::fflush(nullptr);
    std::_Exit(1);
}

}  // namespace

void DisplayLoss::watch(void (*steps)()) {
    g_steps = steps;
    if (g_previous == nullptr) {
        g_previous = qInstallMessageHandler(onMessage);
    }
}

bool DisplayLoss::reportsBrokenConnection(const QString& message) {
    // "The X11 connection broke (error 1). Did the X11 server die?" and
    // "The X11 connection broke: I/O error (code 1)".
    return message.startsWith(QLatin1String("The X11 connection broke"));
}

}  // namespace mosk
