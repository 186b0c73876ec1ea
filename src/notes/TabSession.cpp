// The tab store's saved session: the strip under "tabs.v2", the selection's position in that
// list under "selectedTab.v2", and the one-time takeover of the older keys.

#include "TabStore.h"

#include "NotesLibrary.h"
#include "WebTabBase.h"
#include "api/DefaultsStore.h"

#include <QJsonArray>

namespace mosk {
namespace {

const QString kNotePrefix = QStringLiteral("note:");
const QString kWebPrefix = QStringLiteral("web:");

// A list whose every element is a string, as the defaults' string-array read gives it; none
// for anything else.
std::optional<QStringList> stringList(const QJsonValue& value) {
    if (!value.isArray()) {
        return std::nullopt;
    }
    QStringList strings;
    for (const QJsonValue& element : value.toArray()) {
        if (!element.isString()) {
            return std::nullopt;
        }
        strings.append(element.toString());
    }
    return strings;
}

// The defaults' integer read: a number (truncated) or a numeric string; 0 for anything else.
qint64 integer(const QJsonValue& value) {
    if (value.isDouble()) {
        return qint64(value.toDouble());
    }
    if (value.isBool()) {
        return value.toBool() ? 1 : 0;
    }
    return value.isString() ? value.toString().trimmed().toLongLong() : 0;
}

// Only web addresses are kept: a page may show nothing else, so an address of another kind
// in a stored session was not put there by this program's pages.
bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

std::optional<QUrl> address(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || !isWebAddress(url)) {
        return std::nullopt;
    }
    return url;
}

}  // namespace

void TabStore::saveSession() {
    QJsonArray entries;
    qint64 position = 0;
    for (const OverlayTab& tab : m_tabs) {
        QString entry;
        if (const auto noteID = tab.noteID()) {
            entry = kNotePrefix + NotesLibrary::idText(*noteID);
        } else if (const auto url = tab.webTab()->url(); url && isWebAddress(*url)) {
            entry = kWebPrefix + QString::fromUtf8(url->toEncoded());
        } else {
            continue;  // a blank web tab, or one on no web address, has nothing to restore
        }
        if (m_selectedID == tab.id) {
            position = entries.size();
        }
        entries.append(entry);
    }
    m_deps.defaults.setValue(kTabsKey, entries);
    m_deps.defaults.setValue(kSelectedTabKey, position);
}

void TabStore::restoreSession() {
    if (const auto entries = stringList(m_deps.defaults.value(kTabsKey))) {
        for (const QString& entry : *entries) {
            if (entry.startsWith(kNotePrefix)) {
                const auto noteID = NotesLibrary::parseID(entry.mid(kNotePrefix.size()));
                if (noteID && m_deps.notes.note(*noteID)) {
                    append(OverlayTab{Uuid::random(), *noteID});
                }
            } else if (entry.startsWith(kWebPrefix)) {
                if (const auto url = address(entry.mid(kWebPrefix.size()))) {
                    appendWebTab(*url);
                }
            }
        }
        const qint64 position = integer(m_deps.defaults.value(kSelectedTabKey));
        setSelectedID(position >= 0 && position < count() ? std::optional<Uuid>(m_tabs[size_t(position)].id)
                                                          : std::nullopt);
    } else {
        const QJsonValue migrated = m_deps.defaults.value(NotesLibrary::kMigratedNoteIDKey);
        if (const auto noteID = NotesLibrary::parseID(migrated.toString())) {
            append(OverlayTab{Uuid::random(), *noteID});
        }
        for (const QString& text : stringList(m_deps.defaults.value(kOlderWebTabsKey)).value_or(QStringList())) {
            if (const auto url = address(text)) {
                appendWebTab(*url);
            }
        }
        m_deps.defaults.remove(kOlderWebTabsKey);
        m_deps.defaults.remove(kOlderSelectedTabKey);
    }
    const auto firstNote =
        std::find_if(m_tabs.begin(), m_tabs.end(), [](const OverlayTab& tab) { return tab.isNote(); });
    m_lastNoteTabID = firstNote != m_tabs.end() ? std::optional<Uuid>(firstNote->id) : std::nullopt;
}

void TabStore::appendWebTab(const QUrl& url) {
    if (auto page = m_deps.webTabs.makeWebTab(url)) {
        append(OverlayTab{Uuid::random(), page.release()});
    }
}

}  // namespace mosk
