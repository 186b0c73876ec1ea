#pragma once

#include "api/KeyboardLayout.h"

namespace mosk {

// Stands in when the keyboard layout cannot be read: keys go by their fixed names or number.
class NullKeyboardLayout final : public KeyboardLayout {
    Q_OBJECT

public:
    using KeyboardLayout::KeyboardLayout;

    QString text(quint32) const override { return {}; }
    QString keySymbolName(quint32) const override { return {}; }
};

}  // namespace mosk
