/*
 * Maps one integer onto a preset in a tree of lists and moves preset objects to and from a live
 * target. resolvePresetIndex and flatOffset convert between the integer and a position within one
 * list, both walking the order made by collectLists, which buildPresetMenu follows for its item
 * tags. A menu choice runs from handleMessage through setValue to applySelected, which recalls the
 * object; update works the other way and looks for the preset equal to a changed target. Folder
 * lists hand out preset objects under different ownership, so recalling, storing and choosing all
 * branch on isFolderList.
 */
#include "UPresetListValue.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FMessage.h"
#include "FPreset.h"
#include "FPresetPool.h"
#include "UAlert.h"
#include "UCommonDialog.h"
#include "UMenu.h"
#include "UTranslatedFormat.h"
#include <cstdio>
#include <new>

namespace {
constexpr int32 kMenuCommandMessage = 1002;
constexpr uint32 kPresetMenuFlag = 0x400;

bool isFolderList(const FPresetList* list) {
  return list && list->getListKind() == kFolderPresetList;
}
} // namespace

CM_DEFINE_CLASS(UPresetListValue, UValue, UPresetListValue::create, 0)

CmObject* UPresetListValue::create() { return new (std::nothrow) UPresetListValue; }

UPresetListValue::UPresetListValue() { target_.setOwner(this); }

UPresetListValue::UPresetListValue(void* context, FPresetList* list, IPresetStorage* storage)
    : context_(context), list_(list), storage_(storage) {
  target_.setOwner(this);
  if (list_) list_->retainList();
}

UPresetListValue::UPresetListValue(CmObject* target, FPresetList* list, int16 mode)
    : mode_(mode), list_(list) {
  // The target must be linked before update runs, because update ignores any object that is not
  // the one target_ holds.
  target_.init(target, this);
  if (list_) list_->retainList();
  // The first match is made with notification off, so dependents hear nothing of it; the earlier
  // state is then put back rather than simply switched on.
  const bool muted = isMuted();
  setNotify(false);
  update(target, kChanged);
  setNotify(!muted);
}

// The copy shares the list, storage and name provider but takes its own hold on the list and its
// own link to the same target, matching what the destructor gives back.
UPresetListValue::UPresetListValue(const UPresetListValue& other)
    : UValue(other),
      index_(other.index_),
      mode_(other.mode_),
      context_(other.context_),
      list_(other.list_),
      storage_(other.storage_),
      nameProvider_(other.nameProvider_) {
  target_.init(other.target_.getObject(), this);
  if (list_) list_->retainList();
}

UPresetListValue::~UPresetListValue() {
  if (list_) list_->releaseList();
  // Cleared before the target is let go, so an update arriving at that moment finds no list to
  // search.
  list_ = nullptr;
  target_.setObject(nullptr);
}

CmObject* UPresetListValue::clone() const { return new (std::nothrow) UPresetListValue(*this); }

void UPresetListValue::collectLists(FPresetList* top, std::vector<FPresetList*>& lists) {
  lists.clear();
  if (!top) return;
  try {
    lists.push_back(top);
    // The vector is both the result and the queue: lists appended here are visited later by the
    // same loop. A top list with sub-lists A and B, where A holds A1, gives top, A, B, A1. It goes
    // by index because push_back may move the elements. When memory runs out, the lists gathered
    // so far remain.
    for (size_t i = 0; i < lists.size(); ++i)
      for (int32 k = 0; k < lists[i]->countSubLists(); ++k)
        if (FPresetList* sub = lists[i]->getSubList(k)) lists.push_back(sub);
  } catch (const std::bad_alloc&) {}
}

// A null list counts as 0, which makes getMax answer -1.
int32 UPresetListValue::countAllPresets(FPresetList* list) {
  std::vector<FPresetList*> lists;
  collectLists(list, lists);
  int32 n = 0;
  for (FPresetList* l : lists) n += l->countPresets();
  return n;
}

