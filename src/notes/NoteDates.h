#pragma once

#include <QDateTime>
#include <QString>

namespace mosk {

// The short date of a note's row: "Just now", the time today, "Yesterday", else the month
// and day. `locale` is an ICU locale name, empty for the user's own. Any thread.
class NoteDates {
public:
    NoteDates() = delete;

    static QString shortDate(const QDateTime& date, const QDateTime& now, const QString& locale = {});
    static QString justNow();
    static QString yesterday();
};

// Whether `text` contains `query` in the user's language: letter case is ignored, accents are
// not (ICU collation search at secondary strength). An empty query is contained everywhere.
bool containsInLocale(const QString& text, const QString& query, const QString& locale = {});

}  // namespace mosk
