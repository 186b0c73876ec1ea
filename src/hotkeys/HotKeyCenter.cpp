#include "HotKeyCenter.h"

#include "DefaultsKeys.h"

#include "api/DefaultsStore.h"
#include "api/HotKeyGrabber.h"
#include "api/KeyboardLayout.h"

namespace mosk {

HotKeyCenter::HotKeyCenter(HotKeyGrabber& grabber, DefaultsStore& defaults, const KeyboardLayout* layout,
                           Perform perform, IsAvailable isAvailable, QObject* parent)
    : QObject(parent), m_grabber(grabber), m_defaults(defaults), m_layout(layout), m_perform(std::move(perform)),
      m_isAvailable(std::move(isAvailable)) {
    for (HotKeyAction action : HotKeyAction::allCases()) {
        entry(action) = load(action, m_defaults);
    }
    if (m_layout != nullptr) {
        // Key names follow the layout; the grabs themselves are by physical key.
        connect(m_layout, &KeyboardLayout::changed, this, &HotKeyCenter::shortcutsChanged);
    }
}

void HotKeyCenter::start() {
    if (m_isStarted) {
        return;
    }
    m_isStarted = true;
    connect(&m_grabber, &HotKeyGrabber::activated, this, &HotKeyCenter::handle);
    connect(&m_grabber, &HotKeyGrabber::keyboardChanged, this, [this] {
        if (!m_isPaused) {
            registerAll();
        }
    });
    registerAll();
}

QString HotKeyCenter::defaultsKey(HotKeyAction action) { return defaults::kShortcutPrefix + action.rawValue(); }

std::optional<Shortcut> HotKeyCenter::load(HotKeyAction action, const DefaultsStore& defaults) {
    const QJsonValue stored = defaults.value(defaultsKey(action));
    if (stored.isUndefined()) {
        return action.defaultShortcut();
    }
    // "" is a cleared shortcut; anything that is not a shortcut object counts as none too.
    return Shortcut::fromJson(stored);
}

void HotKeyCenter::save(std::optional<Shortcut> shortcut, HotKeyAction action, DefaultsStore& defaults) {
    // A cleared shortcut is stored as "" rather than removed, so that it stays cleared after
    // a relaunch instead of falling back to the default.
    defaults.setValue(defaultsKey(action), shortcut ? QJsonValue(shortcut->toJson()) : QJsonValue(QString()));
}

std::optional<Shortcut> HotKeyCenter::shortcut(HotKeyAction action) const { return entry(action); }

void HotKeyCenter::setEntry(HotKeyAction action, std::optional<Shortcut> shortcut) {
    if (entry(action) == shortcut) {
        return;
    }
    entry(action) = shortcut;
    emit shortcutsChanged();
}

std::optional<HotKeyAction> HotKeyCenter::setShortcut(std::optional<Shortcut> shortcut, HotKeyAction action) {
    std::optional<HotKeyAction> takenFrom;
    if (shortcut) {
        for (HotKeyAction other : HotKeyAction::allCases()) {
            if (other != action && entry(other) == shortcut) {
                setEntry(other, std::nullopt);
                save(std::nullopt, other, m_defaults);
                takenFrom = other;
            }
        }
    }
    setEntry(action, shortcut);
    save(shortcut, action, m_defaults);
    if (!m_isPaused) {
        registerAll();
    }
    return takenFrom;
}

void HotKeyCenter::resetToDefaults() {
    for (HotKeyAction action : HotKeyAction::allCases()) {
        m_defaults.remove(defaultsKey(action));
        setEntry(action, action.defaultShortcut());
    }
    if (!m_isPaused) {
        registerAll();
    }
}

void HotKeyCenter::registerAll() {
    unregisterAll();
    setProblem(m_grabber.problem());
    QList<HotKeyAction> conflicts;
    for (HotKeyAction action : HotKeyAction::allCases()) {
        const auto& shortcut = entry(action);
        if (!shortcut || !isAvailable(action)) {
            continue;
        }
        if (m_grabber.grab(action.hotKeyID(), shortcut->keyCode, shortcut->modifierFlags)) {
            m_grabbed << action.hotKeyID();
        } else if (m_problem.isEmpty()) {
            // With a problem (no X display) nothing can be grabbed, and the problem says why;
            // the actions are not held by another program.
            conflicts << action;
        }
    }
    setConflicts(std::move(conflicts));
}

void HotKeyCenter::unregisterAll() {
    for (quint32 id : std::as_const(m_grabbed)) {
        m_grabber.ungrab(id);
    }
    m_grabbed.clear();
}

void HotKeyCenter::handle(quint32 hotKeyID, bool isRepeat) {
    const auto action = HotKeyAction::fromHotKeyID(hotKeyID);
    if (!action || (isRepeat && !action->repeatsWhileHeld())) {
        return;
    }
    if (m_perform) {
        m_perform(*action);
    }
}

void HotKeyCenter::setConflicts(QList<HotKeyAction> conflicts) {
    if (m_conflicts == conflicts) {
        return;
    }
    m_conflicts = std::move(conflicts);
    emit conflictsChanged();
}

void HotKeyCenter::setProblem(const QString& problem) {
    if (m_problem == problem) {
        return;
    }
    m_problem = problem;
    emit problemChanged();
}

QString HotKeyCenter::shortcutText(const QString& action) const {
    const auto found = HotKeyAction::fromRawValue(action);
    const auto shortcut = found ? entry(*found) : std::nullopt;
    return shortcut ? shortcut->text(m_layout) : QString();
}

QStringList HotKeyCenter::shortcutKeyCaps(const QString& action) const {
    const auto found = HotKeyAction::fromRawValue(action);
    const auto shortcut = found ? entry(*found) : std::nullopt;
    return shortcut ? shortcut->keyCaps(m_layout) : QStringList();
}

QString HotKeyCenter::shortcutAccessibilityLabel(const QString& action) const {
    const auto found = HotKeyAction::fromRawValue(action);
    const auto shortcut = found ? entry(*found) : std::nullopt;
    return shortcut ? shortcut->accessibilityLabel(m_layout) : QString();
}

void HotKeyCenter::clearShortcut(const QString& action) {
    if (const auto found = HotKeyAction::fromRawValue(action)) {
        setShortcut(std::nullopt, *found);
    }
}

QVariantList HotKeyCenter::actionGroups() const {
    QVariantList groups;
    for (HotKeyAction::Group group : HotKeyAction::allGroups()) {
        QVariantList actions;
        for (HotKeyAction action : HotKeyAction::actions(group)) {
            QVariantMap row{{QStringLiteral("id"), action.id()}, {QStringLiteral("title"), action.title()}};
            if (const auto detail = action.detail()) {
                row.insert(QStringLiteral("detail"), *detail);
            }
            actions << row;
        }
        groups << QVariantMap{{QStringLiteral("title"), HotKeyAction::groupRawValue(group)},
                              {QStringLiteral("actions"), actions}};
    }
    return groups;
}

QKeySequence HotKeyCenter::keySequence(HotKeyAction action) const {
    const auto& shortcut = entry(action);
    return shortcut ? shortcut->keySequence(m_layout) : QKeySequence();
}

QVariantMap HotKeyCenter::shortcutTexts() const {
    QVariantMap texts;
    for (HotKeyAction action : HotKeyAction::allCases()) {
        if (const auto& shortcut = entry(action)) {
            texts.insert(action.rawValue(), shortcut->text(m_layout));
        }
    }
    return texts;
}

bool HotKeyCenter::isAvailable(const QString& action) const {
    const auto found = HotKeyAction::fromRawValue(action);
    return found && isAvailable(*found);
}

QStringList HotKeyCenter::unavailableNames() const {
    QStringList names;
    for (HotKeyAction action : HotKeyAction::allCases()) {
        if (!isAvailable(action)) {
            names << action.rawValue();
        }
    }
    return names;
}

QStringList HotKeyCenter::conflictNames() const {
    QStringList names;
    for (HotKeyAction action : m_conflicts) {
        names << action.rawValue();
    }
    return names;
}

}  // namespace mosk