FPresetList* UPresetListValue::resolvePresetIndex(int32 index, FPresetList* list, int32& local) {
  local = -1;
  if (!list || index < 0) return nullptr;
  // An index within the top list needs no walk of the tree, and a list without sub-lists takes the
  // index as it stands.
  if (index < list->countPresets() || list->countSubLists() == 0) {
    local = index;
    return list;
  }
  std::vector<FPresetList*> lists;
  collectLists(list, lists);
  int32 start = 0;
  // start is the flat index of the first preset of l. With lists of 3, 2 and 4 presets, index 4
  // fails 4 < 3, start becomes 3, then 4 < 5 holds and local is 1 in the second list.
  for (FPresetList* l : lists) {
    const int32 n = l->countPresets();
    if (index < start + n) {
      local = index - start;
      return l;
    }
    start += n;
  }
  return nullptr;
}

// The inverse of resolvePresetIndex: this offset plus the local position gives the flat index.
// With lists of 3, 2 and 4 presets the third list starts at 5.
int32 UPresetListValue::flatOffset(FPresetList* top, FPresetList* list) {
  std::vector<FPresetList*> lists;
  collectLists(top, lists);
  int32 start = 0;
  for (FPresetList* l : lists) {
    if (l == list) return start;
    start += l->countPresets();
  }
  return -1;
}

bool UPresetListValue::getSelection(FPresetList*& list, int32& index) const {
  list = resolvePresetIndex(index_, list_, index);
  return list != nullptr;
}

// Only while notification is on does the range reach down to -1, the value for no selection.
int32 UPresetListValue::getMin() const { return isMuted() ? 0 : -1; }

int32 UPresetListValue::getMax() const { return countAllPresets(list_) - 1; }

void UPresetListValue::toString(FString& text) const {
  int32 local = -1;
  FPresetList* list = resolvePresetIndex(index_, list_, local);
  const char* name = list ? list->getPresetName(local) : nullptr;
  if (index_ < 0 || !name) {
    text = "-";
    return;
  }
  FString shown;
  if (*name) {
    shown = name;
  } else {
    char buffer[100];
    // An unnamed preset is numbered by its flat index, not by its place in its own list: index 3
    // reads "Preset 4" even when it is the first of a sub-list.
    std::snprintf(buffer, sizeof buffer, translateFormat("Preset %d"), index_ + 1);
    shown = buffer;
  }
  // Only presets from a sub-list get the list's name in front, since the same preset name may
  // occur in several lists.
  if (list != list_) {
    text = list->getName();
    text += " - ";
    text += shown.text();
  } else {
    text = shown;
  }
}

void UPresetListValue::setValue(int32 v) {
  // While muted the number is stored as given: no clamping, no recall into the target and no
  // notification.
  if (isMuted()) {
    index_ = v;
    return;
  }
  v = clamp(v);
  // Choosing the selected preset again still recalls it, which undoes edits made to the target
  // since, but dependents are not told because the index is the same.
  if (v == index_) {
    applySelected();
    return;
  }
  // Set before applySelected, which works from index_ and may itself reset it to -1 when the
  // preset yields no object.
  index_ = v;
  applySelected();
  changed(kChanged);
}

