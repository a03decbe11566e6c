// A preference entry that shows its title as a link to a web address (an information
// page); it holds no setting.
#pragma once
#include "GPreference.h"

class GPrefLink : public GPreference {
public:
  GPrefLink() = default;
  GPrefLink(const char* title, const char* address);
  GPrefLink(const GPrefLink& other) = default;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return new (std::nothrow) GPrefLink(*this); }

  // A link view of the title to the address (a label where no link maker is set); none
  // when the title is empty or no address is set.
  UView* createEditView(const URect* rect) override;
  // Makes the link view (set by the layer that has links).
  using LinkMaker = UView* (*)(const URect& frame, const char* title, const char* address);
  static void setLinkMaker(LinkMaker maker);
  bool isInline() const override { return true; }
  const FString& getTitle() const { return title_; }
  const FString& getAddress() const { return address_; }
  void setAddress(const char* address) { address_ = address ? address : ""; }

private:
  FString title_;
  FString address_;
};
