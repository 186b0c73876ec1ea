#include "QmlHarness.h"
#include "RoundedShape.h"
#include "ToolTipWindow.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <tuple>
#include <vector>

namespace mosk {
namespace {

struct PlacementCase {
    const char* name;
    QRect area;
    QRect host;
    QRect control;
    QPoint expected;
    QList<QRect> neighbours = {};
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class ToolTipPlacement : public ::testing::TestWithParam<PlacementCase> {};

// A tooltip of 80 x 24 never covers its control, the bar the control sits in or the
// controls around it.
TEST_P(ToolTipPlacement, LeavesTheControlAndItsNeighboursUncovered) {
    const PlacementCase& c = GetParam();
    const QRect frame = ToolTipWindow::frameFor(QSize(80, 24), c.control, c.host, c.area, c.neighbours);
    EXPECT_EQ(frame.topLeft(), c.expected);
    EXPECT_EQ(frame.size(), QSize(80, 24));
    EXPECT_FALSE(frame.intersects(c.control));
    for (const QRect& neighbour : c.neighbours)
        EXPECT_FALSE(frame.intersects(neighbour)) << neighbour.x() << "," << neighbour.y();
    EXPECT_TRUE(c.area.contains(frame));
    EXPECT_TRUE(!frame.intersects(c.host) || c.host.contains(frame)) << "across the host's edge";
}

constexpr QRect kDesktop{0, 30, 1600, 970};
constexpr QRect kLowScreen{0, 0, 1600, 60};
// The expanded panel in its default place under the top of the screen, where nothing fits
// above it: its header's Hide button, the header's other buttons, and the visible strip's
// Hide button under the header.
constexpr QRect kTopPanel{1144, 46, 440, 580};
constexpr QRect kHeaderHide{1540, 55, 26, 26};
constexpr QRect kHeaderSettings{1508, 55, 26, 26};
constexpr QRect kStripHide{1520, 98, 50, 24};

INSTANTIATE_TEST_SUITE_P(
    Cases, ToolTipPlacement,
    ::testing::Values(
        // Under a compact bar, wholly outside it.
        PlacementCase{"compactBarHasItBelow", kDesktop, {1000, 46, 340, 44}, {1240, 55, 26, 26}, {1213, 96}},
        // A compact bar at the bottom of the screen: above it.
        PlacementCase{
            "compactBarAtTheBottomHasItAbove", kDesktop, {1000, 950, 340, 44}, {1240, 959, 26, 26}, {1213, 920}},
        // The expanded panel's header: above the panel where there is room...
        PlacementCase{
            "expandedHeaderWithRoomAboveHasItAbove", kDesktop, {1000, 200, 440, 580}, {1396, 209, 26, 26}, {1369, 170}},
        // ...else right under the button, over the content.
        PlacementCase{
            "expandedHeaderHasItUnderTheButton", kDesktop, {1144, 46, 440, 580}, {1540, 55, 26, 26}, {1498, 87}},
        // Not over the strip's Hide button under it: past that, over the content.
        PlacementCase{"expandedHeaderGoesPastTheStripsButton",
                      kDesktop,
                      kTopPanel,
                      kHeaderHide,
                      {1498, 128},
                      {kHeaderSettings, kStripHide, {1160, 160, 410, 40}}},
        // Controls all the way down: beside the panel, at the button's height.
        PlacementCase{"expandedHeaderOverAListGoesBeside",
                      kDesktop,
                      kTopPanel,
                      kHeaderHide,
                      {1058, 56},
                      {kHeaderSettings, kStripHide, {1160, 130, 410, 40}, {1160, 172, 410, 40}, {1160, 214, 410, 40}}},
        // The strip's button with no room under it: beside the panel, not up over the header.
        PlacementCase{"stripButtonWithoutRoomBelowGoesBeside",
                      {0, 30, 1600, 120},
                      kTopPanel,
                      kStripHide,
                      {1058, 98},
                      {kHeaderHide, kHeaderSettings, {1144, 46, 440, 44}}},
        // A control further down: under it, over the content.
        PlacementCase{
            "contentControlHasItUnderneath", kDesktop, {1000, 200, 440, 580}, {1396, 262, 26, 26}, {1354, 294}},
        // The mode bar's first segment, near the panel's left edge: under it, moved in to lie
        // whole inside the panel rather than across its edge.
        PlacementCase{"nearThePanelsLeftEdgeStaysWholeInsideIt",
                      {0, 0, 1600, 1000},
                      {1144, 16, 440, 580},
                      {1156, 66, 44, 22},
                      {1150, 94},
                      {{1144, 16, 440, 44}}},
        // Pulled in from the screen's right edge.
        PlacementCase{"nearTheRightEdgeStaysOnScreen", kDesktop, {1150, 46, 440, 44}, {1570, 55, 26, 26}, {1520, 96}},
        // No room above or below the bar: beside the panel, left first, then right.
        PlacementCase{"noRoomAboveOrBelowGoesBeside", kLowScreen, {600, 8, 400, 44}, {960, 17, 26, 26}, {514, 18}},
        PlacementCase{"noRoomOnTheLeftGoesRight", kLowScreen, {0, 8, 400, 44}, {360, 17, 26, 26}, {406, 18}}),
    [](const auto& info) { return std::string(info.param.name); });

// The neighbours are the other controls as far as they can be seen: not the bar the control
// sits on, not what is hidden or scrolled out of its list, not the list itself or plain text;
// a bar that keeps tooltips off counts whole, a plain one only by its controls.
TEST(ToolTipNeighbours, AreTheOtherControlsInSight) {
    test::QmlHarness harness;
    QString errors;
    QQuickItem* root = harness.create(R"(
Item {
    width: 400; height: 300
    MouseArea {
        width: 400; height: 44
        MouseArea { objectName: "control"; x: 360; y: 9; width: 26; height: 26 }
        MouseArea { x: 328; y: 9; width: 26; height: 26 }
        MouseArea { visible: false; x: 296; y: 9; width: 26; height: 26 }
    }
    Item { x: 300; y: 52; width: 60; height: 24; TapHandler {} }
    Text { x: 10; y: 52; text: "words" }
    ListView {
        objectName: "list"
        y: 100; width: 400; height: 100; clip: true
        model: 8
        delegate: MouseArea { width: 400; height: 40 }
    }
    Rectangle {
        readonly property bool keepsToolTipsOff: true
        y: 220; width: 400; height: 40
        MouseArea { x: 360; y: 8; width: 30; height: 24 }
    }
    Rectangle {
        y: 260; width: 400; height: 40
        MouseArea { x: 360; y: 8; width: 30; height: 24 }
    }
}
)",
                                      &errors);
    ASSERT_NE(root, nullptr) << errors.toStdString();
    harness.settle(root, QSize(400, 300));
    auto* list = test::findItem(root, QStringLiteral("list"));
    ASSERT_NE(list, nullptr);
    list->setProperty("contentY", 30);
    harness.settle(root);
    auto* control = test::findItem(root, QStringLiteral("control"));
    ASSERT_NE(control, nullptr);
    QQuickWindow* window = root->window();
    ASSERT_NE(window, nullptr);

