/*
 * Lets a view live inside a parent or as the main view of a top-level window, and switches between
 * the two. setWindowMode does the switch: it settles the mode, takes the view out of its present
 * window, makes the new window, hands it the settings kept in the members and then tells the
 * controller. The calls that move, size, show or limit the view first ask getOwnWindow, and act on
 * the window when the view is its only subview. The mode last used is kept as "State" in the
 * defaults group named by defaultsName_. Hooks installed at load time let UIWizard build template
 * roots as base views.
 */
#include "UBaseView.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FMessage.h"
#include "IController.h"
#include "IViewServices.h"
#include "UContextMenu.h"
#include "UDesktop.h"
#include "UDialog.h"
#include "UDocWindow.h"
#include "UIDescription.h"
#include "UIViewNodes.h"
#include "UIWizard.h"
#include "UMenu.h"
#include "UPanel.h"
#include "UPopupWindow.h"
#include "UTranslatedFormat.h"
#include "UWindow.h"
#include "UWindowShape.h"
#include <cstring>
#include <new>

namespace {
CmObject* newBaseView() { return new (std::nothrow) UBaseView; }

// The screen origin of the multiple-document client area (0, 0 without one).
UPoint clientOrigin() {
  URect r;
  if (IViewServices::get().getMDIClientWindow()) r = UDesktop::get().getMdiClientRect();
  return UPoint(r.left, r.top);
}

// A view without a defaults name has no group, so its mode is neither read nor stored; callers
// have to test for null.
FDefaults* defaultsGroup(const FString& name) {
  if (name.isEmpty()) return nullptr;
  return FDefaultPool::get().findDefaults(name.text(), 0, true);
}

// A template's root: a base view named after the template, with window style 0 until
// the template's style is given.
UView* makeTemplateRoot(const URect& rect, const char* title, const char* name) {
  auto* root = new (std::nothrow) UBaseView(rect, 0, title);
  if (root) root->setDefaultsName(name);
  return root;
}

void setTemplateRootStyle(UView* root, uint32 style, const URect& sizeLimits) {
  auto* base = static_cast<UBaseView*>(CmObjectCast("UBaseView", root));
  if (!base) return;
  base->setWindowStyle(style);
  base->setContentRect(sizeLimits);
}

void setTemplateRootController(UView* root, IController* controller) {
  if (auto* base = static_cast<UBaseView*>(CmObjectCast("UBaseView", root)))
    base->setController(controller);
}

// Accepts a document window or a panel only; another kind, or a root that is no base view, gives
// null and leaves the root as it was.
UWindow* windowizeTemplateRoot(UView* root, int32 kind, const char* stateName) {
  auto* base = static_cast<UBaseView*>(CmObjectCast("UBaseView", root));
  if (!base || (kind != UBaseView::kDocumentWindow && kind != UBaseView::kPanel)) return nullptr;
  // The root's frame is copied first because setWindowMode stretches the root over the new
  // window's inside.
  const URect content = base->getFrame();
  // The state name has to be in place before the window is made, as setWindowMode passes it on to
  // the window.
  base->setStateName(stateName);
  (void)base->setWindowMode(kind, true);
  // setWindowMode answers true even if it made no window, so success is read from the parent
  // instead.
  UWindow* window = base->getOwnWindow();
  // A window made from an outer frame (with borders and caption) leaves less room inside:
  // it grows around the root's own size again.
  if (window && (window->getSizeRect().getWidth() != content.getWidth() ||
                 window->getSizeRect().getHeight() != content.getHeight())) {
    (void)base->setFrame(URect(0, 0, content.getWidth(), content.getHeight()), false);
    // The flag's earlier state is kept and put back, so that fixing the subviews lasts only for
    // this one fit.
    const bool fixed = (window->getFlags() & UView::kSubviewsFixed) != 0;
    window->setFlag20(true);
    (void)window->sizeToFit(0, 0);
    window->setFlag20(fixed);
    // setWindowMode centred the window at its first size; having grown, it has to be centred
    // again.
    window->centerOnScreen();
  }
  return window;
}

// The constructor of the single global instance hands the four functions above to UIWizard during
// static initialisation.
struct TemplateRootHooks {
  TemplateRootHooks() {
    UITemplateRootHooks hooks;
    hooks.make = makeTemplateRoot;
    hooks.setWindowStyle = setTemplateRootStyle;
    hooks.setController = setTemplateRootController;
    hooks.windowize = windowizeTemplateRoot;
    UIWizard::setTemplateRootHooks(hooks);
  }
} gTemplateRootHooks;
} // namespace