// Recalls through the first route that fits: the storage if there is one, otherwise replacing the
// target by the preset object, or loading attributes in attributes mode. False means nothing is
// selected or the list gave no object.
bool UPresetListValue::applySelected() {
  int32 local = -1;
  FPresetList* list = resolvePresetIndex(index_, list_, local);
  if (!list) return false;
  // A folder list returns a new object that must be dropped here; other lists only lend theirs.
  const bool ownsObject = isFolderList(list);
  CmObject* object = list->getPresetObject(local);
  if (!object) {
    UAlert::show(translateText("Preset is invalid!"), translateText("OK"), nullptr, nullptr);
    index_ = -1;
    changed(kChanged);
    return false;
  }
  CmObject* target = target_.getObject();
  if (storage_) {
    storage_->applyPresetObject(context_, object);
  } else if (target && mode_ != kAttributesMode) {
    // A lent object is cloned so that later edits of the target cannot alter the stored preset. A
    // folder list's object is already separate and is used directly.
    CmObject* copy = ownsObject ? object : object->clone();
    if (copy) {
      // This branch drops one reference in either case. A clone brings its own; the folder object
      // gets an extra one here, because its first reference is dropped at the end of the method.
      if (ownsObject) copy->addReference();
      target_.setObjectValue(copy, this);
      copy->dropReference();
    }
  } else if (target) {
    // A preset object of another class fails the cast and leaves the target unchanged.
    if (auto* set = static_cast<FAttributes*>(CmObjectCast("FAttributes", object))) {
      target->loadAttributes(*set);
      target->changed(kChanged);
    }
  }
  if (ownsObject) object->dropReference();
  return true;
}

void UPresetListValue::update(CmObject* changedObject, int32 message) {
  CmObject* target = target_.getObject();
  // Folder lists are not searched: each getPresetObject call there returns a new object to be
  // dropped, and the loop below only borrows.
  if (!changedObject || changedObject != target || !list_ || isFolderList(list_) ||
      mode_ == kAttributesMode) {
    UValue::update(changedObject, message);
    return;
  }
  int32 found = -1;
  // Only the top list is searched, so i is already a flat index. The first of several equal
  // presets wins, and no match deselects.
  for (int32 i = 0; i < list_->countPresets() && found < 0; ++i) {
    CmObject* object = list_->getPresetObject(i);
    if (object && object->isEqual(target)) found = i;
  }
  if (found == index_) return;
  index_ = found;
  changed(kChanged);
}

int32 UPresetListValue::handleMessage(FMessage& message) {
  // The tag is the flat index that buildPresetMenu gave the item.
  if (message.getId() == static_cast<uint32>(kMenuCommandMessage))
    setValue(static_cast<int32>(message.getInt("Tag")));
  return 1;
}

void UPresetListValue::setTextNotifying(const char* text) {
  int32 local = -1;
  if (FPresetList* list = resolvePresetIndex(index_, list_, local))
    list->renamePreset(local, text ? text : "");
}

bool UPresetListValue::isSelectedModifiable() {
  int32 local = -1;
  FPresetList* list = resolvePresetIndex(index_, list_, local);
  return list && list->isPresetModifiable(local);
}

bool UPresetListValue::askName(const char* title, const char* proposed, FString& name) {
  FString answer(proposed ? proposed : "");
  if (!UCommonDialog::askText(title ? title : translateText("Type In Preset Name"),
                              translateText("Name"), proposed ? proposed : "", &answer, false))
    return false;
  name = answer;
  return true;
}

// Looks only in the given list, so the same name may exist in another list of the tree. A null
// list or an empty name answers kAskAgain.
int32 UPresetListValue::findPresetByName(FPresetList* list, const char* name, bool askOverwrite) {
  if (!list || !name || !*name) return kAskAgain;
  const FString wanted(name);
  int32 conflict = -1;
  for (int32 i = 0; i < list->countPresets() && conflict < 0; ++i) {
    const char* existing = list->getPresetName(i);
    if (existing && wanted.compare(existing, 0) == 0) conflict = i;
  }
  if (conflict < 0) return kNewName;
  // With a name provider no user is there to decide, so a name already taken ends the request.
  if (nameProvider_) return kCancelled;
  char text[1024];
  if (askOverwrite && list->isPresetModifiable(conflict)) {
    std::snprintf(text, sizeof text, "%s\n\"%s\"!\n%s",
                  translateText("There already is a preset named"), name,
                  translateText("Do you want to overwrite it?"));
    const int32 button =
        UAlert::show(text, translateText("Overwrite"), translateText("Cancel"), nullptr);
    return button == 1 ? conflict : kCancelled;
  }
  std::snprintf(text, sizeof text, "%s\n\"%s\"!\n%s",
                translateText("There already is a preset named"), name,
                translateText("It is read only. You can not overwrite it!"));
  const int32 button = UAlert::show(text, translateText("OK"), translateText("Cancel"), nullptr);
  return button == 1 ? kAskAgain : kCancelled;
}

