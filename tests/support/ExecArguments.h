#pragma once

#include <QByteArray>

#include <vector>

namespace mosk::test {

// The null-terminated array of pointers into `texts` that execve() takes for a program's
// arguments or environment; valid while `texts` is neither changed nor destroyed. Made before
// fork(), since the child may make only async-signal-safe calls.
inline std::vector<char*> execArray(std::vector<QByteArray>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (QByteArray& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace mosk::test
