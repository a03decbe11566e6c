/*
 * Lets several controllers act as one, either found by name or asked in turn. The named list keeps
 * counted entries that hold their controllers and offers a message to them in order; the
 * multi-controller passes queries to its members and mostly stops at the first useful answer. In
 * both, the order of adding is therefore the order of priority.
 */
#include "FControllerList.h"
#include "FClass.h"
#include <new>

CM_DEFINE_CLASS(FControllerEntry, CmObject, nullptr, 0)

FControllerEntry::FControllerEntry(const char* name, IController* controller)
    : name_(name ? name : ""), controller_(controller) {
  if (controller_) controller_->addRef();
}

FControllerEntry::~FControllerEntry() {
  if (controller_) controller_->release();
}

FControllerList::~FControllerList() {
  for (int32 i = 0; i < entries_.count(); ++i) entries_.at(i)->dropReference();
  entries_.removeAll();
}

// The entry takes its own reference to the controller, and dropping the entry after a failed add
// gives that one back, so the caller's reference is unchanged either way.
IController* FControllerList::addController(const char* name, IController* controller) {
  FControllerEntry* e = new (std::nothrow) FControllerEntry(name, controller);
  if (!e) return nullptr;
  if (!entries_.add(e)) {
    e->dropReference();
    return nullptr;
  }
  return controller;
}

int32 FControllerList::notify(FMessage& message) {
  if (busy_) return kNotHandled;
  busy_ = true;
  int32 answer = kNotHandled;
  for (int32 i = 0; i < entries_.count(); ++i) {
    IController* c = entries_.at(i)->getController();
    int32 r = c ? c->notify(message) : kNotHandled;
    if (r == kHandled) {
      answer = kHandled;
      break;
    }
    // A shared answer is only remembered: later controllers still get the message, and a kHandled
    // among them replaces it.
    if (r == kHandledShared) answer = kHandledShared;
  }
  busy_ = false;
  return answer;
}

IController* FControllerList::findEntry(const char* name) const {
  for (int32 i = 0; i < entries_.count(); ++i)
    if (entries_.at(i)->getName().compare(name) == 0) return entries_.at(i)->getController();
  return nullptr;
}

// With dotted paths, "a.b" asks this list for a, then that controller for b. Empty pieces are
// skipped, so "a..b" gives the same result; a path of dots alone yields no piece and is looked up
// whole.
IController* FControllerList::getController(const char* name) {
  if (!name || !*name) return nullptr;
  FString rest(name);
  if (dotted_ && rest.findChar('.') >= 0) {
    IController* current = this;
    bool complete = true;
    bool any = false;
    while (complete) {
      int32 dot = rest.findChar('.');
      FString piece = dot >= 0 ? rest.substring(0, dot) : rest;
      piece.trim();
      if (!piece.isEmpty()) {
        IController* next =
            current == this ? findEntry(piece.text()) : current->getController(piece.text());
        if (next) {
          current = next;
          any = true;
        } else {
          complete = false;
        }
      }
      if (dot < 0) break;
      rest = rest.substring(dot + 1);
    }
    if (complete && any) return current;
  }
  return findEntry(name);
}

UMultiController::UMultiController(IController* first, bool owns) : owns_(owns) {
  addController(first);
}

UMultiController::~UMultiController() {
  if (owns_)
    for (int32 i = 0; i < controllers_.count(); ++i) controllers_.at(i)->release();
  controllers_.removeAll();
}

int32 UMultiController::release() {
  // Kept in a local, since the member is gone after the delete.
  int32 left = --refCount_;
  if (left == 0) delete this;
  return left;
}

void UMultiController::addController(IController* controller) {
  if (!controller) return;
  if (!controllers_.add(controller)) return;
  // Only a controller really stored is retained, which keeps the destructor's releases balanced.
  if (owns_) controller->addRef();
}

void UMultiController::removeController(IController* controller) {
  int32 i = controllers_.indexOf(controller);
  if (i < 0) return;
  // Taken out before the release, which may destroy the controller.
  controllers_.removeAt(i);
  if (owns_) controller->release();
}

CmObject* UMultiController::getObject() {
  return controllers_.count() ? controllers_.at(0)->getObject() : nullptr;
}

// Any answer other than 0 ends the round, a shared one included, unlike in FControllerList.
int32 UMultiController::notify(FMessage& message) {
  for (int32 i = 0; i < controllers_.count(); ++i)
    if (int32 r = controllers_.at(i)->notify(message)) return r;
  return kNotHandled;
}

UValue* UMultiController::getValue(const char* name) {
  for (int32 i = 0; i < controllers_.count(); ++i)
    if (UValue* v = controllers_.at(i)->getValue(name)) return v;
  return nullptr;
}

bool UMultiController::isTypeOf(const char* name) {
  for (int32 i = 0; i < controllers_.count(); ++i)
    if (controllers_.at(i)->isTypeOf(name)) return true;
  return false;
}

IController* UMultiController::getController(const char* name) {
  for (int32 i = 0; i < controllers_.count(); ++i)
    if (IController* c = controllers_.at(i)->getController(name)) return c;
  return nullptr;
}

UView* UMultiController::createView(FTagNode* node, UIDescription* description) {
  for (int32 i = 0; i < controllers_.count(); ++i)
    if (UView* v = controllers_.at(i)->createView(node, description)) return v;
  return nullptr;
}

// The first controller to answer with another view, or with null, decides; those after it are not
// asked.
UView* UMultiController::viewCreated(UView* view, FTagNode* node) {
  for (int32 i = 0; i < controllers_.count(); ++i) {
    UView* v = controllers_.at(i)->viewCreated(view, node);
    if (v != view) return v;
  }
  return view;
}

void UMultiController::templateBuilt(UView* root, FTagNode* node) {
  for (int32 i = 0; i < controllers_.count(); ++i) controllers_.at(i)->templateBuilt(root, node);
}
