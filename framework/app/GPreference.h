// Preferences: user settings that the preference editor shows, that are kept in a group
// of the defaults store, and that presets store and restore. A GPreferenceValue edits a
// value; a GPrefBoolValue mirrors an outside boolean variable; a GPathPreference a path.
//
// Password preferences (kind 7) are never written anywhere: not to the defaults store
// (and so not to "Defaults.xml") and not into presets; a clear-text entry an older file
// may hold under their key is removed when it is met.
#pragma once
#include "GModel.h"

class FDefaults;
class FNPath;
class UValue;
class UView;
class URect;

class GPreference : public GModel {
public:
  GPreference() = default;
  explicit GPreference(const char* name) : GModel(name) {}
  GPreference(const GPreference& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GPreference(*this); }

  virtual void restoreDefault() {}
  virtual void apply() {}
  // The editor's page for the preference; none here (the editor builds its views).
  virtual UView* createEditView(const URect* rect);
  virtual void closeEditView() {}
  // False: the preference has its own entry and page in the editor.
  virtual bool isInline() const { return false; }
  virtual void setSortKey(const char* key) { sortKey_ = key ? key : ""; }
  virtual const FString& getSortKey() const { return sortKey_; }
  virtual void setDefaultsKey(const char* group, const char* key);
  // False when there is no key; else group + key.
  virtual bool getStorageKey(FString& out) const;
  // A preset key without a defaults group: the preference takes part in presets only.
  virtual void setStorageKey(const char* key);
  virtual void saveToDefaults() {}
  virtual void loadFromDefaults() {}

  const FString& getDefaultsGroup() const { return group_; }
  const FString& getDefaultsKey() const { return key_; }
  bool isTouched() const { return touched_; }
  void setTouched(bool on) { touched_ = on; }

protected:
  // Both group and key are set (what the defaults store needs).
  bool hasDefaultsKey() const { return !group_.isEmpty() && !key_.isEmpty(); }
  // The group in the store, created when missing (version 0); null without a store.
  FDefaults* defaultsGroup(bool create) const;

  FString sortKey_;
  FString group_;
  FString key_;
  bool touched_ = false;
};

class GPreferenceValue : public GPreference {
public:
  // Edit views by kind.
  static constexpr int32 kCheckBox = 0;
  static constexpr int32 kText = 1;
  static constexpr int32 kOptionMenu = 2;
  static constexpr int32 kValueBox = 3;
  static constexpr int32 kSlider = 4;
  static constexpr int32 kFramedSlider = 5;
  static constexpr int32 kSchemeCheckBox = 6;
  static constexpr int32 kPassword = 7;
  // Tags under which the preference hears of its default and edit values.
  static constexpr int32 kDefaultTag = 10000;
  static constexpr int32 kEditTag = 20000;
  // The width of an entry's label in the preference editor; wider where the language
  // uses double-byte text (set at start-up).
  static constexpr int32 kLayoutWidth = 80;
  static constexpr int32 kDoubleByteLayoutWidth = 120;
  static int32 getLayoutWidth();

  // Phase 0: bring the value up to date before it is read or stored; phase 1: the value
  // carries a new setting to take over.
  using ChangeCallback = void (*)(UValue* value, int32 phase);

  GPreferenceValue() : GPreferenceValue(kCheckBox, nullptr, nullptr) {}
  // value null: one is made by kind. Takes over the caller's reference on the value.
  GPreferenceValue(int32 kind, const char* name, UValue* value);
  GPreferenceValue(int32 kind, const char* name, ChangeCallback callback, int32 tag, UValue* value);
  GPreferenceValue(const GPreferenceValue& other);
  ~GPreferenceValue() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GPreferenceValue(*this); }

  void update(CmObject* changedObject, int32 message) override;
  bool storeAttributes(FAttributes& a) const override;
  bool loadAttributes(FAttributes& a) override;
  void restoreDefault() override;
  void apply() override;
  void closeEditView() override;
  bool isInline() const override { return true; }
  void setDefaultsKey(const char* group, const char* key) override;
  void saveToDefaults() override;
  void loadFromDefaults() override;

  // The value the editor edits until Apply or OK: a clone of the live value that the
  // preference hears of with kEditTag. The edit view is bound to it.
  UValue* makeEditValue();
  UValue* getValue() const { return value_; }
  UValue* getDefaultValue() const { return defaultValue_; }
  UValue* getEditValue() const { return editValue_; }
  int32 getKind() const { return kind_; }
  bool isPassword() const { return kind_ == kPassword; }
  const FString& getTitle() const { return title_; }
  void setTitle(const char* title) { title_ = title ? title : ""; }
  const FString& getHint() const { return hint_; }
  void setHint(const char* hint) { hint_ = hint ? hint : ""; }
  ChangeCallback getCallback() const { return callback_; }

protected:
  void callBack(UValue* value, int32 phase) const {
    if (callback_ && value) callback_(value, phase);
  }
  // A password entry under the key in the store is removed (older files may hold one).
  void forgetStoredPassword() const;

  UValue* defaultValue_ = nullptr;
  UValue* value_ = nullptr;
  UValue* editValue_ = nullptr;
  int32 kind_ = kCheckBox;
  ChangeCallback callback_ = nullptr;
  FString hint_;
  FString title_;
};

class GPrefBoolValue : public GPreferenceValue {
public:
  GPrefBoolValue() : GPrefBoolValue(nullptr, nullptr) {}
  // The target is an outside variable that outlives the preference.
  GPrefBoolValue(const char* name, bool* target);
  GPrefBoolValue(const GPrefBoolValue& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GPrefBoolValue(*this); }

  void update(CmObject* changedObject, int32 message) override;
  bool storeAttributes(FAttributes& a) const override;
  bool loadAttributes(FAttributes& a) override;
  void setDefaultsKey(const char* group, const char* key) override;
  void saveToDefaults() override;
  void loadFromDefaults() override;
  bool* getTarget() const { return target_; }

private:
  bool targetState() const { return target_ && *target_; }

  bool* target_ = nullptr; // may be null: the preference then mirrors nothing
};

class GPathPreference : public GPreference {
public:
  GPathPreference() : GPathPreference(nullptr, nullptr) {}
  // Adds a reference to the path; null: a new empty folder path.
  GPathPreference(const char* name, FNPath* path);
  GPathPreference(const GPathPreference& other);
  ~GPathPreference() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GPathPreference(*this); }

  bool storeAttributes(FAttributes& a) const override;
  bool loadAttributes(FAttributes& a) override;
  void restoreDefault() override;
  // The path the edit view shows becomes the path.
  void apply() override;
  void closeEditView() override { editView_ = nullptr; }
  bool isInline() const override { return true; }
  void setDefaultsKey(const char* group, const char* key) override;
  void saveToDefaults() override;
  void loadFromDefaults() override;
  FNPath* getPath() const { return path_; }
  FNPath* getDefaultPath() const { return defaultPath_; }
  // The path selector view the editor shows for the preference (not owned), or null.
  void setEditView(UView* view) { editView_ = view; }
  UView* getEditView() const { return editView_; }

private:
  // The edit view's own path, or null.
  FNPath* shownPath() const;

  FNPath* path_ = nullptr;
  FNPath* defaultPath_ = nullptr;
  UView* editView_ = nullptr;
};
