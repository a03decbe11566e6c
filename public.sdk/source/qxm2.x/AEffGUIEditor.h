// AEffGUIEditor: the editor base bound to the editor toolkit. It owns the toolkit frame
// that lives in the host's window, reports the editor rectangle, throttles the toolkit's
// idle work, forwards keys and wheel steps to the frame, keeps the process-wide knob mode
// and asks the host to resize its window when the frame changes size. Editors derive from
// it and build their frame in open(). User-interface thread only.
#pragma once

#include "AEffEditor.h"
#include "QXMGUIEditorInterface.h"

#include <cstdint>

class AEffGUIEditor : public AEffEditor, public qxmgui::QXMGUIEditorInterface {
public:
  explicit AEffGUIEditor(AudioEffect* effect);
  ~AEffGUIEditor() override;

  virtual void setParameter(int32_t /*index*/, float /*value*/) {}

  bool getRect(ERect** rect) override;
  bool open(void* ptr) override;
  void idle() override;
  void draw(ERect* rect) override;
  bool onKeyDown(QxmKeyCode& keyCode) override;
  bool onKeyUp(QxmKeyCode& keyCode) override;
  bool onWheel(float distance) override;
  bool setKnobMode(int32_t val) override;

  void doIdleStuff() override;
  int32_t getKnobMode() const override { return knobMode; }
  bool beforeSizeChange(const qxmgui::CRect& newSize, const qxmgui::CRect& oldSize) override;
  void beginEdit(int32_t index) override;
  void endEdit(int32_t index) override;

  // The milliseconds clock the idle throttle runs on.
  static uint32_t getTicks();
  // Waits (running the platform's events where it has a loop to run).
  static void wait(uint32_t ms);

  bool isInIdle() const { return inIdle; }

protected:
  // True when the frame stands in a native view of the host's window (open answers false
  // without one).
  static bool hasNativeView(const qxmgui::CFrame* f);

  ERect rect = {0, 0, 0, 0};
  uint32_t lastTicks = 0;
  bool inIdle = false;
  static int32_t knobMode;

private:
  // The platform part of doIdleStuff after the frame's idle pass (Windows: one paint).
  static void afterFrameIdle();
  // The platform's resize when the host cannot size its window; answers true.
  bool resizeHostWindows(int32_t width, int32_t height);
  static void platformAttach();
  static void platformDetach();
};
