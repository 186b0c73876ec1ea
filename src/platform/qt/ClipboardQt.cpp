#include "qt/ClipboardQt.h"

#include <QClipboard>
#include <QGuiApplication>

namespace mosk {
namespace {

QClipboard::Mode qtMode(Clipboard::Mode mode) {
    return mode == Clipboard::Mode::Selection ? QClipboard::Selection : QClipboard::Clipboard;
}

}  // namespace

QString ClipboardQt::text(Mode mode) const { return QGuiApplication::clipboard()->text(qtMode(mode)); }

void ClipboardQt::setText(const QString& text, Mode mode) { QGuiApplication::clipboard()->setText(text, qtMode(mode)); }

void ClipboardQt::setImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

bool ClipboardQt::supportsSelection() const { return QGuiApplication::clipboard()->supportsSelection(); }

}  // namespace mosk
