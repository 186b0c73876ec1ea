#include "AppOnFakes.h"
#include "NotesLibrary.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace mosk {
namespace {

QWidget* unsavedNotesWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("unsavedNotesWindow") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

// Quitting with Ctrl+Q while the program runs its event loop: the loop ends with 0 when the
// program quits. `whileAsked` runs once the window about unsaved notes is shown; when it
// does not end the loop, the test ends it with 7 (the program did not quit).
class Quit : public testing::Test, protected test::AppOnFakes {
protected:
    Quit() {
        note = services.notes().create(QStringLiteral("# Talk\n"));
        services.overlay().show();
    }

    int quitWithCtrlQ(const std::function<void(QWidget*)>& whileAsked = {}) {
        QTimer poll;
        bool asked = false;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* window = unsavedNotesWindow();
            if (window != nullptr && !asked) {
                asked = true;
                askedWith = window->findChild<QLabel*>(QStringLiteral("unsavedNotesDetail"))->text();
                if (whileAsked) {
                    whileAsked(window);
                }
            } else if (asked && window == nullptr) {
                QCoreApplication::exit(7);
            }
        });
        poll.start(10);
        // The deadline only ends a broken run.
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        deadline.start(20000);
        QTimer press;
        press.setSingleShot(true);
        QObject::connect(&press, &QTimer::timeout, [this] {
            services.keyEquivalents().perform(QKeyCombination(Qt::ControlModifier, Qt::Key_Q));
        });
        press.start(0);
        return QApplication::exec();
    }

    static void click(QWidget* window, const char* button) {
        window->findChild<QAbstractButton*>(QString::fromLatin1(button))->click();
    }

    Uuid note;
    QString askedWith;
};

TEST_F(Quit, WithEveryNoteSavedItQuitsAtOnceWithTheEditsOnDisk) {
    services.notes().setText(QStringLiteral("# Talk\nlast words\n"), note);
    EXPECT_EQ(quitWithCtrlQ(), 0);
    EXPECT_EQ(askedWith, QString());
    EXPECT_EQ(noteFiles.bytes(QStringLiteral("Notes/") + NotesLibrary::fileName(note)), "# Talk\nlast words\n");
}

TEST_F(Quit, WhenSavingFailsTheUserIsToldWhyAndKeepsTheProgramRunning) {
    noteFiles.diskFull = true;
    services.notes().setText(QStringLiteral("# Talk\nlast words\n"), note);
    EXPECT_EQ(quitWithCtrlQ([](QWidget* window) { click(window, "keepRunningButton"); }), 7) << "it quit";
    EXPECT_TRUE(askedWith.contains(QStringLiteral("No space left on device"))) << askedWith.toStdString();
    EXPECT_EQ(services.notes().text(note), QStringLiteral("# Talk\nlast words\n"));
    EXPECT_TRUE(services.notes().hasUnsavedChanges());

    // Once there is room again, quitting saves and quits without asking.
    noteFiles.diskFull = false;
    askedWith.clear();
    EXPECT_EQ(quitWithCtrlQ(), 0);
    EXPECT_EQ(askedWith, QString());
    EXPECT_EQ(noteFiles.bytes(QStringLiteral("Notes/") + NotesLibrary::fileName(note)), "# Talk\nlast words\n");
}

TEST_F(Quit, TheUserMayQuitAnywayWithTheChangesThatCannotBeWritten) {
    noteFiles.diskFull = true;
    services.notes().setText(QStringLiteral("# Talk\nlast words\n"), note);
    EXPECT_EQ(quitWithCtrlQ([](QWidget* window) { click(window, "quitAnywayButton"); }), 0);
    EXPECT_FALSE(askedWith.isEmpty());
}

}  // namespace
}  // namespace mosk
