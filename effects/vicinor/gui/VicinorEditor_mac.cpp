/*
 * Creates the native editor already linked to its engine, and unlinks it later; null or another
 * editor type is ignored.
 */
#include "VicinorEditor.h"

#include "VicinorGUI2.h"

AEffEditor* createVicinorEditor(AudioEffect* effect, VicinorEffect* engine) {
  VicinorGUI2* editor = new VicinorGUI2(effect);
  editor->setEffect(engine);
  return editor;
}

void forgetVicinorEngine(AEffEditor* editor) {
  if (auto* gui = dynamic_cast<VicinorGUI2*>(editor)) gui->setEffect(nullptr);
}
