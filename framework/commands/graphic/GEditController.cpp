/*
 * Joins several edit units into one editor window: it builds the window's content, keeps one tool
 * selection for all units and routes messages and commands. The shared state is toolIndex_, an
 * index into the list that collectTools builds afresh from the units. Changing it comes back
 * through update, which hands the tool to each unit, so code selects a tool by setting the value
 * and not by calling setTool. Messages enter at notify, pass through handleMessage and, if not
 * answered there, go to the units and last to the action processor. Units must be added before
 * tools or views are asked for.
 */
#include "GEditController.h"
#include "CmArray.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FMessage.h"
#include "GAction.h"
#include "GActionProcessor.h"
#include "GApplication.h"
#include "GCommand.h"
#include "GCommandCategory.h"
#include "GCommandManager.h"
#include "GPreference.h"
#include "GPreferenceManager.h"
#include "FClassRegistry.h"
#include "FDefaultPool.h"
#include "GEditUnitController.h"
#include "GTool.h"
#include "GToolButton.h"
#include "FMessenger.h"
#include "FViewNode.h"
#include "UBitmap.h"
#include "UContextMenu.h"
#include "IViewServices.h"
#include "URadioGroup.h"
#include "GView.h"
#include "UCursor.h"
#include "UDesktop.h"
#include "UDocWindow.h"
#include "UMenu.h"
#include "UScheme.h"
#include "UTranslatedFormat.h"
#include "UValue.h"
#include "UWindow.h"
#include <cstdio>
#include <cstring>
#include <vector>
#include <new>

namespace {
CmObject* newController() { return new (std::nothrow) GEditController; }

GAction* actionOf(FMessage& message) {
  return static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action")));
}

// Compares the exact class by name, not by identity or inheritance. Units hold their own tool
// objects, and two objects of one class count as the same tool.
bool sameClass(const CmObject* a, const CmObject* b) {
  return a && b && std::strcmp(a->getClassName(), b->getClassName()) == 0;
}

// Each controller takes this maker when it is constructed, so a change affects only controllers
// made later. A copy takes its original's maker instead.
GEditController::WindowControllerMaker gWindowControllerMaker = nullptr;
} // namespace

void GEditController::setWindowControllerMaker(WindowControllerMaker maker) {
  gWindowControllerMaker = maker;
}

GEditController::WindowControllerMaker GEditController::getWindowControllerMaker() {
  return gWindowControllerMaker;
}

CM_DEFINE_CLASS(GEditController, CmObject, newController, 0)

GEditController::GEditController()
    : toolIndex_(new (std::nothrow) UIntValue(0, 0)), windowMaker_(gWindowControllerMaker) {
  // The list owns one reference to each unit, which is why a reference is added before every
  // append.
  units_.setOwnership(CmContainer::kOwning);
  if (toolIndex_) toolIndex_->setCommand(this, kToolIndexTag, false);
  if (windowMaker_) windowController_ = windowMaker_(this, nullptr);
}

// Makes a controller that shares the processor, the tool index and the units with the original
// instead of duplicating them. A tool chosen in one therefore changes the index of both.
GEditController::GEditController(const GEditController& other)
    : CmObject(other),
      IController(other),
      processor_(other.processor_),
      toolIndex_(other.toolIndex_),
      flags_(other.flags_),
      current_(other.current_),
      windowMaker_(other.windowMaker_) {
  units_.setOwnership(CmContainer::kOwning);
  // The copy shares the original's window values; its window is found by the copy.
  if (windowMaker_ && other.windowController_)
    windowController_ = windowMaker_(this, other.windowController_);
  if (processor_) processor_->addReference();
  if (toolIndex_) toolIndex_->addReference();
  // The units keep the owner they have; the destructor allows for that by checking the owner
  // before it clears it. A failed append gives the added reference back.
  for (CmLinkedList::Node* n = other.units_.getHead(); n; n = n->next) {
    n->element->addReference();
    if (!units_.append(n->element)) n->element->dropReference();
  }
}

// Pending messages are cancelled first, so that none can arrive for an object that is being taken
// apart.
GEditController::~GEditController() {
  if (gMessenger) gMessenger->cancelMessages(this);
  // An open palette goes with its controller.
  if (GToolPopup* popup = popup_) {
    // The link is cut on both sides before the palette closes, so that closing does not lead back
    // into this destructor.
    popup_ = nullptr;
    popup->forgetController();
    popup->close();
  }
  if (windowController_) windowController_->release();
  if (processor_) processor_->dropReference();
  if (toolIndex_) {
    if (toolIndex_->getRefCount() == 1) toolIndex_->setCommand(nullptr, 0, false);
    toolIndex_->dropReference();
  }
  // A unit may live on through another reference, so its pointer back to this controller is
  // cleared. One that belongs to another controller is left alone.
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
    if (auto* unit = static_cast<GEditUnitController*>(n->element); unit->getOwner() == this)
      unit->setOwner(nullptr);
  units_.removeAll();
}

// The first match wins: the window controller, then the name "tool", then the units in list order.
// A unit's own value called "tool" is therefore hidden by the shared tool index.
UValue* GEditController::getValue(const char* name) {
  if (windowController_)
    if (UValue* v = windowController_->getValue(name)) return v;
  if (name && std::strcmp(name, "tool") == 0) return toolIndex_;
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
    if (UValue* v = static_cast<GEditUnitController*>(n->element)->getValue(name)) return v;
  return nullptr;
}

