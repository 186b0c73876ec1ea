#pragma once

#include "hotkeys/HotKeyAction.h"
#include "hotkeys/Shortcut.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <optional>

namespace mosk {

class DefaultsStore;
class HotKeyGrabber;
class KeyboardLayout;

// The registry of the global shortcuts: which Shortcut each HotKeyAction has, kept in the
// user defaults under "shortcut." + the action's raw value (absent: the built-in default;
// "": cleared; an object: the shortcut; anything else: none), grabbed through the hot-key
// grabber while the center runs, with the actions whose combination another program holds
// in `conflicts`. Main thread only.
class HotKeyCenter : public QObject {
    Q_OBJECT
    // Raw value of each action that has a shortcut → its text ("Ctrl+Alt+N"); changes with
    // the shortcuts and with the keyboard layout.
    Q_PROPERTY(QVariantMap shortcutTexts READ shortcutTexts NOTIFY shortcutsChanged)
    // Raw values of the actions whose combination could not be grabbed, in list order.
    Q_PROPERTY(QStringList conflicts READ conflictNames NOTIFY conflictsChanged)
    // Empty while global shortcuts can work; else why they cannot, in the user's words.
    Q_PROPERTY(QString problem READ problem NOTIFY problemChanged)
    // Raw values of the actions whose feature is not part of the program: their shortcuts are
    // kept but never grabbed, so their combinations stay free for other programs.
    Q_PROPERTY(QStringList unavailable READ unavailableNames CONSTANT)

public:
    using Perform = std::function<void(HotKeyAction)>;
    using IsAvailable = std::function<bool(HotKeyAction)>;

    // Loads every action's shortcut from `defaults`; grabs nothing until start(). `layout`
    // names keys (may be null); `perform` carries out a fired action (the composition root's
    // perform()); `isAvailable` tells whether an action's feature is part of the program
    // (empty: every action's is); it is asked whenever the shortcuts are grabbed or listed,
    // so its answers must not change once the program is built. The collaborators are not
    // owned and must outlive the center.
    HotKeyCenter(HotKeyGrabber& grabber, DefaultsStore& defaults, const KeyboardLayout* layout, Perform perform = {},
                 IsAvailable isAvailable = {}, QObject* parent = nullptr);

    // Listens to the grabber and grabs every shortcut. Called once at launch.
    void start();

    std::optional<Shortcut> shortcut(HotKeyAction action) const;
    // Gives `action` the shortcut (none clears it) and returns the action it was taken from.
    std::optional<HotKeyAction> setShortcut(std::optional<Shortcut> shortcut, HotKeyAction action);
    Q_INVOKABLE void resetToDefaults();
    // Grabs every shortcut again, rebuilding `conflicts`.
    void registerAll();
    void unregisterAll();
    // While paused (a shortcut is being recorded) changes are stored but nothing is grabbed.
    bool isPaused() const { return m_isPaused; }
    void setPaused(bool paused) { m_isPaused = paused; }
    // Performs the action with that hot-key identifier; unknown identifiers do nothing, and
    // so does a held key's repeat for an action that acts once per press.
    void handle(quint32 hotKeyID, bool isRepeat = false);

    const QList<HotKeyAction>& conflicts() const { return m_conflicts; }
    // False for an action whose feature is not part of the program: it is never grabbed
    // and is never a conflict.
    bool isAvailable(HotKeyAction action) const { return !m_isAvailable || m_isAvailable(action); }
    Q_INVOKABLE bool isAvailable(const QString& action) const;
    QStringList unavailableNames() const;
    QString problem() const { return m_problem; }

    static std::optional<Shortcut> load(HotKeyAction action, const DefaultsStore& defaults);
    static void save(std::optional<Shortcut> shortcut, HotKeyAction action, DefaultsStore& defaults);
    static QString defaultsKey(HotKeyAction action);

    // Names of an action's shortcut on the current layout; empty when it has none.
    Q_INVOKABLE QString shortcutText(const QString& action) const;
    Q_INVOKABLE QStringList shortcutKeyCaps(const QString& action) const;
    Q_INVOKABLE QString shortcutAccessibilityLabel(const QString& action) const;
    // Removes the action's shortcut (the recorder's clear button); unknown names do nothing.
    Q_INVOKABLE void clearShortcut(const QString& action);
    // The shortcuts settings page's sections in order: {title, actions: [{id, title, detail}]}
    // ("detail" is absent for actions without help text).
    Q_INVOKABLE QVariantList actionGroups() const;
    QKeySequence keySequence(HotKeyAction action) const;
    const KeyboardLayout* layout() const { return m_layout; }

    QVariantMap shortcutTexts() const;
    QStringList conflictNames() const;

signals:
    void shortcutsChanged();
    void conflictsChanged();
    void problemChanged();

private:
    void setEntry(HotKeyAction action, std::optional<Shortcut> shortcut);
    void setConflicts(QList<HotKeyAction> conflicts);
    void setProblem(const QString& problem);
    std::optional<Shortcut>& entry(HotKeyAction action) { return m_shortcuts[action.hotKeyID() - 1]; }
    const std::optional<Shortcut>& entry(HotKeyAction action) const { return m_shortcuts[action.hotKeyID() - 1]; }

    HotKeyGrabber& m_grabber;
    DefaultsStore& m_defaults;
    const KeyboardLayout* m_layout = nullptr;
    Perform m_perform;
    std::array<std::optional<Shortcut>, 24> m_shortcuts;
    QList<HotKeyAction> m_conflicts;
    IsAvailable m_isAvailable;
    QList<quint32> m_grabbed;
    QString m_problem;
    bool m_isStarted = false;
    bool m_isPaused = false;
};

}  // namespace mosk
