#pragma once

#include "ScreenContextTargets.h"

#include <map>

namespace mosk::test {

// The overlay's visible note and page as a test sets them. The message-box script answers at
// once with `scriptResult`, or waits for answerScript() while `holdScript` is set.
class FakeScreenContextTargets final : public ScreenContextTargets {
public:
    std::optional<Uuid> visibleNoteID() const override { return visibleNote; }
    bool hasNote(const Uuid& id) const override { return notes.contains(id); }
    QString noteText(const Uuid& id) const override {
        auto found = notes.find(id);
        return found != notes.end() ? found->second : QString();
    }
    void setNoteText(const QString& text, const Uuid& id) override {
        if (auto found = notes.find(id); found != notes.end()) {
            found->second = text;
        }
    }
    Page visiblePage() const override { return page; }
    void focusMessageBox(std::function<void(const QVariant&)> done) override {
        ++scriptRuns;
        if (holdScript) {
            pending = std::move(done);
        } else {
            done(scriptResult);
        }
    }
    bool paste() override {
        ++pastes;
        return pasteHandled;
    }
    void answerScript(const QVariant& result) { std::exchange(pending, {})(result); }

    std::optional<Uuid> visibleNote;
    std::map<Uuid, QString> notes;
    Page page = Page::None;
    QVariant scriptResult;
    bool holdScript = false;
    bool pasteHandled = true;
    int scriptRuns = 0;
    int pastes = 0;
    std::function<void(const QVariant&)> pending;
};

}  // namespace mosk::test