// True as soon as one unit answers to the name. The cast to IController picks the controller's
// test instead of the object's class test of the same name.
bool GEditController::isTypeOf(const char* name) {
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
    if (static_cast<IController*>(static_cast<GEditUnitController*>(n->element))->isTypeOf(name))
      return true;
  return false;
}

IController* GEditController::getController(const char* name) {
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
    if (IController* c = static_cast<GEditUnitController*>(n->element)->getController(name))
      return c;
  return nullptr;
}

// The first unit that answers with a different view ends the search, and later units are not told
// of the view.
UView* GEditController::viewCreated(UView* view, FTagNode* node) {
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
    if (UView* v = static_cast<GEditUnitController*>(n->element)->viewCreated(view, node);
        v != view)
      return v;
  return view;
}

void GEditController::templateBuilt(UView* root, FTagNode* node) {
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
    static_cast<GEditUnitController*>(n->element)->templateBuilt(root, node);
}

// Every unit is stored under the same key, so only the order tells them apart. loadAttributes
// takes them back in list order and needs the same units, added in the same order, beforehand.
bool GEditController::storeAttributes(FAttributes& attributes) const {
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
    attributes.appendObject("Controller", *n->element);
  return true;
}

bool GEditController::loadAttributes(FAttributes& attributes) {
  // The first unit without a stored record ends the loading; it and the units after it are not
  // loaded.
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
    if (!attributes.takeObject("Controller", *n->element)) break;
  return true;
}

// ---- Units

bool GEditController::addUnit(GEditUnitController* unit) {
  // A unit can be in the list only once; null and duplicates answer false and change nothing.
  if (!unit || units_.containsObject(unit)) return false;
  unit->addReference();
  if (!units_.append(unit)) {
    unit->dropReference();
    return false;
  }
  unit->setOwner(this);
  // The first unit becomes current by itself. Every addition then resets the tool selection to the
  // first tool, because the combined tool list may have changed.
  if (units_.count() == 1) setCurrentUnit(unit);
  resetToolRange();
  return true;
}

bool GEditController::removeUnit(GEditUnitController* unit) {
  if (!unit || !units_.containsObject(unit)) return false;
  unit->setOwner(nullptr);
  // Worked out before the removal, since removing the unit may release its last reference.
  const bool wasCurrent = unit == current_;
  units_.removeObject(unit);
  if (wasCurrent) {
    // Cleared first, so that setCurrentUnit does not call onActivated on the unit that has just
    // been removed.
    current_ = nullptr;
    if (GEditUnitController* first = getUnit(0)) setCurrentUnit(first);
  }
  return true;
}

// Tells the old unit before the new one, so two units are not active at once. False means the unit
// was current already. Null deactivates the current unit but leaves it in current_.
bool GEditController::setCurrentUnit(GEditUnitController* unit) {
  if (unit == current_ && unit) return false;
  if (current_) current_->onActivated(false);
  if (!unit) return true;
  current_ = unit;
  current_->onActivated(true);
  return true;
}

GEditUnitController* GEditController::getUnit(int32 index) const {
  return static_cast<GEditUnitController*>(units_.at(index));
}

// A unit that knows its window answers first; otherwise the desktop is searched for the window
// whose controller this is.
UWindow* GEditController::getWindow() const {
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
    if (UWindow* w = static_cast<GEditUnitController*>(n->element)->getWindow()) return w;
  return UDesktop::get().findWindowByController(this);
}

bool GEditController::getTitle(FString& text) { return current_ && current_->getTitle(text); }

bool GEditController::getSettingsName(FString& name, int32& version) {
  return current_ && current_->getSettingsName(name, version);
}

bool GEditController::getWindowStateName(FString& text) {
  return current_ && current_->getWindowStateName(text);
}

// Sets the title only when the text differs, and leaves the window alone when the current unit
// gives no title.
void GEditController::updateWindowTitle() {
  FString title;
  if (!getTitle(title)) return;
  UWindow* window = getWindow();
  if (window && !window->titleString().isEqual(title)) window->setTitle(title.text());
}

// The defaults pool is asked first, under the current unit's settings name and version, and the
// unit's own defaults serve as the fallback. The cast is needed because getSettingsName is not
// const.
FDefaults* GEditController::getDefaults() const {
  FString name;
  int32 version = 0;
  auto* self = const_cast<GEditController*>(this);
  if (self->getSettingsName(name, version))
    if (FDefaults* defaults = FDefaultPool::get().findDefaults(name.text(), version, false))
      return defaults;
  return current_ ? current_->getDefaults() : nullptr;
}

// ---- Window

UView* GEditController::createToolbar() {
  // Only a single unit supplies a toolbar by itself. With several units none is chosen, and the
  // content gets no toolbar here.
  return units_.count() == 1 ? getUnit(0)->createToolbar() : nullptr;
}

UView* GEditController::createUnitView(const URect& rect) {
  if (units_.count() != 1 || !current_) return nullptr;
  UView* view = current_->createView(rect);
  if (view) {
    view->setAttachment(UView::kAttachAll);
    // The unit must know its frame, because updateCursor reaches the views under the mouse through
    // it.
    current_->setFrame(view);
  }
  return view;
}

