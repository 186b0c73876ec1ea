/*
 * Hands typed text to WebTab::url(), so QML follows the same address-or-search rules.
 */
#include "WebQml.h"

namespace mosk {

QUrl WebAddress::url(const QString& text) const { return WebTab::url(text); }

}  // namespace mosk
