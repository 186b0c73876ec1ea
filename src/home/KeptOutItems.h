#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace mosk {

class AppIdentity;
class ShareSettings;
class ShareSetupList;
struct ShareSetup;

// What the "Quib" window keeps out under the active share setup, as the mode panel's strip
// shows it: each private app, the private windows, then each option that is on; the first
// six shown, a count of the rest, the setup's name when there are several, and one sentence
// for assistive technologies. Follows the share settings as they change.
//
// Reading apps' names and icons reads the installed desktop entries, so it waits until the
// view sets `resolvesApps` (after its first frame); until then an app is named by its id and
// has no icon. QML makes it on its engine's services (QmlServices). Main thread only.
class KeptOutItems : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    // The "Quib" window runs: "Kept out" rather than "Keeps out".
    Q_PROPERTY(bool isOn READ isOn WRITE setOn NOTIFY isOnChanged)
    Q_PROPERTY(bool resolvesApps READ resolvesApps WRITE setResolvesApps NOTIFY resolvesAppsChanged)
    // [{id, name, symbol, color, iconFile}], every item; `color` names a standard colour
    // ("indigo", "blue", "red", "teal", "orange", "gray"), empty for an app.
    Q_PROPERTY(QVariantList items READ itemsForViews NOTIFY itemsChanged)
    // The first kShown items.
    Q_PROPERTY(QVariantList shownItems READ shownItemsForViews NOTIFY itemsChanged)
    // How many items are not shown; 0 for none.
    Q_PROPERTY(int moreCount READ moreCount NOTIFY itemsChanged)
    // The active setup's name while there are two setups or more; else empty.
    Q_PROPERTY(QString setupName READ setupName NOTIFY itemsChanged)
    Q_PROPERTY(QString label READ label NOTIFY isOnChanged)
    Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY accessibleNameChanged)

public:
    static constexpr int kShown = 6;

    struct Item {
        QString id;
        QString name;
        QString symbol;    // empty for an app
        QString color;     // a standard colour's name; empty for an app
        QString iconFile;  // an app's icon; empty when none (or not read yet)

        friend bool operator==(const Item&, const Item&) = default;
    };

    // An app's display name and icon file from its id.
    struct Apps {
        std::function<QString(const QString& id)> name;
        std::function<QString(const QString& id)> iconFile;
    };

    explicit KeptOutItems(QObject* parent = nullptr);
    // For C++: on these services instead of the engine's.
    KeptOutItems(ShareSettings& settings, AppIdentity& identity, QObject* parent = nullptr);

    void classBegin() override;
    void componentComplete() override {}

    // The items of `setup`, in order; apps named by `apps` (by id when `apps` is none).
    static std::vector<Item> build(const ShareSetup& setup, const std::optional<Apps>& apps);
    // The active setup's name when `setups` holds two or more; else none.
    static std::optional<QString> setupNameOf(const ShareSetupList& setups);
    // The accessibility sentence.
    static QString sentence(const std::vector<Item>& items, const std::optional<QString>& setupName, bool isOn);

    bool isOn() const { return m_isOn; }
    void setOn(bool on);
    bool resolvesApps() const { return m_resolvesApps; }
    void setResolvesApps(bool resolves);
    const std::vector<Item>& items() const { return m_items; }
    int moreCount() const { return std::max(0, static_cast<int>(m_items.size()) - kShown); }
    QString setupName() const { return m_setupName.value_or(QString()); }
    QString label() const { return m_isOn ? tr("Kept out") : tr("Keeps out"); }
    QString accessibleName() const { return sentence(m_items, m_setupName, m_isOn); }

signals:
    void isOnChanged();
    void resolvesAppsChanged();
    void itemsChanged();
    void accessibleNameChanged();

private:
    void attach(ShareSettings& settings, AppIdentity& identity);
    void rebuild();
    static QVariantList forViews(const std::vector<Item>& items, std::size_t count);
    QVariantList itemsForViews() const { return forViews(m_items, m_items.size()); }
    QVariantList shownItemsForViews() const { return forViews(m_items, kShown); }

    // The views may outlive the services at the end of the program.
    QPointer<ShareSettings> m_settings;
    QPointer<AppIdentity> m_identity;
    bool m_isOn = false;
    bool m_resolvesApps = false;
    std::vector<Item> m_items;
    std::optional<QString> m_setupName;
};

}  // namespace mosk
