/*
 * Keeps three holders of the cross-hair's options in step: the program's UCrossHairSettings, the
 * values a page edits, and the stored defaults or attributes. makeValues creates the values on
 * first need and takeSettings fills them from the settings; edits then stay in the values until
 * apply copies them back. Loading writes the settings first and refreshes the values afterwards,
 * while saveToDefaults reads the settings, so edits have to be applied before they are saved
 * there. The toggle command bypasses apply and changes the settings at once.
 * registerCrossHairPreference connects a single instance to the command and preference managers.
 */
#include "UCrossHairPreference.h"
#include "FAttributes.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "GAction.h"
#include "GCommandManager.h"
#include "GPreferenceManager.h"
#include "UCrossHairCursor.h"
#include "UColor.h"
#include "UControl.h"
#include "UIWizard.h"
#include "USecondsValue.h"
#include "UView.h"
#include <cstring>
#include <new>

namespace {
constexpr const char* kGroup = "UCrossHairCursor";
constexpr const char* kCommandCategory = "Preferences";
constexpr const char* kCommandName = "Tools - Use Cross Hair Cursor";
// The mask colour restoreDefault sets, which differs from the 0xFFFFFF that UCrossHairSettings
// starts with.
constexpr uint32 kDefaultMask = 0xAAFFAA;
constexpr const char* kTemplate = "CrossHairCursorPreference";
// While this is null, a click on a colour cell still counts as handled but changes nothing.
UCrossHairPreference::ColorChooser gColorChooser = nullptr;
} // namespace

void UCrossHairPreference::setColorChooser(ColorChooser chooser) { gColorChooser = chooser; }
UCrossHairPreference::ColorChooser UCrossHairPreference::getColorChooser() { return gColorChooser; }

UView* UCrossHairPreference::createEditView(const URect* rect) {
  UIWizard* wizard = UIWizard::getCurrent();
  if (!wizard) return nullptr;
  makeValues();
  // makeValues fills the values just once, when it creates them, so a page opened again needs this
  // call to discard edits that were not applied.
  takeSettings();
  UView* page = wizard->createViewFromTemplate(kTemplate, this);
  if (!page) return nullptr;
  if (rect) {
    URect frame = page->getFrame();
    // Shifts by the difference between the corners, which keeps the template's size: a page at
    // left 10 wanted at left 30 moves by 20.
    frame.offset(rect->left - frame.left, rect->top - frame.top);
    page->setFrame(frame, false);
  }
  return page;
}

UCrossHairPreference::UCrossHairPreference() : GPreference("Cross Hair Cursor") {}

UCrossHairPreference::~UCrossHairPreference() {
  // The casts give the braced list one element type, UValue*, without which the loop would not
  // compile.
  for (UValue* v : {enabled_, static_cast<UValue*>(maskWidth_), static_cast<UValue*>(maskColor_),
                    static_cast<UValue*>(lineColor_), static_cast<UValue*>(lineStyle_)})
    if (v) {
      // The values are reference counted and may outlive this object, so the links back to it are
      // cut before the reference is dropped.
      v->removeDependent(this);
      // A cell that outlives the preference reports to nobody.
      if (v->getCommand() == this) v->setCommand(nullptr, 0, false);
      v->dropReference();
    }
}

bool UCrossHairPreference::isA(const char* className) const {
  return CmSameClassName(className, "UCrossHairPreference");
}

bool UCrossHairPreference::isTypeOf(const char* className) const {
  return CmSameClassName(className, "UCrossHairPreference") || GPreference::isTypeOf(className);
}

void UCrossHairPreference::makeValues() {
  // enabled_ stands for the whole group: once it exists nothing is created or refilled here, so
  // pointers handed out by getValue stay the same and edits survive.
  if (enabled_) return;
  enabled_ = new (std::nothrow) UValue;
  maskWidth_ = new (std::nothrow) CCursorWidthValue;
  maskColor_ = new (std::nothrow) UColorValue;
  lineColor_ = new (std::nothrow) UColorValue;
  lineStyle_ = new (std::nothrow) UIntValue(0, 1);
  for (UValue* v : {enabled_, static_cast<UValue*>(maskWidth_), static_cast<UValue*>(maskColor_),
                    static_cast<UValue*>(lineColor_), static_cast<UValue*>(lineStyle_)})
    if (v) v->addDependent(this);
  // The page's colour cells report their clicks to the value's command.
  for (UColorValue* v : {maskColor_, lineColor_})
    if (v) v->setCommand(this, 0, false);
  takeSettings();
}

