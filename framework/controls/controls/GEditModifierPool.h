// The user-configurable edit modifiers: named categories ("Controls", "Drag & Drop") of
// entries, each the modifier flags (1 Shift, 2 Alt, 4 Ctrl, 8 Meta) that select one
// editing gesture, with a default the user may change. One pool per program.
// User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include <vector>

class GEditModifiers : public CmObject {
public:
  explicit GEditModifiers(const char* category) : name_(category) {}
  CM_DECLARE_CLASS
  const FString& getName() const { return name_; }
  // Adds an entry with its default flags; an entry of the name keeps its flags.
  void addEntry(const char* name, int32 defaultModifiers);
  // The flags of the entry, or -1 when there is none.
  int32 getModifiers(const char* entry) const;
  // False when there is no such entry.
  bool setModifiers(const char* entry, int32 modifiers);

private:
  struct Entry {
    FString name;
    int32 modifiers;
    int32 defaultModifiers;
  };
  FString name_;
  std::vector<Entry> entries_;
};

class GEditModifierPool {
public:
  static GEditModifierPool& get();
  // The pool takes over one reference; a category of the same name is replaced.
  void addCategory(GEditModifiers* category);
  GEditModifiers* findCategory(const char* name) const;
  // The flags of an entry, or -1 when the category or entry does not exist.
  int32 getModifiers(const char* category, const char* entry) const;
  void removeAll();
  ~GEditModifierPool() { removeAll(); }

private:
  std::vector<GEditModifiers*> categories_;
};
