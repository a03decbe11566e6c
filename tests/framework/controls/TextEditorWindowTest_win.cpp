#include "TextEditorWindowTest.h"

bool controltest::editorShowsTypedTextInPixels() { return false; }
bool controltest::editorFindWrapsAround() { return true; }
bool controltest::editorMenuCommandsRunAtOnce() { return false; }