    const QPoint origin = window->mapToGlobal(QPoint(0, 0));
    std::vector<QRect> found;
    for (const QRect& rect : ToolTipWindow::neighboursOf(*window, *control))
        found.push_back(rect.translated(-origin));
    const auto byPlace = [](const QRect& a, const QRect& b) {
        return std::make_tuple(a.y(), a.x(), a.height()) < std::make_tuple(b.y(), b.x(), b.height());
    };
    std::sort(found.begin(), found.end(), byPlace);
    const std::vector<QRect> expected{{328, 9, 26, 26},  {300, 52, 60, 24},  {0, 100, 400, 10},
                                      {0, 110, 400, 40}, {0, 150, 400, 40},  {0, 190, 400, 10},
                                      {0, 220, 400, 40}, {360, 228, 30, 24}, {360, 268, 30, 24}};
    std::string listed;
    for (const QRect& rect : found)
        listed += " " + std::to_string(rect.x()) + "," + std::to_string(rect.y()) + " " + std::to_string(rect.width()) +
                  "x" + std::to_string(rect.height());
    ASSERT_EQ(found.size(), expected.size()) << listed;
    for (size_t index = 0; index < expected.size(); ++index)
        EXPECT_EQ(found[index], expected[index])
            << "neighbour " << index << " at " << found[index].x() << "," << found[index].y() << " "
            << found[index].width() << "x" << found[index].height();
}

// Help texts open in a window of their own (HelpToolTip). Qt Quick Controls' tooltip opens
// inside the window, over the control's neighbours, and takes the clicks meant for them.
TEST(HelpToolTips, NoViewUsesTheInWindowToolTip) {
    const QRegularExpression inWindow(QStringLiteral(R"((?<![\w])ToolTip\s*[.{])"));
    QDirIterator files(QStringLiteral(MOSK_SOURCE_DIR "/src"), {QStringLiteral("*.qml")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int scanned = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text)) << file.fileName().toStdString();
        ++scanned;
        int number = 0;
        while (!file.atEnd()) {
            const QString line = QString::fromUtf8(file.readLine());
            ++number;
            if (inWindow.match(line).hasMatch())
                ADD_FAILURE() << file.fileName().toStdString() << ":" << number << ": " << line.trimmed().toStdString();
        }
    }
    EXPECT_GT(scanned, 50) << "the views were not found";
}

TEST(RoundedShape, DropsTheSamePixelsAtEveryCornerAndKeepsTheEdgesBetween) {
    const QRegion shape = rounded::region(QSize(40, 20), 6);
    for (const QPoint corner : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 19), QPoint(39, 19)})
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    const int outside = rounded::outsidePixels(6, 0);
    ASSERT_GT(outside, 0);
    for (const QPoint kept : {QPoint(outside, 0), QPoint(39 - outside, 0), QPoint(outside, 19),
                              QPoint(39 - outside, 19), QPoint(0, 10), QPoint(39, 10), QPoint(20, 0), QPoint(20, 19)})
        EXPECT_TRUE(shape.contains(kept)) << kept.x() << "," << kept.y();
    EXPECT_TRUE(rounded::region(QSize(), 6).isEmpty());
}

}  // namespace
}  // namespace mosk
