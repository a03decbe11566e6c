/*
 * Class entry for the singly linked node; a clone copies its next pointer.
 */
#include "CmILink.h"
#include "FClass.h"
#include <new>

CM_DEFINE_CLASS(CmILink, CmObject, CmILink::create, 0)
CmObject* CmILink::create() { return new (std::nothrow) CmILink; }
CmObject* CmILink::clone() const { return new (std::nothrow) CmILink(*this); }
