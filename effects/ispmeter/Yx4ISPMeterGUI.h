#pragma once
// j5meter's editor: two readings of the held inter-sample peaks, refreshed on the host's
// idle calls; a click anywhere on the editor asks the effect to reset both peaks.

#include "AEffGUIEditor.h"
#include "controls/CControl.h"
#include "controls/CParamDisplay.h"

class IspMeter;

// A text label that, when pressed, tells its listener that its value changed.
class CClickableTextLabel : public qxmgui::CTextLabel {
public:
  CClickableTextLabel(const qxmgui::CRect& area, qxmgui::CControlListener* listener, int32_t tag,
                      const char* initialText);
  qxmgui::CMouseResult onMouseDown(qxmgui::CPoint& where,
                                   const qxmgui::CButtonState& buttons) override;
};

class Yx4ISPMeterGUI : public AEffGUIEditor, public qxmgui::CControlListener {
public:
  // Pixels of the channel labels' text (the normal font's face).
  static constexpr double kLabelFontSize = 10;

  explicit Yx4ISPMeterGUI(AudioEffect* effect);
  ~Yx4ISPMeterGUI() override; // closes the frame of a host that did not close the editor

  // The meter whose held peaks are shown; null when the effect has gone.
  void setMeter(const IspMeter* m) { meter_ = m; }

  bool open(void* ptr) override;
  void close() override;
  void idle() override;
  void valueChanged(qxmgui::CControl* control) override;

  // The label of channel 0 (left) or 1 (right) while open.
  qxmgui::CTextLabel* getLabel(int channel) const { return labels_[channel]; }

private:
  const IspMeter* meter_ = nullptr;
  double shown_[2] = {0, 0};
  qxmgui::CTextLabel* labels_[2] = {nullptr, nullptr};
};
