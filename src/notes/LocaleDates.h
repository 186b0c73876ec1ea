#pragma once

#include <QDateTime>
#include <QString>

namespace mosk {

// Dates and times as the user's locale writes them (ICU skeletons and styles). `locale` is an
// ICU locale name; empty means the user's own. Any thread.
class LocaleDates {
public:
    LocaleDates() = delete;

    // The full weekday, the day of the month and the full month name ("Tuesday, December 15").
    static QString dayHeading(const QDateTime& moment, const QString& locale = {});
    // The time without the date in the short style ("2:05 PM").
    static QString shortTime(const QDateTime& moment, const QString& locale = {});
    // The abbreviated month and the day of the month ("Dec 15").
    static QString monthDay(const QDateTime& moment, const QString& locale = {});
};

}  // namespace mosk
