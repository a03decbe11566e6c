// A clickable view with a text or a picture: a click asks the process-wide browser to open
// its address ("mailto:" addresses go to the mail program). While the mouse is over it the
// cursor is the pointing hand. Without a browser it is a plain view.
#pragma once
#include "FString.h"
#include "UView.h"

class UBitmap;

class ULinkView : public UView {
public:
  ULinkView() = default;
  ULinkView(const URect& frame, const char* address);
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override {
    return new (std::nothrow) ULinkView(getFrame(), address_.text());
  }

  // A link with an underlined label of the text in the scheme's link colour.
  static ULinkView* create(const URect& frame, const char* text, const char* address);
  // A link over an image of the bitmap.
  static ULinkView* createWithImage(const URect& frame, UBitmap* bitmap, const char* address);

  void setUrl(const char* address);
  const FString& getUrl() const { return address_; }
  // Sets the inner view's title; without an inner view nothing changes.
  void setTitle(const char* title) override;
  bool onMouseDown(const UPoint& p) override;
  bool onMouseEnter(const UPoint& p) override;
  UView* getInnerView() const { return inner_; }

private:
  FString address_;
  UView* inner_ = nullptr;
};