void UCrossHairPreference::takeSettings() {
  const UCrossHairSettings& s = UCrossHairSettings::get();
  if (enabled_) enabled_->setValue(s.enabled ? 1 : 0);
  if (maskWidth_) maskWidth_->setValue(s.maskWidth);
  if (maskColor_) maskColor_->setRGB(s.maskColor);
  if (lineColor_) lineColor_->setRGB(s.lineColor);
  // The value runs from 0 to 1, so a style other than 0 shows as 1; the settings' initial 2
  // becomes 1.
  if (lineStyle_) lineStyle_->setValue(s.lineStyle != 0 ? 1 : 0);
}

UValue* UCrossHairPreference::getValue(const char* name) {
  if (!name) return nullptr;
  makeValues();
  const FString n(name);
  if (n.isEqual(FString("enabled"))) return enabled_;
  if (n.isEqual(FString("maskWidth"))) return maskWidth_;
  if (n.isEqual(FString("maskColor"))) return maskColor_;
  if (n.isEqual(FString("lineColor"))) return lineColor_;
  if (n.isEqual(FString("lineStyle"))) return lineStyle_;
  return nullptr;
}

void UCrossHairPreference::restoreDefault() {
  makeValues();
  if (enabled_) enabled_->setValue(0);
  // This is the value's own scale, not the band's width: 2 stands for a band of 2 * 2 - 1 = 3.
  if (maskWidth_) maskWidth_->setValue(2);
  if (maskColor_) maskColor_->setRGB(kDefaultMask);
  if (lineColor_) lineColor_->setRGB(0);
  if (lineStyle_) lineStyle_->setValue(2);
}

void UCrossHairPreference::apply() {
  // Without values there are no edits, and the settings stay as they are.
  if (!enabled_) return;
  UCrossHairSettings& s = UCrossHairSettings::get();
  s.enabled = enabled_->getValue() != 0;
  if (maskWidth_) s.maskWidth = maskWidth_->getValue();
  if (maskColor_) s.maskColor = maskColor_->getRGB();
  if (lineColor_) s.lineColor = lineColor_->getRGB();
  if (lineStyle_) s.lineStyle = lineStyle_->getValue();
}

bool UCrossHairPreference::storeAttributes(FAttributes& a) const {
  const UCrossHairSettings& s = UCrossHairSettings::get();
  // A value that exists takes precedence over its setting, so edits not yet applied are stored
  // too.
  bool ok = a.setInt("Enabled", enabled_ ? enabled_->getValue() : (s.enabled ? 1 : 0));
  // The call stands before "&& ok" so that it runs even after a failure; the other way round, one
  // failed attribute would skip the rest.
  ok = a.setInt("MaskWidth", maskWidth_ ? maskWidth_->getValue() : s.maskWidth) && ok;
  ok = a.setInt("LineStyle", lineStyle_ ? lineStyle_->getValue() : s.lineStyle) && ok;
  ok = a.setInt("UserMaskColor", maskColor_ ? maskColor_->getRGB() : s.maskColor) && ok;
  ok = a.setInt("UserLineColor", lineColor_ ? lineColor_->getRGB() : s.lineColor) && ok;
  return ok;
}

bool UCrossHairPreference::loadAttributes(FAttributes& a) {
  UCrossHairSettings& s = UCrossHairSettings::get();
  int64 v = 0;
  // An attribute that is not read leaves its setting alone, so partial data changes just what it
  // contains.
  if (a.getInt64("Enabled", v)) s.enabled = v != 0;
  if (a.getInt64("MaskWidth", v)) s.maskWidth = static_cast<int32>(v);
  if (a.getInt64("LineStyle", v)) s.lineStyle = static_cast<int32>(v);
  // Keeps the low 24 bits, the colour itself: 0xFF112233 becomes 0x112233.
  if (a.getInt64("UserMaskColor", v)) s.maskColor = static_cast<uint32>(v) & 0xFFFFFF;
  if (a.getInt64("UserLineColor", v)) s.lineColor = static_cast<uint32>(v) & 0xFFFFFF;
  takeSettings();
  return true;
}

