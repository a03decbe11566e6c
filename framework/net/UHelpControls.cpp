/*
 * Provides a button-mode text switch that asks the online help for its topic. A change of its
 * value reaches update(), which passes the topic and the new value to UHelpButton::askForHelp().
 * The topic is also written to the window as its state name, both when it is set and when the view
 * is attached, because a switch may get its topic before it has a window.
 */
#include "UHelpControls.h"
#include "FClass.h"
#include "UOnlineHelp.h"
#include "UTranslatedFormat.h"
#include "UValue.h"
#include "UWindow.h"
#include <new>

namespace {
CmObject* newHelpSwitch() { return new (std::nothrow) UHelpSwitch; }

constexpr int32 kButtonMode = 3;

// Only a null caption gets the translated default; an empty one stays empty.
const char* captionOr(const char* caption) { return caption ? caption : translateText("Help"); }

} // namespace

CM_DEFINE_CLASS(UHelpSwitch, UTextSwitch, newHelpSwitch, 0)

CmObject* UHelpSwitch::create() { return newHelpSwitch(); }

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
    UHelpButton::askForHelp(*this, topic_, getValue()->getValue());
}
