// The prompter's own text layout against Qt's document layout, and what a change of a word's
// look costs it.
#include "PrompterLayout.h"
#include "ScriptDocument.h"

#include "MoskCore/ScriptRenderer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

const mosk::ScriptPalette kPalette{Qt::black, Qt::darkGray, Qt::gray, Qt::blue, Qt::yellow, QString()};

// Headings, bullets (hanging indent), blank lines, cues, highlights, long lines that wrap,
// right-to-left text and the centred end mark.
std::string mixedNote(int repeats) {
    std::string note;
    for (int i = 0; i < repeats; ++i) {
        const std::string n = std::to_string(i);
        note += "# Part " + n + "\n";
        note += "- a **bold** point [pause] with ==marked== words that go on long enough to wrap at a narrow width " +
                n + "\n\n";
        note += "plain words " + n + " and *slanted* ones, then a very-long-word-without-any-space-" + n + "\n";
        note += "## Smaller heading\n\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d " + n + "\n\n\n";
    }
    return note;
}

void configure(QTextDocument& document) {
    document.setDocumentMargin(0);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
}

// `document` configured as the prompter's, laid out by a PrompterLayout at `width`, then filled
// with `script`; the layout belongs to the document.
mosk::PrompterLayout* layOutOurs(QTextDocument& document, const mosk::RenderedScript& script, double width) {
    configure(document);
    auto* layout = new mosk::PrompterLayout(&document);
    document.setDocumentLayout(layout);
    layout->setTextWidth(width);
    mosk::ScriptDocument::build(document, script, kPalette);
    return layout;
}

struct WidthCase {
    const char* name;
    double width;
};

class PrompterLayoutPlacement : public testing::TestWithParam<WidthCase> {};

