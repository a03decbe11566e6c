/*
 * Makes empty and copied stacks, with null as the result when allocation fails.
 */
#include "CmStack.h"
#include "FClass.h"
#include <new>

namespace {
CmObject* newStack() { return new (std::nothrow) CmStack; }
} // namespace

CM_DEFINE_CLASS(CmStack, CmLinkedList, newStack, 0)

CmObject* CmStack::clone() const { return new (std::nothrow) CmStack(*this); }
