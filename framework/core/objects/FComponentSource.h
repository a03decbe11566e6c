// The component registry as the layers below it reach it: the stored forms of delegating
// objects re-create their inner object by class id, the archives create their compression
// engine and the skins their script engine by category. The registry lies above the
// screen; it installs itself here while it exists. Without one every answer is 0 or null.
// Main thread only.
#pragma once
#include "CmObject.h"

class FUID;

class FComponentSource {
public:
  // The number of classes registered under the category.
  virtual int32 countByName(const char* category) = 0;
  // A new instance of the index-th class of the category (one reference for the caller),
  // made for the owner (any object, or null); null when there is none.
  virtual CmObject* createInstance(CmObject* owner, const char* category, int32 index) = 0;
  // A new instance of the class with the id, made for the owner; null when none has it.
  virtual CmObject* createObject(CmObject* owner, const FUID& classId) = 0;
  // The raw instance of the module class with the id (one reference for the caller); null
  // when the class is unknown or does not come from a module.
  virtual FUnknown* createPluginComponent(const FUID& classId) = 0;

  // The installed source, or null.
  static FComponentSource* get() { return current_; }
  // Installs a source (null removes it).
  static void set(FComponentSource* source) { current_ = source; }

protected:
  ~FComponentSource() = default;

private:
  static FComponentSource* current_;
};
