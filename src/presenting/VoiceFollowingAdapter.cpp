/*
 * Joins the voice follower and the teleprompter in both directions by plain forwarding. One
 * adapter presents the follower as a VoiceFollowing, relaying its state and level signals and
 * passing commands on; the other lets the follower drive the teleprompter as a VoicePrompter.
 * Neither keeps state of its own, so every answer is read afresh from the object behind it. Word
 * indexes going to the teleprompter are narrowed from 64 bits to int on the way.
 */
#include "VoiceFollowingAdapter.h"

#include "Teleprompter.h"
#include "VoiceFollower.h"
#include "api/SpeechRecognizer.h"

#include <algorithm>
#include <limits>

namespace mosk {

namespace {

// Clamping comes before the cast, which could otherwise turn a large index into an unrelated one.
// With a 32-bit int, 3000000000 becomes 2147483647, while indexes within range pass unchanged.
int clampedIndex(std::int64_t index) {
    return static_cast<int>(
        std::clamp<std::int64_t>(index, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

VoiceFollowingAdapter::VoiceFollowingAdapter(VoiceFollower& follower, const SpeechRecognizer& recognizer,
                                             QObject* parent)
    : VoiceFollowing(parent), m_follower(follower), m_recognizer(recognizer) {
    connect(&follower, &VoiceFollower::stateChanged, this, &VoiceFollowing::stateChanged);
    connect(&follower, &VoiceFollower::levelChanged, this, &VoiceFollowing::levelChanged);
}

VoiceFollowing::Kind VoiceFollowingAdapter::kind() const {
    // Leaving out a default case lets a compiler warn when a new kind is not handled here. The
    // return after the switch covers a value outside the enumeration.
    switch (m_follower.kind()) {
    case VoiceFollower::Kind::Off:
        return Kind::Off;
    case VoiceFollower::Kind::Preparing:
        return Kind::Preparing;
    case VoiceFollower::Kind::Listening:
        return Kind::Listening;
    case VoiceFollower::Kind::Failed:
        return Kind::Failed;
    }
    return Kind::Off;
}

QString VoiceFollowingAdapter::text() const { return m_follower.text(); }
bool VoiceFollowingAdapter::hasProgress() const { return m_follower.hasProgress(); }
double VoiceFollowingAdapter::progress() const { return m_follower.progress(); }
bool VoiceFollowingAdapter::canOpenSettings() const { return m_follower.canOpenSettings(); }
double VoiceFollowingAdapter::level() const { return m_follower.level(); }
bool VoiceFollowingAdapter::isAvailable() const { return m_recognizer.isAvailable(); }
void VoiceFollowingAdapter::start() { m_follower.start(); }
void VoiceFollowingAdapter::stop() { m_follower.stop(); }
void VoiceFollowingAdapter::toggle() { m_follower.toggle(); }
void VoiceFollowingAdapter::dismissFailure() { m_follower.dismissFailure(); }
// The index stays 64 bits wide here, as the follower's matcher takes it; only calls towards the
// teleprompter are narrowed.
void VoiceFollowingAdapter::reanchor(std::int64_t wordIndex) { m_follower.reanchor(wordIndex); }

bool TeleprompterVoicePrompter::prepareForPresenting() { return m_teleprompter.prepareForPresenting(); }
void TeleprompterVoicePrompter::pause() { m_teleprompter.pause(); }
QString TeleprompterVoicePrompter::presentedNoteText() const { return m_teleprompter.presentedNoteText(); }
std::vector<std::string> TeleprompterVoicePrompter::normalizedWords() const {
    return m_teleprompter.rendered().normalizedWords();
}
std::int64_t TeleprompterVoicePrompter::wordIndexAtReadingLine() const {
    return m_teleprompter.wordIndexAtReadingLine();
}
void TeleprompterVoicePrompter::setSpokenIndex(std::int64_t index) {
    m_teleprompter.setSpokenIndex(clampedIndex(index));
}
void TeleprompterVoicePrompter::highlightSpoken(std::int64_t index) {
    m_teleprompter.highlightSpoken(clampedIndex(index));
}
void TeleprompterVoicePrompter::scrollToWord(std::int64_t index, bool animated) {
    m_teleprompter.scrollToWord(clampedIndex(index), animated);
}
void TeleprompterVoicePrompter::clearSpokenHighlight() { m_teleprompter.clearSpokenHighlight(); }

}  // namespace mosk