bool UPresetListValue::storePreset(const char* title) {
  if (!list_) return false;
  CmObject* object = nullptr;
  // Normally the storage captures its object before the prompt, so a refusal comes before the user
  // types anything. With the flag set and no context, the typed name is passed as the context
  // instead.
  const bool later = (flags_ & kObjectAfterName) != 0 && !context_;
  if (storage_ && !later) {
    object = storage_->createPresetObject(context_);
    if (!object) return false;
  }
  auto release = [&object] {
    if (object) object->dropReference();
    object = nullptr;
  };
  int32 local = -1;
  FPresetList* list = resolvePresetIndex(index_, list_, local);
  // With nothing selected the preset goes into the top list; otherwise it goes into the list that
  // holds the selection.
  if (!list) list = list_;
  FString name;
  int32 at = kNewName;
  for (;;) {
    if (nameProvider_) {
      if (!nameProvider_->providePresetName(target_.getObject(), name)) {
        release();
        return false;
      }
    } else {
      const char* proposed =
          local >= 0 && list->isPresetModifiable(local) ? list->getPresetName(local) : "";
      if (!askName(title, proposed, name)) {
        release();
        return false;
      }
    }
    at = findPresetByName(list, name.text(), true);
    // A provider's unusable name ends the store, since asking again could return the same name
    // forever.
    if (at == kCancelled || (at == kAskAgain && nameProvider_)) {
      release();
      return false;
    }
    if (at != kAskAgain) break;
  }
  const bool folder = isFolderList(list);
  if (storage_ && !object) {
    auto* typed = new (std::nothrow) FString(name);
    object = storage_->createPresetObject(typed);
    // The string lives only for the call, so createPresetObject must not keep the pointer.
    delete typed;
    if (!object) return false;
  }
  if (!storage_ && (mode_ & kAttributesMode)) {
    CmObject* target = target_.getObject();
    auto* set = new (std::nothrow) FAttributes;
    if (!set || !target || !target->storeAttributes(*set)) {
      if (set) set->dropReference();
      return false;
    }
    object = set;
  } else if (!storage_) {
    CmObject* target = target_.getObject();
    if (!target) return false;
    // A folder list gets the target itself with an extra reference, dropped once the preset is
    // written. Other lists keep the object, so they need a clone.
    object = folder ? target : target->clone();
    if (!object) return false;
    if (folder) object->addReference();
  }
  int32 added = -1;
  if (at >= 0 && folder) {
    // A preset file is replaced whole, never removed before its new content is written.
    added = static_cast<FFilePresetList*>(list)->replacePreset(at, object) ? at : -1;
    object->dropReference();
  } else {
    if (at >= 0) list->removePreset(at);
    if (folder) {
      added = list->addPreset(object, name.text(), true, -1);
      object->dropReference();
    } else {
      added = list->addPreset(object, name.text(), true, at >= 0 ? at : -1);
    }
  }
  object = nullptr;
  if (added < 0) return false;
  // Turns the position in the list back into a flat index: position 1 in a list that follows 3
  // presets gives 4. Nothing is recalled, as the target already has this state.
  index_ = added + flatOffset(list_, list);
  changed(kChanged);
  return true;
}

bool UPresetListValue::removeSelectedPreset() {
  int32 local = -1;
  FPresetList* list = resolvePresetIndex(index_, list_, local);
  if (!list) return false;
  list->removePreset(local);
  // The list has already changed, so the old index may now mean another preset; setValue(-1)
  // clears it without recalling anything.
  setValue(-1);
  return true;
}

