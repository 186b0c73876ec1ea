/*
 * Turns the speech recogniser's locale identifiers into a list for QML, each with a readable
 * title. componentComplete() fetches the identifiers, sorted() pairs them with names from
 * titleOf() and puts them in order, and the result is stored and announced. Until then the list is
 * empty.
 */
#include "VoiceLanguages.h"

#include "QmlServices.h"
#include "api/SpeechRecognizer.h"

#include <QLocale>

#include <algorithm>

namespace mosk {

namespace {

// The locale's name in the user's language; empty when Qt knows no such locale.
QString titleOf(const QString& identifier) {
    const QLocale locale(identifier);
    // QLocale falls back to the C locale for an identifier it does not know, so that result means
    // there is no name.
    if (locale.language() == QLocale::C || (locale == QLocale::c())) {
        return {};
    }
    const QString language = QLocale::languageToString(locale.language());
    // QLocale fills in a likely territory when only a language is given, so it is shown only if
    // the identifier has a separator: "en" gives "English", "en-US" gives "English (United
    // States)".
    const QString territory = identifier.contains(QLatin1Char('-')) || identifier.contains(QLatin1Char('_'))
                                  ? QLocale::territoryToString(locale.territory())
                                  : QString();
    return territory.isEmpty() ? language : QStringLiteral("%1 (%2)").arg(language, territory);
}

}  // namespace

QVariantList VoiceLanguages::sorted(const QStringList& identifiers) {
    struct Entry {
        QString identifier;
        QString title;
    };
    std::vector<Entry> entries;
    for (const QString& identifier : identifiers) {
        entries.push_back({identifier, titleOf(identifier)});
    }
    // A locale without a name sorts as the empty text, before every named one.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        // Equal titles keep the order the recogniser gave them, as the sort is stable.
        return QString::localeAwareCompare(a.title, b.title) < 0;
    });
    QVariantList locales;
    for (const Entry& entry : entries) {
        // The identifier replaces a missing title only after sorting, so it plays no part in the
        // order.
        locales << QVariantMap{{QStringLiteral("identifier"), entry.identifier},
                               {QStringLiteral("title"), entry.title.isEmpty() ? entry.identifier : entry.title}};
    }
    return locales;
}

// The recogniser is looked up through this object, which QML ties to its engine only after
// construction, so the constructor would be too early.
void VoiceLanguages::componentComplete() {
    m_locales = sorted(QmlServices::of<SpeechRecognizer>(this).supportedLocales());
    emit localesChanged();
}

}  // namespace mosk
