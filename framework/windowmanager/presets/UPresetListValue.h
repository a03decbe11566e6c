// The preset value: binds a preset list to a target, the live object whose state a preset
// stores and recalls. Its integer is the selected preset as a flat index over the list's
// tree (the top list's presets first, then those of its sub-lists breadth first); -1 is
// none. Setting it recalls the preset into the target; the value answers the store, rename
// and remove requests of the preset controls. Presets hold copies of the target (replacing
// it everywhere on recall), or, in mode 1, its attribute set (loaded into it); with a
// storage, the storage makes and applies the preset objects. User-interface thread only.
#pragma once
#include "FPresetPointer.h"
#include "FString.h"
#include "UValue.h"
#include <vector>

class FMessage;
class FPresetList;
class UMenu;
class UPoint;

// Makes and applies preset objects for a context (the colour themes, the key commands, a
// plug-in component's state).
class IPresetStorage {
public:
  // A new object holding the context's state (the caller owns it); null refuses.
  virtual CmObject* createPresetObject(void* context) = 0;
  virtual void applyPresetObject(void* context, CmObject* object) = 0;

protected:
  ~IPresetStorage() = default;
};

// Names a preset to be stored without asking the user; false stops the store.
class IPresetNameProvider {
public:
  virtual bool providePresetName(CmObject* target, FString& name) = 0;

protected:
  ~IPresetNameProvider() = default;
};

class UPresetListValue : public UValue {
  CM_DECLARE_CLASS
public:
  // Mode bit 0: presets hold the target's attributes.
  static constexpr int16 kAttributesMode = 1;
  static constexpr int16 kDefaultMode = 2;
  // With a storage and no context: the storage's object is made once the name is known.
  static constexpr uint32 kObjectAfterName = 0x1000000;
  // findPresetByName answers.
  static constexpr int32 kNewName = -1;
  static constexpr int32 kCancelled = -2;
  static constexpr int32 kAskAgain = -3;

  UPresetListValue();
  // The value retains the list (retainList) for its life.
  UPresetListValue(void* context, FPresetList* list, IPresetStorage* storage);
  // Selects the preset equal to the target, quietly.
  UPresetListValue(CmObject* target, FPresetList* list, int16 mode);
  UPresetListValue(const UPresetListValue& other);
  UPresetListValue& operator=(const UPresetListValue&) = delete;
  ~UPresetListValue() override;
  CmObject* clone() const override;
  static CmObject* create();

  // Follows the target: selects the preset equal to it.
  void update(CmObject* changedObject, int32 message) override;
  // 1002 (a preset menu item): selects the item's tag.
  int32 handleMessage(FMessage& message) override;
  void setValue(int32 v) override;
  int32 getValue() const override { return index_; }
  int32 getMin() const override;
  int32 getMax() const override;
  void toString(FString& text) const override;
  int32 getKind() const override { return kIntKind; }
  // Renames the selected preset to the text, without asking.
  void setTextNotifying(const char* text) override;

  virtual bool storePreset(const char* title);
  virtual bool removeSelectedPreset();
  virtual bool renameSelectedPreset();
  virtual bool isSelectedModifiable();

  // Recalls the selected preset.
  bool applySelected();
  // kNewName, kCancelled, kAskAgain or the index of the preset to overwrite.
  int32 findPresetByName(FPresetList* list, const char* name, bool askOverwrite);
  // The list and the position in it of the selection; false when nothing is selected.
  bool getSelection(FPresetList*& list, int32& index) const;
  UMenu* buildMenu();

  // The menu of a list tree: one sub-menu per sub-list, one item per preset whose tag is
  // its flat index and whose target is the target; the selected one checked.
  static UMenu* buildPresetMenu(FPresetList* list, int32 selected, CmObject* target, UMenu* menu,
                                bool separatorFirst);
  // The list of the tree holding the flat index and the position in it; null outside.
  static FPresetList* resolvePresetIndex(int32 index, FPresetList* list, int32& local);
  // The flat index of the first preset of a list of the tree; -1 when it is not in it.
  static int32 flatOffset(FPresetList* top, FPresetList* list);
  static int32 countAllPresets(FPresetList* list);
  // Pops up the preset menu of the list at the screen point; the chosen preset's object
  // (the caller owns a reference) or null.
  static CmObject* choosePresetObject(const UPoint& where, FPresetList* list);

  FPresetList* getList() const { return list_; }
  CmObject* getTarget() const { return target_.getObject(); }
  int16 getMode() const { return mode_; }
  void setNameProvider(IPresetNameProvider* provider) { nameProvider_ = provider; }
  void setValueFlag(uint32 flag, bool on) { setFlag(flag, on); }

private:
  // The lists of the tree breadth first.
  static void collectLists(FPresetList* top, std::vector<FPresetList*>& lists);
  // Asks for a name; false when cancelled.
  static bool askName(const char* title, const char* proposed, FString& name);

  int32 index_ = -1;
  int16 mode_ = kDefaultMode;
  FPresetPointer target_;
  void* context_ = nullptr;
  FPresetList* list_ = nullptr;
  IPresetStorage* storage_ = nullptr;
  IPresetNameProvider* nameProvider_ = nullptr;
};
