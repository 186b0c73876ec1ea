/*
 * Formats a moment through ICU in one of two ways, by a skeleton that the locale's pattern
 * generator turns into a pattern, or by the locale's ready-made short time style. Both end in
 * format(), which converts the result to a QString. Formatters are built anew for each call, so
 * calls share no state here, and an ICU failure gives an empty string.
 */
#include "LocaleDates.h"

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace mosk {
namespace {

icu::Locale localeNamed(const QString& name) {
    return name.isEmpty() ? icu::Locale::getDefault() : icu::Locale(name.toUtf8().constData());
}

QString format(icu::DateFormat* formatter, const QDateTime& moment) {
    if (formatter == nullptr) {
        return {};
    }
    // The formatter works in the system's time zone, as the moment is shown to the user.
    icu::UnicodeString text;
    formatter->format(static_cast<UDate>(moment.toMSecsSinceEpoch()), text);
    // ICU and Qt both hold UTF-16, so the cast needs no conversion; QString copies the units
    // before the local buffer goes.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString withSkeleton(const char* skeleton, const QDateTime& moment, const QString& locale) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where = localeNamed(locale);
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(where, status));
    if (U_FAILURE(status)) {
        return {};
    }
    // A skeleton names the wanted fields, not their order: the locale decides order and
    // punctuation, so "MMMd" can put the day first.
    const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(skeleton), status);
    if (U_FAILURE(status)) {
        return {};
    }
    icu::SimpleDateFormat formatter(pattern, where, status);
    return U_SUCCESS(status) ? format(&formatter, moment) : QString();
}

}  // namespace

QString LocaleDates::dayHeading(const QDateTime& moment, const QString& locale) {
    return withSkeleton("EEEEMMMMd", moment, locale);
}

QString LocaleDates::monthDay(const QDateTime& moment, const QString& locale) {
    return withSkeleton("MMMd", moment, locale);
}

QString LocaleDates::shortTime(const QDateTime& moment, const QString& locale) {
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, localeNamed(locale)));
    return format(formatter.get(), moment);
}

}  // namespace mosk
