#pragma once

#include <QByteArrayView>
#include <QString>

namespace mosk {

// How the bytes of a text property such as WM_NAME are encoded: its type (STRING,
// COMPOUND_TEXT or UTF8_STRING).
enum class TextPropertyEncoding { String, CompoundText, Utf8 };

// The text of a window's text property, as the user should read it.
// - UTF8_STRING is UTF-8.
// - STRING is Latin-1 by the rules; bytes that form valid UTF-8 with at least one multi-byte
//   sequence are read as UTF-8 instead: toolkits running in the C locale label their UTF-8
//   titles STRING, and real Latin-1 text almost never reads as valid UTF-8.
// - COMPOUND_TEXT (the ISO 2022 form the X libraries write for titles beyond Latin-1): ASCII
//   and Latin-1 at the start, the ISO 8859 parts designated by `ESC - F`, the Chinese, Japanese
//   and Korean double-byte sets, JIS X 0201, UTF-8 segments (`ESC % G` … `ESC % @`) and
//   extended segments named by their charset. What cannot be decoded shows as U+FFFD, never as
//   other characters. Direction marks and other controls are dropped.
QString decodeTextProperty(TextPropertyEncoding encoding, QByteArrayView bytes);

}  // namespace mosk
