/*
 * Gives a message an object to carry: the constructors clone it, so copying a message clones the
 * carried object again, and the destructor releases the message's own clone.
 */
#include "NMessage.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newMessage() { return new (std::nothrow) NMessage; }
} // namespace

CM_DEFINE_CLASS(NMessage, FMessage, newMessage, 0)

NMessage::NMessage(const char* name, const CmObject* object)
    : FMessage(name), carried_(object ? object->clone() : nullptr) {}

NMessage::NMessage(const NMessage& other)
    : FMessage(other), carried_(other.carried_ ? other.carried_->clone() : nullptr) {}

NMessage::~NMessage() {
  if (carried_) carried_->release();
}

CmObject* NMessage::clone() const { return new (std::nothrow) NMessage(*this); }
