/*
 * Builds controls of the QML kit from short source strings and checks their geometry, colours,
 * visibility and signals. Each test owns a QmlHarness, creates one root item and stops with the
 * QML error text if that fails. It then finds inner items by objectName and reads or writes their
 * properties by name, so renaming either in the QML breaks the tests. Where a caller holds the
 * state, as with the segments and the toggle row, a test first checks the reported signal, then
 * writes the property as the caller would and checks that the control follows.
 */
#include "HairlineSeparated.h"
#include "QmlHarness.h"
#include "Theme.h"

#include <gtest/gtest.h>

#include <QQmlProperty>
#include <QSignalSpy>

#include <ostream>

namespace mosk {
namespace {

using test::findItem;
using test::QmlHarness;

// Wraps the rows in a group of fixed width; the separator test's right edge of 300 comes from
// here.
QByteArray group(const QByteArray& rows) { return "ThemedGroup { width: 300\n" + rows + "\n}"; }

// `rows` is QML source placed inside the group, and `separators` is the number of hairlines
// expected between its visible rows.
struct SeparatorCase {
    const char* name;
    QByteArray rows;
    int separators;
};

void PrintTo(const SeparatorCase& c, std::ostream* os) { *os << c.name; }

class GroupSeparators : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(GroupSeparators, PutsOneHairlineBetweenEachTwoVisibleRows) {
    const SeparatorCase& c = GetParam();
    QmlHarness qml;
    QString errors;
    QQuickItem* root = qml.create(group(c.rows), &errors);
    ASSERT_TRUE(root) << errors.toStdString();
    auto* rows = findItem<HairlineSeparated>(root, QStringLiteral("groupRows"));
    ASSERT_TRUE(rows);
    // Lays the rows out at once, as this test does not settle the scene; the count and rectangles
    // below are read right after it.
    rows->relayout();

