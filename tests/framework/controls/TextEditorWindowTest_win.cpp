/*
 * Windows answers for the editor tests, with focus read from the system.
 */
#include "TextEditorWindowTest.h"
#include <windows.h>

bool controltest::editorFindWrapsAround() { return true; }
bool controltest::editorMenuCommandsRunAtOnce() { return false; }

bool controltest::editorHasKeyboard(UTextEditorView* view) {
  HWND control = static_cast<HWND>(view->getNativeControl());
  // GetFocus sees only the calling thread's windows, so call this on the editor's thread.
  HWND focus = GetFocus();
  return control && focus && (focus == control || IsChild(control, focus)) &&
         GetForegroundWindow() == GetAncestor(control, GA_ROOT);
}
