/*
 * Joins the effect's editor opcodes to a toolkit frame: keys, wheel steps, drawing and idle calls
 * pass to the frame, and without one they do nothing or answer false. Parameter edits and resize
 * requests travel the other way, through the effect to the host. idle() is not throttled itself;
 * doIdleStuff() adds the time limit and shares inIdle with it to stop recursion.
 */
#include "AEffGUIEditor.h"

#include "AudioEffectX.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "platform/IPlatformFrame.h"

#include <utility>

int32_t AEffGUIEditor::knobMode = 0;

AEffGUIEditor::AEffGUIEditor(AudioEffect* owner) : AEffEditor(owner) {
  platformAttach();
  // Also raises the effect's has-editor flag, since setEditor() sets both together.
  if (effect) effect->setEditor(this);
  lastTicks = getTicks();
}

AEffGUIEditor::~AEffGUIEditor() { platformDetach(); }

bool AEffGUIEditor::getRect(ERect** r) {
  *r = &rect;
  return true;
}

bool AEffGUIEditor::open(void* ptr) { return AEffEditor::open(ptr); }

bool AEffGUIEditor::hasNativeView(const qxmgui::CFrame* f) {
  return f && f->getPlatformFrame() && f->getPlatformFrame()->getPlatformRepresentation();
}

void AEffGUIEditor::idle() {
  if (inIdle) return;
  if (frame) frame->idle();
}

void AEffGUIEditor::draw(ERect* area) {
  if (!frame) return;
  qxmgui::CRect r;
  if (area) {
    r = qxmgui::CRect(area->left, area->top, area->right, area->bottom);
    // Edges given in reverse, say left 50 and right 10, are put in order before the frame sees
    // them.
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
  } else {
    frame->getSize(r);
  }
  qxmgui::CDrawContext* context = frame->createDrawContext();
  if (!context) return;
  frame->drawRect(context, r);
  context->forget();
}

bool AEffGUIEditor::onKeyDown(QxmKeyCode& keyCode) {
  return frame ? frame->onKeyDown(keyCode) > 0 : false;
}

bool AEffGUIEditor::onKeyUp(QxmKeyCode& keyCode) {
  return frame ? frame->onKeyUp(keyCode) > 0 : false;
}

bool AEffGUIEditor::onWheel(float distance) {
  if (!frame) return false;
  qxmgui::CPoint where;
  frame->getCurrentMouseLocation(where);
  return frame->onWheel(where, distance, frame->getCurrentMouseButtons());
}

bool AEffGUIEditor::setKnobMode(int32_t val) {
  knobMode = val;
  return true;
}

void AEffGUIEditor::beginEdit(int32_t index) {
  if (AudioEffectX* fx = dynamic_cast<AudioEffectX*>(effect)) fx->beginEdit(index);
}

void AEffGUIEditor::endEdit(int32_t index) {
  if (AudioEffectX* fx = dynamic_cast<AudioEffectX*>(effect)) fx->endEdit(index);
}

// Gives the frame and the host idle time at most about every 50 to 100 ms, and never
// re-enters idle() from the host's idle callback.
void AEffGUIEditor::doIdleStuff() {
  uint32_t now = getTicks();
  // lastTicks holds the last pass plus 100 ms. After a pass at 1000 it is 1100: a call at 1040
  // waits, counts 1044 and returns, being below 1050; a call at 1046 reaches 1050 and runs.
  if (now < lastTicks) {
    wait(4);
    now += 4;
    if (now < lastTicks - 50) return;
  }
  idle();
  afterFrameIdle();
  lastTicks = now + 100;
  // The host may answer masterIdle() with its editor-idle opcode, which lands in idle(); the flag
  // makes that nested call return at once.
  inIdle = true;
  if (effect) effect->masterIdle();
  inIdle = false;
}

bool AEffGUIEditor::beforeSizeChange(const qxmgui::CRect& newSize, const qxmgui::CRect&) {
  const int32_t width = static_cast<int32_t>(newSize.right - newSize.left);
  const int32_t height = static_cast<int32_t>(newSize.bottom - newSize.top);
  AudioEffectX* fx = dynamic_cast<AudioEffectX*>(effect);
  static char sizeWindowText[] = "sizeWindow";
  // A host that claims the capability decides the answer; otherwise the platform's own resize
  // does.
  if (fx && fx->canHostDo(sizeWindowText) > 0) return fx->sizeWindow(width, height);
  return resizeHostWindows(width, height);
}
