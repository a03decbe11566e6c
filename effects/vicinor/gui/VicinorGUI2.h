#pragma once
// The Vicinor editor: a bitmap panel with a vertical gain slider, two film-strip knobs,
// eight switches (one chooses metres or feet and inches), three spinners and eight labels
// for the thirteen parameters, derived distances and a version text. Controls send their
// changes to the effect as automated parameter changes; every idle call refreshes the
// controls and labels of the parameters the effect reports changed. UI thread only.

#include "AEffGUIEditor.h"
#include "controls/CControl.h"

#include <cstddef>

class VicinorEffect;

namespace qxmgui {
class CBitmap;
class CSlider;
class CTextLabel;
class CTextLabelScroll;
class CHorizontalSwitch;
} // namespace qxmgui

class VicinorGUI2 : public AEffGUIEditor, public qxmgui::CControlListener {
public:
  static constexpr int kNumParams = 13;
  static constexpr int32_t kUnitTag = 100;

  explicit VicinorGUI2(AudioEffect* effect);
  ~VicinorGUI2() override;

  void setEffect(VicinorEffect* engine) { vicinorEffect_ = engine; }
  bool open(void* ptr) override;
  void close() override;
  void idle() override;
  void valueChanged(qxmgui::CControl* control) override;

  void refreshControls();
  // The text of a distance in metres: metres, or feet and inches when imperial.
  static void getStringDistance(double value, char* text, size_t size, bool precise, bool imperial);
  // The gain label's text of a linear gain.
  static void getStringGain(double gain, char* text, size_t size);

  bool isImperial() const { return imperial_; }
  qxmgui::CControl* getControl(int index) const { return paramControls_[index]; }
  qxmgui::CControl* getUnitSwitch() const { return unitSwitch_; }
  qxmgui::CTextLabel* getDistanceLabel() const { return distanceLabel_; }
  qxmgui::CTextLabel* getGainLabel() const { return gainLabel_; }
  qxmgui::CTextLabel* getTotalLabel() const { return totalLabel_; }
  qxmgui::CTextLabel* getDifferenceLabel() const { return differenceLabel_; }
  qxmgui::CTextLabel* getDepthLabel() const { return depthLabel_; }

private:
  qxmgui::CBitmap* bitmaps_[10] = {};
  VicinorEffect* vicinorEffect_ = nullptr;
  bool opened_ = false;
  bool imperial_ = false;
  qxmgui::CControl* paramControls_[kNumParams] = {};
  qxmgui::CControl* unitSwitch_ = nullptr;
  qxmgui::CTextLabel* distanceLabel_ = nullptr;
  qxmgui::CTextLabel* gainLabel_ = nullptr;
  qxmgui::CTextLabel* totalLabel_ = nullptr;
  qxmgui::CTextLabel* differenceLabel_ = nullptr;
  qxmgui::CTextLabel* shapeLabel_ = nullptr;
  qxmgui::CTextLabel* speedLabel_ = nullptr;
  qxmgui::CTextLabel* depthLabel_ = nullptr;
};
