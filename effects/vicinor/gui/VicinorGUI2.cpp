/*
 * Builds the editor window and keeps its controls and text labels in step with the effect's
 * parameters. A user's change goes through valueChanged to the effect as an automated parameter;
 * the labels are not touched there. Instead idle calls refreshControls, which asks which
 * parameters changed and updates just those controls and their texts, so host automation and mouse
 * edits take the same path. The control pointers are valid only between open and close, while the
 * bitmaps last as long as the editor.
 */
#include "VicinorGUI2.h"

#include "AudioEffectX.h"
#include "CBitmap.h"
#include "CFontDesc.h"
#include "CFrame.h"
#include "CustomControls.h"
#include "MetImp.h"
#include "VicinorControls.h"
#include "VicinorEffect.h"
#include "VicinorGlue.h"
#include "controls/CSlider.h"

#include <cmath>
#include <cstdio>

using namespace qxmgui;

namespace {
constexpr int kFirstBitmap = 100;
constexpr double kFeetPerMetre = 3.280839895013123;
constexpr double kInchesPerMetre = 39.37007874015748;

// The order must match the resource numbers, which count up from kFirstBitmap: kSpin is 5 and
// loads resource 105.
enum Bitmap { kBack, kKnob, kSwitch3, kUnits, kSwitch2, kSpin, kMode, kHandle, kSliderBack, kFine };

void styleScrollLabel(CTextLabelScroll* label) {
  label->setFont(kNormalFontSmaller);
  label->setFontColor(kWhiteCColor);
  label->setBackColor(kTransparentCColor);
  label->setFrameColor(kTransparentCColor);
  label->setTransparency(true);
}
} // namespace

// Loading the bitmaps here gives the editor its size before a window is opened.
VicinorGUI2::VicinorGUI2(AudioEffect* fx) : AEffGUIEditor(fx) {
  for (int i = 0; i < 10; ++i) bitmaps_[i] = new CBitmap(CResourceDescription(kFirstBitmap + i));
  rect.left = rect.top = 0;
  rect.right = static_cast<int16_t>(bitmaps_[kBack]->getWidth());
  rect.bottom = static_cast<int16_t>(bitmaps_[kBack]->getHeight());
}

VicinorGUI2::~VicinorGUI2() {
  // The frame and its controls draw with these bitmaps, so they go first.
  if (frame) close();
  for (CBitmap* b : bitmaps_) b->forget();
}

// Writes the ratio with the 1 on the smaller side: 2 gives "2.00 : 1" and 0.5 gives "1 : 2.00".
// The negated test also catches NaN.
void VicinorGUI2::getStringGain(double g, char* text, size_t size) {
  if (!(g > 0) || !std::isfinite(g))
    std::snprintf(text, size, "--");
  else if (g > 1)
    std::snprintf(text, size, "%.2f : 1", g);
  else
    std::snprintf(text, size, "1 : %.2f", 1 / g);
}

void VicinorGUI2::getStringDistance(double value, char* text, size_t size, bool precise,
                                    bool imperialUnits) {
  if (!text || size == 0) return;
  if (!std::isfinite(value)) {
    std::snprintf(text, size, "--");
    return;
  }
  if (!imperialUnits) {
    std::snprintf(text, size, precise ? "%.3f m" : "%.2f m", value);
    return;
  }
  // The sign is kept apart because floor would push negative values to the next foot down. 1.5 m
  // is 4 whole feet and 11.06 inches, shown as 4' 11.1".
  const char* sign = value < 0 ? "-" : "";
  const double a = std::abs(value);
  double feet = std::floor(a * kFeetPerMetre);
  double inches = (a - feet * 0.3048) * kInchesPerMetre;
  // Very small inch values get a second decimal, as one decimal would lose most of them.
  const bool fine = inches > 0.005 && inches < 0.1;
  // Inches that round to a whole foot are carried into the feet.
  const double shown = fine ? std::round(inches * 100) / 100 : std::round(inches * 10) / 10;
  // 0.304 m gives 0 feet and 11.97 inches, which would print as 12.0; the carry makes it 1' 0.0".
  if (shown >= 12) {
    feet += 1;
    inches = std::max(0.0, inches - 12);
  }
  std::snprintf(text, size, fine ? "%s%d' %.2f\"" : "%s%d' %.1f\"", sign, static_cast<int>(feet),
                inches);
}