void UCrossHairPreference::saveToDefaults() {
  FDefaults* group = FDefaultPool::get().findDefaults(kGroup, 0, true);
  if (!group) return;
  const UCrossHairSettings& s = UCrossHairSettings::get();
  group->setInt("Show Cursor", s.enabled ? 1 : 0);
  group->setInt("Mask Width", s.maskWidth);
  group->setInt("Mask Color", static_cast<int32>(s.maskColor));
  group->setInt("Line Color", static_cast<int32>(s.lineColor));
  group->setInt("Line Style", s.lineStyle);
}

void UCrossHairPreference::loadFromDefaults() {
  FDefaults* group = FDefaultPool::get().findDefaults(kGroup, 0, false);
  if (!group) return;
  UCrossHairSettings& s = UCrossHairSettings::get();
  int32 v = 0;
  if (group->getInt("Show Cursor", v)) s.enabled = v != 0;
  if (group->getInt("Mask Width", v)) s.maskWidth = v;
  if (group->getInt("Mask Color", v)) s.maskColor = static_cast<uint32>(v) & 0xFFFFFF;
  if (group->getInt("Line Color", v)) s.lineColor = static_cast<uint32>(v) & 0xFFFFFF;
  if (group->getInt("Line Style", v)) s.lineStyle = v;
  // Brings values that already exist up to date; otherwise a later apply would write the old ones
  // over what was loaded.
  takeSettings();
}

int32 UCrossHairPreference::handleMessage(FMessage& message) {
  if (message.isMessage("ColorCell Selected")) {
    auto* cell = static_cast<UControl*>(CmObjectCast("UControl", message.getObject("ColorCell")));
    auto* value =
        static_cast<UColorValue*>(CmObjectCast("UColorValue", cell ? cell->getValue() : nullptr));
    // A cell without a colour value opens nothing.
    if (!value) return 0;
    const auto* where = static_cast<UPoint*>(CmObjectCast("UPoint", message.getObject("where")));
    UColor color;
    value->getColor(color);
    // The chooser works on a local copy, and the value is set after it reports true, so a
    // cancelled choice leaves the value alone. The settings do not change until apply.
    if (gColorChooser && gColorChooser(color, where ? *where : UPoint())) value->setColor(color);
    return 1;
  }
  const uint32 id = message.getId();
  if (id != static_cast<uint32>(GAction::kPerform) && id != static_cast<uint32>(GAction::kQuery))
    return 0;
  auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action")));
  if (!action || !action->is(kCommandCategory, kCommandName)) return 0;
  // A query is answered here and must not reach the toggle below.
  if (id == static_cast<uint32>(GAction::kQuery)) return 1;
  UCrossHairSettings& s = UCrossHairSettings::get();
  s.enabled = !s.enabled;
  // An existing value has to follow the setting, or the next apply would undo the toggle.
  if (enabled_) enabled_->setValue(s.enabled ? 1 : 0);
  return 1;
}

bool registerCrossHairPreference(const char** preferencePath) {
  // The command manager's handler list holds plain pointers: the preference lives for the
  // rest of the run, and one registration is enough.
  static UCrossHairPreference* registered = nullptr;
  if (registered) return true;
  static const GKeyCommandRecord record = {kCommandCategory, kCommandName, 0, 0, 0};
  GCommandManager& commands = GCommandManager::get();
  commands.addKeyCommands(&record, 1);
  registered = new (std::nothrow) UCrossHairPreference;
  if (!registered) return false;
  commands.addHandler(registered);
  if (GPreferenceManager* manager = GPreferenceManager::global()) {
    // This reference is for the preference manager. The one from creation is kept for the handler
    // list's plain pointer, which therefore stays valid if the manager gives up its own.
    registered->addReference();
    manager->addPreference(registered, preferencePath, nullptr);
  }
  return true;
}
