// Test main for the note editor and the note tab view (see runQmlTests).
#include "QmlTestRunner.h"

#include <QQmlEngineExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Mosk_ThemePlugin)
Q_IMPORT_QML_PLUGIN(Mosk_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Mosk_NotesPlugin)
Q_IMPORT_QML_PLUGIN(Mosk_NoteEditorPlugin)

int main(int argc, char** argv) { return mosk::test::runQmlTests(argc, argv); }
