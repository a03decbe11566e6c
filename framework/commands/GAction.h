// An action: what firing a command makes and offers to the handler chain (the front modal
// window alone when there is one, else the front panel, the front document window, the
// command manager's handlers and the application; the first non-zero answer decides). It
// carries the command's category, name and title and named attributes ("KeyCommand", the
// code of the key that fired it; "CommandMenuItem", the menu item asking for its state).
// Reference counted; user-interface thread only.
#pragma once
#include "FMessage.h"
#include "FString.h"
#include <new>

class GAction : public CmObject {
public:
  // Messages the handler chain receives, with the action as object attribute "Action".
  static constexpr int32 kPerform = 2000;
  static constexpr int32 kQuery = 2001;

  GAction() = default;
  // A null title takes the name.
  GAction(const char* category, const char* name, const char* title = nullptr);
  GAction(const GAction& other);
  GAction& operator=(const GAction&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GAction(*this); }

  const FString& getCategory() const { return category_; }
  const FString& getName() const { return name_; }
  const FString& getTitle() const { return title_; }
  // True when the action has this category and name (exact bytes).
  bool is(const char* category, const char* name) const;

  void setIntAttribute(const char* name, int64 value) { attributes_.setInt(name, value); }
  int64 getIntAttribute(const char* name) const { return attributes_.getInt(name); }
  bool hasAttribute(const char* name) const;
  // The action holds one reference on the object.
  void setObjectAttribute(const char* name, CmObject* object);
  CmObject* getObjectAttribute(const char* name) const { return attributes_.getObject(name); }

  // Offers the action with message 2000 to the handler chain: the first non-zero answer
  // (1 performed, -1 refused), 0 when nobody took it.
  int32 send();
  // Asks the handler chain with message 2001: true for a positive answer.
  bool isEnabled();

private:
  FString category_;
  FString name_;
  FString title_;
  FMessage attributes_;
};
