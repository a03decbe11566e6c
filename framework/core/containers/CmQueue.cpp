/*
 * Makes empty and copied queues, with null as the result when allocation fails.
 */
#include "CmQueue.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newQueue() { return new (std::nothrow) CmQueue; }
} // namespace

CM_DEFINE_CLASS(CmQueue, CmLinkedList, newQueue, 0)

CmObject* CmQueue::clone() const { return new (std::nothrow) CmQueue(*this); }
