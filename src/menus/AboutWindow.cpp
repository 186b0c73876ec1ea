/*
 * Builds a fixed-size dialog from a column of labels and a Close button, and lets the menu's keys
 * act while it is in front. The constructor makes the widgets with this window as parent, so Qt
 * deletes them with it; after that, key presses go to MainMenu::offer first and to QDialog second.
 */
#include "AboutWindow.h"

#include "MainMenu.h"
#include "StatusGlyph.h"
#include "Updates.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mosk {

AboutWindow::AboutWindow(KeyEquivalents* keys, QWidget* parent) : QDialog(parent), m_keys(keys) {
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(tr("About Quib"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* glyph = new QLabel(this);
    glyph->setPixmap(QPixmap::fromImage(StatusGlyph::image(true, 64, palette().color(QPalette::WindowText))));
    glyph->setAlignment(Qt::AlignCenter);
    layout->addWidget(glyph);
    auto* name = new QLabel(tr("Quib"), this);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.4);
    name->setFont(bold);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto* version = new QLabel(tr("Version %1").arg(Updates::programVersion().toString()), this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    version->setAlignment(Qt::AlignCenter);
    layout->addWidget(version);
    auto* line =
        new QLabel(tr("Notes, a teleprompter and web pages in an overlay for your screen-shared calls."), this);
    line->setAlignment(Qt::AlignCenter);
    layout->addWidget(line);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close carries the reject role, so its click arrives as rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
}

void AboutWindow::keyPressEvent(QKeyEvent* event) {
    // offer refuses keys without Ctrl or Alt, so plain Escape still reaches QDialog, which closes
    // the window.
    if (!MainMenu::offer(m_keys, *event)) {
        QDialog::keyPressEvent(event);
    }
}

}  // namespace mosk
