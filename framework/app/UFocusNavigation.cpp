// The controller's keyboard focus: moving it with Tab and the arrows, handing it to a
// window that is activated, taking it away while the application is inactive; the
// modifier texts; double clicks and drags.
#include "UController.h"
#include "IFocusNavigator.h"
#include "UKeyCode.h"
#include "UDesktop.h"
#include "UView.h"
#include "UWindow.h"
#include <cstring>

namespace {
constexpr int32 kShiftFlag = 1;
constexpr int32 kAltCtrlMeta = 2 | 4 | 8;

// The focus test: wants the focus, attached, enabled and partly visible.
bool canTakeFocus(UView* view) {
  URect visible;
  return view->wantsFocus() && view->isAttached() && view->isEnabled() &&
         view->getVisibleRect(visible);
}

// The focusable views below root, in tree order (depth first, back to front).
void collectFocusable(UView* root, std::vector<UView*>& out) {
  for (int32 i = 0; i < root->countSubviews(); ++i) {
    UView* v = root->getSubview(i);
    if (canTakeFocus(v)) out.push_back(v);
    collectFocusable(v, out);
  }
}

// The view after (or before) current among the focusable views of root, wrapping around;
// null when root has none.
UView* nextIn(UView* root, UView* current, bool forward) {
  std::vector<UView*> list;
  collectFocusable(root, list);
  if (list.empty()) return nullptr;
  const int32 n = static_cast<int32>(list.size());
  int32 at = -1;
  for (int32 i = 0; i < n; ++i)
    if (list[i] == current) at = i;
  if (at < 0) return forward ? list.front() : list.back();
  return list[(at + (forward ? 1 : n - 1)) % n];
}
// The first view an ancestor of the focus view that orders its focus itself hands back;
// `asked` tells whether any ancestor answers the interface.
UView* askNavigators(UView* focus, bool forward, bool& asked) {
  asked = false;
  for (UView* v = focus->getParent(); v; v = v->getParent()) {
    void* face = nullptr;
    if (v->queryInterface(IID_IFocusNavigator.data(), &face) != kResultOk || !face) continue;
    auto* navigator = static_cast<IFocusNavigator*>(face);
    asked = true;
    UView* next = navigator->getNextFocus(focus, forward);
    navigator->release();
    if (next) return next;
  }
  return nullptr;
}
} // namespace

bool UController::handleNavigationKey(int32 key) {
  const int32 code = UView::keyCode(key);
  const int32 mods = UView::keyModifiers(key);
  if (mods & kAltCtrlMeta) return false;
  if (focusView_ && focusView_ == captureView_ &&
      (code == UKeyCode::kKeyTab || code == UKeyCode::kKeyUp || code == UKeyCode::kKeyDown ||
       code == UKeyCode::kKeyPageUp || code == UKeyCode::kKeyPageDown)) {
    if (UView* parent = focusView_->getParent())
      if (parent->onKeyDown(key)) return true;
  }
  if (code == UKeyCode::kKeyTab) return moveFocus((mods & kShiftFlag) == 0, false);
  if (code != UKeyCode::kKeyLeft && code != UKeyCode::kKeyRight) return false;
  if (!focusView_ || !focusView_->isTypeOf("UControl")) return false;
  bool asked = false;
  UView* next = askNavigators(focusView_, code == UKeyCode::kKeyRight, asked);
  if (!asked) {
    UView* parent = focusView_->getParent();
    if (!parent) return false;
    next = nextIn(parent, focusView_, code == UKeyCode::kKeyRight);
  }
  if (!next || next == focusView_) return true;
  if (UWindow* w = next->getWindow()) w->setFocusView(next);
  setFocusView(next);
  return true;
}

bool UController::moveFocus(bool forward, bool controlsOnly) {
  UView* focus = focusView_;
  if (!focus) {
    if (controlsOnly) return false;
    UWindow* window = getFrontModalWindow();
    if (!window) window = UDesktop::get().getFrontDocWindow();
    if (!window) return false;
    std::vector<UView*> list;
    collectFocusable(window, list);
    if (list.empty()) return false;
    UView* first = forward ? list.front() : list.back();
    window->setFocusView(first);
    return setFocusView(first);
  }
  if (controlsOnly && !focus->isTypeOf("UControl")) return false;
  bool asked = false;
  if (UView* chosen = askNavigators(focus, forward, asked)) {
    if (chosen == focus) return false;
    if (UWindow* w = chosen->getWindow()) w->setFocusView(chosen);
    return setFocusView(chosen);
  }
  // With controlsOnly the search wraps inside the focus view's parent; otherwise it runs
  // through the whole window in tree order and wraps around there.
  UView* root = controlsOnly ? focus->getParent() : focus->getWindow();
  if (!root) return false;
  UView* next = nextIn(root, focus, forward);
  if (!next || next == focus) return false;
  if (UWindow* w = next->getWindow()) w->setFocusView(next);
  return setFocusView(next);
}

