#pragma once

#include "api/Clipboard.h"

namespace mosk {

// Stands in without a desktop clipboard: holds nothing, takes nothing.
class NullClipboard final : public Clipboard {
    Q_OBJECT

public:
    using Clipboard::Clipboard;

    QString text(Mode) const override { return {}; }
    void setText(const QString&, Mode) override {}
    void setImage(const QImage&) override {}
    bool supportsSelection() const override { return false; }
};

}  // namespace mosk
