/*
 * Answers a page's dialog and file requests, either at once or through a window that stays open
 * while the program runs on. Both entry points take the request from the QML collector, set up a
 * dialog that deletes itself on closing, and leave the answer to its finished handler. Each path
 * ends with dialogAccept or dialogReject and then deleteLater, since the collector no longer frees
 * the request. Requests are reached by property and method names, so these must match WebEngine's.
 */
#include "PageDialogs.h"

#include <QFileDialog>
#include <QJSEngine>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>

namespace mosk {

namespace {

// Keeps a WebEngine request alive (it is owned by the QML engine's collector otherwise)
// until the dialog answers it.
void holdRequest(QObject* request) { QJSEngine::setObjectOwnership(request, QJSEngine::CppOwnership); }

// The order matters: windowHandle() is null until the native window exists, and winId() makes it
// exist. The flag is set before that, so the window is created with it. The dialogs have no
// parent, so WA_DeleteOnClose is what frees them.
void placeAbove(QWidget& dialog, QQuickItem* page) {
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    dialog.setAttribute(Qt::WA_DeleteOnClose, true);
    dialog.winId();
    if (page != nullptr && page->window() != nullptr && dialog.windowHandle() != nullptr) {
        dialog.windowHandle()->setTransientParent(page->window());
    }
}

// The dialog's window had the keyboard: it goes back to the page that asked.
void handBackKeyboard(QQuickItem* page) {
    // Asking first lets any item serve as the page: one without this method is passed over without
    // a warning from invokeMethod.
    if (page != nullptr && page->metaObject()->indexOfMethod("handBackKeyboard()") >= 0) {
        QMetaObject::invokeMethod(page, "handBackKeyboard");
    }
}

}  // namespace

QString PageDialogs::heading(const QUrl& origin) {
    const QString host = origin.host();
    return host.isEmpty() ? tr("This page says") : host;
}

void PageDialogs::show(QObject* request, QQuickItem* page) {
    if (request == nullptr) {
        return;
    }
    holdRequest(request);
    const auto type = static_cast<DialogType>(request->property("type").toInt());
    // Answered without a window: a prompt is rejected and leaving is accepted. The request is held
    // by now, so it must be released here as well.
    if (type == DialogType::Prompt || type == DialogType::BeforeUnload) {
        QMetaObject::invokeMethod(request, type == DialogType::Prompt ? "dialogReject" : "dialogAccept");
        request->deleteLater();
        return;
    }
    auto* box = new QMessageBox();
    box->setObjectName(QStringLiteral("pageDialog"));
    // Not "Quib" alone: meeting apps list windows by title, and that one is meant for sharing.
    box->setWindowTitle(tr("Web page message (private)"));
    box->setText(heading(request->property("securityOrigin").toUrl()));
    box->setInformativeText(request->property("message").toString());
    QPushButton* ok = box->addButton(tr("OK"), QMessageBox::AcceptRole);
    if (type == DialogType::Confirm) {
        box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    }
    box->setDefaultButton(ok);
    placeAbove(*box, page);
    QPointer<QObject> held(request);
    QPointer<QQuickItem> asking(page);
    // The box is the context, so the connection ends with it. Request and page may both be gone
    // before the user answers, hence the guarded pointers. The clicked button is compared, not the
    // number the signal carries, because with buttons added by hand that number is no plain
    // accepted or rejected.
    connect(box, &QMessageBox::finished, box, [box, ok, held, asking] {
        if (held) {
            const bool accepted = box->clickedButton() == ok;
            QMetaObject::invokeMethod(held, accepted ? "dialogAccept" : "dialogReject");
            held->deleteLater();
        }
        handBackKeyboard(asking);
    });
    box->show();
    box->raise();
    box->activateWindow();
}

void PageDialogs::chooseFiles(QObject* request, QQuickItem* page) {
    if (request == nullptr) {
        return;
    }
    holdRequest(request);
    const auto mode = static_cast<FileMode>(request->property("mode").toInt());
    auto* dialog = new QFileDialog();
    dialog->setObjectName(QStringLiteral("pageFileChooser"));
    // Qt's own dialog is a window of this program, so the flag and transient parent set by
    // placeAbove apply to the window the user sees.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    switch (mode) {
    case FileMode::OpenMultiple:
        dialog->setFileMode(QFileDialog::ExistingFiles);
        break;
    case FileMode::UploadFolder:
        dialog->setFileMode(QFileDialog::Directory);
        break;
    case FileMode::Open:
    case FileMode::Save:
        dialog->setFileMode(QFileDialog::ExistingFile);
        break;
    }
    placeAbove(*dialog, page);
    QPointer<QObject> held(request);
    QPointer<QQuickItem> asking(page);
    // Unlike the message box, a file dialog reports a plain QDialog result, so that decides. The
    // paths go as a list in every mode, with one entry when a single file or folder was chosen.
    connect(dialog, &QFileDialog::finished, dialog, [dialog, held, asking](int result) {
        handBackKeyboard(asking);
        if (held) {
            if (result == QDialog::Accepted) {
                QMetaObject::invokeMethod(held, "dialogAccept", Q_ARG(QStringList, dialog->selectedFiles()));
            } else {
                QMetaObject::invokeMethod(held, "dialogReject");
            }
            held->deleteLater();
        }
    });
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

}  // namespace mosk
