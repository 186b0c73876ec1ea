#pragma once

#include "FakeWebTab.h"
#include "NotesLibrary.h"
#include "AppOnFakes.h"
#include "ScreenNames.h"
#include "TabStore.h"
#include "fake/FakeClock.h"
#include "fake/FakeNoteFiles.h"

#include <QCoreApplication>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <memory>

namespace mosk::test {

// A tab store over a notes library on in-memory files of its own, the navigator and
// preferences of the composition root on fakes, and web pages without an engine. One
// defaults store serves all (the root's own store and library stay idle).
class TabsFixture : public testing::Test, public AppOnFakes {
protected:
    using Screen = Navigator::Screen;

    TabsFixture() {
        files.now = [this] { return now(); };
    }

    QDateTime now() const {
        return QDateTime::fromMSecsSinceEpoch(1'750'000'000'000).addMSecs(scheduler.now().count());
    }

    TabStore& makeStore() {
        store.reset();
        if (!notes) {
            notes = std::make_unique<NotesLibrary>(
                NotesLibrary::Dependencies{files, scheduler, clock, defaults, [this] { return now(); }});
        }
        store = std::make_unique<TabStore>(TabStore::Dependencies{*notes, navigator, preferences, defaults, web});
        return *store;
    }
    // A fresh process on the same files and defaults.
    TabStore& restart() {
        store.reset();
        notes.reset();
        return makeStore();
    }

    Uuid note(const QString& text) { return notes->create(text); }
    void openWeb(const char* address) { store->openWebsite(QUrl(QString::fromLatin1(address)), true); }
    void insertBlankWebTab() { store->insert(std::make_unique<FakeWebTab>()); }

    // The strip as text: "n:<title>" for a note tab, "w:<host>" for a web tab, "w:" for a blank
    // one; the selected tab starred.
    QString strip() const {
        QStringList parts;
        for (const OverlayTab& tab : store->tabs()) {
            QString part;
            if (tab.isNote()) {
                part = QStringLiteral("n:") + store->title(tab);
            } else {
                const auto url = tab.webTab()->url();
                part = QStringLiteral("w:") + (url ? url->host() : QString());
            }
            if (store->selectedID() == tab.id) {
                part += QLatin1Char('*');
            }
            parts.append(part);
        }
        return parts.join(QLatin1Char(' '));
    }
    QString stack() const { return stackText(navigator); }
    QJsonValue saved(const QString& key) const { return defaults.value(key); }

    FakeNoteFiles files;
    FakeWebTabFactory web;
    std::unique_ptr<NotesLibrary> notes;
    std::unique_ptr<TabStore> store;
};

}  // namespace mosk::test
