#pragma once

#include "hotkeys/HotKeyAction.h"

#include <QHash>

#include <functional>

namespace mosk {

// What each global action does. The feature that carries an action out registers it where the
// composition root builds that feature; the root performs an action by looking it up here. An
// action that nobody registered is not part of the program: performing it does nothing, and
// its shortcut is kept but never grabbed. Main thread only.
class GlobalActions {
public:
    using Handler = std::function<void()>;

    // Registers what `action` does. An action has one handler: a second registration is a
    // programming error, warned about and ignored (the first handler stays).
    void add(HotKeyAction action, Handler handler);
    bool contains(HotKeyAction action) const { return m_handlers.contains(action); }
    // How often `action` was registered, the ignored registrations included.
    int registrations(HotKeyAction action) const { return m_registrations.value(action); }
    // Runs the handler of `action`; false, doing nothing, for an action nobody registered.
    bool perform(HotKeyAction action) const;

private:
    QHash<HotKeyAction, Handler> m_handlers;
    QHash<HotKeyAction, int> m_registrations;
};

}  // namespace mosk
