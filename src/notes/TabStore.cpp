/*
 * Keeps the strip of open tabs, notes and web pages, as a flat Qt list model, with the selection
 * held as a tab id so that it survives shifting rows. Opening puts a row into m_tabs, selects it
 * and brings the tab screen to the top of the navigator; closing erases the row and selects a
 * neighbour. Both reach setSelectedID() after m_tabs has changed, because it looks up rows and
 * saves the session from the strip as it stands. Web pages belong to the store through their
 * QObject parent, while m_tabs holds plain pointers to them.
 */
#include "TabStore.h"

#include "Navigator.h"
#include "NotesLibrary.h"
#include "Preferences.h"
#include "WebTabBase.h"

#include <MoskCore/NoteText.h>

namespace mosk {
namespace {

using Screen = Navigator::Screen;

// Looks at the text only up to its first character that is not white space, from either end:
// closing a long note's tab does not copy its text.
bool isBlank(const QString& text) { return QStringView(text).trimmed().isEmpty(); }

// A note's title reads only as far as its first meaningful line, and titles are read again at
// every keystroke: only a growing head of the text, cut after a line break, is converted.
QString titleOf(const QString& text, std::size_t maxLength) {
    // What a text without a meaningful line gives; getting it back means the head read so far may
    // be too short.
    static const std::string untitled = NoteText::title({}, maxLength);
    // Heads grow from 2048 to 8192 to 32768 characters and so on, each stretched to the next line
    // break. With a break at index 3000, the first try converts 3001 characters. Once no break
    // follows, cut is the whole text, which ends the loop.
    for (qsizetype head = 2048;; head *= 4) {
        qsizetype cut = text.size();
        for (qsizetype i = head; i < text.size(); ++i) {
            if (text[i] == u'\n' || text[i] == u'\r') {
                cut = i + (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1);
                break;
            }
        }
        const std::string title = NoteText::title(QStringView(text).first(cut).toUtf8().toStdString(), maxLength);
        if (title != untitled || cut == text.size()) {
            return QString::fromStdString(title);
        }
    }
}

}  // namespace

std::optional<Uuid> OverlayTab::noteID() const {
    if (const Uuid* id = std::get_if<Uuid>(&content)) {
        return *id;
    }
    return std::nullopt;
}

WebTabBase* OverlayTab::webTab() const {
    WebTabBase* const* page = std::get_if<WebTabBase*>(&content);
    return page != nullptr ? *page : nullptr;
}

TabStore::TabStore(Dependencies dependencies, QObject* parent) : QAbstractListModel(parent), m_deps(dependencies) {
    connect(&m_deps.notes, &NotesLibrary::notesChanged, this, &TabStore::titlesMayHaveChanged);
    restoreSession();
    // No usable selection was restored, so the first tab takes over. Even without tabs this call
    // writes the strip, so the takeover of the older keys does not run again at the next start.
    if (!selectedTab()) {
        setSelectedID(m_tabs.empty() ? std::nullopt : std::optional<Uuid>(m_tabs.front().id));
    }
}

TabStore::~TabStore() = default;

std::optional<OverlayTab> TabStore::selectedTab() const {
    if (!m_selectedID) {
        return std::nullopt;
    }
    if (const auto index = indexOf(*m_selectedID)) {
        return m_tabs[size_t(*index)];
    }
    return std::nullopt;
}

int TabStore::selectedIndex() const { return m_selectedID ? indexOf(*m_selectedID).value_or(-1) : -1; }

WebTabBase* TabStore::visibleWebTab() const {
    const auto tab = selectedTab();
    return tab && isTabScreenOnTop() ? tab->webTab() : nullptr;
}

std::optional<Uuid> TabStore::visibleNoteID() const {
    const auto tab = selectedTab();
    return tab && isTabScreenOnTop() ? tab->noteID() : std::nullopt;
}

QString TabStore::selectedTitle() const {
    const auto tab = selectedTab();
    return tab ? title(*tab) : QString();
}

QString TabStore::title(const OverlayTab& tab) const {
    if (WebTabBase* page = tab.webTab()) {
        return page->displayTitle();
    }
    const auto note = m_deps.notes.note(*tab.noteID());
    if (!note) {
        return tr("Note");
    }
    return titleOf(note->text, kTitleLength);
}

QString TabStore::selectedSymbol() const {
    const auto tab = selectedTab();
    if (!tab) {
        return QStringLiteral("square.grid.2x2");
    }
    return tab->isNote() ? QStringLiteral("note.text") : QStringLiteral("globe");
}

void TabStore::newNote() {
    const Uuid noteID = m_deps.notes.create(QString());
    // Editing is switched on before insert() shows the tab, so the new note appears in that mode.
    m_deps.preferences.setNotesMode(Preferences::NotesMode::Edit);
    insert(OverlayTab{Uuid::random(), noteID});
}

void TabStore::openNote(const Uuid& noteID, bool inNewTab) {
    if (!inNewTab) {
        // The first tab on the note is reused. With inNewTab set, one note can stand in several
        // tabs, which close() and noteWasDeleted() allow for.
        for (const OverlayTab& tab : m_tabs) {
            if (tab.noteID() == noteID) {
                setSelectedID(tab.id);
                showSelectedTab();
                return;
            }
        }
    }
    insert(OverlayTab{Uuid::random(), noteID});
}

void TabStore::openWebsite(const QUrl& url, bool inNewTab) {
    // Tabs are matched by host alone, in encoded form: a tab on one page of a host is selected for
    // a request for another page there, and stays on its own page. An address without a host skips
    // the search.
    const QString host = url.host(QUrl::FullyEncoded);
    if (!inNewTab && !host.isEmpty()) {
        for (const OverlayTab& tab : m_tabs) {
            WebTabBase* page = tab.webTab();
            if (page == nullptr) {
                continue;
            }
            const auto address = page->url();
            if (address && address->host(QUrl::FullyEncoded) == host) {
                setSelectedID(tab.id);
                showTabScreen();
                return;
            }
        }
    }
    insert(m_deps.webTabs.makeWebTab(url));
}

void TabStore::insert(OverlayTab tab) {
    const int selected = selectedIndex();
    // After the selected tab, or at the end if none is selected: of three tabs with index 0
    // selected the new one gets 1, with none selected 3.
    const int position = selected < 0 ? count() : selected + 1;
    if (WebTabBase* page = tab.webTab()) {
        adopt(page);
    }
    beginInsertRows(QModelIndex(), position, position);
    m_tabs.insert(m_tabs.begin() + position, tab);
    endInsertRows();
    emit tabsChanged();
    setSelectedID(tab.id);
    showSelectedTab();
}

void TabStore::insert(std::unique_ptr<WebTabBase> page) {
    if (page != nullptr) {
        insert(OverlayTab{Uuid::random(), page.release()});
    }
}

void TabStore::select(int index) {
    if (index < 0 || index >= count()) {
        return;
    }
    setSelectedID(m_tabs[size_t(index)].id);
    showSelectedTab();
}

void TabStore::selectNext(int offset) {
    if (m_tabs.empty()) {
        return;
    }
    const int selected = selectedIndex();
    // While another screen is on top, the call brings back the selected tab instead of moving past
    // it.
    if (isTabScreenOnTop() && selected >= 0) {
        const int n = count();
        // The second remainder keeps backward steps in range: with three tabs, from 0 by -1, -1 %
        // 3 is -1 and (-1 + 3) % 3 gives 2.
        setSelectedID(m_tabs[size_t(((selected + offset) % n + n) % n)].id);
    } else if (!m_selectedID) {
        setSelectedID(m_tabs.front().id);
    }
    showSelectedTab();
}

// Prefers, in order, the selected note tab, the remembered one, the first in the strip, and then
// the first note with text from recent(). False means none was found, with selection and screen
// unchanged.
bool TabStore::selectANote() {
    const auto selected = selectedTab();
    if (!selected || !selected->isNote()) {
        if (m_lastNoteTabID && indexOf(*m_lastNoteTabID)) {
            setSelectedID(m_lastNoteTabID);
        } else if (const auto first =
                       std::find_if(m_tabs.begin(), m_tabs.end(), [](const OverlayTab& tab) { return tab.isNote(); });
                   first != m_tabs.end()) {
            setSelectedID(first->id);
        } else {
            for (const NotesLibrary::Note& note : m_deps.notes.recent()) {
                if (!isBlank(note.text)) {
                    openNote(note.id, false);
                    return true;
                }
            }
            return false;
        }
    }
    showTabScreen();
    return true;
}

void TabStore::scrollSelected(double pages) {
    if (!isTabScreenOnTop()) {
        return;
    }
    const auto tab = selectedTab();
    if (!tab) {
        return;
    }
    if (WebTabBase* page = tab->webTab()) {
        page->scroll(pages);
    } else {
        emit noteScrollRequested(pages);
    }
}

void TabStore::focusSelectedContent() {
    if (!isTabScreenOnTop()) {
        return;
    }
    const auto tab = selectedTab();
    if (!tab) {
        return;
    }
    if (WebTabBase* page = tab->webTab()) {
        page->focusContent();
    } else {
        m_deps.notes.requestFocus();
    }
}

void TabStore::close(const Uuid& tabID) {
    const auto index = indexOf(tabID);
    if (!index) {
        return;
    }
    const OverlayTab tab = m_tabs[size_t(*index)];
    if (WebTabBase* page = tab.webTab()) {
        page->stopLoading();
    } else {
        const Uuid noteID = *tab.noteID();
        const auto note = m_deps.notes.note(noteID);
        const bool shownElsewhere = std::any_of(m_tabs.begin(), m_tabs.end(), [&](const OverlayTab& other) {
            return other.id != tab.id && other.noteID() == noteID;
        });
        // A blank note is deleted with its last tab. Should the deletion already take the tab
        // away, remove() below finds no tab and returns.
        if (note && isBlank(note->text) && !shownElsewhere) {
            m_deps.notes.deleteNote(noteID);
        }
    }
    remove(tabID);
}

void TabStore::close(WebTabBase* page) {
    for (const OverlayTab& tab : m_tabs) {
        if (page != nullptr && tab.webTab() == page) {
            close(tab.id);
            // Closing changes the vector being walked, so the walk has to end here.
            return;
        }
    }
}

void TabStore::noteWasDeleted(const Uuid& noteID) {
    // remove() erases from m_tabs, so the walk goes over a copy. It does not stop at the first
    // match, as several tabs may show the note.
    const std::vector<OverlayTab> before = m_tabs;
    for (const OverlayTab& tab : before) {
        if (tab.noteID() == noteID) {
            remove(tab.id);
        }
    }
}

void TabStore::openNote(const QString& noteID, bool inNewTab) {
    if (const auto id = NotesLibrary::parseID(noteID)) {
        openNote(*id, inNewTab);
    }
}

void TabStore::close(const QString& tabID) {
    if (const auto id = NotesLibrary::parseID(tabID)) {
        close(*id);
    }
}

void TabStore::noteWasDeleted(const QString& noteID) {
    if (const auto id = NotesLibrary::parseID(noteID)) {
        noteWasDeleted(*id);
    }
}

void TabStore::setSelectedID(std::optional<Uuid> id) {
    // The row of the old selection, or -1 if that tab has already been erased, as when remove()
    // takes out the selected tab.
    const int before = selectedIndex();
    const bool changed = id != m_selectedID;
    m_selectedID = id;
    if (changed) {
        const int after = selectedIndex();
        for (int row : {before, after}) {
            if (row >= 0) {
                emit dataChanged(index(row), index(row), {IsSelectedRole});
            }
        }
        emit selectedIDChanged();
        emit selectedTitleChanged();
    }
    // The selection hook: remember the note tab to come back to, then save the strip.
    if (const auto tab = selectedTab(); tab && tab->isNote()) {
        // Another tab may show the same note: if tabs 1 and 4 do, selecting 4 remembers 1. The
        // search finds at least the selected tab itself.
        const auto first = std::find_if(m_tabs.begin(), m_tabs.end(),
                                        [&](const OverlayTab& other) { return other.noteID() == tab->noteID(); });
        m_lastNoteTabID = first->id;
    }
    saveSession();
}

void TabStore::remove(const Uuid& tabID) {
    const auto index = indexOf(tabID);
    if (!index) {
        return;
    }
    // Read before the erase: tabID may refer to the id inside the erased element, as when close()
    // is called with a page.
    const bool wasSelected = m_selectedID == tabID;
    const bool tabScreenWasOnTop = isTabScreenOnTop();
    WebTabBase* page = m_tabs[size_t(*index)].webTab();
    beginRemoveRows(QModelIndex(), *index, *index);
    m_tabs.erase(m_tabs.begin() + *index);
    endRemoveRows();
    emit tabsChanged();
    if (wasSelected || !selectedTab()) {
        if (m_tabs.empty()) {
            setSelectedID(std::nullopt);
        } else {
            // The tab that moved into the gap, or the new last one: removing index 1 of 4 selects
            // the old index 2, removing index 3 gives min(3, 2) = 2.
            setSelectedID(m_tabs[size_t(std::min(*index, count() - 1))].id);
        }
    }
    if (wasSelected && tabScreenWasOnTop) {
        m_deps.navigator.back();
    }
    // Removing an unselected tab need not pass through setSelectedID(), so the strip is saved here
    // too.
    saveSession();
    if (page != nullptr) {
        page->deleteLater();  // views may still hold it until the next turn
    }
}

// Neither selects nor saves, so restoreSession() can rebuild the strip without overwriting the
// stored one partway.
void TabStore::append(OverlayTab tab) {
    if (WebTabBase* page = tab.webTab()) {
        adopt(page);
    }
    beginInsertRows(QModelIndex(), count(), count());
    m_tabs.push_back(tab);
    endInsertRows();
    emit tabsChanged();
}

void TabStore::adopt(WebTabBase* page) {
    page->setParent(this);
    // Queued: the save runs from the event loop, not inside the page's signal, and reads the tabs
    // as they are by then.
    connect(
        page, &WebTabBase::urlChanged, this, [this] { saveSession(); }, Qt::QueuedConnection);
    connect(page, &WebTabBase::displayTitleChanged, this, &TabStore::titlesMayHaveChanged);
}

std::optional<int> TabStore::indexOf(const Uuid& tabID) const {
    for (size_t i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].id == tabID) {
            return int(i);
        }
    }
    return std::nullopt;
}

