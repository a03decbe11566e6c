/*
 * Connects a shared preset value to the controls that choose, store, remove and rename its
 * presets. The option menu opens a menu tree when the list has sub-lists and leaves flat lists to
 * its base class. The controller and the framed view both own push-button values whose command
 * target they are: a press arrives in update(), the button value is set back to 0, and the action
 * is passed to the preset value. Both hold one reference of the preset value, and both detach
 * their button values before releasing them.
 */
#include "UPresetControls.h"
#include "FClass.h"
#include "FPreset.h"
#include "FPresetPool.h"
#include "FViewNode.h"
#include "IViewServices.h"
#include "UFrame.h"
#include "UIViewNodes.h"
#include "UMenu.h"
#include "UPresetListValue.h"
#include "UScheme.h"
#include "UTextButton.h"
#include "UTranslatedFormat.h"
#include <new>

namespace {
// The metrics of the default scheme: margin, button height, button width, field height.
int32 presetMetric(int32 index) {
  // Used when there is no scheme or its metric is not positive. The index is not checked, so it
  // must be 0 to 3.
  static const int32 defaults[] = {8, 22, 80, 20};
  if (UScheme* scheme = UScheme::getDefault()) {
    const int32 m = scheme->getMetric(index);
    if (m > 0) return m;
  }
  return defaults[index];
}
} // namespace

// UPresetOptionMenu ------------------------------------------------------------------------

CM_DEFINE_CLASS(UPresetOptionMenu, UOptionMenu, UPresetOptionMenu::create, 0)

CmObject* UPresetOptionMenu::create() { return new (std::nothrow) UPresetOptionMenu; }

UPresetOptionMenu::UPresetOptionMenu() = default;

// The below flag is forced on, so a style of 1 becomes 4097 (0x1001).
UPresetOptionMenu::UPresetOptionMenu(const URect& frame, int32 style, UValue* value)
    : UOptionMenu(frame, style | kBelowStyle, value, "", 0) {}

CmObject* UPresetOptionMenu::clone() const { return new (std::nothrow) UPresetOptionMenu(*this); }

UPresetListValue* UPresetOptionMenu::presetValue() const {
  return static_cast<UPresetListValue*>(CmObjectCast("UPresetListValue", getValue()));
}

bool UPresetOptionMenu::onMouseDown(const UPoint& p) {
  UPresetListValue* value = presetValue();
  // Without a preset value, or with a disabled one, the click is left to the plain option menu.
  if (!value || !value->isEnabled()) return UOptionMenu::onMouseDown(p);
  // The double-click test comes last, so it is made only for a click inside the control on a
  // preset that may be renamed.
  if (getSizeRect().pointInside(p) && value->isSelectedModifiable() &&
      IViewServices::get().detectDoubleClick()) {
    value->renameSelectedPreset();
    return true;
  }
  FPresetList* list = value->getList();
  if (!list || list->countSubLists() == 0) return UOptionMenu::onMouseDown(p);
  UMenu* menu = UPresetListValue::buildPresetMenu(list, value->getValue(), value, nullptr, false);
  // With no menu to show, the click still counts as handled and does not fall through to the base
  // class.
  if (!menu) return true;
  // The control and its value are held while the menu runs, since a command chosen there could
  // release either. The control's own reference goes last, after invalidate(), because the object
  // may be deleted by that call.
  addReference();
  value->addReference();
  UPoint where(0, (style_ & kBelowStyle) ? getHeight() : 0);
  localToScreen(where);
  menu->popup(where);
  menu->dropReference();
  value->dropReference();
  invalidate();
  dropReference();
  return true;
}

// UPresetController ------------------------------------------------------------------------

UPresetController::UPresetController(UPresetListValue* value) : value_(value) {}

UPresetController::~UPresetController() {
  // Views may still hold these values, so their command target is cleared first; otherwise a later
  // press would call a destroyed controller.
  for (UValue** slot : {&storeValue_, &removeValue_, &renameValue_})
    if (*slot) {
      (*slot)->setCommand(nullptr, 0, false);
      (*slot)->dropReference();
      *slot = nullptr;
    }
  if (value_) value_->dropReference();
}