UView* GEditController::createContentView(const URect& rect) {
  FString title;
  getTitle(title);
  // The window manager's base view when its library is in the program, else a plain view.
  CmObject* made = nullptr;
  if (FClassRegistry* registry = FClassRegistry::instance())
    made = registry->createObject("UBaseView");
  auto* content = static_cast<UView*>(CmObjectCast("UView", made));
  if (!content) {
    // An object that is not a view is released before the plain view takes its place.
    if (made) made->dropReference();
    content = new (std::nothrow) UView(rect, nullptr);
    if (!content) return nullptr;
  }
  // Set for both kinds of view, since one made by the registry has not been given the rectangle.
  content->setFrame(rect, false);
  content->fitBoundsToFrame();
  content->setTitle(title.text());
  int32 top = 0;
  if (UView* toolbar = createToolbar()) {
    installToolbar(toolbar, content);
    // Looks the toolbar up by its address, because installToolbar may have failed to insert it. If
    // it is found, the unit view starts below it, for example at 30 under a toolbar 30 high;
    // otherwise it starts at 0.
    if (UView* installed = content->findSubviewIf(&UView::isView, toolbar, false))
      top = installed->getFrame().bottom;
  }
  if (UView* unitView = createUnitView(URect(0, top, rect.getWidth(), rect.getHeight()))) {
    unitView->setAttachment(UView::kAttachAll);
    content->addView(unitView);
  }
  return content;
}

// Takes over the toolbar's reference, and drops it when there is no content to put it in. A null
// toolbar only removes the installed one, and that counts as success.
bool GEditController::installToolbar(UView* toolbar, UView* content) {
  if (!content) {
    if (toolbar) toolbar->dropReference();
    return false;
  }
  auto titled = [](UView* view, const void*) {
    return view->titleString().isEqual(FString(kToolbarTitle));
  };
  // The old toolbar is recognized by its title, so the title given below must stay the same
  // constant. Its gap is closed first, or the new toolbar would push the other views down a second
  // time.
  if (UView* old = content->findSubviewIf(titled, nullptr, false))
    if (content->removeViewClosingGap(old, 0, UView::kPushDown)) old->dropReference();
  if (!toolbar) return true;
  // A toolbar without a height of its own gets 30.
  const int32 height = toolbar->getFrame().getHeight() > 0 ? toolbar->getFrame().getHeight() : 30;
  toolbar->setFrame(URect(0, 0, content->getWidth() - 1, height), false);
  toolbar->fitBoundsToFrame();
  toolbar->setAttachment(UView::kAttachLeft | UView::kAttachRight);
  toolbar->setTitle(kToolbarTitle);
  return content->insertViewPushing(toolbar, 0, UView::kPushDown);
}

// The rectangle carries sizes, not a position. On entry it is the content's frame; on return left
// and top hold the smallest width and height, right and bottom the largest. Without a minimum from
// the unit, a content 600 high gives at least 300 by 450, and a desktop of 1920 by 1080 allows up
// to 2880 by 1620.
bool GEditController::getSizeLimits(URect& limits) {
  // The height comes before the width here, as getMinimumSize expects them.
  int32 minHeight = 0, minWidth = 0;
  if (!current_ || !current_->getMinimumSize(minHeight, minWidth)) {
    minWidth = 300;
    // The content's height less 150, never below nothing.
    minHeight = limits.getHeight() - 150 > 0 ? limits.getHeight() - 150 : 0;
  }
  URect desktop;
  UDesktop::getDesktopRect(desktop);
  limits = URect(minWidth, minHeight, static_cast<int32>(desktop.getWidth() * 1.5),
                 static_cast<int32>(desktop.getHeight() * 1.5));
  return true;
}

UWindow* GEditController::createWindow(const URect& rect, uint32 extraStyle) {
  UScheme::setCurrent(UScheme::getDefault());
  URect inner = rect;
  UPoint position(rect.left, rect.top);
  URect borders;
  // With known frame metrics the given rectangle is taken as the outer one and the content is made
  // smaller by the borders. Without them the content gets the whole rectangle.
  if (GetFrameMetrics(borders)) {
    inner = URect(rect.left + borders.left, rect.top + borders.top, rect.right - 2 * borders.right,
                  rect.bottom - 2 * borders.bottom);
    position = UPoint(rect.left + borders.left, rect.top + borders.top);
  }
  UView* content = createContentView(URect(0, 0, inner.getWidth(), inner.getHeight()));
  if (!content) return nullptr;
  const URect& f = content->getFrame();
  auto* window = new (std::nothrow) UDocWindow(
      URect(position.h, position.v, position.h + f.getWidth(), position.v + f.getHeight()),
      kContentStyle | extraStyle, nullptr);
  if (!window) {
    // The content has not been added to a window yet, so it has to be released here.
    content->dropReference();
    return nullptr;
  }
  FString text;
  // Falls back to the content's own title when the current unit gives none.
  window->setTitle(getTitle(text) ? text.text() : content->titleString().text());
  if (getWindowStateName(text)) window->setStateName(text.text());
  window->setController(this);
  content->setAttachment(UView::kAttachAll);
  window->addView(content);
  // Must start as the content's frame, because getSizeLimits derives the default minimum height
  // from it.
  URect limits = content->getFrame();
  if (getSizeLimits(limits)) window->setSizeLimits(limits);
  int32 version = 0;
  if (getSettingsName(text, version)) window->setSettingsName(text.text(), version);
  return window;
}

