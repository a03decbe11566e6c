// Controls that ask the online help for a topic when clicked: a push button and a switch
// (a text switch in button mode). Setting a control's topic also makes it the help topic
// (state name) of its window.
#pragma once
#include "FString.h"
#include "USwitch.h"
#include "UTextButton.h"

class UHelpButton : public UTextButton {
public:
  UHelpButton();
  // A null caption is the translated "Help".
  UHelpButton(const URect& frame, int32 tag, const char* caption, const char* topic);
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return new (std::nothrow) UHelpButton(*this); }

  void setTopic(const char* topic);
  const FString& getTopic() const { return topic_; }
  bool onAttached(UView* parent) override;
  void update(CmObject* changedObject, int32 message) override;

private:
  FString topic_;
};

class UHelpSwitch : public UTextSwitch {
public:
  UHelpSwitch();
  UHelpSwitch(const URect& frame, const char* caption, const char* topic, UBitmap* bitmap);
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return new (std::nothrow) UHelpSwitch(*this); }

  void setTopic(const char* topic);
  const FString& getTopic() const { return topic_; }
  bool onAttached(UView* parent) override;
  void update(CmObject* changedObject, int32 message) override;

private:
  FString topic_;
};
