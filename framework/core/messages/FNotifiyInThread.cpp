/*
 * Runs a thread whose whole work is to report its start and its end to a target, through a
 * replaceable table of two functions.
 */
#include "FNotifiyInThread.h"
#include <atomic>
#include <new>

namespace {
std::atomic<const FNotifiyInThread::MessageHooks*> gHooks{nullptr};
}

void FNotifiyInThread::setMessageHooks(const MessageHooks* hooks) { gHooks.store(hooks); }

FNotifiyInThread::FNotifiyInThread(CmObject* target, const char* name, int32 id, bool dontStart)
    : target_(target), name_(name ? name : ""), id_(id) {
  // Comes after the members are set, since the new thread reads them in run.
  if (!dontStart) start(0, "FThread");
}

FNotifiyInThread::FNotifiyInThread(const FNotifiyInThread& other)
    : FThread(other), CmObject(other), target_(other.target_), name_(other.name_), id_(other.id_) {}

int32 FNotifiyInThread::run() {
  if (target_) {
    // One load serves both calls, so they use the same table even if it is replaced in between.
    const MessageHooks* hooks = gHooks.load();
    if (hooks && hooks->sendNow) hooks->sendNow(target_, "threadEntry", id_);
    if (hooks && hooks->post) hooks->post(target_, "threadFinished", id_);
  }
  // May delete this object, so nothing after it may touch a member.
  release();
  return 0;
}

const char* FNotifiyInThread::getName() const { return name_.text() ? name_.text() : ""; }

bool FNotifiyInThread::isA(const char* className) const {
  return CmSameClassName(className, "FNotifiyInThread");
}
const char* FNotifiyInThread::getClassName() const { return "FNotifiyInThread"; }
bool FNotifiyInThread::isTypeOf(const char* className) const {
  return CmSameClassName(className, "FNotifiyInThread") || CmObject::isTypeOf(className);
}
CmObject* FNotifiyInThread::clone() const { return new (std::nothrow) FNotifiyInThread(*this); }