    // Fatal on a mismatch, so the rectangles are examined only when their number is right.
    ASSERT_EQ(rows->separatorCount(), c.separators);
    // A start of -1 lets the first rectangle begin anywhere from 0 down; each later one must begin
    // strictly below the end of the one before.
    qreal previousBottom = -1;
    for (const QRectF& rect : rows->separatorRects()) {
        // A hairline is inset by 12 on the left but runs to the group's right edge, which makes it
        // 288 wide.
        EXPECT_DOUBLE_EQ(rect.x(), 12);
        EXPECT_DOUBLE_EQ(rect.right(), 300);
        EXPECT_GT(rect.y(), previousBottom) << "separators overlap or are out of order";
        previousBottom = rect.bottom();
    }
    // Separators lie only between rows: never above the first or below the last.
    if (c.separators > 0) {
        // first() and last() need a list that is not empty, hence the condition around them.
        EXPECT_GT(rows->separatorRects().first().y(), 0);
        EXPECT_LT(rows->separatorRects().last().bottom(), rows->implicitHeight());
    }
}

// The rule is one less than the visible rows, and 0 when there are none. Hiding the middle one of
// three leaves two rows and one hairline. The Repeater makes three rows and the link row a fourth,
// so 3 are expected: the Repeater is an item itself but must not count as a row.
INSTANTIATE_TEST_SUITE_P(
    Rows, GroupSeparators,
    ::testing::Values(
        SeparatorCase{"none", "", 0}, SeparatorCase{"oneRow", R"(ThemedRow { title: "A" })", 0},
        SeparatorCase{"threeRows", R"(ThemedRow { title: "A" } ThemedRow { title: "B" } ThemedRow { title: "C" })", 2},
        SeparatorCase{"hiddenRowIsSkipped",
                      R"(ThemedRow { title: "A" } ThemedRow { title: "B"; visible: false } ThemedRow { title: "C" })",
                      1},
        SeparatorCase{"hiddenFirstRow", R"(ThemedRow { title: "A"; visible: false } ThemedRow { title: "B" })", 0},
        SeparatorCase{"repeatedRowsThenOneMore",
                      R"(Repeater { model: 3; ThemedRow { title: "R" + index } } ThemedLinkRow { title: "More" })", 3}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither a title nor a footer is set, so both of their items must exist but be hidden, while the
// spacer that stands in for the header is 10 high.
TEST(ThemedGroup, WithoutTitleStartsWithSpaceAndWithoutFooterEndsAtTheCard) {
    QmlHarness qml;
    QString errors;
    QQuickItem* root = qml.create(group(R"(ThemedRow { title: "A" })"), &errors);
    ASSERT_TRUE(root) << errors.toStdString();
    EXPECT_FALSE(findItem(root, QStringLiteral("groupHeader"))->isVisible());
    EXPECT_TRUE(findItem(root, QStringLiteral("groupTopSpace"))->isVisible());
    EXPECT_DOUBLE_EQ(findItem(root, QStringLiteral("groupTopSpace"))->height(), 10);
    EXPECT_FALSE(findItem(root, QStringLiteral("groupFooter"))->isVisible());
}

TEST(ThemedRow, WithoutSymbolOrDetailIsStillAtLeast42High) {
    QmlHarness qml;
    QString errors;
    QQuickItem* row = qml.create(R"(ThemedRow { width: 300; title: "Plain" })", &errors);
    ASSERT_TRUE(row) << errors.toStdString();
    qml.settle(row);
    // An exact value, not a lower bound: a single title must not push the row above its minimum.
    EXPECT_DOUBLE_EQ(row->implicitHeight(), 42);
    EXPECT_FALSE(findItem(row, QStringLiteral("rowDetail"))->isVisible());
}

// Forty times "word " is 200 characters, far more than one line of a row 200 wide can hold. The
// limit of 60 lies well above the minimum of 42, so the row must really have grown.
TEST(ThemedRow, LongDetailWrapsAndMakesTheRowTaller) {
    QmlHarness qml;
    QString errors;
    QQuickItem* row = qml.create(R"(ThemedRow { width: 200; title: "T"; detail: "word ".repeat(40) })", &errors);
    ASSERT_TRUE(row) << errors.toStdString();
    qml.settle(row);
    EXPECT_GT(row->implicitHeight(), 60);
}

struct GapCase {
    const char* name;
    const char* row;
    double gap;  // from the end of the text to the control, or to the row's edge without one
};

void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class RowTextGap : public ::testing::TestWithParam<GapCase> {};

// The title and detail stop at the flexible space of at least 12 that lies, with the row's
// spacing of 10 on each side, before the control.
TEST_P(RowTextGap, KeepsTheFlexibleSpaceBeforeTheControl) {
    const GapCase& c = GetParam();
    QmlHarness qml;
    QString errors;
    QQuickItem* row = qml.create(c.row, &errors);
    ASSERT_TRUE(row) << errors.toStdString();
    qml.settle(row);
    QQuickItem* detail = findItem(row, QStringLiteral("rowDetail"));
    QQuickItem* control = findItem(row, QStringLiteral("rowControl"));
    // Both items are needed in both cases: without a control, "rowControl" still exists and is
    // only hidden.
    ASSERT_TRUE(detail && control);
    // This is the right edge of the detail's box, not of its painted words. The long detail wraps,
    // so the end of a particular line would say little about the room it was given.
    const double textEnd = detail->mapToItem(row, QPointF(detail->width(), 0)).x();
    // Without a control the end is the row's inner edge, 12 from its right side: 300 - 12 = 288,
    // and a gap of 22 puts the end of the text at 266.
    const double end = control->isVisible() ? control->mapToItem(row, QPointF(0, 0)).x() : row->width() - 12;
    EXPECT_DOUBLE_EQ(end - textEnd, c.gap);
}

// The gaps are sums: spacing 10, flexible space 12 and spacing 10 make 32 before a control;
// without one the last spacing falls away and 22 remain.
INSTANTIATE_TEST_SUITE_P(
    Rows, RowTextGap,
    ::testing::Values(GapCase{"withControl",
                              R"(ThemedRow { width: 300; title: "T"; detail: "word ".repeat(40)
                              control: Component { Rectangle { implicitWidth: 40; implicitHeight: 20 } } })",
                              32},
                      GapCase{"withoutControl", R"(ThemedRow { width: 300; title: "T"; detail: "word ".repeat(40) })",
                              22}),
    [](const auto& info) { return std::string(info.param.name); });

// `knobX` is the knob's left edge within the switch. A null `track` means that the theme's colour
// for the off state is expected.
struct SwitchCase {
    const char* name;
    bool on;
    qreal knobX;
    const char* track;
};

void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SwitchGeometry : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchGeometry, KnobSitsTwoFromTheEndOfItsState) {
    const SwitchCase& c = GetParam();
    QmlHarness qml;
    QString errors;
    QQuickItem* toggle = qml.create(
        QByteArray("ThemeSwitch { tint: \"#00ff00\"; checked: ") + (c.on ? "true" : "false") + " }", &errors);
    ASSERT_TRUE(toggle) << errors.toStdString();
    auto* knob = findItem(toggle, QStringLiteral("switchKnob"));
    auto* track = findItem(toggle, QStringLiteral("switchTrack"));
    ASSERT_TRUE(knob && track);
    EXPECT_DOUBLE_EQ(track->width(), 32);
    EXPECT_DOUBLE_EQ(track->height(), 19);
    EXPECT_DOUBLE_EQ(knob->width(), 15);
    EXPECT_DOUBLE_EQ(knob->height(), 15);
    // A knob 15 high in a track 19 high leaves 4, split evenly above and below.
    EXPECT_DOUBLE_EQ(knob->y(), 2);
    EXPECT_DOUBLE_EQ(knob->x(), c.knobX);
    // The null test must come first, as only the on case supplies a colour string to parse.
    const QColor expected = c.track ? QColor(QString::fromLatin1(c.track)) : qml.theme().switchOff();
    EXPECT_EQ(QQmlProperty::read(track, QStringLiteral("color")).value<QColor>(), expected);
}

// Off puts the knob 2 from the left end; on puts it 2 from the right end: 32 - 15 - 2 = 15.
INSTANTIATE_TEST_SUITE_P(States, SwitchGeometry,
                         ::testing::Values(SwitchCase{"off", false, 2, nullptr}, SwitchCase{"on", true, 15, "#00ff00"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThemedSegmented, HighlightsOnlyTheSelectedSegmentAndReportsTheClickedValue) {
    QmlHarness qml;
    QString errors;
    QQuickItem* control = qml.create(R"(ThemedSegmented {
        options: [{ value: "a", title: "Alpha" }, { value: "b", title: "Beta" }, { value: "c", title: "Gamma" }]
        selection: "b"
    })",
                                     &errors);
    ASSERT_TRUE(control) << errors.toStdString();
    qml.settle(control);
    // The height is a segment of 22 with a margin of 2 above and below.
    EXPECT_DOUBLE_EQ(control->implicitHeight(), 26);
    QQuickItem* segments[3] = {};
    for (int i = 0; i < 3; ++i) {
        segments[i] = findItem(control, QStringLiteral("segment%1").arg(i));
        ASSERT_TRUE(segments[i]);
        EXPECT_DOUBLE_EQ(segments[i]->height(), 22);
        EXPECT_DOUBLE_EQ(segments[i]->mapToItem(control, QPointF()).y(), 2);
    }
    EXPECT_DOUBLE_EQ(segments[0]->mapToItem(control, QPointF()).x(), 2);
    // The first segment starts after the margin of 2, and the second after the first one's width
    // plus a gap of 2. The width is measured, as it is not fixed by the test.
    EXPECT_DOUBLE_EQ(segments[1]->mapToItem(control, QPointF()).x(), 2 + segments[0]->width() + 2);
    // Reads the property afresh on each call, so it can be used again after every change of
    // `selection`.
    auto selected = [&](int i) { return QQmlProperty::read(segments[i], QStringLiteral("selected")).toBool(); };
    EXPECT_FALSE(selected(0));
    EXPECT_TRUE(selected(1));

    QSignalSpy activated(control, SIGNAL(activated(QVariant)));
    // Raises the segment's signal by name, which needs neither a shown window nor a mouse
    // position.
    QMetaObject::invokeMethod(segments[2], "clicked");
    ASSERT_EQ(activated.count(), 1);
    // The reported value is the option's `value`, not its title "Gamma" or its index 2.
    EXPECT_EQ(activated.first().first().toString(), QStringLiteral("c"));
    QQmlProperty::write(control, QStringLiteral("selection"), QStringLiteral("c"));  // the caller's model
    EXPECT_TRUE(selected(2));
    EXPECT_FALSE(selected(1));

    // A selection that matches no option is allowed and must clear the highlight, not keep the
    // last one.
    QQmlProperty::write(control, QStringLiteral("selection"), QStringLiteral("none of them"));
    EXPECT_FALSE(selected(0) || selected(1) || selected(2));
}

// `padding` is the space expected on each side of the label, so it counts twice in the width.
struct CapCase {
    const char* name;
    QString label;
    qreal padding;
};

void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class KeyCapSize : public ::testing::TestWithParam<CapCase> {};

TEST_P(KeyCapSize, IsAtLeast18SquarePaddedOnlyForLongerTexts) {
    const CapCase& c = GetParam();
    QmlHarness qml;
    QString errors;
    QQuickItem* cap = qml.create("KeyCap {}", &errors);
    ASSERT_TRUE(cap) << errors.toStdString();
    // The label is set after creation, so the padding read next must follow a change and not only
    // an initial value.
    QQmlProperty::write(cap, QStringLiteral("label"), c.label);
    EXPECT_DOUBLE_EQ(QQmlProperty::read(cap, QStringLiteral("padding")).toReal(), c.padding);
    // With a padding of 4 the cap must be at least 26 wide, with 0 at least 18. These are lower
    // bounds because the width of a text depends on the font.
    EXPECT_GE(cap->implicitWidth(), 18 + 2 * c.padding);
    EXPECT_GE(cap->implicitHeight(), 18);
}

// The single symbol gets no padding, while the labels of four and five letters get 4.
INSTANTIATE_TEST_SUITE_P(Labels, KeyCapSize,
                         ::testing::Values(CapCase{"command", QStringLiteral("⌘"), 0},
                                           CapCase{"ctrl", QStringLiteral("Ctrl"), 4},
                                           CapCase{"space", QStringLiteral("Space"), 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ThemedButton, ProminenceWinsOverTheDestructiveRole) {
    QmlHarness qml;
    QString errors;
    QQuickItem* button =
        qml.create(R"(ThemedButton { title: "Delete"; role: "destructive"; isProminent: true })", &errors);
    ASSERT_TRUE(button) << errors.toStdString();
    auto* label = findItem(button, QStringLiteral("buttonLabel"));
    ASSERT_TRUE(label);
    // Both the role and the prominence are set, and white shows that prominence decides the
    // label's colour.
    EXPECT_EQ(QQmlProperty::read(label, QStringLiteral("color")).value<QColor>(), QColor(Qt::white));
    QQmlProperty::write(button, QStringLiteral("isProminent"), false);
    // With prominence off, the role that was set all along takes effect, so the label must change
    // without `role` being written again.
    EXPECT_EQ(QQmlProperty::read(label, QStringLiteral("color")).value<QColor>(), qml.theme().live());
    EXPECT_DOUBLE_EQ(button->implicitHeight(), 24);
}

TEST(ThemedToggleRow, ClickReportsTheInvertedValueAndFollowsTheCallersModel) {
    QmlHarness qml;
    QString errors;
    QQuickItem* row = qml.create(R"(ThemedToggleRow { width: 300; title: "Show at launch"; isOn: false })", &errors);
    ASSERT_TRUE(row) << errors.toStdString();
    auto* toggle = findItem(row, QStringLiteral("toggleSwitch"));
    ASSERT_TRUE(toggle);
    QSignalSpy toggled(row, SIGNAL(toggled(bool)));
    // Two calls imitate a click: toggle() flips the switch's own checked state and clicked reports
    // the press. Exactly one toggled signal must result, so the flip alone must not be reported.
    QMetaObject::invokeMethod(toggle, "toggle");
    QMetaObject::invokeMethod(toggle, "clicked");
    ASSERT_EQ(toggled.count(), 1);
    // The row's `isOn` is false, so the value it asks for is true.
    EXPECT_TRUE(toggled.first().first().toBool());
    // The switch had flipped itself, so reading false shows that the row set it back to the
    // caller's value.
    EXPECT_FALSE(QQmlProperty::read(toggle, QStringLiteral("checked")).toBool()) << "until the model says so";
    QQmlProperty::write(row, QStringLiteral("isOn"), true);
    EXPECT_TRUE(QQmlProperty::read(toggle, QStringLiteral("checked")).toBool());
}

// `titleWhole` means that the title is not cut. `subtitleShown` is false where the title leaves no
// room for a subtitle.
struct RowCase {
    const char* name;
    const char* title;
    const char* subtitle;
    bool titleWhole;
    bool subtitleShown;
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class ListRowFits : public ::testing::TestWithParam<RowCase> {};

// In a row of a narrow overlay the date stays whole at the trailing edge; the title comes
// before the subtitle, and the subtitle uses all the room left (up to 8 before the date).
TEST_P(ListRowFits, KeepsTheAccessoryWholeAndGivesTheSubtitleAllTheRoomLeft) {
    const RowCase& c = GetParam();
    QmlHarness qml;
    QString errors;
    // The texts are pasted between quotes in QML source, so a case must not contain quotes or
    // backslashes.
    QQuickItem* row = qml.create(QByteArray("ListRow { width: 360; title: \"") + c.title + "\"; subtitle: \"" +
                                     c.subtitle + "\"; accessory: Component { RowDetail { text: \"Yesterday\" } } }",
                                 &errors);
    ASSERT_TRUE(row) << errors.toStdString();
    auto* title = findItem(row, QStringLiteral("title"));
    auto* subtitle = findItem(row, QStringLiteral("subtitle"));
    auto* accessory = findItem(row, QStringLiteral("accessory"));
    ASSERT_TRUE(title && subtitle && accessory);
    // The items' geometry (a text's bounding rectangle is that of the text it paints).
    const auto rect = [row](QQuickItem* item) {
        // Maps to the row's coordinates, as the items may be nested at different depths and their
        // own x values would not be comparable.
        return item->mapRectToItem(row, QRectF(0, 0, item->width(), item->height()));
    };
    const auto right = [&rect](QQuickItem* item) { return rect(item).right(); };
    // All limits below derive from this measured edge: if the date starts at 290, the title and
    // subtitle must end by 282.
    const qreal dateLeft = rect(accessory).left();
    EXPECT_GT(accessory->width(), 40) << "the date is there";
    // The date ends 10 before the row's right edge: 360 - 10.
    EXPECT_DOUBLE_EQ(right(accessory), 350);
    EXPECT_LE(right(title), dateLeft - 8);
    EXPECT_EQ(QQmlProperty::read(title, QStringLiteral("truncated")).toBool(), !c.titleWhole);
    EXPECT_EQ(subtitle->isVisible(), c.subtitleShown);
    if (c.subtitleShown) {
        EXPECT_LE(right(subtitle), dateLeft - 8 + 0.5);
        // Only a cut subtitle has to reach the limit, within half a pixel. One that fits may end
        // earlier, so it is held to the upper bound alone.
        if (QQmlProperty::read(subtitle, QStringLiteral("truncated")).toBool()) {
            EXPECT_NEAR(right(subtitle), dateLeft - 8, 0.5) << "a cut subtitle had room to spare";
        }
    }
}

// The cases cover both texts fitting, only the subtitle being long, and a title so long that it is
// cut itself and leaves the subtitle hidden.
INSTANTIATE_TEST_SUITE_P(
    Rows, ListRowFits,
    ::testing::Values(RowCase{"shortBoth", "Budget", "Numbers", true, true},
                      RowCase{"longSubtitle", "Budget",
                              "Agenda, follow-ups and a preview long enough to be cut with an ellipsis at the end",
                              true, true},
                      RowCase{"longTitle", "A title of sixty characters that is far too wide for the row",
                              "Preview text", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// `down` is set directly in place of a real press, so the fill can be checked without a window or
// mouse events.
TEST(HoverBackground, PressedFillWinsAndIdleIsClear) {
    QmlHarness qml;
    QString errors;
    QQuickItem* row = qml.create(R"(ListRow { width: 300; title: "Row"; down: true })", &errors);
    ASSERT_TRUE(row) << errors.toStdString();
    // The fill is reached through the control's `background` property and not by objectName; the
    // cast gives null if that holds no item.
    auto* fill = qvariant_cast<QQuickItem*>(QQmlProperty::read(row, QStringLiteral("background")));
    ASSERT_TRUE(fill);
    EXPECT_EQ(QQmlProperty::read(fill, QStringLiteral("color")).value<QColor>(), qml.theme().pressed());
    EXPECT_DOUBLE_EQ(QQmlProperty::read(fill, QStringLiteral("radius")).toDouble(), 8);
    QQmlProperty::write(row, QStringLiteral("down"), false);
    // Only the alpha matters when idle: with 0 nothing is painted, whatever the other components
    // are.
    EXPECT_EQ(QQmlProperty::read(fill, QStringLiteral("color")).value<QColor>().alpha(), 0);
}

}  // namespace
}  // namespace mosk
