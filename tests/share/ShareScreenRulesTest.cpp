// The share screens' texts, the chips' flow layout and the windows and apps offered, as tables.
#include "QtPrinters.h"
#include "ShareScreenRules.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace mosk {
namespace {

using namespace ShareScreenRules;

// Checks functions for texts, layout and filtering against tables of inputs and expected results.
// A test loops over its rows and puts something of the row into the failure message, so a broken
// row can be told from the others. The tests share no state except the process-wide default
// QLocale, which the list test swaps and puts back. Expected texts with quotes, dots or dashes
// outside ASCII are UTF-8 and are decoded as such before comparing.
TEST(ShareScreenRules, PrivateCount) {
    struct Case {
        int apps, windows;
        const char* text;
    };
    // Without windows the text is the bare number of apps, 0 included. With a window both parts
    // are put in words, singular or plural by their own count, and a zero count of apps is left
    // out: 0 and 2 give "2 windows".
    for (const Case& c : {Case{0, 0, "0"}, Case{1, 0, "1"}, Case{12, 0, "12"}, Case{1, 1, "1 app and 1 window"},
                          Case{1, 2, "1 app and 2 windows"}, Case{3, 1, "3 apps and 1 window"},
                          Case{0, 2, "2 windows"}, Case{0, 1, "1 window"}}) {
        EXPECT_EQ(privateCount(c.apps, c.windows), QString::fromUtf8(c.text)) << c.apps << " " << c.windows;
    }
}

TEST(ShareScreenRules, PrivateAppsListInTheLocalesListFormat) {
    // The default locale belongs to the whole process, so it is kept here and restored at the end.
    // The checks between are EXPECTs, which go on after a failure and so still reach the restore.
    const QLocale before;
    // Fixes the comma before "and", which belongs to American English and would otherwise depend
    // on the machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList five{"Slack", "Mail", "Signal", "Notes", "Zoom"};
    struct Case {
        QStringList names;
        int windows;
        const char* text;
    };
    // Up to three names are listed and the rest are counted: five names give three and "2 more". A
    // single window is enough to replace the names by counts, as names and windows do not mix in
    // the text.
    for (const Case& c : {Case{{}, 0, ""}, Case{{"Slack"}, 0, "Slack"}, Case{{"Slack", "Mail"}, 0, "Slack and Mail"},
                          Case{five.mid(0, 3), 0, "Slack, Mail, and Signal"},
                          Case{five.mid(0, 4), 0, "Slack, Mail, and Signal and 1 more"},
                          Case{five, 0, "Slack, Mail, and Signal and 2 more"},
                          Case{five, 2, "5 apps and 2 windows"}, Case{{}, 1, "1 window"}}) {
        EXPECT_EQ(privateAppsList(c.names, c.windows), QString::fromUtf8(c.text)) << c.names.join(',').toStdString();
    }
    // German joins with "und" and has no comma before it, which shows that the joining is left to
    // the locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(privateAppsList({"A", "B", "C"}, 0), QStringLiteral("A, B und C"));
    QLocale::setDefault(before);
}

TEST(ShareScreenRules, ProfileSummary) {
    struct Case {
        bool hides;
        int apps, windows;
        const char* text;
    };
    // The flag goes before the counts: when hiding is off, 3 apps and 1 window still read "In
    // use". With hiding on, zero counts leave the "hides" part out altogether.
    for (const Case& c : {Case{false, 3, 1, "In use"}, Case{true, 0, 0, "In use"}, Case{true, 1, 0, "In use · hides 1 app"},
                          Case{true, 2, 3, "In use · hides 2 apps and 3 windows"},
                          Case{true, 3, 1, "In use · hides 3 apps and 1 window"},
                          Case{true, 0, 2, "In use · hides 2 windows"}}) {
        EXPECT_EQ(profileSummary(c.hides, c.apps, c.windows), QString::fromUtf8(c.text)) << c.text;
    }
}

TEST(ShareScreenRules, ProfileNameValidity) {
    const std::vector<ProfileName> profiles{{"a", "Client A"}, {"b", "Team"}, {"c", " Spaced "}};
    struct Case {
        const char* name;
        // The id of the profile being renamed, which is left out of the comparison. It is empty
        // for a new profile, which is compared with the whole list.
        const char* renaming;
        bool valid;
    };
    // The typed name is trimmed and must not be empty or equal a stored name in any case. "
    // client a  " becomes "client a" and meets "Client A", so it is refused, unless profile "a"
    // itself is being renamed. The stored " Spaced " keeps its spaces, so a trimmed "spaced"
    // differs from it and passes.
    for (const Case& c : {Case{"", "", false}, Case{"   \n", "", false}, Case{"  client a  ", "", false},
                          Case{"CLIENT A", "", false}, Case{" Client B ", "", true},
                          Case{"client a", "a", true},  // its own name in another case
                          Case{"Client A", "a", true}, Case{"team", "a", false},
                          Case{"spaced", "", true},  // stored names are compared untrimmed
                          Case{" spaced ", "", true}}) {
        EXPECT_EQ(isValidProfileName(QString::fromUtf8(c.name), profiles, c.renaming), c.valid)
            << "'" << c.name << "' renaming " << c.renaming;
    }
}

TEST(ShareScreenRules, StatusLine) {
    using K = ShareTarget::Kind;
    struct Case {
        K kind;
        // Four flags in a row, in the order statusLine() takes them; swapping two would still
        // compile.
        bool captured, confirmed, on, starting;
        const char* title;
        const char* subtitle;
        bool alarming;
    };
    // The rows show what goes first. A shared entire screen alarms even with captured set;
    // otherwise a captured window decides the text whatever the kind, and confirmed picks between
    // "You're sharing" and "An app is capturing". Without capture the kind decides, and for a
    // shared window, on decides whether the hint speaks of the copy. With no kind, on wins over
    // starting, so a ready window is not said to be getting ready.
    const Case cases[] = {
        {K::Window, true, true, true, false, "You're sharing the “Quib” window", "Others see exactly the copy below", false},
        {K::Tab, true, true, true, false, "You're sharing the “Quib” window", "Others see exactly the copy below", false},
        {K::None, true, true, true, false, "You're sharing the “Quib” window", "Others see exactly the copy below", false},
        // Captured with nothing saying it is shared: a picker's thumbnail as much as a share.
        {K::None, true, false, true, false, "An app is capturing the “Quib” window",
         "If you share it, others see exactly the copy below", false},
        {K::EntireScreen, true, true, true, false, "You're sharing your entire screen", "Switch to the “Quib” window.",
         true},
        {K::EntireScreenCaptured, true, true, true, false, "An app is capturing your entire screen",
         "If you're sharing it, switch to the “Quib” window.", true},
        {K::Window, false, true, true, false, "You're sharing a window",
         "If it's the “Quib” window, others see the copy below", false},
        {K::Window, false, true, false, true, "You're sharing a window", "Others see only that window", false},
        {K::Tab, false, true, false, false, "You're sharing a browser tab", "Others see only that tab", false},
        {K::None, false, false, true, true, "The “Quib” window is ready", "Below is exactly what the “Quib” window sends",
         false},
        {K::None, false, true, false, true, "Getting the “Quib” window ready", "It takes a second or two", false},
        {K::None, false, false, false, false, "The “Quib” window isn't available",
         "Below is what they'd see if you share your entire screen", false},
    };
    for (const Case& c : cases) {
        const StatusLine line = statusLine(c.kind, c.captured, c.confirmed, c.on, c.starting);
        // A wrong title is reported with the subtitle and a wrong subtitle with the title, so the
        // message still points to the row.
        EXPECT_EQ(line.title, QString::fromUtf8(c.title)) << c.subtitle;
        EXPECT_EQ(line.subtitle, QString::fromUtf8(c.subtitle)) << c.title;
        EXPECT_EQ(line.alarming, c.alarming) << c.title;
    }
}

TEST(ShareScreenRules, FlowLayoutFrames) {
    struct Case {
        const char* what;
        std::vector<QSizeF> sizes;
        qreal width;
        std::vector<QRectF> frames;
        QSizeF size;
    };
    // With a gap of 6 in both directions, an item goes on the row while its right edge is at most
    // the width: 100 + 6 + 94 = 200 fits in 200, while 95 makes 201 and wraps to y = 28 + 6 = 34.
    // The next row starts below the highest item, so heights of 20 and 40 put it at 40 + 6 = 46.
    // An item wider than the row keeps its width and has a row to itself.
    const std::vector<Case> cases{
        {"none", {}, 300, {}, {0, 0}},
        {"one row", {{80, 28}, {60, 28}, {100, 28}}, 300, {{0, 0, 80, 28}, {86, 0, 60, 28}, {152, 0, 100, 28}}, {252, 28}},
        {"fits exactly at the edge", {{100, 28}, {94, 28}}, 200, {{0, 0, 100, 28}, {106, 0, 94, 28}}, {200, 28}},
        {"one over wraps", {{100, 28}, {95, 28}}, 200, {{0, 0, 100, 28}, {0, 34, 95, 28}}, {100, 62}},
        {"too narrow for two: a row each", {{80, 28}, {90, 28}, {70, 28}}, 100,
         {{0, 0, 80, 28}, {0, 34, 90, 28}, {0, 68, 70, 28}}, {90, 96}},
        {"wider than the row stands alone", {{50, 28}, {400, 28}, {50, 28}}, 200,
         {{0, 0, 50, 28}, {0, 34, 400, 28}, {0, 68, 50, 28}}, {400, 96}},
        {"rows as high as their highest", {{50, 20}, {50, 40}, {50, 28}}, 110,
         {{0, 0, 50, 20}, {56, 0, 50, 40}, {0, 46, 50, 28}}, {106, 74}},
    };
    for (const Case& c : cases) {
        const std::vector<QRectF> frames = flowLayout(c.sizes, c.width, 6);
        EXPECT_EQ(frames, c.frames) << c.what;
        // The size is taken from the frames and not from the given width, so an item of 400 in a
        // row of 200 makes the size 400 wide, and no frames make it 0 by 0.
        EXPECT_EQ(flowSize(frames), c.size) << c.what;
    }
}

// The second argument is the app's identifier, which private apps are given by, and the third the
// shown name, which heads a section.
OpenWindow window(std::int64_t id, const char* app, const char* name, const QString& title) {
    return {id, QString::fromUtf8(app), QString::fromUtf8(name), title};
}

TEST(ShareScreenRules, WindowCandidatesLeaveOutPrivateAppsAndNamedWindows) {
    const std::vector<OpenWindow> open{
        window(1, "mail", "Mail", "Inbox"),        window(2, "mail", "Mail", "Inbox — Client A"),
        window(3, "chat", "Chat", "General"),      window(4, "term", "Terminal", "inbox"),
        window(5, "mail", "Mail", "Inbox "),
    };
    // The first rule takes out window 1 and the private app "chat" takes out window 3. The second
    // rule misses window 4, whose title starts with a small letter.
    const std::vector<PrivateWindowRule> rules{{Uuid::random(), "mail", "Mail", "Inbox"},
                                               {Uuid::random(), "term", "Terminal", "Inbox"}};
    // Collected as returned, so the check also holds the candidates to the order of the open
    // windows.
    std::vector<std::int64_t> ids;
    for (const OpenWindow& w : windowCandidates(open, rules, {"chat"})) {
        ids.push_back(w.id);
    }
    // The exact app and title only: another title of the app, another case or a trailing
    // space, and the same title in another app stay offered.
    EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 4, 5}));
}

