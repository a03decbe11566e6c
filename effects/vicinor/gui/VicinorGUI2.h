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

  void setEffect(VicinorEffect* engine) { vicinorEffect = engine; }
  bool open(void* ptr) override;
  void close() override;
  void idle() override;
  void valueChanged(qxmgui::CControl* control) override;

  void refreshControls();
  // The text of a distance in metres: metres, or feet and inches when imperial.
  static void getStringDistance(double value, char* text, size_t size, bool precise, bool imperial);
  // The gain label's text of a linear gain.
  static void getStringGain(double gain, char* text, size_t size);

  bool isImperial() const { return imperial; }
  qxmgui::CControl* getControl(int index) const { return paramControls[index]; }
  qxmgui::CControl* getUnitSwitch() const { return unitSwitch; }
  qxmgui::CTextLabel* getDistanceLabel() const { return distanceLabel; }
  qxmgui::CTextLabel* getGainLabel() const { return gainLabel; }
  qxmgui::CTextLabel* getTotalLabel() const { return totalLabel; }
  qxmgui::CTextLabel* getDifferenceLabel() const { return differenceLabel; }
  qxmgui::CTextLabel* getDepthLabel() const { return depthLabel; }

private:
  qxmgui::CBitmap* bitmaps[10] = {};
  VicinorEffect* vicinorEffect = nullptr;
  bool opened = false;
  bool imperial = false;
  qxmgui::CControl* paramControls[kNumParams] = {};
  qxmgui::CControl* unitSwitch = nullptr;
  qxmgui::CTextLabel* distanceLabel = nullptr;
  qxmgui::CTextLabel* gainLabel = nullptr;
  qxmgui::CTextLabel* totalLabel = nullptr;
  qxmgui::CTextLabel* differenceLabel = nullptr;
  qxmgui::CTextLabel* shapeLabel = nullptr;
  qxmgui::CTextLabel* speedLabel = nullptr;
  qxmgui::CTextLabel* depthLabel = nullptr;
};