// ---- Processor

GActionProcessorBase* GEditController::getActionProcessor() const {
  // The flag overrides everything, then comes the controller's own processor, then the
  // application's default. Callers must expect null.
  if (flags_ & kNoProcessor) return nullptr;
  if (processor_) return processor_;
  GApplication* app = GApplication::getDocumentApplication();
  return app ? app->getDefaultActionProcessor() : nullptr;
}

// Takes over the caller's reference and adds none of its own; the destructor drops it. Null
// returns the controller to the application's default processor.
void GEditController::setActionProcessor(GActionProcessorBase* processor) {
  if (processor_) processor_->dropReference();
  processor_ = processor;
}

bool GEditController::onActivate(bool active) {
  GApplication* app = GApplication::getDocumentApplication();
  // Only a controller with its own processor changes the application's current one, and it clears
  // that again when it is deactivated.
  if (app && processor_) app->setCurrentProcessor(active ? processor_ : nullptr);
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
    static_cast<GEditUnitController*>(n->element)->onApplicationActivate(active);
  return true;
}

// ---- Tools

bool GEditController::collectTools(CmArray& list, bool includeHidden) const {
  // Builds the list that toolIndex_ counts in. Each tool class appears once, represented by the
  // first unit's object: units with the tools A, B and B, C give A, B, C, so index 2 means C. An
  // index is valid only for a list collected with the same treatment of hidden tools.
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next) {
    auto* unit = static_cast<GEditUnitController*>(n->element);
    for (int32 i = 0; i < unit->countTools(); ++i) {
      GTool* tool = unit->getToolAt(i);
      if (!tool || (!includeHidden && tool->hasToolFlag(GTool::kHidden))) continue;
      bool known = false;
      for (int32 j = 0; j < list.count() && !known; ++j) known = sameClass(list.at(j), tool);
      if (!known) list.add(tool);
    }
  }
  return list.count() > 0;
}

bool GEditController::hasTools() const {
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
    if (static_cast<GEditUnitController*>(n->element)->countTools() > 0) return true;
  return false;
}

// The largest index is one less than the number of tools, or 0 when there are none. Setting the
// value then makes the first tool the selected one.
void GEditController::resetToolRange() {
  if (!toolIndex_) return;
  CmArray tools(0, 10);
  collectTools(tools);
  toolIndex_->setMax(tools.count() > 0 ? tools.count() - 1 : 0);
  toolIndex_->setValueNotifying(0);
}

void GEditController::selectToolIndex(int32 index) {
  if (toolIndex_ && toolIndex_->getValue() != index) toolIndex_->setValueNotifying(index);
}

// True means that the class is in the list. The selection goes through the index value, so buttons
// bound to it follow.
bool GEditController::selectToolByClass(const char* className) {
  CmArray tools(0, 10);
  collectTools(tools);
  for (int32 i = 0; i < tools.count(); ++i)
    if (className && std::strcmp(tools.at(i)->getClassName(), className) == 0) {
      if (toolIndex_) toolIndex_->setValueNotifying(i);
      return true;
    }
  return false;
}

int32 GEditController::getToolOption() const {
  CmArray tools(0, 10);
  if (!toolIndex_ || !collectTools(tools)) return 0;
  auto* tool = static_cast<GTool*>(tools.at(toolIndex_->getValue()));
  return tool ? tool->currentOptionIndex() : 0;
}

void GEditController::setToolOption(int32 option) {
  CmArray tools(0, 10);
  if (!toolIndex_ || !collectTools(tools)) return;
  auto* tool = static_cast<GTool*>(tools.at(toolIndex_->getValue()));
  if (!tool || tool->currentOptionIndex() == option) return;
  tool->selectOptionAt(option);
  // The option was set on one unit's object only; update passes it on to the tools of the same
  // class in the other views.
  update(tool, 1);
}

void GEditController::setTool(GTool* tool) {
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
    static_cast<GEditUnitController*>(n->element)->setTool(tool);
  updateCursor();
}

// Acts on the first unit that has a view under the mouse and ignores the rest.
void GEditController::updateCursor() {
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next) {
    auto* unit = static_cast<GEditUnitController*>(n->element);
    auto* frame = static_cast<GEditFrame*>(CmObjectCast("GEditFrame", unit->getFrame()));
    GViewer* view = frame ? frame->findViewUnderMouse() : nullptr;
    if (!view) continue;
    const UPoint p = view->getMouseLocation();
    if (GTool* tool = view->getTool()) {
      if (UCursor* cursor = tool->getCursor(p)) view->setCursor(cursor);
      if (tool->isTypeOf("GSelectTool")) tool->setCursorKind(0);
    }
    // Replays a mouse move at the present position, so that the view reacts to the new tool before
    // the user moves the mouse.
    view->onMouseMove(p);
    return;
  }
}

