#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>

#include <functional>

namespace mosk {

class Updates;

// What the settings list's "About" group shows and does: the program's version, when updates
// were last checked (as relative words: "yesterday", "5 minutes ago"), a check for updates
// and quitting. Main thread only.
class SettingsAbout : public QObject {
    Q_OBJECT

public:
    struct Dependencies {
        Updates& updates;
        // The program's normal way out (notes saved first).
        std::function<void()> quit;
        // Now; the system clock when empty.
        std::function<QDateTime()> now;
    };

    explicit SettingsAbout(Dependencies dependencies, QObject* parent = nullptr);

    // The program's version ("1.2.0"); empty when it has none.
    Q_INVOKABLE QString version() const;
    // "Last checked " + when, relative to now; empty when no check was ever made.
    Q_INVOKABLE QString lastCheckText() const;
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void quit();

    // `date` relative to `now` in `locale`'s words, with named forms where the language has
    // them ("yesterday", "now") and whole units otherwise ("5 minutes ago", "in 2 hours").
    static QString relativeText(const QDateTime& date, const QDateTime& now, const QLocale& locale);

private:
    Dependencies m_deps;
};

}  // namespace mosk
