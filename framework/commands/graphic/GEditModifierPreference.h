// The preference of the edit modifiers ("Tool Modifiers", titled "Edit Modifiers"): it
// stores and loads the global modifier pool, or the working copy that its page edits while
// the page is open, and keeps the pool in the settings file "Edit Modifiers" (root object
// "EditModifiers"). The first load fixes the defaults: the sets and values the program
// registered before any stored values were read; the page's "Defaults" goes back to them.
// User-interface thread only.
#pragma once
#include "GPreference.h"

class GEditModifierPool;

class GEditModifierPreference : public GPreference {
public:
  GEditModifierPreference();
  GEditModifierPreference(const GEditModifierPreference&) = delete;
  GEditModifierPreference& operator=(const GEditModifierPreference&) = delete;
  ~GEditModifierPreference() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }

  static constexpr const char* kSettingsName = "Edit Modifiers";
  static constexpr const char* kSettingsRoot = "EditModifiers";
  const char* getTitle() const { return "Edit Modifiers"; }

  // The working pool while the page is open, else the global pool.
  bool storeAttributes(FAttributes& attributes) const override;
  // The defaults fixed first (once per run); then into the working pool while the page is
  // open, else into the global pool.
  bool loadAttributes(FAttributes& attributes) override;
  // The defaults into the working pool (while the page is open).
  void restoreDefault() override;
  // The working pool into the global pool.
  void apply() override;
  // Opens the page: a working copy of the global pool and the page at least 350 pixels
  // wide. Without a page nothing is opened.
  UView* createEditView(const URect* rect) override;
  // Drops the working pool.
  void closeEditView() override;
  // Into and from the settings file; a missing file changes nothing.
  void saveToDefaults() override;
  void loadFromDefaults() override;

  GEditModifierPool* getWorkingPool() const { return working_; }
  // The defaults pool of the run (null before the first load).
  static const GEditModifierPool* getDefaultsPool();
  // The maker of the page (its view lives above this folder and installs it at start-up).
  using EditViewMaker = UView* (*)(const URect& rect, GEditModifierPool* pool);
  static void setEditViewMaker(EditViewMaker maker);

protected:
  // The page over the working pool; none here.
  virtual UView* makeEditView(const URect& rect, GEditModifierPool* pool);

private:
  GEditModifierPool* working_ = nullptr;
  UView* view_ = nullptr;
};

// Turns on the preference page: the first set added to the global pool then adds a
// preference to the preference manager (when there is one) under "Editing".
void enableEditModifierPreference();