bool UPresetListValue::renameSelectedPreset() {
  int32 local = -1;
  FPresetList* list = resolvePresetIndex(index_, list_, local);
  if (!list || !list->isPresetModifiable(local)) return false;
  const FString current(list->getPresetName(local));
  for (;;) {
    FString name;
    if (!askName(nullptr, current.text(), name)) return false;
    // An unchanged name must leave here, or findPresetByName would report the preset as a conflict
    // with itself.
    if (name.compare(current, 0) == 0) return true;
    // With askOverwrite false the answer is never an index, so a rename cannot replace another
    // preset.
    const int32 at = findPresetByName(list, name.text(), false);
    if (at == kCancelled) return false;
    if (at == kAskAgain) continue;
    if (!list->renamePreset(local, name.text())) return false;
    changed(kChanged);
    return true;
  }
}

UMenu* UPresetListValue::buildPresetMenu(FPresetList* list, int32 selected, CmObject* target,
                                         UMenu* menu, bool separatorFirst) {
  if (!menu) {
    menu = new (std::nothrow) UMenu(static_cast<const char*>(nullptr), 0u);
    if (!menu) return nullptr;
    menu->setFlags(kPresetMenuFlag, true);
  }
  if (!list) return menu;
  // Pairs each list with the menu it fills. Sub-lists join the end of the queue, so flat counts
  // presets in the same breadth-first order that resolvePresetIndex uses to read the tags.
  std::vector<std::pair<FPresetList*, UMenu*>> queue;
  try {
    queue.emplace_back(list, menu);
    int32 flat = 0;
    bool first = true;
    for (size_t i = 0; i < queue.size(); ++i) {
      FPresetList* l = queue[i].first;
      UMenu* m = queue[i].second;
      auto separator = [&] {
        // At most one separator is added, before the first entry, to part the presets from what
        // the caller's menu already holds.
        if (first && separatorFirst) menu->addSeparator();
        first = false;
      };
      for (int32 k = 0; k < l->countSubLists(); ++k) {
        FPresetList* sub = l->getSubList(k);
        auto* subMenu = sub ? new (std::nothrow) UMenu(sub->getName().text(), 0u) : nullptr;
        if (!subMenu) continue;
        separator();
        m->addItem(subMenu);
        queue.emplace_back(sub, subMenu);
      }
      for (int32 k = 0; k < l->countPresets(); ++k, ++flat) {
        separator();
        const char* title = l->getPresetName(k);
        UMenuItem* item = m->addCommandItem(title && *title ? title : "-", flat, target);
        if (item && flat == selected) item->setChecked(true);
      }
    }
  } catch (const std::bad_alloc&) {}
  return menu;
}

UMenu* UPresetListValue::buildMenu() {
  return buildPresetMenu(list_, index_, this, nullptr, false);
}

namespace {
// Notes the tag of the chosen item.
class PresetChoice : public CmObject {
public:
  int32 handleMessage(FMessage& message) override {
    if (message.getId() == static_cast<uint32>(kMenuCommandMessage))
      tag = static_cast<int32>(message.getInt("Tag"));
    return 1;
  }
  // Stays -1 when the menu closes without a choice, which resolvePresetIndex turns into null.
  int32 tag = -1;
};
} // namespace

CmObject* UPresetListValue::choosePresetObject(const UPoint& where, FPresetList* list) {
  if (!list) return nullptr;
  PresetChoice choice;
  UMenu* menu = buildPresetMenu(list, -1, &choice, nullptr, false);
  if (!menu) return nullptr;
  // The tag is read right after this call, and the menu's target is the local choice object, so
  // the menu is dropped before that object goes out of scope.
  menu->popup(where);
  menu->dropReference();
  int32 local = -1;
  FPresetList* owner = resolvePresetIndex(choice.tag, list, local);
  CmObject* object = owner ? owner->getPresetObject(local) : nullptr;
  // A folder list's object is new already; the others' objects are lent.
  if (object && !isFolderList(owner)) object->addReference();
  return object;
}