// Handles two kinds of change. A new tool index hands the chosen tool to all units, while a
// changed tool has its option copied to its counterparts in the other views.
void GEditController::update(CmObject* changedObject, int32 message) {
  if (changedObject && changedObject == toolIndex_ && message == 1) {
    CmArray tools(0, 10);
    collectTools(tools);
    if (auto* tool = static_cast<GTool*>(tools.at(toolIndex_->getValue()))) setTool(tool);
    return;
  }
  auto* changed = static_cast<GTool*>(CmObjectCast("GTool", changedObject));
  if (!changed) return;
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next) {
    auto* unit = static_cast<GEditUnitController*>(n->element);
    for (int32 i = 0; i < unit->countViews(); ++i) {
      GTool* own = unit->getView(i)->getTool();
      // The changed object itself is skipped, and so are tools that already have the option. The
      // others are matched by class, because each view may hold its own object.
      if (own && own != changed && sameClass(own, changed) &&
          own->getOptionTag() != changed->getOptionTag())
        own->setOption(changed->getOptionTag());
    }
  }
  updateCursor();
}

bool GEditController::performToolCommand(GAction* action, bool query) {
  CmArray tools(0, 10);
  if (!action || !collectTools(tools)) return false;
  const int32 n = tools.count();
  GTool* current = nullptr;
  // The first unit with a current tool decides what "next" and "previous" start from.
  for (CmLinkedList::Node* node = units_.getHead(); node && !current; node = node->next)
    current = static_cast<GEditUnitController*>(node->element)->getCurrentTool();
  if (!current) return false;
  int32 index = -1;
  for (int32 i = 0; i < n && index < 0; ++i)
    if (sameClass(tools.at(i), current)) index = i;
  if (index < 0) return false;
  const char* name = action->getName().text();
  int32 target = -1;
  // The extra character catches trailing text. "Tool 3" reads one value and selects index 2, while
  // "Tool 3x" reads two and is looked up as a tool name instead.
  int32 number = 0;
  char rest = 0;
  if (std::strcmp(name, "Next Tool") == 0) {
    // Wraps around at the end: with four tools, index 3 leads to 0. The previous tool wraps the
    // other way, from 0 to 3.
    target = index + 1 >= n ? 0 : index + 1;
  } else if (std::strcmp(name, "Previous Tool") == 0) {
    target = index - 1 < 0 ? n - 1 : index - 1;
  } else if (std::sscanf(name, "Tool %d%c", &number, &rest) == 1 && number >= 1 && number <= 10) {
    target = number - 1;
  } else {
    for (int32 i = 0; i < n && target < 0; ++i) {
      const char* command = static_cast<GTool*>(tools.at(i))->getName();
      if (command && std::strcmp(command, name) == 0) target = i;
    }
    if (target < 0) return false;
  }
  // A query stops here, before anything is changed.
  if (query) return true;
  // Choosing the active tool again steps through its options instead: with three options, option 2
  // is followed by 0.
  if (target == index) {
    auto* tool = static_cast<GTool*>(tools.at(index));
    if (tool->optionCount() > 0) {
      int32 next = tool->currentOptionIndex() + 1;
      if (next >= tool->optionCount()) next = 0;
      tool->selectOptionAt(next);
    }
    update(tool, 1);
  } else if (toolIndex_) {
    toolIndex_->setValueNotifying(target);
  }
  return true;
}

// Each option is kept under its tool's name, so it survives a change in the order of the tools;
// the selection is kept as a plain index. Tools without a name are left out.
bool GEditController::storeToolSettings(FAttributes& attributes) const {
  CmArray tools(0, 10);
  collectTools(tools);
  for (int32 i = 0; i < tools.count(); ++i) {
    auto* tool = static_cast<GTool*>(tools.at(i));
    if (tool->getName()) attributes.setInt(tool->getName(), tool->currentOptionIndex());
  }
  attributes.setInt("SelectedToolIndex", toolIndex_ ? toolIndex_->getValue() : 0);
  return true;
}

bool GEditController::restoreToolSettings(FAttributes& attributes) {
  CmArray tools(0, 10);
  int64 stored = 0;
  // Without a stored index nothing is restored, not even the options.
  if (!collectTools(tools) || !attributes.getInt64("SelectedToolIndex", stored)) return false;
  // An index past the end, such as 5 when the largest is 3, falls back to the first tool.
  if (toolIndex_)
    toolIndex_->setValueNotifying(stored <= toolIndex_->getMax() ? static_cast<int32>(stored) : 0);
  for (int32 i = 0; i < tools.count(); ++i) {
    auto* tool = static_cast<GTool*>(tools.at(i));
    int64 option = 0;
    if (tool->getName() && attributes.getInt64(tool->getName(), option) &&
        option != tool->currentOptionIndex()) {
      tool->selectOptionAt(static_cast<int32>(option));
      update(tool, 1);
    }
  }
  return true;
}

// ---- Messages

int32 GEditController::notify(FMessage& message) {
  // Unpacks the resize message into old and new sizes for onWindowResized; a missing object counts
  // as an empty size. Other messages go on to handleMessage.
  if (message.getId() != static_cast<uint32>(UWindow::kResizedMessage))
    return handleMessage(message);
  auto* window = static_cast<UWindow*>(CmObjectCast("UWindow", message.getObject("Window")));
  const auto* old = static_cast<URect*>(CmObjectCast("URect", message.getObject("OldSize")));
  const URect now = window ? URect(window->getWidth(), window->getHeight()) : URect();
  onWindowResized(old ? *old : URect(), now);
  return 1;
}

