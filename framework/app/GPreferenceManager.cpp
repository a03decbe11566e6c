/*
 * Keeps preferences in a tree of named entries and carries loading, saving, presets and toggle
 * commands over it. addPreference fills the tree, with findEntry making the groups on the way;
 * forEach then walks it for loadAll, saveAll and the presets, and the editor takes its rows from
 * the same root. The store's hooks and the language initializer reach the tree through the global
 * pointer, so they have an effect only once setGlobal has run.
 */
#include "GPreferenceManager.h"
#include "GPreferenceEditor.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FDefaultPool.h"
#include "FInitializer.h"
#include "FMessage.h"
#include "GAction.h"
#include "GCommandManager.h"
#include "UPopupWindow.h"
#include "UStringValue.h"
#include "UTranslator.h"
#include <cstdio>
#include <cstring>

GPreferenceManager* GPreferenceManager::global_ = nullptr;

namespace {
CmObject* newManager() { return new (std::nothrow) GPreferenceManager; }

void loadHook() {
  if (GPreferenceManager* m = GPreferenceManager::global()) m->loadAll();
}
void saveHook() {
  if (GPreferenceManager* m = GPreferenceManager::global()) m->saveAll();
}
// Registers during static initialization, when no manager need exist; the hooks therefore look the
// manager up at each call instead of keeping a pointer.
struct HookRegistration {
  HookRegistration() {
    FDefaultPool::addLoadHook(&loadHook);
    FDefaultPool::addSaveHook(&saveHook);
  }
} gHooks;

const char* translated(const char* english) {
  const char* t = UTranslator::global().translate(english);
  return t && *t ? t : english;
}

// The tag of the language preference.
constexpr int32 kLanguageTag = 1000;

// The language choice: shows the current language, and stores a new one for the next start.
void languageChanged(UValue* value, int32 phase) {
  FLanguageSetting& setting = UTranslator::global().getLanguageSetting();
  // Phase 1 carries the value into the setting; any other phase fills the value from the setting.
  if (phase == 1)
    setting.store(value->getValue());
  else
    value->setValue(setting.isAvailable());
}

bool addLanguagePreferenceAtStart() {
  if (GPreferenceManager* manager = GPreferenceManager::global()) manager->addLanguagePreference();
  return true;
}

FInitializer gLanguageInitializer(&addLanguagePreferenceAtStart, "UTranslator", nullptr);
} // namespace

bool GPreferenceManager::addLanguagePreference() {
  // Both names are translated once and kept.
  static const FString name(translated("Language"));
  static const FString general(translated("General"));
  auto* list = new (std::nothrow) UStringListValue(nullptr);
  if (!list) return false;
  const UTranslator& translator = UTranslator::global();
  for (int32 i = 0; i < translator.countLanguages(); ++i)
    list->addString(translator.getLanguageNameAt(i));
  if (translator.countLanguages() == 0) list->addString("American English (built-in)");
  auto* preference = new (std::nothrow) GPreferenceValue(GPreferenceValue::kOptionMenu, name.text(),
                                                         &languageChanged, kLanguageTag, list);
  // Without a preference to own it, the list must be released here. Later failures need no such
  // step, since addPreference consumes the preference.
  if (!preference) {
    list->dropReference();
    return false;
  }
  preference->setTitle(name.text());
  const char* path[] = {general.text(), nullptr};
  return addPreference(preference, path, nullptr);
}

CM_DEFINE_CLASS(GPreferenceManager, CmObject, newManager, 0)

GPreferenceManager::Entry::Entry(const char* name, GPreference* preference)
    : name_(name ? name : ""), preference_(preference) {}

GPreferenceManager::Entry::~Entry() {
  for (int32 i = 0; i < children_.count(); ++i) delete children_.at(i);
  children_.removeAll();
  if (preference_) preference_->dropReference();
}

const char* GPreferenceManager::Entry::getName() const {
  if (!name_.isEmpty() || !preference_) return name_.text();
  return preference_->getName().text();
}

GPreferenceManager::Entry* GPreferenceManager::Entry::addChild(const char* name,
                                                               GPreference* preference) {
  // Built without the preference, because ~Entry drops a reference: if the list cannot grow,
  // deleting the entry must not release a preference that the caller still holds and drops itself.
  Entry* e = new (std::nothrow) Entry(name, nullptr);
  if (!e) return nullptr;
  if (!children_.add(e)) {
    delete e;
    return nullptr;
  }
  e->preference_ = preference;
  return e;
}

