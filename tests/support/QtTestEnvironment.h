#pragma once

#include <QTemporaryDir>

namespace mosk::test {

// Points HOME and every XDG_* folder at a fresh temporary folder for the life of the
// object, so nothing a test does reaches the real user's files; and gives it no D-Bus session
// bus.
class PrivateHome {
public:
    PrivateHome();
    const QTemporaryDir& folder() const { return m_folder; }
    QString path(const QString& relative) const { return m_folder.filePath(relative); }

private:
    QTemporaryDir m_folder;
};

}  // namespace mosk::test