// The slot is passed by reference so that the new value lands in the member and later requests get
// the same one. The caller receives a lent pointer. All three values have tag 0, so update() tells
// them apart by address.
UValue* UPresetController::button(UValue*& slot) {
  if (!slot) {
    slot = new (std::nothrow) UValue;
    if (slot) slot->setCommand(this, 0, false);
  }
  return slot;
}

UValue* UPresetController::getValue(const char* name) {
  if (!name) return nullptr;
  const FString n(name);
  if (n.compare("store preset", 0) == 0) return button(storeValue_);
  if (n.compare("remove preset", 0) == 0) return button(removeValue_);
  if (n.compare("rename preset", 0) == 0) return button(renameValue_);
  if (n.compare("preset list", 0) == 0) return value_;
  return nullptr;
}

UView* UPresetController::createView(FTagNode* node, UIDescription* description) {
  (void)description;
  if (!node || !value_ || !node->isKindOf(FViewNode::kType) ||
      node->getName().compare("preset control", 0) != 0)
    return nullptr;
  // Serves nodes that are no control nodes; only control nodes are asked for a "style" attribute.
  int32 style = 1;
  if (node->isKindOf(FControlNode::kType))
    static_cast<FControlNode*>(node)->getIntegerAttribute("style", style);
  return new (std::nothrow)
      UPresetOptionMenu(static_cast<FViewNode*>(node)->getRect(), style, value_);
}

void UPresetController::update(CmObject* changedObject, int32 message) {
  (void)message;
  if (!value_ || !changedObject) return;
  auto* changed = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  // The zero test also stops a button's return to 0 from starting the action again.
  if (!changed || changed->getValue() == 0) return;
  // The button is a push button: it goes off again, quietly.
  changed->setValue(0);
  if (changed == storeValue_)
    value_->storePreset(nullptr);
  else if (changed == removeValue_)
    value_->removeSelectedPreset();
  else if (changed == renameValue_)
    value_->renameSelectedPreset();
}

// UPresetView ------------------------------------------------------------------------------

CM_DEFINE_CLASS(UPresetView, UView, UPresetView::create, 0)

CmObject* UPresetView::create() { return new (std::nothrow) UPresetView; }

UPresetView::UPresetView() = default;

// With metrics 8, 22 and 20 the horizontal view is 280 by 50 and the vertical one 100 by 102.
// build() lays out its controls within these sizes, so the two must be changed together.
UPoint UPresetView::sizeFor(bool horizontal) {
  const int32 m0 = presetMetric(0), m1 = presetMetric(1), m3 = presetMetric(3);
  return horizontal ? UPoint(4 * m0 + 248, m1 + m0 + 20) : UPoint(100, m0 + 2 * m1 + m3 + 30);
}

UPresetView::UPresetView(const UPoint& origin, CmObject* target, const char* listName,
                         bool horizontal)
    : UView(URect(origin.h, origin.v, origin.h + sizeFor(horizontal).h,
                  origin.v + sizeFor(horizontal).v),
            "UPresetView") {
  FPresetList* list = FPresetPool::global().findList(listName, kPoolPresetList);
  // The new value's first reference passes to build(). If the list or the value is missing, the
  // view still gets its frame and buttons, but no menu.
  auto* value = list ? new (std::nothrow) UPresetListValue(target, list, 0) : nullptr;
  build(origin, value, horizontal);
}

UPresetView::UPresetView(const UPoint& origin, UPresetListValue* value, bool horizontal)
    : UView(URect(origin.h, origin.v, origin.h + sizeFor(horizontal).h,
                  origin.v + sizeFor(horizontal).v),
            "UPresetView") {
  // build() takes over one reference, so the caller's own is left untouched.
  if (value) value->addReference();
  build(origin, value, horizontal);
}

UPresetView::~UPresetView() {
  if (menu_) menu_->dropReference();
  menu_ = nullptr;
  for (UValue*& v : buttonValues_)
    if (v) {
      // The button views are released later, by the base class, and may still use these values;
      // clearing the target keeps them from calling this view during its destruction.
      v->setCommand(nullptr, 0, false);
      v->dropReference();
      v = nullptr;
    }
  if (value_) value_->dropReference();
}

