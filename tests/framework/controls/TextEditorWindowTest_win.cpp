#include "TextEditorWindowTest.h"

bool controltest::editorFindWrapsAround() { return true; }
bool controltest::editorMenuCommandsRunAtOnce() { return false; }
