/*
 * Words a note's date by its age and searches text by ICU collation. The date is tested by elapsed
 * seconds first, then by local calendar day, and LocaleDates writes what is not a fixed word. The
 * search falls back to Qt's case-insensitive comparison when ICU cannot supply a usable collator
 * or search.
 */
#include "NoteDates.h"

#include "LocaleDates.h"

#include <QCoreApplication>

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/tblcoll.h>

#include <memory>

namespace mosk {

QString NoteDates::justNow() { return QCoreApplication::translate("NoteDates", "Just now"); }

QString NoteDates::yesterday() { return QCoreApplication::translate("NoteDates", "Yesterday"); }

QString NoteDates::shortDate(const QDateTime& date, const QDateTime& now, const QString& locale) {
    // Tested before the day, so a note saved 20 seconds ago, just before midnight, is not yet
    // "Yesterday". A date ahead of `now` gives a negative count and lands here too.
    if (date.secsTo(now) < 60) {
        return justNow();
    }
    const QDate day = date.toLocalTime().date();
    const QDate today = now.toLocalTime().date();
    if (day == today) {
        return LocaleDates::shortTime(date, locale);
    }
    // Calendar days count, not 24 hours: 23:00 seen at 01:00 is yesterday.
    if (day == today.addDays(-1)) {
        return yesterday();
    }
    return LocaleDates::monthDay(date, locale);
}

bool containsInLocale(const QString& text, const QString& query, const QString& locale) {
    if (query.isEmpty()) {
        return true;
    }
    if (text.isEmpty()) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale where = locale.isEmpty() ? icu::Locale::getDefault() : icu::Locale(locale.toUtf8().constData());
    // The POSIX locale (ICU's reading of LANG=C) collates like a byte compare: capitals are
    // other letters there, not other cases. Such a user gets the root collation.
    const QString language = QString::fromLatin1(where.getLanguage());
    if (qstrcmp(where.getVariant(), "POSIX") == 0 || language == QLatin1String("c") ||
        language == QLatin1String("posix")) {
        where = icu::Locale::getRoot();
    }
    std::unique_ptr<icu::Collator> base(icu::Collator::createInstance(where, status));
    // `base` keeps ownership; declared before the search, it outlives the search that uses its
    // collator.
    auto* collator = dynamic_cast<icu::RuleBasedCollator*>(base.get());
    if (U_FAILURE(status) || collator == nullptr) {
        return text.contains(query, Qt::CaseInsensitive);
    }
    // Secondary strength: base letters and accents count, letter case does not.
    collator->setStrength(icu::Collator::SECONDARY);
    const icu::UnicodeString pattern(reinterpret_cast<const UChar*>(query.utf16()), static_cast<int32_t>(query.size()));
    const icu::UnicodeString target(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
    icu::StringSearch search(pattern, target, collator, nullptr, status);
    if (U_FAILURE(status)) {
        return text.contains(query, Qt::CaseInsensitive);
    }
    const int32_t found = search.first(status);
    // Offset 0 is a match at the start, so the result is compared with USEARCH_DONE, not with
    // zero.
    return U_SUCCESS(status) && found != USEARCH_DONE;
}

}  // namespace mosk