void UPresetView::build(const UPoint& origin, UPresetListValue* value, bool horizontal) {
  (void)origin;
  // Stored before anything can fail, so the destructor releases the value even when no frame could
  // be made.
  value_ = value;
  const int32 m0 = presetMetric(0), m1 = presetMetric(1), m3 = presetMetric(3);
  auto* frame = new (std::nothrow) UFrame(getSizeRect(), 3, translateText("Presets"));
  if (!frame) return;
  addView(frame);
  // The frame's title takes the top band; the controls sit below it.
  const int32 top = 20;
  URect menuRect, storeRect, removeRect;
  if (horizontal) {
    // With margin 8 the menu spans 8 to 96, Store 104 to 182 and Remove 190 to 268.
    int32 x = m0;
    menuRect = URect(x, top, x + 88, top + m1);
    x += 88 + m0;
    storeRect = URect(x, top, x + 78, top + m1);
    x += 78 + m0;
    removeRect = URect(x, top, x + 78, top + m1);
  } else {
    const int32 inner = getWidth() - 2 * m0;
    menuRect = URect(m0, top, m0 + inner - m0, top + m3);
    // The height left over is shared out as gaps. In a view 102 high the menu ends at 40, leaving
    // 102 - 40 - 44 - 8 = 10 and a gap of 3, so Store spans 43 to 65 and Remove 68 to 90. With no
    // height left the controls touch.
    const int32 free = getHeight() - menuRect.bottom - 2 * m1 - m0;
    const int32 gap = free > 0 ? free / 3 : 0;
    storeRect = URect(m0, menuRect.bottom + gap, m0 + inner - m0, menuRect.bottom + gap + m1);
    removeRect = URect(m0, storeRect.bottom + gap, m0 + inner - m0, storeRect.bottom + gap + m1);
  }
  if (value_) {
    menu_ = new (std::nothrow) UPresetOptionMenu(menuRect, 4097, value_);
    if (menu_) {
      // The first reference goes to the view with addView(); this second one belongs to menu_ and
      // is dropped in the destructor.
      menu_->addReference();
      addView(menu_);
    }
  }
  const struct {
    const char* caption;
    int32 tag;
    URect rect;
  } buttons[] = {{"Store", kStoreTag, storeRect}, {"Remove", kRemoveTag, removeRect}};
  for (int k = 0; k < 2; ++k) {
    auto* v = new (std::nothrow) UValue;
    if (!v) continue;
    v->setCommand(this, buttons[k].tag, false);
    // Kept even if no button can be made for it, so the destructor still releases the value.
    buttonValues_[k] = v;
    const char* caption = translateText(buttons[k].caption);
    UView* made = nullptr;
    if (UScheme* scheme = UScheme::getDefault())
      made = scheme->createControl(0, buttons[k].rect, 1, v, caption);
    // The plain text button stands in when there is no default scheme or the scheme makes no
    // control.
    if (!made) made = new (std::nothrow) UTextButton(buttons[k].rect, 0, v, caption);
    if (!made) continue;
    buttons_[k] = made;
    addView(made);
  }
}

UView* UPresetView::getButton(int32 tag) const {
  return tag == kStoreTag ? buttons_[0] : tag == kRemoveTag ? buttons_[1] : nullptr;
}

void UPresetView::update(CmObject* changedObject, int32 message) {
  auto* changed = static_cast<UValue*>(CmObjectCast("UValue", changedObject));
  // Only this view's two button values are handled here. Other senders, and presses while there is
  // no preset value, go to the base class.
  if (!changed || !value_ || (changed != buttonValues_[0] && changed != buttonValues_[1])) {
    UView::update(changedObject, message);
    return;
  }
  if (changed->getValue() == 0) return;
  changed->setValue(0);
  if (changed->getTag() == kStoreTag)
    value_->storePreset(nullptr);
  else if (changed->getTag() == kRemoveTag)
    value_->removeSelectedPreset();
}
