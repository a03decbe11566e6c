// A category of commands ("File", "Edit", ...): its name, its title (the translation of
// the name, made when the category is created) and its commands in registration order,
// one reference held on each. Owned by the command manager; user-interface thread only.
#pragma once
#include "CmLinkedList.h"
#include "FString.h"
#include <new>

class CmIterator;
class GCommand;

class GCommandCategory : public CmObject {
public:
  GCommandCategory();
  explicit GCommandCategory(const char* name);
  // Copies the commands too.
  GCommandCategory(const GCommandCategory& other);
  GCommandCategory& operator=(const GCommandCategory&) = delete;
  ~GCommandCategory() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GCommandCategory(*this); }

  const FString& getName() const { return name_; }
  const FString& getTitle() const { return title_; }
  // Takes over the caller's reference (released when it cannot be added).
  bool addCommand(GCommand* command);
  // Removes the command and releases it; false when it is not in the category.
  bool removeCommand(GCommand* command);
  void removeAllCommands();
  int32 countCommands() const { return commands_.count(); }
  GCommand* getCommandAt(int32 index) const;
  int32 indexOfCommand(const GCommand* command) const;
  // The first command with the name, else null.
  GCommand* findCommand(const char* name) const;
  // A new iterator over the commands (the caller deletes it).
  CmIterator* newCommandIterator() const { return commands_.newIterator(); }
  const CmLinkedList& getCommands() const { return commands_; }

private:
  FString name_;
  FString title_;
  CmLinkedList commands_;
};
