/*
 * Provides probes for the points where the toolkit calls out: views, a container, the editor and a
 * control listener, plus an open frame to put them in. Callbacks leave a text entry, a value or a
 * count, and public fields decide what they answer, so one test can steer event routing and check
 * its order. Several views can write to one EventLog, which merges their events into a single
 * sequence told apart by name. Views keep only a pointer to the log, so it has to outlive them.
 */
#pragma once
// Views and listeners that record what the toolkit does to them.

#include "CFrame.h"
#include "CViewContainer.h"
#include "QXMGUIEditorInterface.h"
#include "TestPlatform.h"
#include "controls/CControl.h"

#include "qxmeffectx.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace qxmtest {

// Shared event log: "name:event" entries in call order.
struct EventLog {
  std::vector<std::string> entries;
  void add(const std::string& name, const char* event) { entries.push_back(name + ":" + event); }
  void clear() { entries.clear(); }
};

class ProbeView : public CView {
public:
  using CView::onWheel;
  // The log is optional: without one the view still answers from its fields and updates lastPoint
  // and the counters, and note() does nothing.
  ProbeView(const CRect& r, EventLog* l = nullptr, const char* n = "v")
      : CView(r), log(l), name(n) {}
  CMouseResult onMouseDown(CPoint& where, const CButtonState&) override {
    lastPoint = where;
    note("down");
    return downResult;
  }
  CMouseResult onMouseMoved(CPoint& where, const CButtonState&) override {
    lastPoint = where;
    note("moved");
    return movedResult;
  }
  CMouseResult onMouseUp(CPoint& where, const CButtonState&) override {
    lastPoint = where;
    note("up");
    return kMouseHandled;
  }
  CMouseResult onMouseEntered(CPoint&, const CButtonState&) override {
    note("entered");
    return kMouseHandled;
  }
  CMouseResult onMouseExited(CPoint&, const CButtonState&) override {
    note("exited");
    return kMouseHandled;
  }
  bool onWheel(const CPoint&, const float& distance, const CButtonState&) override {
    lastDistance = distance;
    note("wheel");
    return wheelResult;
  }
  int32_t onKeyDown(QxmKeyCode&) override {
    note("key");
    return keyResult;
  }
  // The count goes up before the hook runs, so a hook that tests for idleCount == 1 acts on the
  // first idle call. The hook receives the view itself and needs no captured pointer to it.
  void onIdle() override {
    idleCount++;
    if (onIdleHook) {
      onIdleHook(this);
    }
  }
  void looseFocus() override { note("looseFocus"); }
  void takeFocus() override { note("takeFocus"); }
  // The base class still does the drawing, so logging does not change what reaches the context.
  void drawRect(CDrawContext* context, const CRect& r) override {
    note("draw");
    CView::drawRect(context, r);
  }
  void note(const char* event) {
    if (log) {
      log->add(name, event);
    }
  }

  EventLog* log;
  std::string name;
  CMouseResult downResult = kMouseHandled;
  CMouseResult movedResult = kMouseHandled;
  bool wheelResult = true;
  int32_t keyResult = -1;
  // Position from the latest down, moved or up event, exactly as it was passed in; enter, exit and
  // wheel events leave it alone.
  CPoint lastPoint;
  float lastDistance = 0;
  int idleCount = 0;
  std::function<void(ProbeView*)> onIdleHook;
};

// Overrides nothing but enter and exit, so CViewContainer keeps routing all other events to its
// children.
class ProbeContainer : public CViewContainer {
public:
  ProbeContainer(const CRect& r, EventLog* l = nullptr, const char* n = "c")
      : CViewContainer(r), log(l), name(n) {}
  CMouseResult onMouseEntered(CPoint&, const CButtonState&) override {
    if (log) log->add(name, "entered");
    return kMouseHandled;
  }
  CMouseResult onMouseExited(CPoint&, const CButtonState&) override {
    if (log) log->add(name, "exited");
    return kMouseHandled;
  }
  EventLog* log;
  std::string name;
};

class TestEditor : public QXMGUIEditorInterface {
public:
  // The index goes into the entry, so a begin and end pair for the wrong parameter shows up in the
  // list even though depth balances.
  void beginEdit(int32_t index) override {
    edits.push_back("begin " + std::to_string(index));
    depth++;
  }
  void endEdit(int32_t index) override {
    edits.push_back("end " + std::to_string(index));
    depth--;
    // Keeps the lowest depth ever reached. An endEdit() without a beginEdit() takes it to -1, and
    // a later beginEdit() that brings depth back to 0 does not hide that.
    minDepth = std::min(minDepth, depth);
  }
  int32_t getKnobMode() const override { return knobMode; }
  // The request is recorded before the answer is given, so refused sizes appear in sizeRequests
  // too.
  bool beforeSizeChange(const CRect& n, const CRect&) override {
    sizeRequests.push_back(n);
    return allowSize;
  }
  void doIdleStuff() override { idleStuff++; }
  std::vector<std::string> edits;
  std::vector<CRect> sizeRequests;
  int depth = 0;
  int minDepth = 0;
  int32_t knobMode = 0;
  bool allowSize = true;
  int idleStuff = 0;
};

class TestListener : public CControlListener {
public:
  void valueChanged(CControl* c) override {
    // std::to_string writes six decimals, so a value of 0.5 reads "value 0.500000" and smaller
    // differences than that do not show.
    events.push_back("value " + std::to_string(c->getValue()));
  }
  int32_t controlModifierClicked(CControl*, CButtonState) override {
    events.push_back("modifier");
    return modifierAnswer;
  }
  void controlBeginEdit(CControl*) override { events.push_back("begin"); }
  void controlEndEdit(CControl*) override { events.push_back("end"); }
  void controlTagWillChange(CControl*) override { events.push_back("tagWill"); }
  void controlTagDidChange(CControl*) override { events.push_back("tagDid"); }
  std::vector<std::string> events;
  int32_t modifierAnswer = 0;
};

// An open frame over the test platform; released when the fixture ends.
struct FrameFixture {
  FrameFixture(const CRect& r = CRect(0, 0, 300, 300), QXMGUIEditorInterface* e = nullptr)
      : frame(new CFrame(r, testParent(), e)), platform(factory().lastFrame) {}
  // A test that releases the frame itself has to set frame to null, otherwise it would be released
  // a second time here.
  ~FrameFixture() {
    if (frame) {
      frame->forget();
    }
  }
  // Copying is ruled out because both copies would drop the same single reference in their
  // destructors.
  FrameFixture(const FrameFixture&) = delete;
  FrameFixture& operator=(const FrameFixture&) = delete;
  // Must stay declared before platform. Members are initialised in declaration order, and
  // lastFrame refers to this frame only after the CFrame constructor has opened it.
  CFrame* frame;
  TestPlatformFrame* platform;
};

inline QxmKeyCode key(uint8_t virtualKey, uint8_t modifiers = 0, int32_t character = 0) {
  // The braces zero the whole structure, so a field that is not set below cannot carry a random
  // value into a key test.
  QxmKeyCode k{};
  k.character = character;
  k.virtualKey = virtualKey;
  k.modifiers = modifiers;
  return k;
}

} // namespace qxmtest
