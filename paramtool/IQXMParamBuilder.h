// What a walk of the parameter-structure model reports to: every parameter instance with
// its evaluated id, every group, and warnings for the user. Parent entries are opaque to
// the model: it passes back what addGroup returned. Not reference counted.
#pragma once
#include "CmTypes.h"

namespace QXMXmlNodes {
class Param;
class Group;
class Node;
} // namespace QXMXmlNodes

class IQXMParamBuilder {
public:
  virtual void* addParam(QXMXmlNodes::Param* param, int32 id, QXMXmlNodes::Node* valueType,
                         void* parentEntry) = 0;
  virtual void* addGroup(QXMXmlNodes::Group* group, QXMXmlNodes::Node* templateNode,
                         void* parentEntry) = 0;
  virtual void warning(const char* text) = 0;

protected:
  ~IQXMParamBuilder() = default;
};
