#pragma once

#ifndef Q_MOC_RUN
#include <MoskCore/Uuid.h>
#endif

#include "WebTabBase.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>
#include <variant>
#include <vector>

namespace mosk {

class DefaultsStore;
class Navigator;
class NotesLibrary;
class Preferences;

// One tab of the overlay's strip: a note of the notes library (by its id, never its text)
// or a web page. `id` is the tab's own identity, made fresh for every tab and never saved.
struct OverlayTab {
    using Content = std::variant<Uuid, WebTabBase*>;

    Uuid id;
    Content content;

    bool isNote() const { return std::holds_alternative<Uuid>(content); }
    std::optional<Uuid> noteID() const;
    WebTabBase* webTab() const;
    friend bool operator==(const OverlayTab&, const OverlayTab&) = default;
};

// The overlay's tab strip: an ordered list of note and web tabs with one selected tab, and
// its saved session ("tabs.v2" and "selectedTab.v2" in the user defaults, restored once when
// the store is made; the older "webTabs", "selectedTab" and "migratedNoteID" are taken over
// when "tabs.v2" is missing). The selected tab is on screen while the navigator's tab screen
// is on top; every operation that opens or selects a tab on request brings that screen on
// top, and removing the selected tab while it is on screen steps the navigator back.
//
// The store is also the strip's list model for QML (roles below). Web tabs are made through
// the WebTabFactory and owned by the store (inserted ones too) until their tab is removed.
// Nothing here fails: unknown ids and positions out of range do nothing. Collaborators are
// not owned and must outlive the store. Main thread only.
class TabStore : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY tabsChanged)
    Q_PROPERTY(QString selectedID READ selectedIDText NOTIFY selectedIDChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIDChanged)
    Q_PROPERTY(QString selectedTitle READ selectedTitle NOTIFY selectedTitleChanged)
    Q_PROPERTY(QString selectedSymbol READ selectedSymbol NOTIFY selectedIDChanged)
    // The selected tab's note id ("" for none or a web tab) and web page (null for none or a
    // note tab), whatever screen is on top.
    Q_PROPERTY(QString selectedNoteID READ selectedNoteIDText NOTIFY selectedIDChanged)
    Q_PROPERTY(mosk::WebTabBase* selectedWebTab READ selectedWebTab NOTIFY selectedIDChanged)
    // The selected tab for the shell's views: {id, kind ("note" or "web"), noteID, webTab,
    // title, symbol}; null with nothing selected.
    Q_PROPERTY(QVariant selectedTab READ selectedTabForViews NOTIFY selectedTitleChanged)

public:
    enum Role {
        TabIDRole = Qt::UserRole + 1,  // "tabID": the tab's id
        IsNoteRole,                    // "isNote"
        NoteIDRole,                    // "noteID": "" for a web tab
        WebTabRole,                    // "webTab": null for a note tab
        TitleRole,                     // "title"
        SymbolRole,                    // "symbol": "note.text" or "globe"
        IsSelectedRole,                // "isSelected"
    };

    struct Dependencies {
        NotesLibrary& notes;
        Navigator& navigator;
        Preferences& preferences;
        DefaultsStore& defaults;
        WebTabFactory& webTabs;
    };

    static constexpr int kTitleLength = 60;
    static inline const QString kTabsKey = QStringLiteral("tabs.v2");
    static inline const QString kSelectedTabKey = QStringLiteral("selectedTab.v2");
    static inline const QString kOlderWebTabsKey = QStringLiteral("webTabs");
    static inline const QString kOlderSelectedTabKey = QStringLiteral("selectedTab");

    // Restores the saved strip (the notes library has loaded its notes already) and selects
    // its first tab when the saved selection names none.
    explicit TabStore(Dependencies dependencies, QObject* parent = nullptr);
    ~TabStore() override;

    const std::vector<OverlayTab>& tabs() const { return m_tabs; }
    int count() const { return int(m_tabs.size()); }
    const std::optional<Uuid>& selectedID() const { return m_selectedID; }
    std::optional<OverlayTab> selectedTab() const;
    int selectedIndex() const;
    const std::optional<Uuid>& lastNoteTabID() const { return m_lastNoteTabID; }
    // The selected tab's page or note while the tab screen is on top; else none.
    WebTabBase* visibleWebTab() const;
    std::optional<Uuid> visibleNoteID() const;
    QString selectedTitle() const;
    QString title(const OverlayTab& tab) const;
    // "square.grid.2x2" with nothing selected, "globe" for a web tab, "note.text" for a note.
    QString selectedSymbol() const;

    // A new empty note in a new tab after the selected one, in edit mode, its editor focused.
    Q_INVOKABLE void newNote();
    void openNote(const Uuid& noteID, bool inNewTab);
    // Selects a web tab already on the address's host unless `inNewTab`; else a new page.
    Q_INVOKABLE void openWebsite(const QUrl& url, bool inNewTab);
    // Puts the tab after the selected one (at the end with none) and selects it. A web tab's
    // page becomes the store's.
    void insert(OverlayTab tab);
    // A new tab for a page made elsewhere (a page's new window, the start screen).
    void insert(std::unique_ptr<WebTabBase> page);
    // Selecting a tab (these two, openNote, insert) shows it; a note tab's editor takes the
    // keyboard.
    Q_INVOKABLE void select(int index);
    Q_INVOKABLE void selectNext(int offset);
    // Makes a note tab the one shown; false (changing nothing) when there is no note with
    // text to open.
    Q_INVOKABLE bool selectANote();
    Q_INVOKABLE void scrollSelected(double pages);
    Q_INVOKABLE void focusSelectedContent();
    void close(const Uuid& tabID);
    void close(WebTabBase* page);
    void noteWasDeleted(const Uuid& noteID);
    // Writes the strip under "tabs.v2" and the selection's position in that list under
    // "selectedTab.v2".
    void saveSession();

    // The same by text ids, for views.
    Q_INVOKABLE void openNote(const QString& noteID, bool inNewTab);
    Q_INVOKABLE void close(const QString& tabID);
    Q_INVOKABLE void noteWasDeleted(const QString& noteID);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    // After each insertion or removal of a tab.
    void tabsChanged();
    // After each change of the selection (not after an assignment of the same tab).
    void selectedIDChanged();
    void selectedTitleChanged();
    // A note tab is asked to scroll (the teleprompter scrolls its presentation, if shown).
    void noteScrollRequested(double pages);

private:
    void setSelectedID(std::optional<Uuid> id);
    void remove(const Uuid& tabID);
    void restoreSession();
    void append(OverlayTab tab);
    void appendWebTab(const QUrl& url);
    void adopt(WebTabBase* page);
    std::optional<int> indexOf(const Uuid& tabID) const;
    bool isTabScreenOnTop() const;
    void showTabScreen();
    // Shows the selected tab on the tab screen; a note tab's editor takes the keyboard (the
    // editor of the tab shown before goes away with its view).
    void showSelectedTab();
    QString selectedIDText() const;
    QString selectedNoteIDText() const;
    WebTabBase* selectedWebTab() const;
    QVariant selectedTabForViews() const;
    void titlesMayHaveChanged();

    Dependencies m_deps;
    std::vector<OverlayTab> m_tabs;
    std::optional<Uuid> m_selectedID;
    std::optional<Uuid> m_lastNoteTabID;
};

}  // namespace mosk
