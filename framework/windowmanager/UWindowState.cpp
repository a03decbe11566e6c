/*
 * Keeps what is needed to make a window again: a factory id and an attribute set, which the
 * factory fills in captureWindow and reads in createWindow. The object owns one reference to the
 * set and one to the legacy stream, and drops both when it goes. storeAttributes and
 * loadAttributes carry the id and the set, but not the stream.
 */
#include "UWindowState.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FMemoryStream.h"
#include "URect.h"
#include "UWindowFactory.h"
#include "UWindowManager.h"
#include <new>

namespace {
CmObject* newState() { return new (std::nothrow) UWindowState; }
} // namespace

CM_DEFINE_CLASS(UWindowState, CmObject, newState, 0)

UWindowState::UWindowState(const char* factoryId) : factoryId_(factoryId ? factoryId : "") {}

// The attribute set is cloned, so changes to one state do not reach the other. The legacy stream
// is not taken over; the copy starts without one.
UWindowState::UWindowState(const UWindowState& other)
    : CmObject(other), factoryId_(other.factoryId_) {
  if (other.state_) state_ = static_cast<FAttributes*>(other.state_->clone());
}

UWindowState::~UWindowState() {
  if (state_) state_->dropReference();
  if (legacy_) legacy_->dropReference();
}

CmObject* UWindowState::clone() const { return new (std::nothrow) UWindowState(*this); }

void UWindowState::setState(FAttributes* state) {
  // Given the set it already holds, the state would end up with two references, so the caller's is
  // dropped.
  if (state_ == state) {
    if (state) state->dropReference();
    return;
  }
  if (state_) state_->dropReference();
  state_ = state;
}

FMemoryStream* UWindowState::getLegacyData(bool create) {
  // The stream stays owned by the state. The result can be null even with create, when memory runs
  // out.
  if (!legacy_ && create) legacy_ = new (std::nothrow) FMemoryStream;
  return legacy_;
}

bool UWindowState::captureWindow(UWindowFactory* factory, UWindow* window, int32 context) {
  if (!factory || !window) return false;
  if (state_) {
    state_->removeAll();
  } else {
    state_ = new (std::nothrow) FAttributes;
    if (!state_) return false;
  }
  return factory->saveWindowState(window, *state_, context);
}

UWindow* UWindowState::createWindow(int32 context) {
  UWindowManager* manager = UWindowManager::instance();
  UWindowFactory* factory = manager ? manager->findFactoryById(factoryId_.text()) : nullptr;
  if (!factory || !state_) return nullptr;
  state_->rewindAll();
  return factory->createWindow(*state_, context);
}

bool UWindowState::getFrame(URect& frame, FString& id) const {
  if (!state_) return false;
  int32 minimized = 0;
  if (state_->getInt("Minimized", minimized) && minimized != 0) return false;
  // The id is set before the position is looked up, so it may have changed even when the result is
  // false.
  id = factoryId_;
  auto* position = static_cast<UPoint*>(state_->getObject("Position", "UPoint"));
  if (!position) return false;
  frame.left = position->h;
  frame.top = position->v;
  position->dropReference();
  frame.right = frame.left + 10;
  frame.bottom = frame.top + 10;
  if (auto* size = static_cast<UPoint*>(state_->getObject("Size", "UPoint"))) {
    frame.right = frame.left + size->h;
    frame.bottom = frame.top + size->v;
    size->dropReference();
  }
  return true;
}

bool UWindowState::storeAttributes(FAttributes& attributes) const {
  if (!attributes.setFString("Factory ID", factoryId_)) return false;
  // A state without attributes is still stored successfully, with its factory id alone.
  if (!state_) return true;
  auto* copy = static_cast<FAttributes*>(state_->clone());
  if (!copy) return false;
  return attributes.setObject("State", copy, true);
}

bool UWindowState::loadAttributes(FAttributes& attributes) {
  FString id;
  // Entries that are missing leave the present id or set as it was, and the result is true either
  // way.
  if (attributes.getString("Factory ID", id)) factoryId_ = id;
  auto* state = static_cast<FAttributes*>(attributes.getObject("State", "FAttributes"));
  if (state) setState(state);
  return true;
}
