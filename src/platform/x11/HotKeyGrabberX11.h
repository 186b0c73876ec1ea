#pragma once

#include "api/HotKeyGrabber.h"

#include <QHash>
#include <QSet>
#include <QVector>

#include <memory>

class QSocketNotifier;

namespace mosk {

class XcbConnection;
class XkbKeyboard;

// Global hot keys on X11: passive key grabs on the root window, through a connection of its
// own. Each combination is grabbed four times, with and without NumLock and CapsLock, since
// X matches the modifier state exactly. BadAccess on any of them means another client holds
// the combination. After a new keymap or modifier map the NumLock modifier is looked up
// again and `keyboardChanged` asks the owner to grab everything again. The keyboard it follows
// also names the keys (KeyboardLayoutX11), so that the program fetches the keymap once.
class HotKeyGrabberX11 : public HotKeyGrabber {
    Q_OBJECT
public:
    // Connects to `displayName` (null: $DISPLAY); on failure problem() says why.
    explicit HotKeyGrabberX11(const char* displayName = nullptr, QObject* parent = nullptr);
    ~HotKeyGrabberX11() override;

    QString problem() const override { return m_problem; }
    bool grab(quint32 id, quint32 keyCode, quint32 modifiers) override;
    void ungrab(quint32 id) override;

    // The keyboard as XKB sees it, kept current; null without a display or a usable XKB.
    const XkbKeyboard* keyboard() const;

signals:
    // keyboard() has a new keymap or another active layout.
    void keyboardLayoutChanged();

private:
    struct Grab {
        quint8 keyCode = 0;
        quint16 modifiers = 0;
        QVector<quint16> variants;  // the lock masks it was grabbed with
    };

    void readEvents();
    void updateNumLockMask();
    QVector<quint16> lockVariants() const;
    void release(const Grab& grab);
    void noteKeyboardChange();

    std::unique_ptr<XcbConnection> m_connection;
    std::unique_ptr<XkbKeyboard> m_keyboard;
    QSocketNotifier* m_notifier = nullptr;
    QString m_problem;
    QHash<quint32, Grab> m_grabs;
    QSet<quint8> m_keysDown;
    quint16 m_numLockMask = 0;
    bool m_keyboardChangePending = false;
};

}  // namespace mosk
