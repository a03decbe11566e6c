/*
 * Supplies no editor, so forgetting the engine does nothing.
 */
#include "VicinorEditor.h"

AEffEditor* createVicinorEditor(AudioEffect*, VicinorEffect*) { return nullptr; }

void forgetVicinorEngine(AEffEditor*) {}