TEST(ShareScreenRules, WindowSectionsByAppNameInCodePointOrder) {
    // Code points put capitals before small letters and É, U+00C9, after both, so "Mail" and
    // "mail" are two sections far apart. Inside a section the windows keep their given order: 2
    // with title "x" stays before 4 with title "a".
    const std::vector<OpenWindow> candidates{
        window(1, "m2", "mail", "b"), window(2, "m1", "Mail", "x"), window(3, "z", "Zoom", "Meeting"),
        window(4, "m1", "Mail", "a"), window(5, "e", "Édit", "e"),   window(6, "a", "Alpha", "α"),
    };
    std::vector<std::pair<QString, std::vector<std::int64_t>>> got;
    for (const WindowSection& section : windowSections(candidates)) {
        std::vector<std::int64_t> ids;
        for (const OpenWindow& w : section.windows) {
            ids.push_back(w.id);
        }
        got.emplace_back(section.appName, ids);
    }
    // A list of pairs and not a map, so that the order of the sections is compared too.
    const std::vector<std::pair<QString, std::vector<std::int64_t>>> want{{"Alpha", {6}},
                                                                         {"Mail", {2, 4}},
                                                                         {"Zoom", {3}},
                                                                         {"mail", {1}},
                                                                         {QString::fromUtf8("Édit"), {5}}};
    EXPECT_EQ(got, want);
}

