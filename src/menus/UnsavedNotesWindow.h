#pragma once

#include <QDialog>

class QLabel;

namespace mosk {

class NotesLibrary;

// Asked when the user quits while some note's changes could not be written (a full disk, a
// folder that cannot be written): says why and lets the user keep the program running, so
// that nothing is lost. "Keep Quib Running" is the default (Return, Escape, closing the
// window); "Quit Anyway" emits quitAnyway(). The reason follows the library's problem while
// the window is shown. Needs a QApplication; `notes` must outlive it.
class UnsavedNotesWindow : public QDialog {
    Q_OBJECT

public:
    explicit UnsavedNotesWindow(NotesLibrary& notes, QWidget* parent = nullptr);

signals:
    void quitAnyway();

private:
    void refresh();

    NotesLibrary& m_notes;
    QLabel* m_detail;
};

}  // namespace mosk
