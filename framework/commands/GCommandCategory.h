// A category of commands ("File", "Edit", ...): its name, its title (the translation of
// the name, made when the category is created) and its commands in registration order,
// one reference held on each. Owned by the command manager; user-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include <new>
#include <vector>

class GCommand;

class GCommandCategory : public CmObject {
public:
  GCommandCategory() = default;
  explicit GCommandCategory(const char* name);
  // Copies the commands too.
  GCommandCategory(const GCommandCategory& other);
  GCommandCategory& operator=(const GCommandCategory&) = delete;
  ~GCommandCategory() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GCommandCategory(*this); }

  const FString& getName() const { return name_; }
  const FString& getTitle() const { return title_; }
  // Takes over the caller's reference.
  void addCommand(GCommand* command);
  // Removes the command and releases it; false when it is not in the category.
  bool removeCommand(GCommand* command);
  void removeAllCommands();
  int32 countCommands() const { return static_cast<int32>(commands_.size()); }
  GCommand* getCommandAt(int32 index) const;
  // The first command with the name, else null.
  GCommand* findCommand(const char* name) const;
  const std::vector<GCommand*>& getCommands() const { return commands_; }

private:
  FString name_;
  FString title_;
  std::vector<GCommand*> commands_;
};
