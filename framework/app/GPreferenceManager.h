// The tree of all preferences of the application, grouped by paths of group names: the
// preference editor's table of contents. It loads and saves every preference through the
// defaults store (its hooks run at the store's load and save) and stores and restores
// presets. One global manager at most (the document application makes it); without one
// the hooks do nothing.
#pragma once
#include "CmTArray.h"
#include "FString.h"
#include "GPreference.h"

class GPreferenceManager : public CmObject {
public:
  // Entry flags.
  static constexpr uint32 kHasChildren = 0x200;
  static constexpr uint32 kMarked = 0x4;

  // A tree entry: a group (no preference) or a preference; owns its children and holds
  // one reference on its preference.
  class Entry {
  public:
    Entry(const char* name, GPreference* preference);
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry();
    // Its own name, else its preference's.
    const char* getName() const;
    GPreference* getPreference() const { return preference_; }
    uint32 getFlags() const { return flags_; }
    void setFlags(uint32 flags) { flags_ = flags; }
    int32 countChildren() const { return children_.count(); }
    Entry* childAt(int32 index) const { return children_.at(index); }
    // Appended at the end; null when memory runs out (the preference is not taken).
    Entry* addChild(const char* name, GPreference* preference);

  private:
    FString name_;
    GPreference* preference_ = nullptr;
    uint32 flags_ = kHasChildren;
    CmTArray<Entry*> children_;
  };

  GPreferenceManager();
  GPreferenceManager(const GPreferenceManager&) = delete;
  GPreferenceManager& operator=(const GPreferenceManager&) = delete;
  ~GPreferenceManager() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  // Preference commands (category "Preferences"): a command named after a switch's title
  // toggles it and tells the user so in a passing pop-up text.
  int32 handleMessage(FMessage& message) override;

  static GPreferenceManager* global() { return global_; }
  // Not owned: the creator keeps and releases it (and clears this before).
  static void setGlobal(GPreferenceManager* manager) { global_ = manager; }

  // Takes over the caller's reference (released on failure). The path is a
  // null-terminated list of group names, made when missing; null or empty: the root.
  bool addPreference(GPreference* preference, const char** path, const char* sortKey);
  // The translator's language choice, "Language" under "General": the declared languages,
  // or "American English (built-in)" when none is; a new choice is kept for the next start.
  // The start-up adds it to the global manager.
  bool addLanguagePreference();
  Entry* findEntry(const char** path, bool create);
  // The preferences under the path's entry, appended (without references).
  bool getPreferences(const char** path, CmTArray<GPreference*>& out);
  GPreference* getPreference(const char** path);
  void loadAll();
  void saveAll();
  // Presets: every preference with a storage key saves itself into a nested set under it
  // (password preferences stay out); loading marks the loaded ones touched.
  bool storeAttributes(FAttributes& a) const override;
  bool loadAttributes(FAttributes& a) override;

  // The preference editor, run modally; it opens on the row whose path text equals the
  // focus path (else on the row it showed last).
  void openEditor(const char* focusPath);

  Entry& getRoot() { return root_; }
  bool arePresetsEnabled() const { return presetsEnabled_; }
  void setPresetsEnabled(bool on) { presetsEnabled_ = on; }
  bool storesMarkedOnly() const { return storeMarkedOnly_; }
  void setStoreMarkedOnly(bool on) { storeMarkedOnly_ = on; }

private:
  template <typename F>
  static void forEach(const Entry& entry, F&& f);
  static void storeOne(GPreference* preference, FAttributes& a);
  static GPreferenceValue* findByTitle(const Entry& entry, const FString& title);

  Entry root_{"Preferences", nullptr};
  bool presetsEnabled_ = false;
  bool storeMarkedOnly_ = false;
  static GPreferenceManager* global_;
};
