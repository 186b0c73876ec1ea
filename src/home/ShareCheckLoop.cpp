#include "ShareCheckLoop.h"

#include "QmlServices.h"
#include "ShareCheck.h"
#include "api/Scheduler.h"

#include <algorithm>

namespace mosk {

ShareCheckLoop::ShareCheckLoop(QObject* parent) : QObject(parent), m_complete(false) {}

ShareCheckLoop::ShareCheckLoop(ShareCheck& check, Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_check(&check), m_scheduler(&scheduler) {}

ShareCheckLoop::~ShareCheckLoop() { stop(); }

void ShareCheckLoop::classBegin() {
    m_check = &QmlServices::of<ShareCheck>(this);
    m_scheduler = &QmlServices::of<Scheduler>(this);
}

void ShareCheckLoop::componentComplete() {
    m_complete = true;
    if (m_running) {
        start();
    }
}

void ShareCheckLoop::setRunning(bool running) {
    if (running == m_running) {
        return;
    }
    m_running = running;
    if (m_complete) {
        running ? start() : stop();
    }
    emit runningChanged();
}

void ShareCheckLoop::setIntervalMs(int intervalMs) {
    const std::chrono::milliseconds interval{std::max(1, intervalMs)};
    if (interval == m_interval) {
        return;
    }
    m_interval = interval;
    emit intervalMsChanged();
}

void ShareCheckLoop::start() {
    stop();
    pass();
}

void ShareCheckLoop::stop() { delete m_pending.data(); }

void ShareCheckLoop::pass() {
    if (m_check == nullptr || m_scheduler == nullptr) {
        return;
    }
    m_check->refresh();
    // The refresh may have stopped the loop (a view that reacts to the list).
    if (!m_running) {
        return;
    }
    m_pending = new QObject(this);
    m_scheduler->after(m_interval, m_pending, [this] {
        // The context of the running work goes later, not under its feet.
        m_pending->deleteLater();
        m_pending = nullptr;
        pass();
    });
}

}  // namespace mosk