TEST_P(PrompterLayoutPlacement, LinesGoWhereQtsDocumentLayoutPutsThem) {
    const auto script = mosk::ScriptRenderer::render(mosk::Script::parsing(mixedNote(4)), 30);
    QTextDocument theirs;
    configure(theirs);
    theirs.setTextWidth(GetParam().width);
    mosk::ScriptDocument::build(theirs, script, kPalette);
    QTextDocument ours;
    mosk::PrompterLayout* layout = layOutOurs(ours, script, GetParam().width);

    EXPECT_DOUBLE_EQ(layout->height(), theirs.size().height());
    ASSERT_EQ(ours.blockCount(), theirs.blockCount());
    int wrapped = 0;
    for (QTextBlock a = theirs.begin(), b = ours.begin(); a.isValid(); a = a.next(), b = b.next()) {
        const QTextLayout* la = a.layout();
        const QTextLayout* lb = b.layout();
        ASSERT_EQ(lb->lineCount(), la->lineCount()) << "block " << a.blockNumber();
        wrapped += la->lineCount() > 1 ? 1 : 0;
        EXPECT_DOUBLE_EQ(layout->blockTop(b), la->position().y()) << "block " << a.blockNumber();
        for (int i = 0; i < la->lineCount(); ++i) {
            const QTextLine x = la->lineAt(i);
            const QTextLine y = lb->lineAt(i);
            EXPECT_EQ(y.textStart(), x.textStart()) << "block " << a.blockNumber() << " line " << i;
            EXPECT_DOUBLE_EQ(y.x(), x.x()) << "block " << a.blockNumber() << " line " << i;
            EXPECT_DOUBLE_EQ(y.y(), x.y()) << "block " << a.blockNumber() << " line " << i;
            EXPECT_DOUBLE_EQ(y.width(), x.width()) << "block " << a.blockNumber() << " line " << i;
        }
    }
    if (GetParam().width < 300) {
        EXPECT_GT(wrapped, 4);
    }
    // Hit tests land on the same characters.
    for (const QPointF point : {QPointF(5, 5), QPointF(60, 200), QPointF(150, 1000), QPointF(10, 1e6)}) {
        EXPECT_EQ(layout->hitTest(point, Qt::FuzzyHit), theirs.documentLayout()->hitTest(point, Qt::FuzzyHit))
            << point.x() << ", " << point.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, PrompterLayoutPlacement,
                         testing::Values(WidthCase{"Narrow", 140}, WidthCase{"Prompter", 360},
                                         WidthCase{"Wide", 1200}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every line of `ours` where Qt's document layout puts it in `theirs` (the same text).
void expectSameLines(const mosk::PrompterLayout& layout, const QTextDocument& ours, const QTextDocument& theirs) {
    ASSERT_EQ(ours.toRawText(), theirs.toRawText());
    EXPECT_DOUBLE_EQ(layout.height(), theirs.size().height());
    for (QTextBlock a = theirs.begin(), b = ours.begin(); a.isValid(); a = a.next(), b = b.next()) {
        const QTextLayout* la = a.layout();
        const QTextLayout* lb = b.layout();
        ASSERT_EQ(lb->lineCount(), la->lineCount()) << "block " << a.blockNumber();
        EXPECT_DOUBLE_EQ(layout.blockTop(b), la->position().y()) << "block " << a.blockNumber();
        for (int i = 0; i < la->lineCount(); ++i) {
            EXPECT_EQ(lb->lineAt(i).textStart(), la->lineAt(i).textStart()) << "block " << a.blockNumber();
            EXPECT_DOUBLE_EQ(lb->lineAt(i).y(), la->lineAt(i).y()) << "block " << a.blockNumber();
            EXPECT_DOUBLE_EQ(lb->lineAt(i).width(), la->lineAt(i).width()) << "block " << a.blockNumber();
        }
    }
}

// A new width lays out the blocks in view at once and the others a piece a turn of the event
// loop; the text in view moves by what `shifted` says, edits made meanwhile stay, and at the
// end every line is where Qt's layout puts it at the new width.
TEST(PrompterLayoutTest, ANewWidthLaysOutTheViewFirstAndTheRestInPieces) {
    const auto script = mosk::ScriptRenderer::render(mosk::Script::parsing(mixedNote(12)), 30);
    QTextDocument ours;
    mosk::PrompterLayout* layout = layOutOurs(ours, script, 1200);
    QTextDocument theirs;
    configure(theirs);
    theirs.setTextWidth(140);
    mosk::ScriptDocument::build(theirs, script, kPalette);

    // The view shows a few blocks in the middle, from a long line on; it scrolls as the
    // layout asks.
    QTextBlock shown = ours.findBlockByNumber(ours.blockCount() / 2);
    while (shown.length() < 60) {
        shown = shown.next();
    }
    const qreal shownAt = layout->blockTop(shown);
    qreal viewTop = shownAt;
    layout->setView(viewTop, 100);
    layout->setSlice(std::chrono::nanoseconds(1));
    QSignalSpy shifts(layout, &mosk::BlockColumnLayout::shifted);
    QObject::connect(layout, &mosk::BlockColumnLayout::shifted, [&](qreal dy) {
        viewTop += dy;
        layout->setView(viewTop, 100);
    });
    layout->setTextWidth(140);

    ASSERT_TRUE(layout->isPending());
    EXPECT_DOUBLE_EQ(layout->blockTop(shown), shownAt);
    theirs.size();  // Qt lays out when asked
    const QTextBlock reference = theirs.findBlockByNumber(shown.blockNumber());
    EXPECT_EQ(shown.layout()->lineCount(), reference.layout()->lineCount());
    EXPECT_GT(reference.layout()->lineCount(), 1);

    // Edits while the rest waits: words go in above the view and a line below it (the edit
    // above moves the view's text by itself).
    qreal editedAt = shownAt;
    int turns = 0;
    QElapsedTimer clock;
    clock.start();
    while (layout->isPending() && clock.elapsed() < 30000) {
        if (++turns == 3) {
            for (QTextDocument* document : {&ours, &theirs}) {
                QTextCursor cursor(document->findBlockByNumber(3));
                cursor.movePosition(QTextCursor::EndOfBlock);
                cursor.insertText(QStringLiteral(" and a few more words that wrap"));
                cursor = QTextCursor(document->findBlockByNumber(document->blockCount() - 4));
                cursor.insertBlock();
                cursor.insertText(QStringLiteral("a new line"));
            }
            editedAt = viewTop = layout->blockTop(shown);
            layout->setView(viewTop, 100);
            shifts.clear();
        }
        QCoreApplication::processEvents();
    }
    ASSERT_FALSE(layout->isPending());
    EXPECT_GT(turns, 10);
    qreal moved = 0;
    for (const auto& arguments : shifts) {
        moved += arguments.at(0).toReal();
    }
    EXPECT_NE(moved, 0);
    EXPECT_DOUBLE_EQ(layout->blockTop(shown), editedAt + moved);
    expectSameLines(*layout, ours, theirs);
}

// Moving the spoken-word marking on lays out again only the blocks of the words it changes:
// the layout asks to repaint those and nothing else, and the document keeps its size.
TEST(PrompterLayoutTest, MarkingAWordRepaintsOnlyItsBlock) {
    const auto script = mosk::ScriptRenderer::render(mosk::Script::parsing(mixedNote(300)), 30);
    QTextDocument document;
    mosk::PrompterLayout* layout = layOutOurs(document, script, 360);
    mosk::SpokenMarking marking;
    marking.reset(script, kPalette);
    const int last = static_cast<int>(script.words.size()) - 1;
    marking.set(document, script.characterRange(last - 1).end(), script.words[static_cast<std::size_t>(last - 1)].range);

    QSignalSpy repaints(layout, &QAbstractTextDocumentLayout::update);
    QSignalSpy resized(layout, &QAbstractTextDocumentLayout::documentSizeChanged);
    marking.set(document, script.characterRange(last).end(), script.words[static_cast<std::size_t>(last)].range);
    ASSERT_FALSE(repaints.isEmpty());
    QRectF repainted;
    for (const auto& arguments : repaints) {
        repainted |= arguments.at(0).toRectF();
    }
    const QTextBlock block = document.findBlock(static_cast<int>(script.words[static_cast<std::size_t>(last)].range.location));
    EXPECT_DOUBLE_EQ(repainted.top(), layout->blockTop(block));
    EXPECT_DOUBLE_EQ(repainted.bottom(), layout->blockTop(block) + layout->blockHeight(block));
    EXPECT_TRUE(resized.isEmpty());
}

}  // namespace
