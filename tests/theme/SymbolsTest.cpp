/*
 * Checks the symbol table for order, against the icon font, and against the names the program
 * uses. The last check reads the source files from disk at run time, under MOSK_SOURCE_DIR, and
 * looks up each name that its patterns find there.
 */
#include "Symbols.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace mosk {
namespace {

TEST(Symbols, TableIsSortedWithoutDuplicates) {
    const QStringList names = Symbols::names();
    ASSERT_FALSE(names.isEmpty());
    // Comparing neighbours with a strict "less than" catches both a wrong order and a duplicate.
    for (qsizetype i = 1; i < names.size(); ++i)
        EXPECT_LT(names[i - 1], names[i]) << "at " << names[i].toStdString();
}

TEST(Symbols, EveryGlyphIsInTheIconFont) {
    ASSERT_TRUE(Symbols::ensureFont());
    QFont font(Symbols::fontFamily());
    font.setPixelSize(24);
    // Qt silently substitutes another font for a missing family, and the glyph check would then
    // look at the wrong one.
    ASSERT_EQ(QFontInfo(font).family(), Symbols::fontFamily());
    const QRawFont raw = QRawFont::fromFont(font);
    ASSERT_TRUE(raw.isValid());
    for (const QString& name : Symbols::names()) {
        // Dereferenced unchecked, so codepoint() has to know every name that names() lists.
        const char32_t code = *Symbols::codepoint(name);
        EXPECT_TRUE(raw.supportsCharacter(static_cast<uint>(code))) << name.toStdString();
    }
}

TEST(Symbols, UnknownNameHasNoCodepointButStillDrawsSomething) {
    EXPECT_FALSE(Symbols::codepoint(u"no.such.symbol").has_value());
    EXPECT_FALSE(Symbols::glyphFor(u"no.such.symbol").isEmpty());
    EXPECT_EQ(Symbols::glyphFor(u"gearshape"), QString(QChar(0xe8b8)));
}

TEST(Symbols, TheCursorArrowIsAMousePointerNotANavigationArrow) {
    EXPECT_EQ(Symbols::codepoint(u"cursorarrow"), std::optional<char32_t>(0xe762)) << "ads_click";
}

// Collects the symbol names written in the program's sources: QML `symbol:` bindings and
// glyph look-ups, and the symbols of the overlay's toasts raised from C++.
QSet<QString> symbolNamesInSources() {
    // Takes the rest of the line, from which `literal` then picks each quoted lower-case name: a
    // conditional binding with two names yields both. Names on a continuation line are not seen.
    const QRegularExpression qmlBinding(QStringLiteral(R"re(\bsymbol\s*:\s*([^\n]*))re"));
    // Matches glyph( and glyphFor( only when a string literal comes first; a name passed in a
    // variable is not collected.
    const QRegularExpression glyphCall(QStringLiteral(R"re(\bglyph(?:For)?\(\s*u?"([^"]+)\")re"));
    const QRegularExpression flashCall(QStringLiteral(R"re(\bflash\(\s*(?:QStringLiteral\()?u?"([^"]+)\")re"));
    const QRegularExpression literal(QStringLiteral(R"re("([a-z][a-z0-9]*(?:\.[a-z0-9]+)*)")re"));
    QSet<QString> names;
    QDirIterator it(QStringLiteral(MOSK_SOURCE_DIR "/src"),
                    {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const auto& match : qmlBinding.globalMatch(text)) {
            for (const auto& name : literal.globalMatch(match.captured(1)))
                names.insert(name.captured(1));
        }
        for (const auto& match : glyphCall.globalMatch(text))
            names.insert(match.captured(1));
        for (const auto& match : flashCall.globalMatch(text))
            names.insert(match.captured(1));
    }
    return names;
}

TEST(Symbols, EveryNameTheSourcesUseIsInTheTable) {
    const QSet<QString> used = symbolNamesInSources();
    // An empty set would let the loop below pass without checking anything, so a name known to be
    // in use must turn up first.
    EXPECT_TRUE(used.contains(QStringLiteral("chevron.right"))) << "the scan found nothing";
    for (const QString& name : used)
        EXPECT_TRUE(Symbols::codepoint(name).has_value()) << "no glyph for \"" << name.toStdString() << "\"";
}

}  // namespace
}  // namespace mosk
