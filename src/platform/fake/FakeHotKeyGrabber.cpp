#include "FakeHotKeyGrabber.h"

namespace mosk {

bool FakeHotKeyGrabber::grab(quint32 id, quint32 keyCode, quint32 modifiers) {
    ++m_grabCalls;
    ungrab(id);
    if (failNextGrab) {
        failNextGrab = false;
        return false;
    }
    if (m_taken.contains({keyCode, modifiers})) {
        return false;
    }
    const Grab wanted{keyCode, modifiers};
    for (const Grab& held : std::as_const(m_grabs)) {
        if (held == wanted) {
            return false;
        }
    }
    m_grabs.insert(id, wanted);
    return true;
}

void FakeHotKeyGrabber::ungrab(quint32 id) { m_grabs.remove(id); }

bool FakeHotKeyGrabber::press(quint32 keyCode, quint32 modifiers, bool isRepeat) {
    for (auto grab = m_grabs.cbegin(); grab != m_grabs.cend(); ++grab) {
        if (grab->keyCode == keyCode && grab->modifiers == modifiers) {
            emit activated(grab.key(), isRepeat);
            return true;
        }
    }
    return false;
}

}  // namespace mosk
