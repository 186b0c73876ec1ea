/*
 * Runs a timer chain while the settings need it. Each tick reads the open windows and passes them
 * to ShareSettings, which does the matching; the numbers it returns are not used here.
 */
#include "PrivateWindowWatch.h"

#include "ShareSettings.h"
#include "api/Scheduler.h"

namespace mosk {

PrivateWindowWatch::PrivateWindowWatch(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {
    connect(&m_deps.settings, &ShareSettings::windowWatchNeededChanged, this, &PrivateWindowWatch::update);
    update();
}

void PrivateWindowWatch::update() {
    const bool wanted = m_deps.settings.needsWindowWatch();
    if (wanted == m_running) {
        return;  // a running watch is not restarted
    }
    m_running = wanted;
    ++m_run;
    if (m_running) {
        schedule();
    }
}

void PrivateWindowWatch::schedule() {
    // The next tick is queued only after the present one has done its work, so ticks cannot pile
    // up.
    m_deps.scheduler.after(kInterval, this, [this, run = m_run] {
        if (run == m_run && m_running) {
            tick();
            schedule();
        }
    });
}

void PrivateWindowWatch::tick() {
    if (!m_deps.allWindows) {
        return;
    }
    if (const std::optional<std::vector<PrivateWindows::Window>> windows = m_deps.allWindows()) {
        m_deps.settings.privateWindowNumbers(*windows);
    }
}

}  // namespace mosk
