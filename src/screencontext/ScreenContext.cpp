/*
 * Runs one screenshot or copy-text operation at a time, from the grab to the notice that ends it.
 * begin() opens the operation and finish() closes it; between them the steps are chained by
 * asynchronous answers: a grab, for most modes an area selection on the grabbed frame, then for
 * text a recognition. m_grabID and m_recognitionID tie each answer to its request, and m_road
 * tells onSelected() which way to go. The result goes to the clipboard or into the visible note,
 * and the user is told through the overlay or a toast.
 */
#include "ScreenContext.h"

#include "AreaSelection.h"
#include "CaptureProtection.h"
#include "OverlayController.h"
#include "OverlayPanel.h"
#include "ScreenContextTargets.h"
#include "ShareToast.h"
#include "api/Screens.h"

#include <MoskCore/TextLayout.h>

#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

namespace mosk {
namespace {

const QString kClipboardSymbol = QStringLiteral("doc.on.clipboard");
const QString kTextSymbol = QStringLiteral("text.viewfinder");
const QString kScreenshotSymbol = QStringLiteral("photo.badge.checkmark");

// Passes each line's position and height along with its text, so the join can work from the layout
// and not just from the order of recognition.
QString joinLines(const QList<RecognizedText>& lines) {
    std::vector<TextLayout::Piece> pieces;
    pieces.reserve(static_cast<size_t>(lines.size()));
    for (const RecognizedText& line : lines) {
        pieces.push_back({line.text.toStdString(), line.box.x(), line.box.y(), line.box.height()});
    }
    return QString::fromStdString(TextLayout::join(pieces));
}

}  // namespace

ScreenContext::ScreenContext(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_selection(std::make_unique<AreaSelection>(m_deps.windowSystem)) {
    connect(&m_deps.grabber, &ScreenGrabber::grabbed, this, [this](ScreenGrabber::RequestId id, const QImage& frame) {
        // Answers to other requests are dropped, as is one that arrives when no continuation is
        // waiting.
        if (id != m_grabID || !m_afterGrab) {
            return;
        }
        m_grabID = 0;
        // The member is emptied before the continuation runs, so a continuation that starts
        // another grab does not have its new m_afterGrab wiped afterwards.
        std::exchange(m_afterGrab, {})(frame);
    });
    connect(&m_deps.recognizer, &TextRecognizer::recognized, this,
            [this](TextRecognizer::RequestId id, const QList<RecognizedText>& lines) {
                if (id != m_recognitionID) {
                    return;
                }
                m_recognitionID = 0;
                const QString text = joinLines(lines);
                if (!text.isEmpty()) {
                    deliverText(text);
                    return;
                }
                if (m_deps.overlay.isVisible()) {
                    flash(kTextSymbol, tr("No text found in that area"));
                } else {
                    m_deps.toast.show(kTextSymbol, tr("No text found"), tr("Try a larger area"));
                }
                finish();
            });
    connect(m_selection.get(), &AreaSelection::selected, this, &ScreenContext::onSelected);
    connect(m_selection.get(), &AreaSelection::cancelled, this, [this] {
        // The full desktop frame is large and of no use once the selection has ended, so it is
        // released here and in onSelected().
        m_desktop = QImage();
        finish();
    });
}

ScreenContext::~ScreenContext() = default;

void ScreenContext::setNeedsPermission(bool needsPermission) {
    if (m_needsPermission != needsPermission) {
        m_needsPermission = needsPermission;
        emit needsPermissionChanged();
    }
}

// Each true result must be matched by a finish() on every path, failures included; otherwise
// m_isCapturing stays set and later requests are refused. A false result has changed no state, so
// callers just return.
bool ScreenContext::begin() {
    if (m_isCapturing) {
        return false;
    }
    if (!m_deps.grabber.problem().isEmpty()) {
        tellNoGrab();
        return false;
    }
    m_isCapturing = true;
    ++m_operation;
    emit isCapturingChanged();
    return true;
}

void ScreenContext::finish() {
    if (m_isCapturing) {
        m_isCapturing = false;
        emit isCapturingChanged();
    }
}

void ScreenContext::tellNoGrab() {
    const QString problem = m_deps.grabber.problem();
    if (m_deps.overlay.isVisible()) {
        m_deps.overlay.notify(QStringLiteral("exclamationmark.triangle"), problem);
    } else {
        m_deps.toast.show(QStringLiteral("exclamationmark.triangle"), tr("Cannot read the screen"), problem);
    }
}

// These are the windows the grabber is asked to leave out. Asking for handle() first keeps winId()
// from creating a native window for one that has none.
QList<WindowId> ScreenContext::protectedWindows() const {
    QList<WindowId> windows;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isVisible() && window->handle() != nullptr) {
            const auto id = static_cast<WindowId>(window->winId());
            if (!m_deps.protection.isCapturable(id)) {
                windows.append(id);
            }
        }
    }
    return windows;
}

// The bounding rectangle of all displays. Example: 1920 by 1080 at (0, 0) and 2560 by 1440 at
// (1920, 0) give 4480 by 1440, including a strip below the first display that no display shows.
QRect ScreenContext::desktopArea() const {
    QRectF area;
    for (const ScreenArea& screen : m_deps.screens.screens()) {
        area = area.united(screen.frame);
    }
    return area.toAlignedRect();
}

QRect ScreenContext::overlayScreen() const {
    const auto screens = m_deps.screens.screens();
    if (screens.isEmpty()) {
        return {};
    }
    if (const OverlayPanel* panel = m_deps.overlay.panel(); panel != nullptr) {
        // The centre picks a single display when the panel straddles two. With no panel, or a
        // centre outside every display, the first display is used.
        const QPointF centre = QRectF(panel->geometry()).center();
        for (const ScreenArea& screen : screens) {
            if (screen.frame.contains(centre)) {
                return screen.frame.toAlignedRect();
            }
        }
    }
    return screens.first().frame.toAlignedRect();
}

