// The push button that stands for the online help of a place in the program: a text button
// with a help locator (the help topic it names). A button made without a caption shows
// "Help". A click asks the help for its topic (without one, for its window's state name)
// while a help system exists (the window's help handler); a button with a topic makes it
// its window's state name when attached. User-interface thread only.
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
  // Also the state name of the window the button lies in.
  void setLocator(const char* locator);
  const FString& getTopic() const { return locator_; }
  void setTopic(const char* topic) { setLocator(topic); }
  bool onAttached(UView* parent) override;
  void update(CmObject* changedObject, int32 message) override;

  // What a help control does when its value changes to the value: shows the topic, or
  // without one the window's state name, while a help system exists.
  static void askForHelp(UView& control, const FString& topic, int32 value);

private:
  FString locator_;
};
