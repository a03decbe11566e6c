// The push button that stands for the online help of a place in the program: a text button
// with a help locator (the help topic it names). A button made without a caption shows
// "Help". User-interface thread only.
#pragma once
#include "FString.h"
#include "UTextButton.h"

class UHelpButton : public UTextButton {
public:
  UHelpButton() : UHelpButton(URect(), 0, nullptr, nullptr) {}
  UHelpButton(const URect& frame, int32 tag, const char* title, const char* locator);
  UHelpButton(const UHelpButton& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) UHelpButton(*this); }

  const FString& getLocator() const { return locator_; }
  void setLocator(const char* locator) { locator_ = locator ? locator : ""; }

private:
  FString locator_;
};