// The limit and the cut differ: 60 graphemes are shown whole, but 61 are cut to 57 and an
// ellipsis.
TEST(ShareScreenRules, MenuTitleCutsAtSixtyGraphemes) {
    const QString family = QString::fromUtf8("👨‍👩‍👧");  // one grapheme, eight code units
    const QString accented = QString::fromUtf8("e\u0301");  // e and a combining acute
    struct Case {
        const char* what;
        QString title;
        QString shown;
    };
    // Counting code units would cut the 60 families, which are 480 units long. The mixed title has
    // 56 + 1 + 1 + 3 = 61 graphemes; the 57 kept end with the family, whole, and the accented
    // letter goes.
    const std::vector<Case> cases{
        {"short", "Inbox", "Inbox"},
        {"60 shown whole", QString(60, 'a'), QString(60, 'a')},
        {"61 cut to 57", QString(61, 'a'), QString(57, 'a') + QString::fromUtf8("…")},
        {"emoji count once", family.repeated(61), family.repeated(57) + QString::fromUtf8("…")},
        {"60 emoji whole", family.repeated(60), family.repeated(60)},
        {"combining marks stay on their letter", accented.repeated(61), accented.repeated(57) + QString::fromUtf8("…")},
        {"mixed", QString(56, 'x') + family + accented + QString(3, 'y'),
         QString(56, 'x') + family + QString::fromUtf8("…")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(menuTitle(c.title), c.shown) << c.what;
    }
}

TEST(ShareScreenRules, OpenNowAppsSortedAfterCompositionWithoutOwnOrPrivate) {
    const QString decomposed = QString::fromUtf8("E\u0301dit");  // É as E and a combining acute
    // One app is listed twice and must be offered once; "slack" falls out as private and "quib" as
    // the program's own id. Sorted as stored, the decomposed name would begin with a plain E,
    // U+0045, and come right after "Apple".
    const std::vector<NamedApp> running{{"zoom", "Zoom"},        {"quib", "Quib"},       {"mail", "mail"},
                                        {"edit", decomposed},    {"slack", "Slack"},     {"zoom", "Zoom"},
                                        {"fcomposed", QString::fromUtf8("Éa")}, {"apple", "Apple"}};
    std::vector<QString> ids;
    for (const NamedApp& app : openNowApps(running, {"slack"}, "quib")) {
        ids.push_back(app.id);
    }
    // Composed, "Édit" is U+00C9 "dit": after the small letters, and after "Éa".
    EXPECT_EQ(ids, (std::vector<QString>{"apple", "zoom", "mail", "fcomposed", "edit"}));
}

}  // namespace
}  // namespace mosk
