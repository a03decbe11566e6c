/*
 * Class entry for the doubly linked node; a clone copies its neighbour pointers too.
 */
#include "CmIDLink.h"
#include "FClass.h"
#include <new>

CM_DEFINE_CLASS(CmIDLink, CmObject, CmIDLink::create, 0)
CmObject* CmIDLink::create() { return new (std::nothrow) CmIDLink; }
CmObject* CmIDLink::clone() const { return new (std::nothrow) CmIDLink(*this); }
