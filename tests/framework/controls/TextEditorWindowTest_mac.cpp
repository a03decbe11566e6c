#include "TextEditorWindowTest.h"

bool controltest::editorFindWrapsAround() { return false; }
bool controltest::editorMenuCommandsRunAtOnce() { return true; }
// The stand-in's native editor takes the keys of its window at once.
bool controltest::editorHasKeyboard(UTextEditorView* view) {
  return view->getNativeControl() != nullptr;
}
