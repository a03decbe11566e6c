#pragma once
// Root of the editor toolkit's shared objects, the toolkit's message identifiers and the
// dependency mix-in.
//
// Every shared toolkit object is reference counted: it is created with one reference that
// belongs to its creator, a holder that keeps it adds one with remember() and gives it back
// with forget(); the last forget() destroys it. Messages are pointers to constant texts that
// receivers compare by identity, never by content. Everything here runs on the host's
// user-interface thread; nothing is locked.

#include <cstdint>
#include <list>
#include <set>

namespace qxmgui {

enum CMessageResult : int32_t { kNotifyUnhandled = 0, kNotifyHandled = 1 };

using CMessage = const char*;

extern const char* const kMsgNewFocusView;
extern const char* const kMsgOldFocusView;
extern const char* const kMsgViewSizeChanged;
extern const char* const kMsgCheckIfViewContainer;
extern const char* const kMsgLooseFocus;

class CBaseObject {
public:
  CBaseObject() = default;
  CBaseObject(const CBaseObject&) : nbReference_(1) {}
  CBaseObject& operator=(const CBaseObject&) { return *this; }
  virtual ~CBaseObject() = default;

  virtual void forget();
  virtual void remember() { nbReference_++; }
  virtual int32_t getNbReference() const { return nbReference_; }
  virtual CMessageResult notify(CBaseObject* sender, CMessage message);
  virtual bool isTypeOf(const char* className) const;
  virtual CBaseObject* newCopy() const { return nullptr; }

protected:
  // True when the name equals this one, for the chains of isTypeOf.
  static bool isName(const char* className, const char* own);

private:
  int32_t nbReference_ = 1;
};

// Points a holder at another shared object: takes a reference to the new one before giving
// back the old one, so that setting the same object again keeps it alive. Either may be null.
template <typename T>
void exchangeReference(T*& holder, T* object) {
  if (object) {
    object->remember();
  }
  if (holder) {
    holder->forget();
  }
  holder = object;
}

// Keeps a list of dependents (not owned) and sends them change messages, at once or
// gathered inside deferChanges(true) ... deferChanges(false) and sent once each at the end.
class IDependency {
public:
  IDependency() = default;
  IDependency(const IDependency&) {}
  IDependency& operator=(const IDependency&) { return *this; }

  virtual void addDependency(CBaseObject* object);
  virtual void removeDependency(CBaseObject* object);
  virtual void changed(CMessage message);
  virtual void deferChanges(bool state);
  virtual ~IDependency() = default;

  int32_t getDeferCount() const { return deferChangeCount_; }

private:
  int32_t deferChangeCount_ = 0;
  std::set<CMessage> deferedChanges_;
  std::list<CBaseObject*> dependents_;
};

} // namespace qxmgui