// Only the answer 2 leads on to the action processor; any other answer is returned as it is. Once
// that point is reached the result is 1, even when there was no action or processor.
int32 GEditController::routeToUnits(FMessage& message) {
  const int32 answer = routeMessage(message, current_, units_);
  if (answer != 2) return answer;
  GAction* action = actionOf(message);
  if (GActionProcessorBase* processor = getActionProcessor(); action && processor)
    processor->perform(action);
  return 1;
}

namespace {
// Process-wide, user-interface thread only.
bool gPopupToolbox = false;
// Set while onRightClick collects a menu, so that handleMessage refuses to add this controller's
// commands to it.
bool gRightClick = false;
} // namespace

void GEditController::setPopupToolbox(bool on) { gPopupToolbox = on; }
bool GEditController::isPopupToolbox() { return gPopupToolbox; }

// Can be called repeatedly. An existing entry is recognized by the variable it changes and not by
// its title, which depends on the language.
bool GEditController::registerPreferences() {
  GPreferenceManager* manager = GPreferenceManager::global();
  if (!manager) return false;
  static const char* const kGroups[] = {"Editing", "Tools"};
  // The path is a list ended by null.
  const char* path[] = {translateText(kGroups[0]), translateText(kGroups[1]), nullptr};
  // One entry per tree, however often it is asked for.
  CmTArray<GPreference*> present;
  manager->getPreferences(path, present);
  for (int32 i = 0; i < present.count(); ++i)
    if (auto* b = static_cast<GPrefBoolValue*>(CmObjectCast("GPrefBoolValue", present.at(i))))
      if (b->getTarget() == &gPopupToolbox) return true;
  auto* preference = new (std::nothrow)
      GPrefBoolValue(translateText("Popup Toolbox on right Click"), &gPopupToolbox);
  if (!preference) return false;
  preference->setDefaultsKey("GEditor", "Popup Toolbox");
  return manager->addPreference(preference, path, nullptr);
}

void GEditController::addToolMenuItems(UMenu* menu) const {
  // The items carry the tool's name as their command in the category "Tool", and
  // performToolCommand finds the tool again by that name. A tool without a name could not be found
  // and is left out.
  CmArray tools(0, 10);
  if (!menu || !collectTools(tools)) return;
  for (int32 i = 0; i < tools.count(); ++i) {
    auto* tool = static_cast<GTool*>(tools.at(i));
    if (tool->hasToolFlag(GTool::kHidden) || !tool->getName()) continue;
    (void)menu->insertCommand("Tool", tool->getName(), tool->getTitle(), menu->countItems(), 0,
                              tool->getIcon());
  }
}

// ---- Context-menu commands

bool GEditController::isCommandEnabled(CmObject* target, UWindow* window) {
  auto* command = static_cast<GCommand*>(CmObjectCast("GCommand", target));
  if (!command) return false;
  // Asks the same question a menu would, by sending a query through handleMessage. Only an answer
  // above 0 counts as enabled; both 0 and -1 lead on to the command itself.
  GAction query(command->getCategory().text(), command->getName().text());
  FMessage message(GAction::kQuery);
  message.setObject("Action", &query, false);
  message.setObject("Window", window, false);
  if (handleMessage(message) > 0) return true;
  // Else whoever the command manager asks for the window.
  return command->isEnabled(nullptr);
}

// Copies the enabled commands of one menu into the context menu, or into parent if given, and
// calls itself for submenus. needSeparator is shared by all these calls, so at most one separator
// is set, before the first commands added.
void GEditController::addMenuCommands(UContextMenu* context, UMenu* menu, bool& needSeparator,
                                      UMenu* parent) {
  if (!context || !context->getMenu() || !menu) return;
  UWindow* window = context->getWindow();
  // Commands are gathered before any is added, because their number decides between a single item
  // and a group.
  std::vector<UMenuItem*> found, submenus;
  for (UMenuItem* entry : menu->getItems()) {
    if (entry->getSubMenu()) {
      submenus.push_back(entry);
      continue;
    }
    if (entry->getFlags() & UMenuItem::kHidden) continue;
    auto* command = static_cast<GCommand*>(CmObjectCast("GCommand", entry->getTarget()));
    if (!command || command->getCategory().isEqual(FString("File"))) continue;
    if (isCommandEnabled(command, window)) found.push_back(entry);
  }
  UMenu* into = parent ? parent : context->getMenu();
  if (!found.empty() && needSeparator) {
    into->addSeparator();
    needSeparator = false;
  }
  auto addEntry = [](UMenu* to, const char* title, UMenuItem* entry) {
    if (UMenuItem* item = to->addCommandItem(title, entry->getTag(), nullptr))
      item->setTarget(entry->getTarget(), true);
  };
  // A single command needs no submenu; Copy alone in the menu Edit becomes "Edit - Copy".
  if (found.size() == 1) {
    FString title(menu->getTitle());
    title.append(" - ");
    title.append(found.front()->getTitle());
    addEntry(into, title.text(), found.front());
  } else if (found.size() > 1) {
    if (auto* group = new (std::nothrow) UMenu(menu->getTitle().text())) {
      for (UMenuItem* entry : found) addEntry(group, entry->getTitle().text(), entry);
      into->addItem(group);
    }
  }
  for (UMenuItem* entry : submenus) {
    UMenu* sub = entry->getSubMenu();
    // Only a submenu that itself holds two or more submenus gets a group of its own. The commands
    // of a simpler one go straight to the parent, which keeps the nesting shallow.
    int32 nested = 0;
    for (UMenuItem* item : sub->getItems())
      if (item->getSubMenu()) ++nested;
    UMenu* group = nested >= 2 ? new (std::nothrow) UMenu(sub->getTitle().text()) : nullptr;
    addMenuCommands(context, sub, needSeparator, group ? group : parent);
    if (!group) continue;
    // Nothing in the submenu was enabled, so the empty group is released instead of being shown.
    if (group->countItems() > 0)
      into->addItem(group);
    else
      group->dropReference();
  }
}

