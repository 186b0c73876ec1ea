/*
 * Answers the About group's questions from Updates and the callbacks in Dependencies.
 * lastCheckText() takes the date from Updates and the present from the given clock, and hands both
 * to relativeText(), which picks a unit and lets ICU word the result. Texts are worked out on each
 * call and no signal announces a change, so a caller has to ask again for a newer one.
 */
#include "SettingsAbout.h"

#include "Updates.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace mosk {

SettingsAbout::SettingsAbout(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)) {}

QString SettingsAbout::version() const {
    const QVersionNumber version = Updates::programVersion();
    return version.isNull() ? QString() : version.toString();
}

QString SettingsAbout::lastCheckText() const {
    const QDateTime last = m_deps.updates.lastUpdateCheckDate();
    if (!last.isValid()) {
        return {};
    }
    // The clock may use another time zone than the date, since secsTo() compares instants.
    const QDateTime now = m_deps.now ? m_deps.now() : QDateTime::currentDateTimeUtc();
    return tr("Last checked %1").arg(relativeText(last, now, QLocale()));
}

void SettingsAbout::checkForUpdates() { m_deps.updates.checkForUpdates(); }

void SettingsAbout::quit() {
    // Calling an empty std::function throws, so without a callback this does nothing.
    if (m_deps.quit) {
        m_deps.quit();
    }
}

QString SettingsAbout::relativeText(const QDateTime& date, const QDateTime& now, const QLocale& locale) {
    // Negative for the past, positive for the future; the sign is kept down to the formatter,
    // which chooses between "ago" and "in" by it.
    const double seconds = double(now.secsTo(date));
    struct Step {
        double seconds;
        URelativeDateTimeUnit unit;
    };
    // The largest unit that the distance fills at least once.
    static constexpr Step kSteps[] = {
        {365.0 * 86400, UDAT_REL_UNIT_YEAR}, {30.0 * 86400, UDAT_REL_UNIT_MONTH}, {7.0 * 86400, UDAT_REL_UNIT_WEEK},
        {86400, UDAT_REL_UNIT_DAY},          {3600, UDAT_REL_UNIT_HOUR},          {60, UDAT_REL_UNIT_MINUTE},
        {1, UDAT_REL_UNIT_SECOND}};
    // The fallback matters for a distance of 0, which no step matches. Otherwise the first hit is
    // the largest unit, so the table must stay in descending order.
    Step chosen = kSteps[std::size(kSteps) - 1];
    for (const Step& step : kSteps) {
        if (std::abs(seconds) >= step.seconds) {
            chosen = step;
            break;
        }
    }
    // Rounds towards zero, so only whole units count: 330 seconds ago is -330 / 60 = -5.5, which
    // becomes -5, "5 minutes ago".
    const double amount = std::trunc(seconds / chosen.seconds);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.name().toUtf8().constData());
    icu::RelativeDateTimeFormatter formatter(icuLocale, nullptr, UDAT_STYLE_LONG, UDISPCTX_CAPITALIZATION_NONE,
                                             status);
    icu::UnicodeString text;
    formatter.format(amount, chosen.unit, text, status);
    // ICU calls do nothing once the status holds a failure, so this one test covers both the
    // constructor and format().
    if (U_FAILURE(status)) {
        return locale.toString(date.toLocalTime(), QLocale::ShortFormat);
    }
    // The buffer need not end in a null, hence the explicit length; QString copies the UTF-16
    // units before text goes away.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

}  // namespace mosk