CM_DEFINE_CLASS(UBaseView, UView, newBaseView, 0)

UBaseView::UBaseView() = default;

UBaseView::UBaseView(const URect& frame, uint32 windowStyle, const char* name)
    : UView(frame, name), windowStyle_(windowStyle), sizeLimits_(80, 20, 10000, 10000) {}

UBaseView::~UBaseView() {
  if (controller_) controller_->release();
}

// A name already given wins. A derived class goes by its own class name, while a plain UBaseView
// borrows that of its controller's object; with neither, the name stays empty and no mode is
// stored.
void UBaseView::fillDefaultsName() {
  if (!defaultsName_.isEmpty()) return;
  if (std::strcmp(getClassName(), "UBaseView") != 0) {
    defaultsName_ = getClassName();
  } else if (CmObject* object = controller_ ? controller_->getObject() : nullptr) {
    defaultsName_ = object->getClassName();
  }
}

void UBaseView::setController(IController* controller) {
  if (controller == controller_) return;
  // The new controller is referenced before the old one is released, so it survives even if the
  // old one held the last other reference to it.
  if (controller) controller->addRef();
  if (controller_) controller_->release();
  controller_ = controller;
  fillDefaultsName();
}

// A window with a second subview is not this view's own: the result is then null, and moves and
// sizes apply to the view's frame within its parent.
UWindow* UBaseView::getOwnWindow() const {
  UView* parent = getParent();
  if (!parent || !parent->isTypeOf("UWindow")) return nullptr;
  if (parent->countSubviews() != 1 || parent->getSubview(0) != this) return nullptr;
  return static_cast<UWindow*>(parent);
}

bool UBaseView::setDefaultMode(int32 mode, bool force) {
  if (defaultsName_.isEmpty() && std::strcmp(getClassName(), "UBaseView") != 0)
    defaultsName_ = getClassName();
  FDefaults* group = defaultsGroup(defaultsName_);
  if (!group) return false;
  int32 stored = 0;
  // Without force a mode stored earlier is kept and the answer is false, so a default never
  // overrides what was used last.
  if (group->getInt("State", stored) && !force) return false;
  return group->setInt("State", mode);
}

UWindow* UBaseView::makeWindow(int32 mode, const URect& frame) {
  switch (mode) {
    case kDocumentWindow:
      return new (std::nothrow) UDocWindow(frame, windowStyle_, titleString().text());
    case kPanel: {
      // The frame is relative to the multiple-document client area, but a panel is placed on the
      // screen. With the client area at (100, 50), a frame starting at (20, 10) puts the panel at
      // (120, 60); getPosition takes the same origin off again.
      URect moved = frame;
      const UPoint origin = clientOrigin();
      moved.offset(origin.h, origin.v);
      auto* panel = new (std::nothrow) UPanel(moved, windowStyle_, titleString().text());
      if (panel && IViewServices::get().getMDIClientWindow()) panel->setTopmost(true);
      return panel;
    }
    case kPopupWindow:
      return new (std::nothrow) UPopupWindow(frame, windowStyle_, titleString().text());
    case kDialog:
      return new (std::nothrow)
          UDialog(frame, static_cast<int32>(windowStyle_), titleString().text());
    default: return nullptr;
  }
}

