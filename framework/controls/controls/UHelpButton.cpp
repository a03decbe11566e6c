/*
 * Ties a text button to a help topic: attaching or setLocator passes the topic to the window as
 * its state name, and a change of the button's value leads through update to askForHelp.
 */
#include "UHelpButton.h"
#include "FClass.h"
#include "UTranslatedFormat.h"
#include "UValue.h"
#include "UWindow.h"

namespace {
CmObject* newHelpButton() { return new (std::nothrow) UHelpButton; }
} // namespace

CM_DEFINE_CLASS(UHelpButton, UTextButton, newHelpButton, 0)

UHelpButton::UHelpButton(const URect& frame, int32 tag, const char* title, const char* locator)
    : UTextButton(frame, 0, nullptr, title ? title : translateText("Help")),
      locator_(locator ? locator : "") {
  // The tag lives in the value, so without a value it is dropped.
  if (getValue()) getValue()->setTag(tag);
}

void UHelpButton::setLocator(const char* locator) {
  locator_ = locator ? locator : "";
  if (UWindow* window = getWindow()) window->setStateName(locator_.text());
}

bool UHelpButton::onAttached(UView* parent) {
  const bool attached = UTextButton::onAttached(parent);
  UWindow* window = getWindow();
  if (window && !locator_.isEmpty()) window->setStateName(locator_.text());
  return attached;
}

void UHelpButton::update(CmObject* changedObject, int32 message) {
  UTextButton::update(changedObject, message);
  if (changedObject == getValue() && message == UValue::kChanged)
    askForHelp(*this, locator_, getValue()->getValue());
}

// A value of 0 asks for nothing, so a push that goes to 1 and back to 0 asks once. The topic goes
// before the window's state name; with both empty, no help is called.
void UHelpButton::askForHelp(UView& control, const FString& topic, int32 value) {
  UWindow::HelpHandler help = UWindow::getHelpHandler();
  if (!help || value == 0) return;
  if (!topic.isEmpty()) {
    help(topic.text());
    return;
  }
  UWindow* window = control.getWindow();
  if (window && !window->getStateName().isEmpty()) help(window->getStateName().text());
}
