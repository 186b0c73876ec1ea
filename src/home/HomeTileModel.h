#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <utility>
#include <vector>

namespace mosk {

class NoteAccess;
class PrivacyCurtain;
class QuickNote;
class SitesStore;
class TabStore;

// What the home screen's tiles show and do: the notes with text (how many, the newest one's
// title and preview), the web tabs and the first sites, and the quick-note and curtain actions.
// Follows the notes, tabs and sites as they change. QML makes it on its engine's services
// (QmlServices); main thread only.
class HomeTileModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(int notesCount READ notesCount NOTIFY notesChanged)
    Q_PROPERTY(QString notesDetail READ notesDetail NOTIFY notesChanged)
    Q_PROPERTY(QString newestTitle READ newestTitle NOTIFY notesChanged)
    Q_PROPERTY(QString newestPreview READ newestPreview NOTIFY notesChanged)
    Q_PROPERTY(QString webDetail READ webDetail NOTIFY webTabsChanged)
    // [{host, name}] of the first kShownSites sites, in stored order.
    Q_PROPERTY(QVariantList shownSites READ shownSitesForViews NOTIFY sitesChanged)
    Q_PROPERTY(int moreSites READ moreSites NOTIFY sitesChanged)

public:
    static constexpr int kShownSites = 5;
    static constexpr std::size_t kTitleLength = 60;
    static constexpr std::size_t kPreviewLength = 90;

    // The texts of the Notes tile for the notes' texts, newest first.
    struct NotesTexts {
        int count = 0;  // notes with text
        QString detail;
        QString title;
        QString preview;

        friend bool operator==(const NotesTexts&, const NotesTexts&) = default;
    };

    struct SiteCircle {
        QString host;  // the percent-encoded host, else the site's name
        QString name;

        friend bool operator==(const SiteCircle&, const SiteCircle&) = default;
    };

    explicit HomeTileModel(QObject* parent = nullptr);
    struct Services {
        NoteAccess& notes;
        TabStore& tabs;
        SitesStore& sites;
        PrivacyCurtain& curtain;
        QuickNote& quickNote;
    };
    // For C++: on these services instead of the engine's.
    explicit HomeTileModel(Services services, QObject* parent = nullptr);
    ~HomeTileModel() override;

    void classBegin() override;
    void componentComplete() override {}

    static NotesTexts notesTexts(const std::vector<QString>& newestFirst);
    // "N open" for N ≥ 1 web tabs, else "Your sites".
    static QString webDetail(int webTabs);
    // The circles of the first kShownSites sites, and how many sites are left over.
    static std::pair<std::vector<SiteCircle>, int> siteCircles(const std::vector<std::pair<QString, QUrl>>& sites);

    int notesCount() const { return m_notes.count; }
    QString notesDetail() const { return m_notes.detail; }
    QString newestTitle() const { return m_notes.title; }
    QString newestPreview() const { return m_notes.preview; }
    QString webDetail() const { return webDetail(m_webTabs); }
    int moreSites() const { return m_moreSites; }

    // The Quick Note panel.
    Q_INVOKABLE void showQuickNote();
    // Puts the privacy curtain up, or takes it down when it is up.
    Q_INVOKABLE void toggleCurtain();

signals:
    void notesChanged();
    void webTabsChanged();
    void sitesChanged();

private:
    void attach(Services services);
    void readNotes();
    void readTabs();
    void readSites();
    QVariantList shownSitesForViews() const;

    struct Attached;
    std::unique_ptr<Attached> m_services;
    NotesTexts m_notes;
    int m_webTabs = 0;
    std::vector<SiteCircle> m_sites;
    int m_moreSites = 0;
};

}  // namespace mosk
