/*
 * Turns plain values about private apps, windows, profiles and the current share into the texts,
 * lists and positions a share screen shows. The functions keep no state and get their input as
 * arguments; the one outside influence is the default locale, which joins app names. Texts with
 * counts share the helpers at the top, so singular and plural are decided in one place. The list
 * functions return new vectors and leave their input as it was, and flowSize measures what
 * flowLayout returns.
 */
#include "ShareScreenRules.h"

#include <QLocale>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <map>

namespace mosk::ShareScreenRules {
namespace {

// Plain code-point order (UTF-16 order differs past the surrogates).
bool codePointsBefore(const QString& a, const QString& b) { return a.toUcs4() < b.toUcs4(); }

// `one` is the whole text for a count of 1, number included, while `many` is only the noun: 2
// gives "2 apps", and 0 takes the plural too, "0 apps".
QString counted(int count, const QString& one, const QString& many) {
    return count == 1 ? one : QStringLiteral("%1 %2").arg(count).arg(many);
}

QString apps(int count) { return counted(count, QStringLiteral("1 app"), QStringLiteral("apps")); }
QString windows(int count) { return counted(count, QStringLiteral("1 window"), QStringLiteral("windows")); }

}  // namespace

QString privateCount(int appCount, int windowCount) {
    // Tested before the apps, so that nothing private at all reads "0" and not "0 windows".
    if (windowCount == 0) {
        return QString::number(appCount);
    }
    if (appCount == 0) {
        return windows(windowCount);
    }
    return apps(appCount) + QStringLiteral(" and ") + windows(windowCount);
}

QString privateAppsList(const QStringList& appNames, int windowCount) {
    // One private window is enough to replace the names by counts: three apps and one window read
    // "3 apps and 1 window".
    if (windowCount > 0) {
        return privateCount(int(appNames.size()), windowCount);
    }
    if (appNames.isEmpty()) {
        return {};
    }
    QString text = QLocale().createSeparatedList(appNames.mid(0, 3));
    if (appNames.size() > 3) {
        text += QStringLiteral(" and %1 more").arg(appNames.size() - 3);
    }
    return text;
}

// A part with a zero count is left out, so no apps and two windows give "In use · hides 2
// windows". With hidesPrivateApps off both parts are left out, whatever the counts.
QString profileSummary(bool hidesPrivateApps, int appCount, int windowCount) {
    QStringList parts;
    if (hidesPrivateApps && appCount > 0) {
        parts << apps(appCount);
    }
    if (hidesPrivateApps && windowCount > 0) {
        parts << windows(windowCount);
    }
    if (parts.isEmpty()) {
        return QStringLiteral("In use");
    }
    return QStringLiteral("In use · hides ") + parts.join(QStringLiteral(" and "));
}

bool isValidProfileName(const QString& name, const std::vector<ProfileName>& profiles, const std::string& renaming) {
    const QString key = name.trimmed().toLower();
    if (key.isEmpty()) {
        return false;
    }
    return std::none_of(profiles.begin(), profiles.end(), [&](const ProfileName& profile) {
        // An empty `renaming` stands for a new profile and excuses no stored name. With a profile
        // "Work" stored, " work " is refused for a new profile but accepted when `renaming` is the
        // id of "Work".
        return profile.name.toLower() == key && (renaming.empty() || profile.id != renaming);
    });
}

StatusLine statusLine(ShareTarget::Kind kind, bool quibCaptured, bool shareConfirmed, bool quibOn, bool quibStarting) {
    using Kind = ShareTarget::Kind;
    // The entire screen is settled first, so its warning wins even while a "Quib" window is
    // captured as well. These are the only two results that set `alarming`.
    switch (kind) {
    case Kind::EntireScreen:
        return {QStringLiteral("You're sharing your entire screen"), QStringLiteral("Switch to the “Quib” window."),
                true};
    case Kind::EntireScreenCaptured:
        return {QStringLiteral("An app is capturing your entire screen"),
                QStringLiteral("If you're sharing it, switch to the “Quib” window."), true};
    default:
        break;
    }
    // Stands before the window and tab cases: a confirmed share of the "Quib" window is reported
    // as such even when `kind` says Window or Tab.
    if (quibCaptured && shareConfirmed) {
        return {QStringLiteral("You're sharing the “Quib” window"), QStringLiteral("Others see exactly the copy below")};
    }
    // Without confirmation the capture is mentioned only when no share is detected. With kind
    // Window or Tab the lines below speak of that share instead.
    if (quibCaptured && kind == Kind::None) {
        return {QStringLiteral("An app is capturing the “Quib” window"),
                QStringLiteral("If you share it, others see exactly the copy below")};
    }
    switch (kind) {
    case Kind::Window:
        return {QStringLiteral("You're sharing a window"),
                quibOn ? QStringLiteral("If it's the “Quib” window, others see the copy below")
                       : QStringLiteral("Others see only that window")};
    case Kind::Tab:
        return {QStringLiteral("You're sharing a browser tab"), QStringLiteral("Others see only that tab")};
    default:
        break;
    }
    // From here on the text describes the "Quib" window's own state. On is tested before starting,
    // so "ready" wins if both are true.
    if (quibOn) {
        return {QStringLiteral("The “Quib” window is ready"),
                QStringLiteral("Below is exactly what the “Quib” window sends")};
    }
    if (quibStarting) {
        return {QStringLiteral("Getting the “Quib” window ready"), QStringLiteral("It takes a second or two")};
    }
    return {QStringLiteral("The “Quib” window isn't available"),
            QStringLiteral("Below is what they'd see if you share your entire screen")};
}

std::vector<QRectF> flowLayout(const std::vector<QSizeF>& sizes, qreal maxWidth, qreal spacing) {
    std::vector<QRectF> frames;
    frames.reserve(sizes.size());
    qreal x = 0;
    qreal y = 0;
    qreal rowHeight = 0;
    for (const QSizeF& size : sizes) {
        // x is above 0 once the row has a child, so a child wider than maxWidth still gets a row
        // and never leaves an empty one before it. With maxWidth 100 and spacing 10, widths 40, 50
        // and 30 put the first two at x = 0 and 50, ending exactly at 100; the third would start
        // at 110 and wraps.
        if (x > 0 && x + size.width() > maxWidth) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        frames.emplace_back(x, y, size.width(), size.height());
        x += size.width() + spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    return frames;
}

QSizeF flowSize(const std::vector<QRectF>& frames) {
    // Starts at 0x0 because a default QSizeF is invalid, with -1 for both sides; no frames
    // therefore give an empty size. Only real edges count, so the spacing after the last child of
    // a row adds nothing.
    QSizeF size(0, 0);
    for (const QRectF& frame : frames) {
        size = size.expandedTo(QSizeF(frame.right(), frame.bottom()));
    }
    return size;
}

std::vector<OpenWindow> windowCandidates(const std::vector<OpenWindow>& open,
                                         const std::vector<PrivateWindowRule>& existing,
                                         const std::set<std::string>& privateApps) {
    std::vector<OpenWindow> result;
    for (const OpenWindow& window : open) {
        const std::string app = window.bundleID.toStdString();
        const std::string title = window.title.toStdString();
        // App and title must both match, and the title exactly: a rule for "Inbox" does not cover
        // "Inbox (3)", which stays on offer.
        const bool named = std::any_of(existing.begin(), existing.end(), [&](const PrivateWindowRule& rule) {
            return rule.bundleID == app && rule.title == title;
        });
        if (!named && !privateApps.contains(app)) {
            result.push_back(window);
        }
    }
    return result;
}

std::vector<WindowSection> windowSections(const std::vector<OpenWindow>& candidates) {
    // The comparator's type is a function pointer, so it has to be passed to the constructor; a
    // default-built map would hold a null one and call it when comparing keys.
    std::map<QString, std::vector<OpenWindow>, decltype(&codePointsBefore)> groups(&codePointsBefore);
    for (const OpenWindow& window : candidates) {
        groups[window.appName].push_back(window);
    }
    std::vector<WindowSection> sections;
    for (auto& [name, windows] : groups) {
        sections.push_back({name, std::move(windows)});
    }
    return sections;
}

QString menuTitle(const QString& title) {
    constexpr int kLongest = 60;
    constexpr int kKept = 57;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    int count = 0;
    qsizetype cut = -1;
    while (finder.toNextBoundary() != -1) {
        ++count;
        // The cut is noted in passing, since only the 61st grapheme shows that the title is too
        // long. A title of 60 comes back whole, one of 61 becomes 57 and "…". The position lies on
        // a grapheme boundary, so no emoji or accented letter is split.
        if (count == kKept) {
            cut = finder.position();
        }
        if (count > kLongest) {
            return title.left(cut) + QStringLiteral("…");
        }
    }
    return title;
}

std::vector<NamedApp> openNowApps(const std::vector<NamedApp>& running, const std::set<QString>& existing,
                                  const QString& ownId) {
    std::vector<NamedApp> result;
    for (const NamedApp& app : running) {
        // The first entry with an id wins, and its name is the one shown.
        const bool seen =
            std::any_of(result.begin(), result.end(), [&](const NamedApp& other) { return other.id == app.id; });
        if (!seen && app.id != ownId && !existing.contains(app.id)) {
            result.push_back(app);
        }
    }
    // Names are composed only for the comparison and returned unchanged, so an "é" stored as one
    // code point sorts like "e" with a combining accent. Equal names keep the order of `running`.
    std::stable_sort(result.begin(), result.end(), [](const NamedApp& a, const NamedApp& b) {
        return codePointsBefore(a.name.normalized(QString::NormalizationForm_C),
                                b.name.normalized(QString::NormalizationForm_C));
    });
    return result;
}

}  // namespace mosk::ShareScreenRules
