#include "QXMXmlParser.h"
#include <cstring>
#include <new>

namespace QXMXmlNodes {

Parser::~Parser() {
  if (root_) root_->dropReference();
}

bool Parser::startElement(const char* name, FXmlAttributeList& attributes, bool isEmpty, void*) {
  if (!root_) {
    if (!name || (std::strcmp(name, "QXMPluginProperties") != 0 &&
                  std::strcmp(name, "QXMParametersStructure") != 0))
      return false;
    root_ = new (std::nothrow) Node(name);
    current_ = root_;
    depth_ = 0;
    return root_ != nullptr;
  }
  if (!isEmpty && depth_ >= kMaxNestingDepth) {
    tooDeep_ = true;
    return false;
  }
  Node* node = CreateXmlNode(name);
  if (!node) return false;
  node->readAttributes(attributes);
  current_->addChild(node);
  if (!isEmpty) {
    current_ = node;
    ++depth_;
  }
  return true;
}

bool Parser::endElement(const char*, void*) {
  if (current_) {
    if (current_->getParent()) {
      current_ = current_->getParent();
      --depth_;
    } else {
      current_ = root_;
    }
  }
  return true;
}

Node* Parser::takeRoot() {
  Node* root = root_;
  root_ = nullptr;
  current_ = nullptr;
  return root;
}

} // namespace QXMXmlNodes
