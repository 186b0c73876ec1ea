/*
 * Holds one window for each covered display in m_curtains, and that list is the state: the curtain
 * is up exactly while it is not empty. show() fills it, hide() empties it, and followDisplays()
 * matches it to the current displays by name. A window that leaves the list is hidden, loses its
 * capture exemption and goes to retire(), which deletes it later. After the list changes,
 * markFirst() must run to put the button on the right window.
 */
#include "PrivacyCurtain.h"

#include "CaptureProtection.h"
#include "FloatingView.h"
#include "api/Screens.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace mosk {

const QUrl PrivacyCurtain::kView(QStringLiteral("qrc:/qt/qml/Mosk/Share/CurtainView.qml"));

PrivacyCurtain::PrivacyCurtain(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {
    connect(&m_deps.screens, &Screens::screensChanged, this, &PrivacyCurtain::followDisplays);
}

// Takes the exemptions back while the windows still exist. The timer that retire() may start here
// never fires, as its context object is going; the windows are deleted with m_retired.
PrivacyCurtain::~PrivacyCurtain() { hide(); }

void PrivacyCurtain::show() {
    if (isUp()) {
        return;
    }
    // Set before the loop because cover() reads these copies, also for displays connected later.
    m_message = m_deps.settings.curtainMessage();
    m_background = m_deps.settings.background();
    for (const ScreenArea& display : m_deps.screens.screens()) {
        cover(display);
    }
    markFirst();
    // Without displays nothing was added, so there is no change to announce.
    if (isUp()) {
        emit isUpChanged();
    }
}

void PrivacyCurtain::hide() {
    if (!isUp()) {
        return;
    }
    // The list is emptied first, so that isUp() is already false while the windows hide and the
    // signal runs. A nested hide() then returns at once, and a show() from a receiver fills a
    // fresh list without touching these windows.
    std::vector<Curtain> curtains = std::move(m_curtains);
    m_curtains.clear();
    for (Curtain& curtain : curtains) {
        curtain.window->hide();
        m_deps.protection.removeExempt(curtain.window.get());
    }
    emit isUpChanged();
    // The windows go once the event that hid them (the button's press among them) is over.
    for (Curtain& curtain : curtains) {
        retire(std::move(curtain.window));
    }
}

// Expects a window already hidden and no longer exempt. Only the first one put into the empty list
// starts a timer: with three displays, one timer deletes all three windows.
void PrivacyCurtain::retire(std::unique_ptr<QQuickView> window) {
    if (m_retired.empty()) {
        QTimer::singleShot(0, this, [this] { m_retired.clear(); });
    }
    m_retired.push_back(std::move(window));
}

void PrivacyCurtain::toggle() {
    if (isUp()) {
        hide();
    } else {
        show();
    }
}

// The press may still be running inside a curtain window, which works because hide() puts off the
// deletion.
void PrivacyCurtain::showScreen() { hide(); }

// Appends at the end of m_curtains, so callers must go through the displays in order. It neither
// marks the button nor emits isUpChanged; both are left to the caller.
void PrivacyCurtain::cover(const ScreenArea& display) {
    // Silver gets black text at 70 percent opacity, the other backgrounds white at 85 percent.
    const bool silver = m_background == ShareSettings::PlainBackground::Silver;
    const QVariantMap properties{
        {QStringLiteral("curtain"), QVariant::fromValue<QObject*>(this)},
        {QStringLiteral("message"), m_message},
        {QStringLiteral("background"), ShareSettings::color(m_background)},
        {QStringLiteral("foreground"), silver ? QColor::fromRgbF(0, 0, 0, 0.7F) : QColor::fromRgbF(1, 1, 1, 0.85F)},
    };
    // Focus stays with whatever the user works in; the curtain only takes the clicks on it.
    std::unique_ptr<QQuickView> window =
        floating::makeView(m_deps.qml, m_deps.view, properties, Qt::WindowDoesNotAcceptFocus, QQuickView::SizeRootObjectToView);
    window->setColor(ShareSettings::color(m_background));
    window->setTitle(tr("Privacy Curtain"));
    // Rounds outwards so that no strip stays uncovered: a frame from 0.5 to 1920.5 becomes 0 to
    // 1921.
    const QRect frame = display.frame.toAlignedRect();
    window->setGeometry(frame);
    // The exemption and the level are set before the window is ordered to the front.
    m_deps.protection.insertExempt(window.get());
    m_deps.windowSystem.prepareWindow(window.get(), WindowLevel::Curtain);
    // Over everything but our higher windows, kept there by the window system.
    m_deps.windowSystem.orderFront(window.get());
    // The name is the key by which followDisplays() finds this window again.
    m_curtains.push_back({display.name, std::move(window)});
}

void PrivacyCurtain::followDisplays() {
    if (!isUp()) {
        return;
    }
    const QList<ScreenArea> displays = m_deps.screens.screens();
    // A disconnected display's curtain goes.
    std::vector<Curtain> kept;
    std::vector<Curtain> gone;
    for (Curtain& curtain : m_curtains) {
        const bool present = std::any_of(displays.begin(), displays.end(),
                                         [&](const ScreenArea& display) { return display.name == curtain.display; });
        (present ? kept : gone).push_back(std::move(curtain));
    }
    for (Curtain& curtain : gone) {
        curtain.window->hide();
        m_deps.protection.removeExempt(curtain.window.get());
        retire(std::move(curtain.window));
    }
    // In the order of the displays: those covered follow their display's frame, the others
    // are covered now.
    m_curtains.clear();
    // When displays A and B become B and C, A's window has just been retired, B's moves to the
    // front of the list and C gets a new one. The button thus passes to B.
    for (const ScreenArea& display : displays) {
        const auto found = std::find_if(kept.begin(), kept.end(),
                                        [&](const Curtain& curtain) { return curtain.display == display.name; });
        if (found != kept.end()) {
            found->window->setGeometry(display.frame.toAlignedRect());
            // Moved out before erase(), which destroys the element and invalidates the iterator.
            m_curtains.push_back(std::move(*found));
            kept.erase(found);
        } else {
            cover(display);
        }
    }
    markFirst();
    // The curtain was up on entry, so only the loss of the last display is a change. A display
    // connected after that does not bring the curtain back; that takes a new show().
    if (!isUp()) {
        emit isUpChanged();
    }
}

// Sets the property on every window, not just the first, since a newly connected display can push
// the former first one down the list.
void PrivacyCurtain::markFirst() {
    for (std::size_t index = 0; index < m_curtains.size(); ++index) {
        if (QQuickItem* root = m_curtains[index].window->rootObject()) {
            root->setProperty("showsButton", index == 0);
        }
    }
}

// The pointers are borrowed: each is valid only until its window is taken down.
std::vector<QWindow*> PrivacyCurtain::windows() const {
    std::vector<QWindow*> result;
    for (const Curtain& curtain : m_curtains) {
        result.push_back(curtain.window.get());
    }
    return result;
}

std::vector<WindowId> PrivacyCurtain::windowNumbers() const {
    std::vector<WindowId> result;
    for (const Curtain& curtain : m_curtains) {
        // winId() makes Qt create the native window if there is none yet.
        result.push_back(static_cast<WindowId>(curtain.window->winId()));
    }
    return result;
}

QStringList PrivacyCurtain::displayNames() const {
    QStringList names;
    for (const Curtain& curtain : m_curtains) {
        names.append(curtain.display);
    }
    return names;
}

// Must name the same window as markFirst(): the first in the list.
QWindow* PrivacyCurtain::buttonWindow() const { return m_curtains.empty() ? nullptr : m_curtains.front().window.get(); }

}  // namespace mosk