// The manager takes the preference commands from the command manager's handler chain.
GPreferenceManager::GPreferenceManager() { GCommandManager::get().addHandler(this); }

GPreferenceManager::~GPreferenceManager() {
  // The handler chain must not keep a pointer to a dead manager; peek may give null, and then
  // there is no chain to leave.
  if (GCommandManager* commands = GCommandManager::peek()) commands->removeHandler(this);
  if (global_ == this) global_ = nullptr;
}

// Searches depth first, and the first match wins when titles repeat. The type test guards the
// cast, as other kinds of preference may sit in the tree.
GPreferenceValue* GPreferenceManager::findByTitle(const Entry& entry, const FString& title) {
  for (int32 i = 0; i < entry.countChildren(); ++i) {
    const Entry* child = entry.childAt(i);
    GPreference* p = child->getPreference();
    if (p && p->isTypeOf("GPreferenceValue") &&
        static_cast<GPreferenceValue*>(p)->getTitle().isEqual(title))
      return static_cast<GPreferenceValue*>(p);
    if (GPreferenceValue* found = findByTitle(*child, title)) return found;
  }
  return nullptr;
}

namespace {
void showPassingText(const char* format, const FString& title) {
  char text[1024];
  std::snprintf(text, sizeof text, translated(format), title.text());
  UPopupWindow::showText(text, 2200);
}
} // namespace

int32 GPreferenceManager::handleMessage(FMessage& message) {
  const bool perform = message.isMessage(static_cast<uint32>(GAction::kPerform));
  if (!perform && !message.isMessage(static_cast<uint32>(GAction::kQuery))) return 0;
  auto* action = static_cast<GAction*>(CmObjectCast("GAction", message.getObject("Action")));
  if (!action || std::strcmp(action->getCategory().text(), "Preferences") != 0) return 0;
  // A query is accepted for the category alone; whether a preference has that title is looked up
  // only when the command is performed.
  if (!perform) return 1;
  GPreferenceValue* preference = findByTitle(root_, action->getName());
  if (!preference) {
    showPassingText("Changed: %s", action->getName());
    return 0;
  }
  UValue* value = preference->getValue();
  // Stays -1 when nothing is toggled, which suppresses the pop-up below although the command still
  // counts as handled.
  int32 result = -1;
  // Only a plain switch toggles; its command hears of the change.
  if (value && !preference->getEditValue() &&
      preference->getKind() == GPreferenceValue::kCheckBox) {
    // Anything above the minimum goes to the minimum, else to the maximum: with a range of 0 to 1,
    // 1 becomes 0 and 0 becomes 1.
    result = value->getMin() < value->getValue() ? value->getMin() : value->getMax();
    value->getInterface()->setValue(result);
  }
  if (result >= 0) showPassingText(result ? "Activated: %s" : "Deactivated: %s", action->getName());
  return 1;
}

GPreferenceManager::Entry* GPreferenceManager::findEntry(const char** path, bool create) {
  Entry* current = &root_;
  for (const char** p = path; p && *p; ++p) {
    Entry* next = nullptr;
    for (int32 i = 0; i < current->countChildren() && !next; ++i)
      if (std::strcmp(current->childAt(i)->getName(), *p) == 0) next = current->childAt(i);
    if (!next) {
      if (!create) return nullptr;
      // Groups made before a later step fails stay in the tree.
      next = current->addChild(*p, nullptr);
      if (!next) return nullptr;
    }
    current = next;
  }
  return current;
}

bool GPreferenceManager::addPreference(GPreference* preference, const char** path,
                                       const char* sortKey) {
  if (!preference) return false;
  Entry* parent = findEntry(path, true);
  if (!parent) {
    preference->dropReference();
    return false;
  }
  if (preference->isTypeOf("GPreferenceValue")) {
    auto* v = static_cast<GPreferenceValue*>(preference);
    // A switch gets the title that handleMessage looks up: "Grid" under the group "View" becomes
    // "View - Grid", each part translated. This replaces a title set earlier.
    if (v->getKind() == GPreferenceValue::kCheckBox) {
      FString title(translated(parent->getName()));
      title += " - ";
      title += translated(preference->getName().text());
      v->setTitle(title.text());
    }
  }
  Entry* e = parent->addChild(preference->getName().text(), preference);
  if (!e) {
    preference->dropReference();
    return false;
  }
  // Entries start with kHasChildren set. Clearing it for an inline preference denies it a row of
  // its own in the editor, and the marked-only presets then reach it through its group.
  if (preference->isInline()) e->setFlags(e->getFlags() & ~kHasChildren);
  if (sortKey) preference->setSortKey(sortKey);
  return true;
}

