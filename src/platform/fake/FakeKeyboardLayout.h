#pragma once

#include "api/KeyboardLayout.h"

#include <memory>

namespace mosk {

class XkbKeyNames;

// A keyboard layout for tests, compiled by xkbcommon from layout names ("us", "de",
// "us,ru") with the system's keyboard data, without any X server. setLayouts() and
// setActiveLayout() play a layout change and emit `changed`.
class FakeKeyboardLayout : public KeyboardLayout {
    Q_OBJECT
public:
    explicit FakeKeyboardLayout(const QString& layouts = QStringLiteral("us"), QObject* parent = nullptr);
    ~FakeKeyboardLayout() override;

    // False when xkbcommon could not compile the layouts; keys are then nameless.
    bool isValid() const { return m_names != nullptr; }
    void setLayouts(const QString& layouts);
    void setActiveLayout(unsigned index);

    QString text(quint32 keyCode) const override;
    QString keySymbolName(quint32 keyCode) const override;

private:
    void rebuild();

    QString m_layouts;
    unsigned m_active = 0;
    std::unique_ptr<XkbKeyNames> m_names;
};

}  // namespace mosk
