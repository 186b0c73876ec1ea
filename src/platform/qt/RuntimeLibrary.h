#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <type_traits>

namespace mosk {

// A C library that the program loads when a feature first needs it rather than at start-up,
// and its functions, each resolved into a pointer of its declared type:
//
//   RuntimeLibrary library(QStringLiteral("tesseract"), 5);  // libtesseract.so.5
//   decltype(&TessBaseAPICreate) create = nullptr;
//   library.resolve(create, "TessBaseAPICreate");
//   if (!library.problem().isEmpty()) ...
//
// The library stays loaded for the rest of the process. Any thread, one at a time.
class RuntimeLibrary {
public:
    RuntimeLibrary(const QString& name, int majorVersion) : m_library(name, majorVersion) {
        m_loaded = m_library.load();
    }

    // Null when the library did not load or lacks the function (see problem()).
    template <typename Function>
    void resolve(Function*& function, const char* symbol) {
        static_assert(std::is_function_v<Function>);
        function = m_loaded ? reinterpret_cast<Function*>(m_library.resolve(symbol)) : nullptr;
        if (function == nullptr) {
            m_missing << QString::fromLatin1(symbol);
        }
    }

    // Why the library cannot be used, for a log; empty when it loaded with every function asked for.
    QString problem() const {
        if (!m_loaded) {
            return m_library.errorString();
        }
        if (!m_missing.isEmpty()) {
            return QStringLiteral("%1 lacks %2").arg(m_library.fileName(), m_missing.join(QStringLiteral(", ")));
        }
        return {};
    }

private:
    QLibrary m_library;
    bool m_loaded = false;
    QStringList m_missing;
};

}  // namespace mosk
