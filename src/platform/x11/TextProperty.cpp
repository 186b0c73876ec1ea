#include "x11/TextProperty.h"

#include <QByteArray>
#include <QStringDecoder>

#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

namespace mosk {

namespace {

constexpr char kEscape = 0x1b;
constexpr unsigned char kCsi = 0x9b;
constexpr QChar kReplacement(0xfffd);

// `bytes` from `charset` (an iconv name) to text; nothing when iconv lacks the charset or
// the bytes are not valid in it.
std::optional<QString> convert(const char* charset, QByteArrayView bytes) {
    iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1))) {
        return std::nullopt;
    }
    std::string out(static_cast<std::size_t>(bytes.size()) * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = static_cast<std::size_t>(bytes.size());
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result = iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size() - outLeft));
}

bool isStrictUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works when its result becomes a string.
    [[maybe_unused]] const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

bool hasHighBytes(QByteArrayView bytes) {
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80) {
            return true;
        }
    }
    return false;
}

// A character set designated into GL or GR.
struct Charset {
    enum class Kind { Ascii, Latin1, Single, Double, Unknown };
    Kind kind = Kind::Ascii;
    // The iconv name, for Single (bytes with their high bit set) and Double (EUC bytes).
    const char* iconvName = nullptr;
    // A byte put before each character: JIS X 0201 Katakana (0x8E) and JIS X 0212 (0x8F) go
    // through EUC-JP so.
    char prefix = 0;

    int width() const { return kind == Kind::Double ? 2 : 1; }
};

Charset ascii() { return {}; }
Charset latin1() { return {Charset::Kind::Latin1}; }
Charset unknown() { return {Charset::Kind::Unknown}; }
Charset single(const char* name) { return {Charset::Kind::Single, name}; }

// The 96-character sets by the final byte of `ESC - F`.
Charset set96(char final) {
    switch (final) {
    case 'A': return latin1();
    case 'B': return single("ISO-8859-2");
    case 'C': return single("ISO-8859-3");
    case 'D': return single("ISO-8859-4");
    case 'F': return single("ISO-8859-7");
    case 'G': return single("ISO-8859-6");
    case 'H': return single("ISO-8859-8");
    case 'L': return single("ISO-8859-5");
    case 'M': return single("ISO-8859-9");
    case 'T': return single("TIS-620");
    case 'V': return single("ISO-8859-10");
    case 'Y': return single("ISO-8859-13");
    case '_': return single("ISO-8859-14");
    case 'b': return single("ISO-8859-15");
    case 'f': return single("ISO-8859-16");
    default: return unknown();
    }
}

// The 94-character sets by the final byte of `ESC ( F` or `ESC ) F`.
Charset set94(char final) {
    switch (final) {
    case 'B':  // ASCII
    case 'J':  // JIS X 0201 Roman: ASCII but for two signs, which the X libraries map to ASCII
        return ascii();
    case 'I': return {Charset::Kind::Single, "EUC-JP", '\x8e'};  // JIS X 0201 Katakana
    default: return unknown();
    }
}

// The 94×94 sets by the final byte of `ESC $ ( F` or `ESC $ ) F`.
Charset set94x94(char final) {
    switch (final) {
    case 'A': return {Charset::Kind::Double, "EUC-CN"};
    case 'B': return {Charset::Kind::Double, "EUC-JP"};
    case 'C': return {Charset::Kind::Double, "EUC-KR"};
    case 'D': return {Charset::Kind::Double, "EUC-JP", '\x8f'};
    default: return {Charset::Kind::Double, nullptr};
    }
}

// Appends a run of bytes of one set (all GL or all GR) to `out`.
void appendRun(QString& out, const Charset& charset, QByteArray run) {
    if (run.isEmpty()) {
        return;
    }
    if (charset.kind == Charset::Kind::Ascii || charset.kind == Charset::Kind::Latin1) {
        // ASCII, or Latin-1 in GR.
        out += QString::fromLatin1(run);
        return;
    }
    const qsizetype characters = run.size() / charset.width() + run.size() % charset.width();
    if (charset.kind == Charset::Kind::Unknown || charset.iconvName == nullptr) {
        out += QString(characters, kReplacement);
        return;
    }
    // The sets are converted in their 8-bit form: GL bytes get their high bit.
    for (char& byte : run) {
        byte = static_cast<char>(static_cast<unsigned char>(byte) | 0x80);
    }
    // A half character at the end is not converted.
    const qsizetype width = charset.width();
    const qsizetype whole = run.size() - run.size() % width;
    QByteArray convertible = run.first(whole);
    if (charset.prefix != 0) {
        convertible.clear();
        for (qsizetype at = 0; at < whole; at += width) {
            convertible += charset.prefix;
            convertible += run.mid(at, width);
        }
    }
    if (const auto text = convert(charset.iconvName, convertible)) {
        out += *text;
        if (whole != run.size()) {
            out += kReplacement;
        }
    } else {
        out += QString(characters, kReplacement);
    }
}

