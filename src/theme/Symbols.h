#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QJSEngine;
class QQmlEngine;

namespace mosk {

// The one table from the system symbol names the views use ("gearshape", "eye.slash") to
// glyphs of the Material Icons font (Debian: fonts-material-design-icons-iconfont). Views
// draw a symbol as text: `glyph(name)` in the family `fontFamily`. A name missing from the
// table is a programming error: the tests check every name the sources use; at run time it
// logs a warning and draws a question-mark glyph rather than nothing.
//
// QML sees the table as the singleton Symbols; each engine makes its own (the table is
// constant). Main thread only (the font is registered with the application's font database).
class Symbols : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    explicit Symbols(QObject* parent = nullptr);

    // QML's instance, with the font registered first.
    static Symbols* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    // The font's code point for `name`, or nothing when the table lacks it.
    static std::optional<char32_t> codepoint(QStringView name);
    // The text that draws `name` in `fontFamily`; the fallback glyph when the table lacks it.
    static QString glyphFor(QStringView name);
    // Every name in the table, sorted.
    static QStringList names();
    // Makes sure the font is known to the application: registers the installed TrueType file,
    // which also takes the place of a compressed file fontconfig lists for the family. Returns
    // whether the family is available.
    static bool ensureFont();

    static QString fontFamily() { return QStringLiteral("Material Icons"); }

    Q_INVOKABLE QString glyph(const QString& name) const { return glyphFor(name); }
    Q_INVOKABLE bool has(const QString& name) const { return codepoint(name).has_value(); }
};

}  // namespace mosk
