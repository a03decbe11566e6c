#include "UHelpControls.h"
#include "FClass.h"
#include "UOnlineHelp.h"
#include "UTranslatedFormat.h"
#include "UValue.h"
#include "UWindow.h"
#include <new>

namespace {
CmObject* newHelpButton() { return new (std::nothrow) UHelpButton; }
CmObject* newHelpSwitch() { return new (std::nothrow) UHelpSwitch; }

constexpr int32 kButtonMode = 3;

const char* captionOr(const char* caption) { return caption ? caption : translateText("Help"); }

// A click set the value: the topic's help (or, without a topic, the window's) is shown.
void askForHelp(UView& control, const FString& topic, int32 value) {
  if (!UOnlineHelp::get() || value == 0) return;
  if (!topic.isEmpty()) {
    UOnlineHelp::showTopic(topic.text());
    return;
  }
  UWindow* window = control.getWindow();
  if (window && !window->getStateName().isEmpty())
    UOnlineHelp::showTopic(window->getStateName().text());
}
} // namespace

CM_DEFINE_CLASS(UHelpButton, UTextButton, newHelpButton, 0)
CM_DEFINE_CLASS(UHelpSwitch, UTextSwitch, newHelpSwitch, 0)

CmObject* UHelpButton::create() { return newHelpButton(); }
CmObject* UHelpSwitch::create() { return newHelpSwitch(); }

UHelpButton::UHelpButton() : UHelpButton(URect(), 0, nullptr, nullptr) {}

UHelpButton::UHelpButton(const URect& frame, int32 tag, const char* caption, const char* topic)
    : UTextButton(frame, 0, nullptr, captionOr(caption)), topic_(topic ? topic : "") {
  if (getValue()) getValue()->setTag(tag);
}

void UHelpButton::setTopic(const char* topic) {
  topic_ = topic ? topic : "";
  if (UWindow* window = getWindow()) window->setStateName(topic_.text());
}

bool UHelpButton::onAttached(UView* parent) {
  const bool attached = UTextButton::onAttached(parent);
  UWindow* window = getWindow();
  if (window && !topic_.isEmpty()) window->setStateName(topic_.text());
  return attached;
}

void UHelpButton::update(CmObject* changedObject, int32 message) {
  UTextButton::update(changedObject, message);
  if (changedObject == getValue() && message == UValue::kChanged)
    askForHelp(*this, topic_, getValue()->getValue());
}

UHelpSwitch::UHelpSwitch() : UHelpSwitch(URect(), nullptr, nullptr, nullptr) {}

UHelpSwitch::UHelpSwitch(const URect& frame, const char* caption, const char* topic,
                         UBitmap* bitmap)
    : UTextSwitch(frame, bitmap, captionOr(caption), kButtonMode), topic_(topic ? topic : "") {}

void UHelpSwitch::setTopic(const char* topic) {
  topic_ = topic ? topic : "";
  if (UWindow* window = getWindow()) window->setStateName(topic_.text());
}

bool UHelpSwitch::onAttached(UView* parent) {
  const bool attached = UTextSwitch::onAttached(parent);
  if (UWindow* window = getWindow()) window->setStateName(topic_.text());
  return attached;
}

void UHelpSwitch::update(CmObject* changedObject, int32 message) {
  UTextSwitch::update(changedObject, message);
  if (changedObject == getValue() && message == UValue::kChanged)
    askForHelp(*this, topic_, getValue()->getValue());
}