bool VicinorGUI2::open(void* ptr) {
  if (frame) close(); // opened again without a close: the earlier frame and controls go
  AEffGUIEditor::open(ptr);
  const CRect size(0, 0, bitmaps_[kBack]->getWidth(), bitmaps_[kBack]->getHeight());
  frame = new CFrame(size, ptr, this);
  // The frame is already stored in the member at this point, so close can dispose of it when no
  // native view came about.
  if (!hasNativeView(frame)) {
    close();
    return false;
  }
  frame->setBackground(bitmaps_[kBack]);

  auto stepAndDefault = [&](CControl* c, int tag) {
    c->setWheelInc(get_param_increment(effect, tag));
    c->setDefaultValue(get_param_default(effect, tag));
  };
  // The bitmaps are vertical strips of equal images, so a control is as high as one image and not
  // as the whole strip.
  auto imageHeight = [&](Bitmap b, int images) { return bitmaps_[b]->getHeight() / images; };
  auto box = [&](double x, double y, Bitmap b, int images) {
    return CRect(x, y, x + bitmaps_[b]->getWidth(), y + imageHeight(b, images));
  };

  // Gain slider: vertical, value 1 at the top, the handle travelling the background's height.
  CSlider* slider =
      new CSlider(box(95, 7, kSliderBack, 1), this, 1, CPoint(0, 0),
                  static_cast<int32_t>(bitmaps_[kSliderBack]->getHeight()), bitmaps_[kHandle],
                  bitmaps_[kSliderBack], CPoint(0, 0), CSlider::kVertical | CSlider::kBottom);
  stepAndDefault(slider, 1);
  frame->addView(slider);

  CAnimKnob2* distance = new CAnimKnob2(box(10, 66, kKnob, 100), this, 2, 100,
                                        imageHeight(kKnob, 100), bitmaps_[kKnob]);
  distance->setStartAngle(220.f * 3.14159265f / 180.f);
  distance->setRangeAngle(-260.f * 3.14159265f / 180.f);
  stepAndDefault(distance, 2);
  frame->addView(distance);
  CAnimKnob2* fine = new CAnimKnob2(box(18, 299, kFine, 100), this, 3, 100, imageHeight(kFine, 100),
                                    bitmaps_[kFine]);
  fine->setStartAngle(220.f * 3.14159265f / 180.f);
  fine->setRangeAngle(-260.f * 3.14159265f / 180.f);
  stepAndDefault(fine, 3);
  frame->addView(fine);
  setKnobMode(2);

  struct SwitchPlace {
    int tag;
    double y;
  };
  for (const SwitchPlace& s : {SwitchPlace{4, 78}, SwitchPlace{6, 152}, SwitchPlace{7, 190},
                               SwitchPlace{8, 227}, SwitchPlace{9, 264}}) {
    auto* sw = new CHorizontalSwitch(box(204, s.y, kSwitch3, 3), this, s.tag, 3,
                                     imageHeight(kSwitch3, 3), 3, bitmaps_[kSwitch3]);
    frame->addView(sw);
    paramControls_[s.tag] = sw;
  }
  auto* gainSwitch = new CHorizontalSwitch(box(204, 115, kSwitch2, 2), this, 5, 2,
                                           imageHeight(kSwitch2, 2), 2, bitmaps_[kSwitch2]);
  frame->addView(gainSwitch);
  paramControls_[5] = gainSwitch;
  auto* mode = new CHorizontalLRSwitch(box(15, 248, kMode, 3), this, 0, 3, imageHeight(kMode, 3),
                                       bitmaps_[kMode]);
  frame->addView(mode);
  // This switch is no entry in paramControls_; refreshControls reads its value directly to notice
  // a change of units.
  auto* units = new CHorizontalSwitch(box(15, 174, kUnits, 2), this, kUnitTag, 2,
                                      imageHeight(kUnits, 2), 2, bitmaps_[kUnits]);
  imperial_ = load_met_imp() != 0;
  units->setValue(imperial_ ? 1.f : 0.f);
  frame->addView(units);
  unitSwitch_ = units;

  // Dragging a label moves its slave control, so the slave must exist before the label is made.
  auto label = [&](const CRect& r, CControl* slave) {
    auto* l = new CTextLabelScroll(r, this);
    styleScrollLabel(l);
    l->setSlaveControl(slave);
    frame->addView(l);
    return l;
  };
  distanceLabel_ = label(CRect(20, 137, 70, 154), distance);
  gainLabel_ = label(CRect(91, 398, 141, 415), slider);
  totalLabel_ = label(CRect(91, 419, 141, 436), slider);
  differenceLabel_ = label(CRect(91, 440, 141, 457), slider);

  // The arrows take the right 24 of the spinner, from 265 to 289. The value labels below end at
  // 265, so label dragging and arrow clicks do not overlap.
  auto spinner = [&](int tag, double top, bool wrap) {
    auto* s = new CUpDownSpin(CRect(207, top, 289, top + 25), this, tag, bitmaps_[kSpin], 24, wrap);
    stepAndDefault(s, tag);
    frame->addView(s);
    paramControls_[tag] = s;
    return s;
  };
  CUpDownSpin* shape = spinner(10, 346, true);
  shapeLabel_ = label(CRect(207, 345, 265, 370), shape);
  CUpDownSpin* speed = spinner(11, 382, false);
  speedLabel_ = label(CRect(207, 381, 265, 406), speed);
  CUpDownSpin* depth = spinner(12, 418, false);
  // Must come after spinner, which has already set the increment from the parameter.
  depth->setWheelInc(0.00999f);
  depthLabel_ = label(CRect(207, 417, 265, 442), depth);

  auto* version = new CTextLabel(CRect(256, 28, 286, 38), "v1.0");
  version->setFont(kNormalFontVerySmall);
  version->setFontColor(kWhiteCColor);
  version->setBackColor(kTransparentCColor);
  version->setFrameColor(kTransparentCColor);
  version->setTransparency(true);
  version->setHoriAlign(kRightText);
  frame->addView(version);

  paramControls_[0] = mode;
  paramControls_[1] = slider;
  paramControls_[2] = distance;
  paramControls_[3] = fine;

  // Marking all parameters as changed makes the first refresh fill every control and label.
  // opened_ is set last, so idle leaves the controls alone until they are complete.
  force_params_changed(effect);
  refreshControls();
  opened_ = true;
  return true;
}

