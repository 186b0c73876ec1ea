#include "GlobalActions.h"

#include <QtGlobal>

namespace mosk {

void GlobalActions::add(HotKeyAction action, Handler handler) {
    if (++m_registrations[action] > 1) {
        qWarning("The global action %s is registered twice; the first registration stays",
                 qPrintable(action.rawValue()));
        return;
    }
    m_handlers.insert(action, std::move(handler));
}

bool GlobalActions::perform(HotKeyAction action) const {
    const auto found = m_handlers.constFind(action);
    if (found == m_handlers.constEnd()) {
        return false;
    }
    // A copy: the handler may register or perform other actions.
    const Handler handler = *found;
    handler();
    return true;
}

}  // namespace mosk
