#pragma once
// The plug-in's editor hookup: the native (Mac) build makes the Vicinor editor and gives it
// the signal engine; the Windows builds have no Vicinor editor.

class AudioEffect;
class AEffEditor;
class VicinorEffect;

// The editor attached to the effect, or null where the build has none.
AEffEditor* createVicinorEditor(AudioEffect* effect, VicinorEffect* engine);
// Tells the editor to forget the engine (before the engine goes).
void forgetVicinorEngine(AEffEditor* editor);