// Answers true on every path, even when no window could be made; callers that need the window ask
// getOwnWindow afterwards.
bool UBaseView::setWindowMode(int32 mode, bool center) {
  if (defaultsName_.isEmpty() && std::strcmp(getClassName(), "UBaseView") != 0)
    defaultsName_ = getClassName();
  if (mode == kStoredMode) {
    // Remembers that the stored mode was asked for, which is what makes the context menu offer
    // "Always on Top".
    flags_ |= 0x1;
    int32 stored = kDocumentWindow;
    if (FDefaults* group = defaultsGroup(defaultsName_))
      if (!group->getInt("State", stored)) stored = kDocumentWindow;
    mode = stored;
    // Without an earlier moveTo there is no position worth keeping, so the window is centred
    // whatever the caller asked.
    if (!positionSet_) center = true;
  }
  // The check comes after the stored value is read, so it also covers a bad one: a stored 4 would
  // ask for the stored mode again and is turned away like a value outside 0 to 5.
  if (mode < kNotWindowized || mode > kDialog || mode == kStoredMode) return true;
  auto* window = static_cast<UWindow*>(CmObjectCast("UWindow", getParent()));
  if (mode == kNotWindowized) {
    if (!window) {
      mode_ = kNotWindowized;
      return true;
    }
    UPoint at;
    getPosition(at);
    URect frame = getFrame();
    // The frame takes on the window's position, so a window made next opens in the same place. A
    // view at (0, 0, 300, 200) in a window at (50, 40) ends up with (50, 40, 350, 240).
    frame.offset(at.h - frame.left, at.v - frame.top);
    // Holds the view while it has no parent, in case its removal from the window drops the last
    // other reference.
    addReference();
    window->removeView(this);
    window->close();
    setFrame(frame, true);
    mode_ = kNotWindowized;
    dropReference();
    return true;
  }
  // The owner has to be read now, because the old window is closed before the new one is made and
  // joined to the same owner.
  UWindow* owner = window ? window->getOwner() : nullptr;
  URect frame = getFrame();
  if (window) {
    // This reference spans the gap between the two windows. It is taken only if there was an old
    // window, so the drops below, on failure and after addView, test for the same thing.
    addReference();
    setWindowMode(kNotWindowized, false);
    frame = getFrame();
  }
  // Saved here because the frame is overwritten below with the new window's inner size.
  const UPoint corner(frame.left, frame.top);
  UWindow* made = makeWindow(mode, frame);
  if (!made) {
    if (window) dropReference();
    return true;
  }
  // Each mode that produced a window is stored, not only a toggled one, so a later call with
  // kStoredMode brings the same kind back.
  if (FDefaults* group = defaultsGroup(defaultsName_)) group->setInt("State", mode);
  made->setTitle(titleString().text());
  made->setController(controller_);
  if (!defaultsName_.isEmpty()) made->setStateName(defaultsName_.text());
  // Comes after the defaults name so that an explicit state name replaces it.
  if (!stateName_.isEmpty()) made->setStateName(stateName_.text());
  made->setSizeLimits(sizeLimits_);
  if (!windowArea_.isEmpty()) made->setWindowArea(windowArea_);
  if (backgroundSet_) made->setBackgroundBrush(background_);
  made->activateToolTips(true);
  // The view fills the window's inside before it is attached on all sides, so that it starts flush
  // with the edges it then follows.
  setFrame(made->getSizeRect(), false);
  setAttachment(kAttachAll);
  // The view has to be in the window before the moveTo below, which finds the window through
  // getOwnWindow and would otherwise shift only the view's frame.
  made->addView(this);
  if (window) dropReference();
  mode_ = mode;
  if (center)
    made->centerOnScreen();
  else
    moveTo(corner);
  if (owner) owner->addChildWindow(made);
  made->show();
  // The controller hears of the window last, when it has its content, position and owner and has
  // been shown.
  if (controller_) {
    FMessage windowized("Windowized");
    windowized.setObject("Window", made, false);
    controller_->notify(windowized);
  }
  return true;
}

void UBaseView::closeWindow() {
  if (auto* window = static_cast<UWindow*>(CmObjectCast("UWindow", getParent()))) window->close();
}

void UBaseView::setStateName(const char* name) {
  stateName_ = name ? name : "";
  if (UWindow* w = getOwnWindow()) w->setStateName(stateName_.text());
}

bool UBaseView::storeAttributes(FAttributes& attributes) const {
  UWindow* w = getOwnWindow();
  IController* c = w ? w->getController() : nullptr;
  if (c && c->getObject() != this) return w->storeAttributes(attributes);
  return true;
}

