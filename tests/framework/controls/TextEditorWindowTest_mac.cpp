#include "TextEditorWindowTest.h"

bool controltest::editorShowsTypedTextInPixels() { return true; }
bool controltest::editorFindWrapsAround() { return false; }
bool controltest::editorMenuCommandsRunAtOnce() { return true; }
