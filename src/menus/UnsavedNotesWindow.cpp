/*
 * Builds a small modal-style question with a reason and two buttons, and rewrites the reason each
 * time the notes library reports a changed problem. Keeping the program running rejects the
 * dialog; quitting accepts it and then emits a signal, leaving the quitting itself to the
 * listener.
 */
#include "UnsavedNotesWindow.h"

#include "NotesLibrary.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mosk {

UnsavedNotesWindow::UnsavedNotesWindow(NotesLibrary& notes, QWidget* parent) : QDialog(parent), m_notes(notes) {
    setObjectName(QStringLiteral("unsavedNotesWindow"));
    setWindowTitle(tr("Quit Quib"));
    auto* layout = new QVBoxLayout(this);
    // The dialog follows its size hint, so it resizes when a new reason is longer or shorter.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* title = new QLabel(tr("Some notes are not saved"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("unsavedNotesDetail"));
    m_detail->setWordWrap(true);
    m_detail->setMinimumWidth(360);
    // Characters such as "<" in the reason are shown as they are, not read as markup.
    m_detail->setTextFormat(Qt::PlainText);
    layout->addWidget(m_detail);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* quit = buttons->addButton(tr("Quit Anyway"), QDialogButtonBox::DestructiveRole);
    quit->setObjectName(QStringLiteral("quitAnywayButton"));
    // Push buttons in a dialog are auto-default and would take over Return on gaining focus; this
    // one must not.
    quit->setAutoDefault(false);
    QPushButton* keep = buttons->addButton(tr("Keep Quib Running"), QDialogButtonBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepRunningButton"));
    keep->setDefault(true);
    keep->setFocus();
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A destructive-role button triggers neither accepted nor rejected from the box, so it needs
    // its own handler.
    connect(quit, &QPushButton::clicked, this, [this] {
        accept();
        emit quitAnyway();
    });
    layout->addWidget(buttons);
    connect(&m_notes, &NotesLibrary::problemChanged, this, &UnsavedNotesWindow::refresh);
    refresh();
}

void UnsavedNotesWindow::refresh() {
    // An empty problem falls back to a general sentence, so the text doesn't open with a blank.
    const QString reason = m_notes.problem().isEmpty() ? tr("Notes could not be saved.") : m_notes.problem();
    m_detail->setText(tr("%1\n\nQuib keeps the changes and tries again. If you quit now, the changes that are not "
                         "saved are lost.")
                          .arg(reason));
}

}  // namespace mosk