bool GPreferenceManager::getPreferences(const char** path, CmTArray<GPreference*>& out) {
  Entry* e = findEntry(path, false);
  // The result tells whether the array holds anything, including what the caller had put there
  // before.
  if (!e) return out.count() > 0;
  for (int32 i = 0; i < e->countChildren(); ++i)
    if (GPreference* p = e->childAt(i)->getPreference()) out.add(p);
  return out.count() > 0;
}

GPreference* GPreferenceManager::getPreference(const char** path) {
  Entry* e = findEntry(path, false);
  return e ? e->getPreference() : nullptr;
}

template <typename F>
void GPreferenceManager::forEach(const Entry& entry, F&& f) {
  // Visits a parent before its children and skips the starting entry. Groups are descended into
  // but not passed on, so the callbacks may use the preference without a null test.
  for (int32 i = 0; i < entry.countChildren(); ++i) {
    const Entry* child = entry.childAt(i);
    if (child->getPreference()) f(*child);
    forEach(*child, f);
  }
}

void GPreferenceManager::loadAll() {
  forEach(root_, [](const Entry& e) { e.getPreference()->loadFromDefaults(); });
}

void GPreferenceManager::saveAll() {
  forEach(root_, [](const Entry& e) { e.getPreference()->saveToDefaults(); });
}

void GPreferenceManager::storeOne(GPreference* preference, FAttributes& a) {
  FString key;
  // Null is accepted because the marked-only walk passes in the children of a group unchecked, and
  // a subgroup has no preference.
  if (!preference || !preference->getStorageKey(key)) return;
  if (preference->isTypeOf("GPreferenceValue") &&
      static_cast<GPreferenceValue*>(preference)->isPassword())
    return;
  FAttributes* nested = new (std::nothrow) FAttributes;
  if (!nested) return;
  preference->storeAttributes(*nested);
  a.setObject(key.text(), nested, true);
}

bool GPreferenceManager::storeAttributes(FAttributes& a) const {
  if (!storeMarkedOnly_) {
    forEach(root_, [&a](const Entry& e) { storeOne(e.getPreference(), a); });
    return true;
  }
  // Marked entries only: a group stores its child preferences, a preference itself.
  auto walk = [&a](const Entry& entry, auto& self) -> void {
    for (int32 i = 0; i < entry.countChildren(); ++i) {
      const Entry* child = entry.childAt(i);
      // Both bits are needed: 0x204 passes, while an inline entry with just the mark, 0x4, does
      // not. A marked group stores all its direct preferences, marked or not; subgroups are judged
      // by their own flags in the recursion below.
      if ((child->getFlags() & (kHasChildren | kMarked)) == (kHasChildren | kMarked)) {
        if (child->getPreference()) {
          storeOne(child->getPreference(), a);
        } else {
          for (int32 j = 0; j < child->countChildren(); ++j)
            storeOne(child->childAt(j)->getPreference(), a);
        }
      }
      self(*child, self);
    }
  };
  walk(root_, walk);
  return true;
}

bool GPreferenceManager::loadAttributes(FAttributes& a) {
  forEach(root_, [&a](const Entry& e) {
    GPreference* p = e.getPreference();
    FString key;
    if (!p->getStorageKey(key)) return;
    FAttributes* nested = a.getAttributes(key.text());
    if (!nested) return;
    // Touched preferences are the ones the editor's applyAll makes live. One without a set in the
    // preset keeps its value and state.
    if (p->loadAttributes(*nested)) p->setTouched(true);
  });
  return true;
}

void GPreferenceManager::openEditor(const char* focusPath) {
  std::vector<GPreferenceEditor::Row> rows;
  GPreferenceEditor::collectRows(root_, rows);
  // The rows serve here just to turn the path into an index; findRow gives -1 for no match, which
  // lets the editor choose the row itself.
  GPreferenceEditor* editor =
      new (std::nothrow) GPreferenceEditor(*this, GPreferenceEditor::findRow(rows, focusPath));
  if (!editor) return;
  editor->runModal();
  editor->dropReference();
}
