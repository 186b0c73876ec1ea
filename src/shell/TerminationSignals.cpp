/*
 * Carries a termination signal from the handler to the main thread and limits the time the exit
 * may take. The handler writes the signal number as one byte into a socket pair; readSignals(), on
 * its own thread, reads it, queues terminationRequested and, once a deadline is armed, enters
 * watch(). m_mutex guards the flags and deadline the threads share, and m_changed wakes watch()
 * when the steps are done or the object is being destroyed.
 */
#include "TerminationSignals.h"

#include <QMetaObject>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace mosk {

namespace {
int g_pipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int signalNumber) {
    const auto byte = static_cast<unsigned char>(signalNumber);
    // write() may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    [[maybe_unused]] const auto written = ::write(g_pipe[0], &byte, 1);
    errno = saved;
}

// Written by the destructor: ends the reading thread (no signal has the number 0).
constexpr unsigned char kStop = 0;
}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
        return;
    }
    // The pair and its reader exist before the handlers, which write to g_pipe as soon as a signal
    // comes.
    m_reader = std::thread([this] { readSignals(); });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN) {
        sigaction(SIGHUP, &action, nullptr);
        m_handlesHangUp = true;
    }
}

TerminationSignals::~TerminationSignals() {
    // Default actions return before the descriptors close, so a later signal does not reach the
    // handler.
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    if (m_handlesHangUp) {
        signal(SIGHUP, SIG_DFL);
    }
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    // The reader may be in watch(), which this wakes, or blocked in read(), which the stop byte
    // below ends; join() needs both.
    m_changed.notify_all();
    if (m_reader.joinable()) {
        [[maybe_unused]] const auto written = ::write(g_pipe[0], &kStop, 1);
        m_reader.join();
    }
    if (g_pipe[0] >= 0) {
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
    }
    g_pipe[0] = g_pipe[1] = -1;
}

void TerminationSignals::armDeadline(std::function<void()> emergencySteps, Deadline deadline) {
    const std::lock_guard lock(m_mutex);
    m_emergencySteps = std::move(emergencySteps);
    m_deadline = deadline;
    m_armed = true;
}

void TerminationSignals::terminationStepsDone() {
    {
        const std::lock_guard lock(m_mutex);
        m_stepsDone = true;
    }
    m_changed.notify_all();
}

void TerminationSignals::readSignals() {
    for (;;) {
        unsigned char byte = 0;
        const auto got = ::read(g_pipe[1], &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got != 1 || byte == kStop) {
            return;
        }
        QMetaObject::invokeMethod(
            this, [this, byte] { emit terminationRequested(byte); }, Qt::QueuedConnection);
        bool watchNow = false;
        {
            const std::lock_guard lock(m_mutex);
            if (m_armed && !m_watching) {
                m_watching = watchNow = true;
            }
        }
        if (watchNow) {
            // Further signals wait in the pipe: the main thread has been asked already.
            watch();
        }
    }
}

void TerminationSignals::watch() {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock lock(m_mutex);
    // Both limits count from the same start: with 1000 and 1900 ms, an answer after 400 ms leaves
    // 1500 ms for the exit.
    if (!m_changed.wait_until(lock, start + m_deadline.answer, [this] { return m_stepsDone || m_stopping; })) {
        // The main thread does not answer: save what must not be lost and end here.
        auto steps = m_emergencySteps;
        // Unlocked so the steps do not hold up a thread calling terminationStepsDone(); they run
        // from a copy.
        lock.unlock();
        if (steps) {
            steps();
        }
        std::fputs("Quib: the main thread did not answer the termination signal; notes saved, ending now\n", stderr);
        // _exit() skips static destructors and the flushing of stdio buffers, so the buffers are
        // flushed here.
        std::fflush(nullptr);
        ::_exit(0);
    }
    if (m_stopping) {
        return;
    }
    if (!m_changed.wait_until(lock, start + m_deadline.exit, [this] { return m_stopping; })) {
        std::fflush(nullptr);
        ::_exit(0);
    }
}

}  // namespace mosk
