#include "TextEditorWindowTest.h"

bool controltest::editorFindWrapsAround() { return false; }
bool controltest::editorMenuCommandsRunAtOnce() { return true; }
