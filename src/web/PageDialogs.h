#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace mosk {

// The dialogs a page asks for, shown in windows of their own above the overlay (kept on
// top, transient for the page's window, and under capture protection's rule like every
// window of the program): alerts and confirmations titled with the asking page's host,
// and the file chooser of an upload field. Prompts answer "no text" and a page's question
// before leaving is answered "leave", without a dialog. The page waits for the answer; a
// dialog closed in any other way answers Cancel. When a dialog closes, the keyboard goes back to
// the page that asked (its handBackKeyboard()). Main thread only.
class PageDialogs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The dialog kinds of WebEngine's JavaScriptDialogRequest and file modes of its
    // FileDialogRequest (mirrored so this file needs no WebEngine).
    enum class DialogType { Alert = 0, Confirm = 1, Prompt = 2, BeforeUnload = 3 };
    enum class FileMode { Open = 0, OpenMultiple = 1, UploadFolder = 2, Save = 3 };

    // The alert's heading: the host of the asking page, or "This page says".
    static QString heading(const QUrl& origin);

    // `request` is WebEngine's dialog request; the dialogs keep it until answered.
    Q_INVOKABLE void show(QObject* request, QQuickItem* page);
    Q_INVOKABLE void chooseFiles(QObject* request, QQuickItem* page);
};

}  // namespace mosk
