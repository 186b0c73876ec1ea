// Follow My Voice inside the composition root: the shortcut action and the teleprompter drive
// the follower, and recognised speech moves the teleprompter.
#include "AppOnFakes.h"
#include "FakePrompterSurfaces.h"
#include "NotesLibrary.h"
#include "Teleprompter.h"
#include "VoiceFollower.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace mosk {
namespace {

using Kind = VoiceFollower::Kind;

class VoiceFollowingInApp : public testing::Test {
protected:
    VoiceFollowingInApp() {
        const QString id = app.services.notes().createNote(
            QStringLiteral("We choose to go to the moon in this decade and do the other things."));
        Teleprompter& teleprompter = app.services.teleprompter();
        teleprompter.setNoteID(id);
        teleprompter.setScrollView(&scroll);
        teleprompter.setTextView(&text);
        teleprompter.reload(true);
    }

    // Runs the start sequence on the fakes to listening.
    void listen() {
        QCoreApplication::processEvents();
        app.speechRecognizer.finishPreparation();
        app.speechRecognizer.finishStart();
        app.microphone.finishStart();
    }

    test::AppOnFakes app;
    test::FakeScrollSurface scroll;
    test::FakeTextSurface text{scroll};
    VoiceFollower& follower = app.services.voiceFollower();
};

TEST_F(VoiceFollowingInApp, TheShortcutStartsAndStopsFollowing) {
    app.services.perform(HotKeyAction(HotKeyAction::VoiceFollow));
    EXPECT_EQ(follower.kind(), Kind::Preparing);
    EXPECT_TRUE(app.controller.isVisible());
    listen();
    ASSERT_EQ(follower.kind(), Kind::Listening);
    EXPECT_EQ(app.speechRecognizer.scriptWords().first(), QStringLiteral("We"));

    app.speechRecognizer.emitResult(QStringLiteral("we choose to go to the moon"), false, 1.0);
    EXPECT_EQ(app.services.teleprompter().spokenIndex(), 7);

    app.services.perform(HotKeyAction(HotKeyAction::VoiceFollow));
    EXPECT_EQ(follower.kind(), Kind::Off);
    EXPECT_EQ(app.microphone.stopCount(), 1);
}

TEST_F(VoiceFollowingInApp, TheTeleprompterSeesTheFollowerAndItsPlayStopsIt) {
    Teleprompter& teleprompter = app.services.teleprompter();
    ASSERT_NE(teleprompter.voiceFollower(), nullptr);
    teleprompter.voiceFollower()->toggle();  // the microphone button
    listen();
    ASSERT_EQ(follower.kind(), Kind::Listening);
    EXPECT_TRUE(teleprompter.voiceFollower()->isActive());
    teleprompter.play();
    EXPECT_EQ(follower.kind(), Kind::Off);
    EXPECT_TRUE(teleprompter.isPlaying());
}

// The shortcut pressed before any present view exists: the present view is built after the
// follower started, and connecting it must not stop the follower.
TEST(VoiceFollowingFromColdStart, TheShortcutFollowsOnceThePresentViewIsBuilt) {
    test::AppOnFakes app;
    const QString id = app.services.notes().createNote(QStringLiteral("Ask not what your country can do for you."));
    VoiceFollower& follower = app.services.voiceFollower();
    Teleprompter& teleprompter = app.services.teleprompter();

    app.services.perform(HotKeyAction(HotKeyAction::VoiceFollow));
    ASSERT_EQ(follower.kind(), Kind::Preparing);
    QCoreApplication::processEvents();  // the start sequence asks for the note's words
    EXPECT_EQ(app.speechRecognizer.scriptWords().value(0), QStringLiteral("Ask"));

    // The present view of the selected note tab connects.
    test::FakeScrollSurface scroll;
    test::FakeTextSurface text{scroll};
    teleprompter.setNoteID(id);
    teleprompter.setScrollView(&scroll);
    teleprompter.setTextView(&text);
    teleprompter.reload(true);
    EXPECT_EQ(follower.kind(), Kind::Preparing);

    app.speechRecognizer.finishPreparation();
    app.speechRecognizer.finishStart();
    app.microphone.finishStart();
    ASSERT_EQ(follower.kind(), Kind::Listening);
    app.speechRecognizer.emitResult(QStringLiteral("ask not what your country"), false, 1.0);
    EXPECT_EQ(teleprompter.spokenIndex(), 5);
    teleprompter.setScrollView(nullptr);
    teleprompter.setTextView(nullptr);
}

}  // namespace
}  // namespace mosk