bool UBaseView::loadAttributes(FAttributes& attributes) {
  UWindow* w = getOwnWindow();
  IController* c = w ? w->getController() : nullptr;
  if (c && c->getObject() != this) return w->loadAttributes(attributes);
  return true;
}

// The flag lets a caller tell an answer of 0 from a message that was not passed on. The
// controller's object takes the message if there is one; notify is used only for a controller
// without an object.
int32 UBaseView::forward(FMessage& message, bool& forwarded) {
  forwarded = false;
  if (!controller_) return 0;
  UWindow* w = static_cast<UWindow*>(CmObjectCast("UWindow", getParent()));
  if (w && w->getController() == controller_) return 0;
  // A window that controls its own main view hands such messages back to it.
  if (w && controller_->getObject() == w) return 0;
  forwarded = true;
  if (CmObject* object = controller_->getObject()) return object->handleMessage(message);
  return controller_->notify(message);
}

int32 UBaseView::handleMessage(FMessage& message) {
  bool forwarded = false;
  if (message.getId() == 2005u) {
    int32 answer = 0;
    auto* menu =
        static_cast<UContextMenu*>(CmObjectCast("UContextMenu", message.getObject("ContextMenu")));
    UView* parent = getParent();
    if ((flags_ & 0x1) && parent && parent->isTypeOf("UWindow") && menu) {
      if (UMenuItem* item =
              menu->addCommandItem(translateText("Always on Top"), kAlwaysOnTopCommand, this))
        item->setChecked(mode_ == kPanel);
      answer = 2;
    }
    if (!controller_) return answer;
    CmObject* object = controller_->getObject();
    if (object && object->isTypeOf("GEditUnitController")) return answer;
    const int32 passed = forward(message, forwarded);
    // A non-zero answer from the controller wins; otherwise 2 still reports that the menu item was
    // added.
    return passed != 0 ? passed : answer;
  }
  if (message.getId() == static_cast<uint32>(1002)) {
    // The controller gets the command first, and the toggle runs only if it answers 0. A window in
    // mode 1 becomes a panel and one in mode 2 a document window, both keeping their position.
    const int32 passed = forward(message, forwarded);
    if (passed != 0) return passed;
    if (message.getInt("Tag") != kAlwaysOnTopCommand) return 0;
    if (mode_ == kDocumentWindow)
      setWindowMode(kPanel, false);
    else if (mode_ == kPanel)
      setWindowMode(kDocumentWindow, false);
    return 1;
  }
  if (message.isMessage("SetActivePane")) {
    if (!stateName_.isEmpty())
      if (auto* w = static_cast<UWindow*>(CmObjectCast("UWindow", getParent())))
        w->setStateName(stateName_.text());
    const int32 passed = forward(message, forwarded);
    if (!forwarded) return 1;
    return passed != 0 ? passed : 1;
  }
  // Other messages go to the controller only for a view embedded in a window among others or
  // deeper down; a window's main view leaves them to the base class.
  if (getOwnWindow() || !controller_ || !getWindow()) return UView::handleMessage(message);
  return controller_->notify(message);
}

bool UBaseView::show() {
  UView::show();
  if (UWindow* w = getOwnWindow()) w->show();
  return true;
}

bool UBaseView::hide() {
  UView::hide();
  if (UWindow* w = getOwnWindow()) w->hide();
  return true;
}

UScheme* UBaseView::getScheme() const { return scheme_ ? scheme_ : UView::getScheme(); }

void UBaseView::setTitle(const char* title) {
  UView::setTitle(title);
  if (UWindow* w = getOwnWindow()) w->setTitle(title);
}

