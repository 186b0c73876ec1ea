#pragma once

#include <QKeyCombination>
#include <QObject>

#include <functional>
#include <vector>

namespace mosk {

// The one route for key equivalents that no view of a panel handled: the menu's actions
// register here, and the panels offer every unhandled Ctrl or Alt key press. Owned by the
// composition root. Main thread only.
class KeyEquivalents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // `action` runs for `keys` while `enabled` (when given) says so; a later registration of
    // the same keys replaces it.
    void add(QKeyCombination keys, std::function<void()> action, std::function<bool()> enabled = {});
    void clear() { m_entries.clear(); }
    // Runs the action for `keys`; false when none is registered or it is disabled (the key
    // then goes on unhandled).
    bool perform(QKeyCombination keys);

private:
    struct Entry {
        QKeyCombination keys;
        std::function<void()> action;
        std::function<bool()> enabled;
    };
    std::vector<Entry> m_entries;
};

}  // namespace mosk