void GEditController::addContextCommands(UContextMenu* context, UWindow* window) {
  if (!context || !context->getMenu()) return;
  // Needed only when the menu already has items to be set apart from.
  bool needSeparator = context->countItems() > 0;
  IViewServices& services = IViewServices::get();
  // In MDI mode the menu bar belongs to the application, otherwise to the window.
  UMenuBar* bar = services.getMode() == IViewServices::kModeMDI
                      ? services.getMenuBar()
                      : (window ? window->getMenuBar() : nullptr);
  // With a menu bar the context menu follows its arrangement. Without one, the command manager's
  // categories are used below in the same way, again without "File".
  if (bar) {
    for (int32 i = 0; i < bar->countMenus(); ++i)
      addMenuCommands(context, bar->getMenu(i), needSeparator, nullptr);
    return;
  }
  GCommandManager& manager = GCommandManager::get();
  for (int32 c = 0; c < manager.countCategories(); ++c) {
    GCommandCategory* category = manager.getCategoryAt(c);
    if (!category || category->getName().isEqual(FString("File"))) continue;
    std::vector<GCommand*> enabled;
    for (int32 i = 0; i < category->countCommands(); ++i) {
      GCommand* command = category->getCommandAt(i);
      GAction query(category->getName().text(), command->getName().text());
      FMessage message(GAction::kQuery);
      message.setObject("Action", &query, false);
      message.setObject("Window", window, false);
      // Here only this controller's own answer counts; unlike isCommandEnabled, the command is not
      // asked.
      if (handleMessage(message) > 0) enabled.push_back(command);
    }
    if (enabled.empty()) continue;
    if (needSeparator) {
      context->getMenu()->addSeparator();
      needSeparator = false;
    }
    const char* categoryName = category->getName().text();
    if (enabled.size() == 1) {
      FString title(categoryName);
      title.append(" - ");
      title.append(enabled.front()->getName());
      (void)context->getMenu()->insertCommand(categoryName, enabled.front()->getName().text(),
                                              title.text(), context->countItems(), 0, nullptr);
      continue;
    }
    auto* group = new (std::nothrow) UMenu(translateText(categoryName));
    if (!group) continue;
    for (GCommand* command : enabled)
      (void)group->insertCommand(categoryName, command->getName().text(), nullptr,
                                 group->countItems(), 0, nullptr);
    context->getMenu()->addItem(group);
  }
}

int32 GEditController::onRightClick(FMessage& message) {
  // Without tools there is no palette to offer, so the click is left unanswered.
  if (!hasTools()) return 0;
  const bool modified = (IViewServices::get().getModifierFlags() & 0xF) != 0;
  // With the preference a plain right click opens the palette, without it a modified one.
  if (gPopupToolbox == modified) return 0;
  auto* window = static_cast<UWindow*>(CmObjectCast("UWindow", message.getObject("Window")));
  auto* view = static_cast<UView*>(CmObjectCast("UView", message.getObject("MouseView")));
  gRightClick = true;
  // The views below may still offer a menu; this controller offers none meanwhile.
  bool shown = false;
  if (auto* menu = new (std::nothrow) UContextMenu("Popup Menu", window)) {
    // A menu offered by the views takes precedence; the palette opens only when none was shown.
    shown = view && menu->popup(view, true);
    menu->dropReference();
  }
  if (!shown) openToolPopup(true);
  gRightClick = false;
  return 1;
}

