// The switch that asks the online help for a topic when clicked (a text switch in button
// mode), beside the help button of the controls. Setting its topic also makes it the help
// topic (state name) of its window.
#pragma once
#include "FString.h"
#include "USwitch.h"
#include "UHelpButton.h"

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
