#pragma once

#include "MoskCore/PrivateWindowRule.h"
#include "OpenWindow.h"
#include "ShareTarget.h"

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <set>
#include <string>
#include <vector>

namespace mosk::ShareScreenRules {

// "3", or "1 app and 2 windows", "2 windows": the private apps and windows counted, the bare
// number of apps while no window is private.
QString privateCount(int apps, int windows);
// The second line of the private apps switch: the count while windows are private; else up to
// three app names joined the locale's way, and " and N more" for the rest; empty with no apps.
QString privateAppsList(const QStringList& appNames, int windows);
// The active profile's line: "In use", or "In use · hides 2 apps and 1 window".
QString profileSummary(bool hidesPrivateApps, int apps, int windows);

struct ProfileName {
    std::string id;
    QString name;
};
// Whether `name` may name a profile: not blank once trimmed, and no profile's stored name
// equals it ignoring case, except the profile `renaming` (its own name, in any case).
bool isValidProfileName(const QString& name, const std::vector<ProfileName>& profiles, const std::string& renaming);

struct StatusLine {
    QString title;
    QString subtitle;
    bool alarming = false;  // the entire screen goes out
};
// `quibCaptured`: an app captures a "Quib" window. On X11 that is also a share picker's
// thumbnail, so it reads as a share only when `shareConfirmed` (a sharing indicator or a call
// says so); otherwise as the window being captured.
StatusLine statusLine(ShareTarget::Kind kind, bool quibCaptured, bool shareConfirmed, bool quibOn, bool quibStarting);

// Children left to right, wrapping before a child that would pass `maxWidth` unless it is the
// first of its row; rows top-aligned, `spacing` between children and between rows.
std::vector<QRectF> flowLayout(const std::vector<QSizeF>& sizes, qreal maxWidth, qreal spacing);
// The size the frames take: the widest right edge and the lowest bottom edge.
QSizeF flowSize(const std::vector<QRectF>& frames);

// The open windows worth making private: not of a private app, and not already named by a rule
// of the same app with exactly this title.
std::vector<OpenWindow> windowCandidates(const std::vector<OpenWindow>& open,
                                         const std::vector<PrivateWindowRule>& existing,
                                         const std::set<std::string>& privateApps);
struct WindowSection {
    QString appName;
    std::vector<OpenWindow> windows;
};
// The candidates grouped by app name (each group in the candidates' order), the names in plain
// code-point order, so "Mail" comes before "mail".
std::vector<WindowSection> windowSections(const std::vector<OpenWindow>& candidates);
// A title as a menu shows it: past 60 characters (graphemes), its first 57 and "…".
QString menuTitle(const QString& title);

struct NamedApp {
    QString id;
    QString name;
};
// The running apps to offer: each id once, not `ownId`, not already private, sorted by name in
// code-point order after canonical composition.
std::vector<NamedApp> openNowApps(const std::vector<NamedApp>& running, const std::set<QString>& existing,
                                  const QString& ownId);

}  // namespace mosk::ShareScreenRules
