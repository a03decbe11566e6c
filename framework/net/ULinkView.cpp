/*
 * Builds each link as a plain outer view that holds the address, with a label or an image inside
 * it that fills it and is what the user sees. The factories make the inner view first and the
 * outer one second, and drop the inner one if the outer one cannot be made. After addView the
 * outer view owns the inner one, and inner_ is only a plain pointer to it. A press is handed to
 * the browser as mail or as a page to open.
 */
#include "ULinkView.h"
#include "FClass.h"
#include "GHTMLBrowser.h"
#include "UCursor.h"
#include "UFont.h"
#include "UImage.h"
#include "ULabel.h"
#include "UScheme.h"
#include <cstring>
#include <new>

namespace {
CmObject* newLinkView() { return new (std::nothrow) ULinkView; }
constexpr int32 kLinkColour = 35;
constexpr int32 kPointingHand = 4;
} // namespace

CM_DEFINE_CLASS(ULinkView, UView, newLinkView, 0)

CmObject* ULinkView::create() { return newLinkView(); }

ULinkView::ULinkView(const URect& frame, const char* address)
    : UView(frame, address), address_(address ? address : "") {}

ULinkView* ULinkView::create(const URect& frame, const char* text, const char* address) {
  auto* label = new (std::nothrow) ULabel(URect(frame.getWidth(), frame.getHeight()), text, 0, 0);
  if (!label) return nullptr;
  UFont font(label->getFont());
  // Without a default scheme the label keeps the colour of its own font; the underline is added to
  // the style bits already set.
  if (UScheme* scheme = UScheme::getDefault()) font.setColor(scheme->getColor(kLinkColour));
  font.setStyle(static_cast<int16>(font.getStyle() | UFont::kUnderline));
  label->setFont(font);
  auto* link = new (std::nothrow) ULinkView(frame, address);
  if (!link) {
    label->dropReference();
    return nullptr;
  }
  label->setAttachment(UView::kAttachAll);
  // The link adopts the label's reference.
  link->addView(label);
  link->inner_ = label;
  return link;
}

ULinkView* ULinkView::createWithImage(const URect& frame, UBitmap* bitmap, const char* address) {
  auto* image = new (std::nothrow) UImage(URect(frame.getWidth(), frame.getHeight()), bitmap);
  if (!image) return nullptr;
  auto* link = new (std::nothrow) ULinkView(frame, address);
  if (!link) {
    image->dropReference();
    return nullptr;
  }
  image->setAttachment(UView::kAttachAll);
  link->addView(image);
  link->inner_ = image;
  return link;
}

// Names the base setTitle on purpose: the override in this class would send the address to the
// inner view instead. A null address is kept as an empty one, which makes the link inactive.
void ULinkView::setUrl(const char* address) {
  address_ = address ? address : "";
  UView::setTitle(address_.text());
}

void ULinkView::setTitle(const char* title) {
  if (inner_) inner_->setTitle(title);
}

bool ULinkView::onMouseDown(const UPoint& p) {
  GHTMLBrowser* browser = GHTMLBrowser::getGlobal();
  // A link without an address leaves the press to the base class, as one without a browser does.
  if (!browser || address_.isEmpty()) return UView::onMouseDown(p);
  // The prefix test is exact: "MAILTO:" is a web address like any other.
  if (std::strncmp(address_.text(), "mailto:", 7) == 0)
    browser->postMailTo(address_.text() + 7);
  else
    browser->postOpenUrl(address_.text());
  return true;
}

bool ULinkView::onMouseEnter(const UPoint& p) {
  // The controller takes over the reference the cursor comes with.
  if (UCursor* hand = UCursor::getStandard(kPointingHand)) setCursor(hand);
  return UView::onMouseEnter(p);
}
