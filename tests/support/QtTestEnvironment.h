#pragma once

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>

namespace mosk::test {

// Points HOME, every XDG_* folder and TMPDIR at a fresh temporary folder for the life of the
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

// The locale variables of the environment (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) as on a desktop
// whose LANG is `lang` and nothing else, for the life of the object; then put back as they were.
class Locale {
public:
    explicit Locale(const QByteArray& lang) {
        for (const char* name : kNames) {
            m_saved.append(qgetenv(name));
            qunsetenv(name);
        }
        qputenv("LANG", lang);
    }
    ~Locale() {
        for (qsizetype i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i].isNull()) {
                qunsetenv(kNames[i]);
            } else {
                qputenv(kNames[i], m_saved[i]);
            }
        }
    }
    Locale(const Locale&) = delete;
    Locale& operator=(const Locale&) = delete;

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QList<QByteArray> m_saved;
};

}  // namespace mosk::test
