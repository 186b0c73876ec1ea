/*
 * Keeps a flat list with one entry for a key combination and searches it from the front, both to
 * register an action and to run one.
 */
#include "KeyEquivalents.h"

#include <algorithm>

namespace mosk {

void KeyEquivalents::add(QKeyCombination keys, std::function<void()> action, std::function<bool()> enabled) {
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.keys == keys; });
    if (found != m_entries.end()) {
        found->action = std::move(action);
        found->enabled = std::move(enabled);
    } else {
        m_entries.push_back({keys, std::move(action), std::move(enabled)});
    }
}

bool KeyEquivalents::perform(QKeyCombination keys) {
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.keys == keys; });
    // The `enabled` callback is asked at every key press, so its answer may change without a new
    // registration; an empty one counts as enabled.
    if (found == m_entries.end() || !found->action || (found->enabled && !found->enabled())) {
        return false;
    }
    found->action();
    return true;
}

}  // namespace mosk
