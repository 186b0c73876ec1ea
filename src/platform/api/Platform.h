#pragma once

namespace mosk {

class ApplicationEvents;
class AudioInput;
class CaptureEventSource;
class Clipboard;
class Clock;
class DefaultsStore;
class DesktopApps;
class HotKeyGrabber;
class KeyboardLayout;
class MicrophoneUsers;
class NoteFiles;
class Processes;
class Scheduler;
class ScreenGrabber;
class Screens;
class ShareCompositor;
class SpeechRecognizer;
class TextRecognizer;
class WindowInventory;
class WindowSystem;

// The adapters the application's services run on, one per platform facility: the real ones
// (or null ones where a facility is missing) from main, fakes from the tests and from
// MOSK_PLATFORM=fake. Not owned: they must outlive the AppServices built on them.
struct Platform {
    WindowSystem& windowSystem;
    Screens& screens;
    DefaultsStore& defaults;
    Scheduler& scheduler;
    Clock& clock;
    HotKeyGrabber& hotKeyGrabber;
    KeyboardLayout& keyboardLayout;
    NoteFiles& noteFiles;
    CaptureEventSource& captureEvents;
    ScreenGrabber& screenGrabber;
    TextRecognizer& textRecognizer;
    SpeechRecognizer& speechRecognizer;
    AudioInput& microphone;
    WindowInventory& windowInventory;
    DesktopApps& desktopApps;
    MicrophoneUsers& microphoneUsers;
    Processes& processes;
    ApplicationEvents& applicationEvents;
    Clipboard& clipboard;
    ShareCompositor& shareCompositor;
};

}  // namespace mosk
