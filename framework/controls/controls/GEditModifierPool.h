// The user-configurable edit modifiers: named sets ("Controls", "Drag & Drop", "Select
// Tool", "Size Objects") of entries, each the modifier flags (1 Shift, 2 Alt, 4 Ctrl,
// 8 Meta; 0 none) that select one editing gesture. Entries are kept sorted by name. One
// global pool for the whole program; a set's entries are stored as modifier texts
// ("Shift+Alt", "none"). User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include <vector>

class GEditModifiers : public CmObject {
public:
  GEditModifiers() = default;
  explicit GEditModifiers(const char* category) : name_(category ? category : "") {}
  GEditModifiers(const GEditModifiers& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GEditModifiers(*this); }
  const FString& getName() const { return name_; }
  // Adds an entry with its default flags; an entry of the name keeps its flags.
  void addEntry(const char* name, int32 defaultModifiers);
  // Sets or adds the entry.
  void setEntry(const char* name, int32 modifiers);
  // The flags of the entry, or -1 when there is none.
  int32 getModifiers(const char* entry) const;
  // False when there is no such entry.
  bool setModifiers(const char* entry, int32 modifiers);
  int32 entryCount() const { return static_cast<int32>(entries_.size()); }
  // An empty text for a nameless entry or a position without entry.
  const char* entryName(int32 index) const;
  int32 entryValue(int32 index) const;
  bool setEntryValue(int32 index, int32 modifiers);
  // One string attribute per entry: its modifier text, "none" for 0.
  bool storeAttributes(FAttributes& attributes) const override;
  // Each existing entry whose name is stored takes the parsed text; other names are ignored.
  bool loadAttributes(FAttributes& attributes) override;

private:
  struct Entry {
    FString name;
    int32 modifiers;
  };
  FString name_;
  std::vector<Entry> entries_;
};

// The entry's value; 0 without the set or the entry.
int32 getEntry(const GEditModifiers* set, const char* name);

class GEditModifierPool : public CmObject {
public:
  GEditModifierPool() = default;
  // Every set cloned.
  GEditModifierPool(const GEditModifierPool& other);
  GEditModifierPool& operator=(const GEditModifierPool&) = delete;
  ~GEditModifierPool() override { removeAll(); }
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GEditModifierPool(*this); }
  // The global pool.
  static GEditModifierPool& get();
  // The pool takes over one reference; a category of the same name is replaced.
  void addCategory(GEditModifiers* category);
  GEditModifiers* findCategory(const char* name) const { return findSet(name); }
  // The flags of an entry, or -1 when the category or entry does not exist.
  int32 getModifiers(const char* category, const char* entry) const;
  // Appends the set (the caller's reference taken over). The first set of the global pool
  // runs the first-set hook first, when one is set (the preference page registers itself).
  void addSet(GEditModifiers* set);
  using FirstSetHook = void (*)();
  static void setFirstSetHook(FirstSetHook hook);
  GEditModifiers* findSet(const char* name) const;
  GEditModifiers* getSetAt(int32 index) const;
  int32 countSets() const { return static_cast<int32>(sets_.size()); }
  void removeAll();
  // One owned attribute list per set, named by the set.
  bool storeAttributes(FAttributes& attributes) const override;
  // Each set whose name is stored loads its entries; other stored sets are ignored.
  bool loadAttributes(FAttributes& attributes) override;

private:
  std::vector<GEditModifiers*> sets_;
};

// Makes the set "Drag & Drop" with the entries "Copy", "Shared Copy" and "Constraint
// Direction" and adds it to the global pool.
void registerDragDropModifiers(int32 copy, int32 sharedCopy, int32 constraint);
// The set "Select Tool" (made when absent) gets the entry.
void setSelectToolModifier(const char* name, int32 modifiers);
// The entry is non-zero and equals the modifiers held now.
bool isSelectToolModifier(const char* name);
// The "Drag & Drop" entries; without that set Alt copies, Shift+Alt makes a shared copy and
// Ctrl constrains the direction; an existing set without the entry gives 0.
int32 getCopyModifiers();
int32 getSharedCopyModifiers();
int32 getConstraintModifiers();
