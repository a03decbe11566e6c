// A named command: a category and a name (its identity), the title shown to the user, the
// default keys the program gives it and two flags (1 active: it performs, is listed and its
// menu items show; 2 hideable: its menu items may be hidden). Firing a command makes a
// GAction and offers it to the handler chain (GCommandManager). As a menu item's target it
// answers 1002 (perform) and 1003 (enabled?); as a value's dependent it performs when the
// value becomes non-zero. Owned by its category; user-interface thread only.
#pragma once
#include "CmObject.h"
#include "CmTLinkedList.h"
#include "FString.h"
#include "UKeyCode.h"
#include <new>

class FAttributes;
class FMessage;
class GCommandManager;

class GCommand : public CmObject {
public:
  static constexpr uint32 kActive = 0x1;
  static constexpr uint32 kHideable = 0x2;

  GCommand() = default;
  // A null or empty title takes the translation of the name.
  GCommand(const char* category, const char* name, const char* title = nullptr);
  GCommand(const GCommand& other);
  GCommand& operator=(const GCommand& other);
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GCommand(*this); }
  int32 handleMessage(FMessage& message) override;
  void update(CmObject* changedObject, int32 message) override;

  // Fires the command; keyCode is the code of the key that fired it (0: not a key). 1 when
  // an action was performed or posted, 0 when nobody took it, -1 when refused (not active,
  // or the handlers refused).
  virtual int32 perform(uint32 keyCode);
  // Asks the handler chain (2001); the menu's query message, when given, lends its
  // "MenuItem" to the action as "CommandMenuItem".
  virtual bool isEnabled(FMessage* query);
  // False for commands whose menu items the application keeps (File and Edit standards)
  // and when the hideable flag is clear.
  virtual bool isHideable() const;

  const FString& getCategory() const { return category_; }
  const FString& getName() const { return name_; }
  const FString& getTitle() const { return title_; }
  void setName(const char* name) { name_ = name ? name : ""; }
  void setTitle(const char* title) { title_ = title ? title : ""; }
  uint32 getFlags() const { return flags_; }
  void setFlags(uint32 flags) { flags_ = flags; }
  bool isActive() const { return (flags_ & kActive) != 0; }
  // Active when not hideable or when forced; inactive otherwise.
  void updateActive(bool force);
  // Appends a non-empty key to the default keys; false for an empty key.
  bool addKey(const UKeyCode& key);
  int32 countKeys() const { return keys_.count(); }
  UKeyCode getKey(int32 index) const;
  bool is(const char* category, const char* name) const;
  // Writes "Name" and, when the command has key commands in the manager's table, "Key": a
  // string for one, a string list (table order) for more; raw key texts.
  bool storeAttributes(const GCommandManager& manager, FAttributes& attributes) const;

  // The record of the last performed command (commands of "File" and "Key Commands" are
  // not recorded).
  static GCommand& lastPerformed();

private:
  FString category_;
  FString name_;
  FString title_;
  CmTLinkedList<UKeyCode> keys_;
  uint32 flags_ = kActive | kHideable;
};