// Answers above 0 mean handled or enabled, 0 not handled, and -1 refused. The order of the tests
// matters: the window controller comes first, and whatever it answers other than 0 ends the
// routing with 1.
int32 GEditController::handleMessage(FMessage& message) {
  if (windowController_ && windowController_->notify(message) != 0) return 1;
  const uint32 id = message.getId();
  if (id == 3 || id == 4) return 1;
  if (id == static_cast<uint32>(UContextMenu::kCollectMessage)) {
    if (gRightClick) return -1;
    if (!(flags_ & kNoContextCommands))
      if (auto* menu = static_cast<UContextMenu*>(
              CmObjectCast("UContextMenu", message.getObject("ContextMenu"))))
        addContextCommands(menu, menu->getWindow());
    // The current unit can still refuse the whole menu after commands were added.
    if (current_ && current_->handleMessage(message) == -1) return -1;
    return 1;
  }
  if (message.isMessage("RightMouseClick")) return onRightClick(message);
  if (message.isMessage("Select Tool")) {
    selectToolIndex(static_cast<int32>(message.getInt("Index")));
    return 1;
  }
  if (message.isMessage("Begin Manipulation") || message.isMessage("End Manipulation")) {
    setManipulating(message.isMessage("Begin Manipulation"));
    for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
      static_cast<GEditUnitController*>(n->element)->handleMessage(message);
    return 1;
  }
  if (message.isMessage("On Activate")) {
    onActivate(message.getInt("State") != 0);
    return 1;
  }
  if (id == 0) {
    // Asks the units in order whether the window may close; the first refusal ends the round, and
    // later units are not asked.
    for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
      if (!static_cast<GEditUnitController*>(n->element)->canClose()) return -1;
    return 1;
  }
  if (message.isMessage("Before Close")) {
    for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next)
      static_cast<GEditUnitController*>(n->element)->handleMessage(message);
    return 1;
  }
  GAction* action = actionOf(message);
  const bool query = id == static_cast<uint32>(GAction::kQuery);
  if (action && (query || id == static_cast<uint32>(GAction::kPerform))) {
    GActionProcessorBase* processor = getActionProcessor();
    if (action->is("Edit", "Undo") || action->is("Edit", "Redo")) {
      // A busy processor must not be entered again, so undo and redo are refused while it works.
      if (!processor || processor->isBusy() || query) return -1;
      if (action->is("Edit", "Undo"))
        processor->undo();
      else
        processor->redo();
      return 1;
    }
    if (action->is("Edit", "History")) {
      // The history needs the full GActionProcessor; with any other processor the command is not
      // handled.
      auto* history = static_cast<GActionProcessor*>(CmObjectCast("GActionProcessor", processor));
      if (!history) return 0;
      if (history->isBusy()) return -1;
      // There is a history to show as soon as something can be undone or redone.
      if (query) return history->getUndoAction() || history->getRedoAction() ? 1 : 0;
      history->showHistory();
      return 1;
    }
    if (action->is("Tool", "Popup Tools")) {
      if (!query) openToolPopup(false);
      return 1;
    }
    // Commands of the category "Tool" end here, and an unknown name is not passed on to the units.
    if (action->getCategory().isEqual(FString("Tool")))
      return performToolCommand(action, query) ? 1 : 0;
  }
  return routeToUnits(message);
}

UView* GEditController::createView(FTagNode* node, UIDescription* description) {
  // The tool group belongs to the controller because it shows the tools of all units. Without
  // tools the answer is null, and the units are not asked for it.
  if (node && node->isKindOf(FViewNode::kType) && node->getName().compare("toolGroup", 1) == 0)
    return createToolGroup(static_cast<FViewNode*>(node)->getRect());
  for (CmLinkedList::Node* n = units_.getHead(); n; n = n->next) {
    IController* unit = static_cast<GEditUnitController*>(n->element);
    if (UView* v = unit->createView(node, description)) return v;
  }
  return nullptr;
}

UView* GEditController::createToolGroup(const URect& rect) {
  CmArray tools(0, 10);
  if (!collectTools(tools) || tools.count() == 0) return nullptr;
  // The group works on toolIndex_ directly, so a button's place must equal its tool's index. That
  // is why hidden tools get a button too.
  auto* group = new (std::nothrow) URadioGroup(rect, nullptr, toolIndex_);
  if (!group) return nullptr;
  int32 visible = 0;
  for (int32 i = 0; i < tools.count(); ++i) {
    auto* tool = static_cast<GTool*>(tools.at(i));
    UBitmap* bitmap =
        toolSkinBitmap(tool->optionCount() > 0 ? "bmOptionToolButton" : "bmToolButton");
    URect frame = getToolButtonFrame(bitmap);
    // Counts only the visible buttons: with a width of 24, the third visible one starts at 48,
    // however many hidden tools come before it.
    frame.offset(visible * frame.getWidth(), 0);
    // This reference is meant for the button and is dropped again when the button cannot be made.
    tool->addReference();
    auto* button = new (std::nothrow) GToolButton(frame, bitmap, tool, 0, nullptr);
    if (!button) {
      tool->dropReference();
      continue;
    }
    if (tool->hasToolFlag(GTool::kHidden)) {
      // It keeps its place in the numbering but takes no room.
      button->setFrame(URect(frame.left, frame.top, frame.left, frame.top), false);
      button->fitBoundsToFrame();
    } else {
      ++visible;
    }
    group->addView(button);
  }
  group->sizeToFit(0, 0);
  return group;
}

// At most one palette is open per controller, so an earlier one is closed first. A right click
// passes true for pickOnRelease, the "Popup Tools" command false. The result is null when there is
// nothing to show.
GToolPopup* GEditController::openToolPopup(bool pickOnRelease) {
  if (popup_) popup_->close();
  auto* popup = new (std::nothrow) GToolPopup(this, pickOnRelease);
  if (!popup) return nullptr;
  if (popup->countButtons() == 0) {
    // An empty palette is never shown.
    popup->forgetController();
    popup->close();
    return nullptr;
  }
  popup_ = popup;
  return popup;
}

// Compares first, so that a report from an earlier palette does not clear the pointer to a newer
// one.
void GEditController::toolPopupClosed(GToolPopup* popup) {
  if (popup_ == popup) popup_ = nullptr;
}
