#include "KeyEquivalents.h"

#include <algorithm>

namespace mosk {

void KeyEquivalents::add(QKeyCombination keys, std::function<void()> action) {
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.keys == keys; });
    if (found != m_entries.end()) {
        found->action = std::move(action);
    } else {
        m_entries.push_back({keys, std::move(action)});
    }
}

bool KeyEquivalents::perform(QKeyCombination keys) {
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.keys == keys; });
    if (found == m_entries.end() || !found->action) {
        return false;
    }
    found->action();
    return true;
}

}  // namespace mosk