bool TabStore::isTabScreenOnTop() const {
    const auto& stack = m_deps.navigator.stack();
    return !stack.isEmpty() && stack.last().kind == Screen::Kind::Tab;
}

void TabStore::showTabScreen() {
    // Pushed only when not already on top, so switching tabs does not stack one tab screen
    // directly on another.
    if (!isTabScreenOnTop()) {
        m_deps.navigator.push(Screen{Screen::Kind::Tab});
    }
}

void TabStore::showSelectedTab() {
    showTabScreen();
    if (const auto tab = selectedTab(); tab && tab->isNote()) {
        m_deps.notes.requestFocus();
    }
}

QString TabStore::selectedIDText() const { return m_selectedID ? NotesLibrary::idText(*m_selectedID) : QString(); }

QString TabStore::selectedNoteIDText() const {
    const auto tab = selectedTab();
    return tab && tab->isNote() ? NotesLibrary::idText(*tab->noteID()) : QString();
}

// Gives an empty variant without a selected tab. The keys are the same for both kinds: noteID is
// empty for a web page, webTab null for a note.
QVariant TabStore::selectedTabForViews() const {
    const auto tab = selectedTab();
    if (!tab) {
        return {};
    }
    return QVariantMap{{QStringLiteral("id"), NotesLibrary::idText(tab->id)},
                       {QStringLiteral("kind"), tab->isNote() ? QStringLiteral("note") : QStringLiteral("web")},
                       {QStringLiteral("noteID"), tab->isNote() ? NotesLibrary::idText(*tab->noteID()) : QString()},
                       {QStringLiteral("webTab"), QVariant::fromValue(static_cast<QObject*>(tab->webTab()))},
                       {QStringLiteral("title"), title(*tab)},
                       {QStringLiteral("symbol"), selectedSymbol()}};
}

