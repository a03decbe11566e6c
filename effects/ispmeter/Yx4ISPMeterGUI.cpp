/*
 * Builds the meter's small editor window and keeps its two readings current. Opening creates a
 * frame holding a full-size clickable background and one label per channel; each idle call then
 * polls the held peaks and rewrites a label only when its peak has changed. A press on a label or
 * the background travels through valueChanged to the effect, which resets the meter. The label
 * pointers double as the sign that the editor is open.
 */
#include "Yx4ISPMeterGUI.h"

#include "AudioEffect.h"
#include "CFontDesc.h"
#include "CFrame.h"
#include "IspMeter.h"
#include "IspPeakText.h"

#include <cmath>

using namespace qxmgui;

CClickableTextLabel::CClickableTextLabel(const CRect& area, CControlListener* l, int32_t t,
                                         const char* initialText)
    : CTextLabel(area, initialText) {
  setListener(l);
  setTag(t);
}

CMouseResult CClickableTextLabel::onMouseDown(CPoint&, const CButtonState&) {
  if (listener) listener->valueChanged(this);
  return kMouseHandled;
}

Yx4ISPMeterGUI::Yx4ISPMeterGUI(AudioEffect* owner) : AEffGUIEditor(owner) {
  rect.top = 0;
  rect.left = 0;
  rect.bottom = 30;
  rect.right = 210;
}

Yx4ISPMeterGUI::~Yx4ISPMeterGUI() {
  if (frame) close();
}

bool Yx4ISPMeterGUI::open(void* ptr) {
  if (frame) close(); // opened again without a close: the earlier frame goes
  AEffGUIEditor::open(ptr);
  const CRect size(0, 0, rect.right, rect.bottom);
  frame = new CFrame(size, ptr, this);
  // Without a native view the half-built editor is taken down again, so a failed open leaves no
  // frame behind.
  if (!hasNativeView(frame)) {
    close();
    return false;
  }
  // Added before the labels and as large as the frame, so presses beside the readings count too.
  CClickableTextLabel* background = new CClickableTextLabel(size, this, 0, "");
  background->setBackColor(kWhiteCColor);
  background->setFrameColor(kWhiteCColor);
  frame->addView(background);
  static const char* const initial[2] = {"L: -inf dB", "R: -inf dB"};
  // The normal font's face at the size at which the longest reading, "L: -100.00000000 dB"
  // (93.4 pixels in Arial's widths), fits the label's 100 x 10 pixels.
  CFontDesc* labelFont = new CFontDesc(*kNormalFont);
  // Sized on a copy, because kNormalFont is shared.
  labelFont->setSize(kLabelFontSize);
  for (int i = 0; i < 2; i++) {
    const CRect r(10 + 100 * i, 10, 10 + 100 * i + 100, 20);
    CClickableTextLabel* label = new CClickableTextLabel(r, this, i + 1, initial[i]);
    label->setFont(labelFont);
    label->setFontColor(kBlackCColor);
    label->setBackColor(kWhiteCColor);
    label->setFrameColor(kWhiteCColor);
    label->setTransparency(false);
    label->setStyle(0);
    frame->addView(label);
    labels_[i] = label;
    // Zero matches the initial -inf text, so idle leaves the label alone until a peak arrives.
    shown_[i] = 0;
  }
  labelFont->forget();
  return true;
}

void Yx4ISPMeterGUI::close() {
  // Cleared first, so idle and getLabel no longer reach labels of a closing frame.
  labels_[0] = labels_[1] = nullptr;
  if (frame) frame->close();
  frame = nullptr;
  AEffGUIEditor::close();
}

void Yx4ISPMeterGUI::valueChanged(CControl*) {
  // The effect ignores index and value; the call alone requests the reset, for both channels.
  if (effect) effect->setParameter(0, 0.0f);
}

void Yx4ISPMeterGUI::idle() {
  for (int i = 0; meter_ && labels_[0] && i < 2; i++) {
    const double peak = meter_->getUpsampler(i).getPeak();
    // After a reset the peak falls to 0, which also differs from the shown value and brings back
    // -inf.
    if (peak == shown_[i]) continue;
    char text[64];
    formatPeakText(i == 0 ? 'L' : 'R', peak, text, sizeof(text));
    labels_[i]->setFontColor(isPeakOver(peak) ? CColor(128, 0, 0, 255) : kBlackCColor);
    labels_[i]->setText(text);
    labels_[i]->setDirty(true);
    shown_[i] = peak;
  }
  AEffGUIEditor::idle();
}
