#pragma once

#include "NotesLibrary.h"
#include "fake/FakeClock.h"
#include "fake/FakeDefaultsStore.h"
#include "fake/FakeNoteFiles.h"
#include "fake/FakeScheduler.h"

#include <gtest/gtest.h>

#include <memory>

namespace mosk::test {

// A notes library on in-memory files and a manual clock. The wall clock and the files' dates
// follow the scheduler's time from a fixed start.
class NotesFixture : public testing::Test {
protected:
    NotesFixture() {
        files.now = [this] { return now(); };
        scheduler.setClock(&clock);
    }

    QDateTime now() const { return kStart.addMSecs(scheduler.now().count()); }
    std::unique_ptr<NotesLibrary> makeLibrary() {
        return std::make_unique<NotesLibrary>(
            NotesLibrary::Dependencies{files, scheduler, clock, defaults, [this] { return now(); }});
    }
    // The library as a fresh process would find it on the same files.
    NotesLibrary& restart() {
        library.reset();
        library = makeLibrary();
        return *library;
    }
    void advance(int ms) { scheduler.advance(std::chrono::milliseconds(ms)); }
    static QString notePath(const Uuid& id) { return QStringLiteral("Notes/") + NotesLibrary::fileName(id); }
    QByteArray onDisk(const Uuid& id) const { return files.bytes(notePath(id)); }

    static inline const QDateTime kStart = QDateTime::fromMSecsSinceEpoch(1'750'000'000'000);
    FakeNoteFiles files;
    FakeClock clock;
    FakeScheduler scheduler;
    FakeDefaultsStore defaults;
    std::unique_ptr<NotesLibrary> library;
};

}  // namespace mosk::test
