/*
 * Puts text on the clipboard through an offer object that is held until the next put or the end of
 * the SystemClipboard, and reads it back while the test's run loop keeps turning.
 */
#include "SystemClipboard.h"
#include "WindowTestSupport.h"
#include "XClipboardPeer.h"

struct controltest::SystemClipboard::Offer {
  // Declared before the offer so that it is destroyed after it.
  testsupport::TempFolder folder{"clip"};
  std::unique_ptr<xclippeer::Offer> offer;
};

controltest::SystemClipboard::SystemClipboard() : offer_(std::make_unique<Offer>()) {}
controltest::SystemClipboard::~SystemClipboard() = default;

void controltest::SystemClipboard::put(const std::string& text) {
  // Ends the old offer first; the assignment alone would build the new one while the old still
  // existed.
  offer_->offer.reset();
  offer_->offer = std::make_unique<xclippeer::Offer>(offer_->folder, text, "UTF8_STRING");
}

std::string controltest::SystemClipboard::read() {
  return xclippeer::xclipOut(offer_->folder, [] { windowtest::runLoopFor(10); });
}

bool controltest::SystemClipboard::offersTextOutsideTheEncoding() { return true; }