// Clears the control pointers before the frame closes, since the controls go with it. The frame
// member is also emptied first, so a refreshControls call during closing returns at once. A second
// close finds no frame and skips that part.
void VicinorGUI2::close() {
  opened_ = false;
  for (CControl*& c : paramControls_) c = nullptr;
  unitSwitch_ = nullptr;
  distanceLabel_ = gainLabel_ = totalLabel_ = differenceLabel_ = nullptr;
  shapeLabel_ = speedLabel_ = depthLabel_ = nullptr;
  if (frame) {
    CFrame* f = frame;
    frame = nullptr;
    f->close();
  }
  AEffGUIEditor::close();
}

void VicinorGUI2::idle() {
  // Without an engine the controls are no longer refreshed, but the base class still gets its idle
  // time.
  if (opened_ && vicinorEffect_) refreshControls();
  AEffGUIEditor::idle();
}

void VicinorGUI2::valueChanged(CControl* control) {
  const int32_t tag = control->getTag();
  // Tags outside the parameter range belong to no parameter and must not reach the effect.
  if (tag < 0 || tag >= kNumParams) return;
  if (AudioEffectX* fx = dynamic_cast<AudioEffectX*>(effect))
    fx->setParameterAutomated(tag, control->getValue());
}

// Copies changed parameters into their controls and rewrites the texts that depend on them.
// Unchanged parameters are skipped, which keeps the repeated calls from idle cheap.
void VicinorGUI2::refreshControls() {
  if (!frame) return;
  char text[128];
  for (int i = 0; i < kNumParams; ++i) {
    CControl* c = paramControls_[i];
    if (!c || !is_param_changed(effect, i)) continue;
    c->setValue(effect->getParameter(i));
    c->invalid();
    const int32_t tag = c->getTag();
    if (tag == 2) {
      getStringDistance(get_param_value(effect, 2), text, sizeof text, false, imperial_);
      distanceLabel_->setText(text);
    }
    if (tag == 1 || tag == 2) {
      getStringGain(get_param_value(effect, 1), text, sizeof text);
      gainLabel_->setText(text);
    }
    // Gain, reference and fine tune all enter the total distance. Reference 2 m, gain 4 and fine
    // tune 0.1 m give 0.1 + 2 / 4 = 0.6 m, and a difference of -1.4 m.
    if (tag == 1 || tag == 2 || tag == 3) {
      const double gain = get_param_value(effect, 1);
      const double reference = get_param_value(effect, 2);
      // A gain of 0 or below has no distance: the labels say so instead of dividing.
      const double total = gain > 0 ? get_param_value(effect, 3) + reference / gain : NAN;
      getStringDistance(total, text, sizeof text, true, imperial_);
      totalLabel_->setText(text);
      // A relaxed load is enough because the flag stands alone and guards no other data. The
      // difference turns dark red while the wanted delay is held at 0; with no engine it counts as
      // valid.
      const bool valid =
          vicinorEffect_ ? vicinorEffect_->delayValid.load(std::memory_order_relaxed) : true;
      differenceLabel_->setFontColor(valid ? kWhiteCColor : CColor(128, 0, 0, 255));
      getStringDistance(total - reference, text, sizeof text, true, imperial_);
      differenceLabel_->setText(text);
    }
    if (tag == 10 || tag == 11) {
      // Starts with an empty text, because get_string_value may leave the buffer untouched.
      text[0] = 0;
      get_string_value(effect, tag, text, sizeof text);
      (tag == 10 ? shapeLabel_ : speedLabel_)->setText(text);
    }
    // Depth is a length, so it is formatted here and follows the chosen units.
    if (tag == 12) {
      getStringDistance(get_param_value(effect, 12), text, sizeof text, true, imperial_);
      depthLabel_->setText(text);
    }
  }
  // A change of units alters no parameter, so all are marked as changed and the next refresh
  // rewrites the distances. The choice is stored for the next open to load.
  const bool wanted = unitSwitch_ && unitSwitch_->getValue() != 0;
  if (unitSwitch_ && wanted != imperial_) {
    imperial_ = wanted;
    force_params_changed(effect);
    store_met_imp(imperial_);
  }
}