// A sole subview's new frame travels upwards: this view fits itself around it and then asks its
// parent to take the new size, so the parent's answer is returned. With several subviews, or no
// parent, the change stops here.
bool UBaseView::setSubviewFrame(UView* view, const URect& frame, bool attached) {
  UView::setSubviewFrame(view, frame, attached);
  if (getParent() && countSubviews() == 1) {
    // The subview keeps the frame it was given while this view fits around it: the
    // attachment layout would move its edges a second time.
    const bool fixed = (getFlags() & kSubviewsFixed) != 0;
    setFlag20(true);
    sizeToFit(0, 0);
    const bool answer = getParent()->setSubviewFrame(this, getFrame(), attached);
    // Put back only after the parent has answered, so that a layout set off by the parent leaves
    // the subview alone too.
    setFlag20(fixed);
    return answer;
  }
  return true;
}

bool UBaseView::onAttached(UView* parent) {
  if (UWindow* w = getWindow()) {
    if (!stateName_.isEmpty()) w->setStateName(stateName_.text());
    if (IWindowShape* shape = getShape()) w->setShape(shape);
  }
  return UView::onAttached(parent);
}

IWindowShape* UBaseView::getShape() const {
  if (shapeName_.isEmpty()) return nullptr;
  UIWizard* wizard = UIWizard::getCurrent() ? UIWizard::getCurrent() : UIWizard::peekInstance();
  UIDescription* description = wizard ? wizard->peekDescription() : nullptr;
  FTemplateNode* node = description ? description->findTemplate(shapeName_.text()) : nullptr;
  if (!node) return nullptr;
  // A template not built yet has not looked its shape up.
  if (!node->getWindowShape() && !node->getShapeName().isEmpty())
    if (UComplexWindowShape* shape = description->getWindowShape(node->getShapeName().text()))
      node->setWindowShape(shape);
  return node->getWindowShape();
}

void UBaseView::bringWindowToFront() {
  if (UWindow* w = getOwnWindow()) w->bringToFront();
}

void UBaseView::getPosition(UPoint& out) const {
  if (UWindow* w = getOwnWindow()) {
    out = w->getPosition();
    if (w->isTypeOf("UPanel")) {
      const UPoint origin = clientOrigin();
      out.h -= origin.h;
      out.v -= origin.v;
    }
    return;
  }
  out = UPoint(getFrame().left, getFrame().top);
}

void UBaseView::moveTo(const UPoint& p) {
  // Marks the position as chosen, which stops setWindowMode from centring a window in the stored
  // mode.
  positionSet_ = true;
  if (UWindow* w = getOwnWindow()) {
    UPoint at = p;
    if (w->isTypeOf("UPanel")) {
      const UPoint origin = clientOrigin();
      at.h += origin.h;
      at.v += origin.v;
    }
    w->moveTo(at);
    return;
  }
  URect f = getFrame();
  // Shifts by the difference, so the size stays: a frame (10, 10, 110, 60) moved to (30, 20)
  // becomes (30, 20, 130, 70).
  f.offset(p.h - f.left, p.v - f.top);
  setFrame(f, false);
}

void UBaseView::getSize(UPoint& out) const {
  if (UWindow* w = getOwnWindow()) {
    out = w->getSize();
    return;
  }
  out = UPoint(getFrame().getWidth(), getFrame().getHeight());
}

void UBaseView::setSize(const UPoint& size) {
  if (UWindow* w = getOwnWindow()) {
    w->setSize(size);
    return;
  }
  URect f = getFrame();
  f.right = f.left + size.h;
  f.bottom = f.top + size.v;
  setFrame(f, true);
}

void UBaseView::setSizeLimits(const URect& limits) {
  // Kept as well as passed on, so that a window made later gets the same limits.
  sizeLimits_ = limits;
  if (UWindow* w = getOwnWindow()) w->setSizeLimits(limits);
}

void UBaseView::setWindowArea(const URect& area) {
  windowArea_ = area;
  if (UWindow* w = getOwnWindow()) w->setWindowArea(area);
}

void UBaseView::setBackgroundBrush(const UBrush& brush) {
  // Only remembered here; setWindowMode gives the brush to the next window it makes, and
  // backgroundSet_ keeps an unset brush from replacing that window's own.
  background_ = brush;
  backgroundSet_ = true;
}

void UBaseView::setStateRestored(bool restored) {
  if (UWindow* w = getOwnWindow()) {
    if (restored)
      w->setRestoredFromLayout();
    else
      w->clearRestoredFromLayout();
  }
}
