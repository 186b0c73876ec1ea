/*
 * Turns the contents of the note, tab and site stores into small values ready for display, and
 * caches them. attach() connects each store's change signal to its own read method and runs all
 * three once; a read method recomputes its values through a static helper or a count, compares
 * them with the cache and signals only when they differ. The two actions go straight to the
 * curtain or Quick Note and touch none of the cached values.
 */
#include "HomeTileModel.h"

#include "NoteAccess.h"
#include "PrivacyCurtain.h"
#include "QmlServices.h"
#include "QuickNote.h"
#include "SitesStore.h"
#include "TabStore.h"

#include <MoskCore/NoteText.h>

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

namespace mosk {

struct HomeTileModel::Attached {
    Services services;
    // The views may outlive the services at the end of the program: the actions do nothing
    // once the curtain or Quick Note is gone.
    QPointer<PrivacyCurtain> curtain;
    QPointer<QuickNote> quickNote;
};

// Leaves m_services null: an instance made by QML gets its services in classBegin(), which runs
// before QML sets any properties.
HomeTileModel::HomeTileModel(QObject* parent) : QObject(parent) {}

HomeTileModel::HomeTileModel(Services services, QObject* parent) : QObject(parent) { attach(services); }

HomeTileModel::~HomeTileModel() = default;

void HomeTileModel::classBegin() {
    attach({QmlServices::of<NoteAccess>(this), QmlServices::of<TabStore>(this), QmlServices::of<SitesStore>(this),
            QmlServices::of<PrivacyCurtain>(this), QmlServices::of<QuickNote>(this)});
}

void HomeTileModel::attach(Services services) {
    m_services = std::make_unique<Attached>(Attached{services, &services.curtain, &services.quickNote});
    connect(&services.notes, &NoteAccess::notesChanged, this, &HomeTileModel::readNotes);
    connect(&services.tabs, &TabStore::tabsChanged, this, &HomeTileModel::readTabs);
    connect(&services.sites, &SitesStore::sitesChanged, this, &HomeTileModel::readSites);
    // The stores signal only later changes, so this first read gives the tiles their initial
    // content.
    readNotes();
    readTabs();
    readSites();
}

// Notes holding nothing but whitespace are skipped for both the count and the choice of the
// newest. For the texts "  ", "Agenda", "Ideas" the count is 2 and the title comes from "Agenda".
HomeTileModel::NotesTexts HomeTileModel::notesTexts(const std::vector<QString>& newestFirst) {
    NotesTexts texts;
    const QString* newest = nullptr;
    for (const QString& text : newestFirst) {
        if (text.trimmed().isEmpty()) {
            continue;
        }
        if (newest == nullptr) {
            // Points into the caller's vector, which outlives its use here, so the text isn't
            // copied.
            newest = &text;
        }
        ++texts.count;
    }
    // Nothing keeps a window out of another program's capture on X11, so the empty tile does not
    // promise that nobody else sees the notes; it says what holds: they are files on this
    // computer.
    texts.detail = texts.count > 0 ? tr("Latest") : tr("On this computer");
    if (newest == nullptr) {
        texts.title = tr("Write your first note");
        texts.preview = tr("Talking points, a script…");
        return texts;
    }
    const std::string text = newest->toStdString();
    texts.title = QString::fromStdString(NoteText::title(text, kTitleLength));
    texts.preview = QString::fromStdString(NoteText::preview(text, kPreviewLength));
    // A note may have a title but nothing to preview; the hint then fills the second line.
    if (texts.preview.isEmpty()) {
        texts.preview = tr("Talking points, a script…");
    }
    return texts;
}

QString HomeTileModel::webDetail(int webTabs) {
    return webTabs > 0 ? QString::number(webTabs) + tr(" open") : tr("Your sites");
}

// With 7 sites this gives 5 circles and 2 left over; with 3 it gives 3 circles, and max() turns 3
// - 5 into 0.
std::pair<std::vector<HomeTileModel::SiteCircle>, int> HomeTileModel::siteCircles(
    const std::vector<std::pair<QString, QUrl>>& sites) {
    std::vector<SiteCircle> circles;
    for (std::size_t i = 0; i < std::min<std::size_t>(kShownSites, sites.size()); ++i) {
        const auto& [name, url] = sites[i];
        const QString host = url.host(QUrl::FullyEncoded);
        // A URL without a host yields an empty string here, so the site's name takes its place and
        // the circle still has a text.
        circles.push_back({host.isEmpty() ? name : host, name});
    }
    return {circles, std::max(0, static_cast<int>(sites.size()) - kShownSites)};
}

void HomeTileModel::showQuickNote() {
    // Two states make this a no-op: no services attached yet, or a QPointer that became null when
    // its object was destroyed.
    if (m_services && m_services->quickNote) {
        m_services->quickNote->show();
    }
}

void HomeTileModel::toggleCurtain() {
    if (m_services && m_services->curtain) {
        m_services->curtain->toggle();
    }
}

// notesTexts() takes the first text that isn't blank as the newest, so the order of recent() must
// be kept while copying.
void HomeTileModel::readNotes() {
    std::vector<QString> texts;
    for (const NoteAccess::Note& note : m_services->services.notes.recent()) {
        texts.push_back(note.text);
    }
    NotesTexts notes = notesTexts(texts);
    if (notes == m_notes) {
        return;
    }
    m_notes = std::move(notes);
    emit notesChanged();
}

void HomeTileModel::readTabs() {
    const auto& tabs = m_services->services.tabs.tabs();
    // Tabs that hold a note are left out, so opening or closing one emits no signal here.
    const int webTabs = static_cast<int>(std::count_if(tabs.begin(), tabs.end(), [](const auto& tab) {
        return !tab.isNote();
    }));
    if (webTabs == m_webTabs) {
        return;
    }
    m_webTabs = webTabs;
    emit webTabsChanged();
}

void HomeTileModel::readSites() {
    std::vector<std::pair<QString, QUrl>> sites;
    for (const Site& site : m_services->services.sites.sites()) {
        sites.emplace_back(site.name, site.url);
    }
    auto [circles, more] = siteCircles(sites);
    // Both parts are compared: adding a seventh site leaves the five circles equal but raises the
    // remainder from 1 to 2.
    if (circles == m_sites && more == m_moreSites) {
        return;
    }
    m_sites = std::move(circles);
    m_moreSites = more;
    emit sitesChanged();
}

QVariantList HomeTileModel::shownSitesForViews() const {
    QVariantList list;
    for (const SiteCircle& circle : m_sites) {
        list.append(QVariantMap{{QStringLiteral("host"), circle.host}, {QStringLiteral("name"), circle.name}});
    }
    return list;
}

}  // namespace mosk