// Only one grab can be pending: a new one replaces the continuation and the id. The id is known
// only once grab() returns, so the answer has to come after that. The continuation must cope with
// a null frame, which means the grab failed.
void ScreenContext::grab(const QRect& area, std::function<void(const QImage&)> then) {
    m_afterGrab = std::move(then);
    m_grabID = m_deps.grabber.grab(area, protectedWindows());
}

void ScreenContext::capture(Mode mode) {
    if (!begin()) {
        return;
    }
    m_road = Road::Screenshot;
    if (mode == Mode::Screen) {
        grab(overlayScreen(), [this](const QImage& frame) {
            if (frame.isNull()) {
                finish();
            } else {
                deliverScreenshot(frame);
            }
        });
        return;
    }
    selectArea();
}

void ScreenContext::captureText() {
    if (!begin()) {
        return;
    }
    m_road = Road::Text;
    selectArea();
}

void ScreenContext::selectArea() {
    // Kept for onSelected(), which needs the origin this frame was grabbed with, even if the
    // displays change while the user is dragging.
    m_desktopRect = desktopArea();
    grab(m_desktopRect, [this](const QImage& frame) {
        if (frame.isNull()) {
            finish();
            return;
        }
        m_desktop = frame;
        m_selection->start(frame, m_desktopRect, m_deps.screens.screens());
    });
}

void ScreenContext::onSelected(const QRect& area) {
    // From desktop to image coordinates: with m_desktopRect starting at x -1920, an area at x
    // -1820 is cut from image x 100.
    const QImage cropped = m_desktop.copy(area.translated(-m_desktopRect.topLeft()));
    m_desktop = QImage();
    if (m_road == Road::Text) {
        recognize(cropped);
        return;
    }
    deliverScreenshot(cropped);
}

// The operation goes on in the recognized handler, which accepts only the answer with this id.
void ScreenContext::recognize(const QImage& image) { m_recognitionID = m_deps.recognizer.recognize(image); }

void ScreenContext::deliverScreenshot(const QImage& image) {
    // The clipboard is filled before deliver(), which may paste from it and whose notices tell the
    // user to do so.
    m_deps.clipboard.setImage(image);
    deliver(tr("Screenshot"));
}

void ScreenContext::flash(const QString& symbol, const QString& text) { m_deps.overlay.flash(symbol, text); }

// With the overlay visible, text goes to the open note, or through the clipboard to the page if no
// note is open. With it hidden, the text is copied and a toast says so. The paths here end the
// operation themselves, except the one that leaves this to deliver().
void ScreenContext::deliverText(const QString& text) {
    if (m_deps.overlay.isVisible()) {
        if (const auto note = m_deps.targets.visibleNoteID()) {
            // A note deleted while its tab is still on screen would swallow the text: it goes
            // to the clipboard instead, and the notice says so.
            if (m_deps.targets.hasNote(*note)) {
                // Trimming keeps the gap to one blank line. Example: a note "Milk" with a trailing
                // line break plus "Eggs" becomes "Milk", an empty line, "Eggs". A note of only
                // whitespace is replaced by the text.
                const QString current = m_deps.targets.noteText(*note).trimmed();
                m_deps.targets.setNoteText(current.isEmpty() ? text : current + QStringLiteral("\n\n") + text, *note);
                flash(kTextSymbol, tr("Text added to your note"));
                finish();
                return;
            }
            m_deps.clipboard.setText(text);
            flash(kClipboardSymbol, tr("Text copied — paste with Ctrl+V"));
            finish();
            return;
        }
        m_deps.clipboard.setText(text);
        deliver(tr("Text"));
        return;
    }
    m_deps.clipboard.setText(text);
    m_deps.toast.show(kClipboardSymbol, tr("Text copied"), tr("Paste it with Ctrl+V"));
    finish();
}

void ScreenContext::deliver(const QString& label) {
    // The label doubles as the kind of content. Callers must pass the same translated string, or
    // the screenshot would get the text symbol.
    const bool screenshot = label == tr("Screenshot");
    // Without a loaded page there is no message box to paste into, so the user is told to paste by
    // hand.
    if (m_deps.targets.visiblePage() != ScreenContextTargets::Page::Loaded) {
        flash(kClipboardSymbol, label + tr(" copied — paste with Ctrl+V"));
        finish();
        return;
    }
    m_deps.overlay.focus(false);
    // Copied by value, so the answer can be compared with the counter that begin() raises for each
    // new operation.
    const quint64 operation = m_operation;
    // The page answers later; it may outlive this service at quit (its answer then finds nobody).
    m_deps.targets.focusMessageBox([self = QPointer(this), this, label, screenshot, operation](const QVariant& result) {
        if (self == nullptr || operation != m_operation) {
            return;  // a newer operation has started meanwhile; this one's notice is stale
        }
        // Only a real bool true means the box has the focus. An empty result or another type falls
        // through to the notice that asks for a click first.
        if (result.typeId() == QMetaType::Bool && result.toBool()) {
            // If the paste fails, the content is still on the clipboard, so the notice falls back
            // to pasting by hand.
            if (m_deps.targets.paste()) {
                flash(screenshot ? kScreenshotSymbol : kTextSymbol, label + tr(" added — type your question"));
            } else {
                flash(kClipboardSymbol, label + tr(" copied — paste with Ctrl+V"));
            }
        } else {
            flash(kClipboardSymbol, label + tr(" copied — click the message box and press Ctrl+V"));
        }
        finish();
    });
}

}  // namespace mosk
