// Objects that follow the program's skin: each registers itself while it exists and is told
// after the skin description has been loaded again (skinChanged) or reset (skinReset). The
// program's skin description is kept here for them: the UI wizard sets it when it loads a
// skin and then tells the dependents. User-interface thread only.
#pragma once
#include <cstdint>

class UIDescription;

class ISkinDependent {
public:
  ISkinDependent();
  // A copy is not registered.
  ISkinDependent(const ISkinDependent&);
  ISkinDependent& operator=(const ISkinDependent&) { return *this; }
  virtual ~ISkinDependent();

  virtual void skinChanged() = 0;
  // Told before a change of the skin, when the program asks for it.
  virtual void skinChanging() {}
  virtual void skinReset() {}

  // The program's skin description (no reference for the caller; null before one is set).
  static UIDescription* getSkinDescription();
  // Holds a reference to the new description and releases the old one.
  static void setSkinDescription(UIDescription* description);
  // Every registered dependent, in order of registration.
  static void notifySkinChanged();
  static void notifySkinChanging();
  static void notifySkinReset();
  static int32_t countDependents();
};