QString decodeCompoundText(QByteArrayView bytes) {
    QString out;
    Charset gl = ascii();
    Charset gr = latin1();
    QByteArray run;
    bool runIsGr = false;
    const auto flush = [&] {
        appendRun(out, runIsGr ? gr : gl, run);
        run.clear();
    };
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    const auto byteAt = [&](qsizetype index) -> unsigned char {
        return index < size ? static_cast<unsigned char>(bytes[index]) : 0;
    };
    // Passes a control sequence's bytes in [low, high] and the final byte after them.
    const auto skipSequence = [&](unsigned char low, unsigned char high) {
        while (at < size && byteAt(at) >= low && byteAt(at) <= high) {
            ++at;
        }
        if (at < size) {
            ++at;
        }
    };
    while (at < size) {
        const unsigned char byte = byteAt(at);
        if (byte == static_cast<unsigned char>(kEscape)) {
            flush();
            const unsigned char first = byteAt(at + 1);
            const unsigned char second = byteAt(at + 2);
            if (first == '(' && second != 0) {
                gl = set94(static_cast<char>(second));
                at += 3;
            } else if (first == ')' && second != 0) {
                gr = set94(static_cast<char>(second));
                at += 3;
            } else if (first == '-' && second != 0) {
                gr = set96(static_cast<char>(second));
                at += 3;
            } else if (first == '$' && (second == '(' || second == ')') && byteAt(at + 3) != 0) {
                (second == '(' ? gl : gr) = set94x94(static_cast<char>(byteAt(at + 3)));
                at += 4;
            } else if (first == '$' && second >= 'A' && second <= 'C') {
                gl = set94x94(static_cast<char>(second));
                at += 3;
            } else if (first == '%' && second == 'G') {
                // UTF-8 up to `ESC % @` or the end.
                const qsizetype start = at + 3;
                qsizetype end = start;
                while (end < size && !(byteAt(end) == static_cast<unsigned char>(kEscape) && byteAt(end + 1) == '%' &&
                                       byteAt(end + 2) == '@')) {
                    ++end;
                }
                out += QString::fromUtf8(bytes.sliced(start, end - start));
                at = std::min(size, end + 3);
            } else if (first == '%' && second == '/' && size - at >= 6) {
                // An extended segment: `ESC % / F M L`, then M·128+L bytes: the charset's name,
                // STX, the text.
                const qsizetype length = (byteAt(at + 4) & 0x7f) * 128 + (byteAt(at + 5) & 0x7f);
                const qsizetype start = at + 6;
                const QByteArrayView segment = bytes.sliced(start, std::min(length, size - start));
                const qsizetype stx = segment.indexOf('\x02');
                if (stx > 0) {
                    const QByteArray name = segment.first(stx).toByteArray().toUpper();
                    const QByteArrayView text = segment.sliced(stx + 1);
                    if (name == "ISO10646-1" || name == "UTF-8") {
                        out += QString::fromUtf8(text);
                    } else if (const auto decoded = convert(name.constData(), text)) {
                        out += *decoded;
                    } else {
                        out += kReplacement;
                    }
                } else {
                    out += kReplacement;
                }
                at = start + segment.size();
            } else {
                // Some other escape sequence: its intermediate bytes and its final byte go.
                ++at;
                skipSequence(0x20, 0x2f);
            }
            continue;
        }
        if (byte == kCsi) {
            // A direction mark: CSI, parameter bytes, a final byte.
            flush();
            ++at;
            skipSequence(0x30, 0x3f);
            continue;
        }
        const bool isGl = byte >= 0x21 && byte <= 0x7e;
        const bool isGr = byte >= 0xa0;
        if (!isGl && !isGr) {
            // Space, tab and newline are ASCII whatever GL holds; other controls go.
            if (byte == ' ' || byte == '\t' || byte == '\n') {
                flush();
                out += QChar(char16_t(byte));
            }
            ++at;
            continue;
        }
        if (run.isEmpty() || runIsGr != isGr) {
            flush();
            runIsGr = isGr;
        }
        run += static_cast<char>(byte);
        ++at;
    }
    flush();
    return out;
}

}  // namespace

QString decodeTextProperty(TextPropertyEncoding encoding, QByteArrayView bytes) {
    switch (encoding) {
    case TextPropertyEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TextPropertyEncoding::String:
        return hasHighBytes(bytes) && isStrictUtf8(bytes) ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
    case TextPropertyEncoding::CompoundText:
        return decodeCompoundText(bytes);
    }
    return {};
}

}  // namespace mosk