void UController::activateWindowFocus(UWindow* window) {
  if (!window) return;
  window->onFocusGained();
  UView* view = window->getFocusView();
  if (view == focusView_) return;
  UView* old = focusView_;
  focusView_ = nullptr;
  if (old && old->hasWindow()) {
    if (!old->isDrawingSuspended()) old->setFocusLook(false);
    old->onFocusLost();
  }
  if (!view) return;
  focusView_ = view;
  view->onFocusGained();
  if (!view->isDrawingSuspended()) view->setFocusLook(true);
}

void UController::killFocus() {
  savedFocusView_ = focusView_;
  UView* focus = focusView_;
  focusView_ = nullptr;
  if (focus && focus->hasWindow()) {
    // Its window forgets it too, so that a later activation does not hand it back;
    // restoreFocus gives it back.
    if (UWindow* w = focus->getWindow()) w->setFocusView(nullptr);
    focus->setFocusLook(false);
    focus->onFocusLost();
  }
}

void UController::restoreFocus() {
  UView* view = savedFocusView_;
  savedFocusView_ = nullptr;
  if (!view || !view->isAttached()) return;
  focusView_ = view;
  // The window remembers it again, so that its next activation finds it.
  if (UWindow* w = view->getWindow()) w->setFocusView(view);
  view->onFocusGained();
  view->setFocusLook(true);
}

void UController::setApplicationActive(bool active) {
  if (active == appActive_) return;
  if (mouseOverView_) {
    UView* view = mouseOverView_;
    mouseOverView_ = nullptr;
    view->onMouseLeave(UPoint());
    view->onMouseUp(UPoint());
  }
  appActive_ = active;
  if (active)
    restoreFocus();
  else
    killFocus();
}

FString UController::modifiersToString(int32 flags) {
  struct Name {
    int32 bit;
    const char* text;
  };
  static const Name kNames[] = {{1, "Shift"}, {4, "Ctrl"}, {2, "Alt"}, {8, "Meta"}};
  FString out;
  for (const Name& n : kNames) {
    if (!(flags & n.bit)) continue;
    if (!out.isEmpty()) out.append("+");
    out.append(n.text);
  }
  return out;
}

int32 UController::parseModifiers(const char* text) {
  if (!text) return 0;
  auto has = [text](const char* word) { return std::strstr(text, word) != nullptr; };
  int32 flags = 0;
  if (has("Shift")) flags |= 1;
  if (has("Alt") || has("Option")) flags |= 2;
  if (has("Ctrl") || has("Command")) flags |= 4;
  if (has("Meta") || has("Control")) flags |= 8;
  return flags;
}

// Double clicks and drags -----------------------------------------------------------------

void UController::notePress(uint32 time, uintptr_t window, uintptr_t buttons) {
  doubleClickState_ = -1;
  pressTime_ = time;
  pressWindow_ = window;
  pressButtons_ = buttons;
}

bool UController::detectDoubleClick() {
  if (doubleClickState_ == -1) {
    doubleClickState_ = 1;
    if (platformDetectDoubleClick()) doubleClickState_ = 2;
  }
  return doubleClickState_ == 2;
}

bool UController::detectMouseDrag() {
  UPoint start;
  getMousePosition(start);
  const URect square(start.h - 2, start.v - 2, start.h + 2, start.v + 2);
  const uint32 begin = getMilliseconds();
  bool left = false;
  while (platformMouseHeld() && yield()) {
    UPoint p;
    if (!platformCursorPosition(p)) return false;
    if (!left) {
      if (p.h >= square.left && p.h < square.right && p.v >= square.top && p.v < square.bottom)
        continue;
      left = true;
      if (dragDelay_ < 1) return true;
    }
    if (getMilliseconds() - begin > dragDelay_) return true;
  }
  return false;
}

bool UController::setCursorPosition(const UPoint& p) {
  if (!platformSetCursorPosition(p)) return false;
  mousePosition_ = p;
  return true;
}
