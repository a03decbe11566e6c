// One window of a window layout: the id of the factory that made the window and the
// attribute set the window stored itself into ("Position", "Size", "Minimized" and whatever
// else the window keeps). A state read from the older binary form keeps its bytes in a
// memory stream of its own. User-interface thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"
#include "URect.h"

class FAttributes;
class FMemoryStream;
class UWindow;
class UWindowFactory;

class UWindowState : public CmObject {
public:
  explicit UWindowState(const char* factoryId = nullptr);
  UWindowState(const UWindowState& other);
  UWindowState& operator=(const UWindowState&) = delete;
  ~UWindowState() override;
  CM_DECLARE_CLASS
  CmObject* clone() const override;

  const FString& getFactoryId() const { return factoryId_; }
  void setFactoryId(const char* id) { factoryId_ = id ? id : ""; }
  // The window's attributes (no reference added), or null.
  FAttributes* getState() const { return state_; }
  // Takes the caller's reference.
  void setState(FAttributes* state);
  // The stream of a state read from the older binary form (made on first use), or null.
  FMemoryStream* getLegacyData(bool create);

  // Empties the attribute set (making it when there is none) and lets the factory save the
  // window into it; the factory's answer.
  bool captureWindow(UWindowFactory* factory, UWindow* window, int32 context);
  // The window made by the factory of the id from the attributes, or null.
  UWindow* createWindow(int32 context);
  // The frame the window had: from "Position" and "Size" (10 x 10 without "Size"); false
  // without attributes, without "Position" or for a minimised window. The id is the factory
  // id.
  bool getFrame(URect& frame, FString& id) const;

  // "Factory ID" and "State" (a copy of the window's attributes).
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

private:
  FString factoryId_;
  FMemoryStream* legacy_ = nullptr;
  FAttributes* state_ = nullptr;
};