WebTabBase* TabStore::selectedWebTab() const {
    const auto tab = selectedTab();
    return tab ? tab->webTab() : nullptr;
}

void TabStore::titlesMayHaveChanged() {
    if (!m_tabs.empty()) {
        // Neither signal that leads here says which title changed, so the whole strip's titles are
        // refreshed.
        emit dataChanged(index(0), index(count() - 1), {TitleRole});
    }
    emit selectedTitleChanged();
}

int TabStore::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QVariant TabStore::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) {
        return {};
    }
    const OverlayTab& tab = m_tabs[size_t(index.row())];
    switch (role) {
    case TabIDRole:
        return NotesLibrary::idText(tab.id);
    case IsNoteRole:
        return tab.isNote();
    case NoteIDRole:
        return tab.isNote() ? NotesLibrary::idText(*tab.noteID()) : QString();
    case WebTabRole:
        return QVariant::fromValue(static_cast<QObject*>(tab.webTab()));
    case TitleRole:
    case Qt::DisplayRole:
        return title(tab);
    case SymbolRole:
        return tab.isNote() ? QStringLiteral("note.text") : QStringLiteral("globe");
    case IsSelectedRole:
        return m_selectedID == tab.id;
    default:
        return {};
    }
}

// QML delegates read the rows by these names, so renaming one breaks the views that use it.
QHash<int, QByteArray> TabStore::roleNames() const {
    return {{TabIDRole, "tabID"}, {IsNoteRole, "isNote"}, {NoteIDRole, "noteID"},        {WebTabRole, "webTab"},
            {TitleRole, "title"}, {SymbolRole, "symbol"}, {IsSelectedRole, "isSelected"}};
}

}  // namespace mosk
