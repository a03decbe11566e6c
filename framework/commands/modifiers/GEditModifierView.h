// The page of the edit-modifier preference: the modifier sets of the pool being edited in a
// category list, the shown set's entries in a table (action and modifiers), the modifier
// keys held now, and "Assign", which gives the held keys to the selected entry (asking
// before it takes them from another entry of the set). User-interface thread only.
#pragma once
#include "UMatrixDef.h"
#include "UView.h"

class GEditModifierPool;
class GEditModifiers;
class UMatrixView;
class UStringList;
class UTextDisplay;

class PToolActionDef : public UMatrixDef {
public:
  PToolActionDef() = default;
  PToolActionDef(const PToolActionDef& other) = default;
  bool isA(const char* className) const override;
  const char* getClassName() const override { return "PToolActionDef"; }
  bool isTypeOf(const char* className) const override;
  CmObject* clone() const override { return new (std::nothrow) PToolActionDef(*this); }

  // Column 0 the entry's translated name, column 1 its modifiers' text or "(none)".
  bool drawCell(UDrawPort* port, const URect& cell, int32 column, int32 row) override;
  GEditModifiers* getSet() const { return set_; }
  void setSet(GEditModifiers* set) { set_ = set; }

private:
  GEditModifiers* set_ = nullptr;
};

class GEditModifierView : public UView {
public:
  static constexpr int32 kCategoryTag = 1000;
  static constexpr int32 kAssignTag = 1001;

  GEditModifierView();
  // The pool is not owned.
  GEditModifierView(const URect& frame, GEditModifierPool* pool);
  GEditModifierView(const GEditModifierView& other);
  GEditModifierView& operator=(const GEditModifierView&) = delete;
  ~GEditModifierView() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GEditModifierView(*this); }

  void update(CmObject* changedObject, int32 message) override;
  bool onAttached(UView* parent) override;
  bool onDetached(UView* parent) override;
  // Shows the modifiers held now when they changed.
  bool onIdle() override;

  // Shows the pool's set of that name (none: nothing shown).
  void showSet(const char* name);
  // Gives the modifiers to the selected entry of the shown set; an entry that holds them
  // already loses them once the user agrees. False when nothing was assigned.
  bool assign(int32 modifiers);
  // The text of modifier bits as the table shows it.
  static FString modifierText(int32 modifiers);

  GEditModifierPool* getPool() const { return pool_; }
  UStringList* getCategoryList() const { return categories_; }
  UMatrixView* getTable() const { return table_; }
  UTextDisplay* getHeldDisplay() const { return held_; }
  PToolActionDef* getDefinition() const { return def_; }

private:
  void build();

  GEditModifierPool* pool_ = nullptr;
  UStringList* categories_ = nullptr;
  PToolActionDef* def_ = nullptr;
  UMatrixView* table_ = nullptr;
  int32 shownModifiers_ = -1;
  UTextDisplay* held_ = nullptr;
};

// Lets the edit-modifier preference make its page.
void installEditModifierPage();
