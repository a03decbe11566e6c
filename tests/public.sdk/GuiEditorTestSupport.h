// Pieces shared by the editor-base tests: an effect on a scripted host and an editor that
// counts its idle passes.
#pragma once

#include "AEffGUIEditor.h"
#include "AudioEffectX.h"

#include <algorithm>
#include <vector>

namespace guieditortest {

extern std::vector<int32_t> gHostCalls;
extern intptr gCanDoAnswer;
intptr QXMCALLBACK host(AEffect*, int32_t opcode, int32_t, intptr, void* ptr, float);

class Effect : public AudioEffectX {
public:
  Effect() : AudioEffectX(&host, 1, 0) {}
  void processReplacing(float**, float**, int32) override {}
};

class CountingEditor : public AEffGUIEditor {
public:
  explicit CountingEditor(AudioEffect* fx) : AEffGUIEditor(fx) {
    rect.right = 210;
    rect.bottom = 30;
  }
  void idle() override {
    if (inIdle) return;
    idles++;
  }
  // The next idle pass becomes due in ms milliseconds.
  void dueIn(uint32_t ms) { lastTicks = getTicks() + ms; }
  void setFrame(qxmgui::CFrame* f) { frame = f; }
  int idles = 0;
};

extern CountingEditor* gReentering;

} // namespace guieditortest
