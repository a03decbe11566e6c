/*
 * Builds the node tree of a UIDescription while the XML is being read. For each element
 * startElement creates a node, lets it read its attributes and has place put it into the tree,
 * then runs a nested FXmlParser::parse for the content. The section and the current node are
 * members that steer this: they are set before the nested parse and restored after it, so each
 * level sees its own. Skipped content is still parsed, but creates no nodes. The first error
 * recorded is the one kept.
 */
#include "UIParser.h"
#include "FMemoryStream.h"
#include "UIAttributeList.h"
#include "UIDescription.h"
#include "FTagNodeStore.h"
#include "UILogicNodes.h"
#include "UIResourceNodes.h"
#include "UITemplateLogic.h"
#include "UIViewNodes.h"
#include "UScheme.h"
#include <new>
#include <vector>

namespace {
// The caller owns the one reference returned. Null means that memory ran out or the text was not
// written in full; an empty text gives an empty stream.
FStream* copyOfText(const char* text, int32 length) {
  auto* stream = new (std::nothrow) FMemoryStream;
  if (!stream) return nullptr;
  if (text && length > 0 && stream->write(text, length) != length) {
    stream->dropReference();
    return nullptr;
  }
  // Writing left the position at the end, and the parser has to start at the beginning.
  stream->rewind();
  return stream;
}
} // namespace

UIParser::UIParser(FStream* stream, FFileSystem* fileSystem)
    : FXmlParser(stream, true), description_(new (std::nothrow) UIDescription) {
  if (description_ && fileSystem) description_->setFileSystem(fileSystem, nullptr);
}

UIParser::UIParser(const char* text, int32 length)
    : FXmlParser(nullptr, true), description_(new (std::nothrow) UIDescription) {
  // The base class is built before the copy exists, so it starts without a stream and receives it
  // here. The reference in ownStream_ is dropped by the destructor.
  ownStream_ = copyOfText(text, length);
  setStream(ownStream_);
}

UIParser::~UIParser() {
  if (description_) description_->dropReference();
  if (ownStream_) ownStream_->dropReference();
}

UIDescription* UIParser::takeDescription(bool resolve) {
  UIDescription* taken = description_;
  // Clearing the member hands the reference to the caller, since the destructor then has nothing
  // to drop. A later parse fails because it needs a description.
  description_ = nullptr;
  if (taken && resolve) taken->resolveTemplates();
  return taken;
}

void UIParser::fail(int32 error) {
  // A failure passes through several nested levels on its way out; keeping the first code
  // preserves the real cause.
  if (getError() == kNoError) setError(error);
}

bool UIParser::parse(UITemplateLogic* logic) {
  // The constructors cannot report a failed allocation, so it shows up here as an error.
  if (!description_ || !description_->getRoot() || !getStream()) {
    fail(kOutOfMemory);
    return false;
  }
  logic_ = logic;
  setOptions((skinOptions & kSkinComments) ? (getOptions() | kDeliverComments)
                                           : (getOptions() & ~kDeliverComments));
  // The nodes of this text are cut from blocks of their own.
  const FTagNodeStore store;
  return FXmlParser::parse(nullptr);
}

bool UIParser::parseContent(bool skip) {
  const bool before = skipping_;
  // Skipping is only ever switched on here, never off, so content nested in a skipped element
  // stays skipped whatever the argument. The earlier state returns once this element's content is
  // done.
  if (skip) skipping_ = true;
  const bool ok = FXmlParser::parse(nullptr);
  skipping_ = before;
  return ok;
}

// After success without consumed, the tree owns the node. In the other cases, failure or consumed,
// it still belongs to startElement, which deletes it.
bool UIParser::place(FTagNode* node, int32& section, bool& consumed) {
  FSkinNode* root = description_->getRoot();
  const int32 type = node->getType();
  consumed = false;
  auto consume = [&](int32 containerType, int32 next) {
    consumed = true;
    section = next;
    // A container type of 0 means that no container is needed.
    if (containerType && !root->getSection(containerType)) {
      fail(kOutOfMemory);
      return false;
    }
    return true;
  };
  auto into = [&](FTagNode* container, bool sorted) {
    if (!container || !(sorted ? container->addChildSorted(node) : container->addChild(node))) {
      fail(kOutOfMemory);
      return false;
    }
    return true;
  };
  switch (section_) {
    case kTopLevel:
      switch (type) {
        case FSkinNode::kType: return consume(0, kTopLevel);
        case FHeaderNode::kType: return consume(type, kHeader);
        case FResourcesNode::kType: return consume(type, kResources);
        case FSchemeNode::kType: return consume(type, kScheme);
        case FScriptsNode::kType: return consume(type, kScripts);
        case FDefinitionsNode::kType: return consume(type, kDefinitions);
        // The section stays at top level, so the template elements inside are handled by the next
        // case, just like templates that stand outside a container.
        case FTemplatesNode::kType: return consume(type, kTopLevel);
        case FTemplateNode::kType:
          section = kTemplates;
          // With templates masked out, the node is consumed instead of stored, and startElement
          // then skips its content because the section is not in the mask.
          if (!(sectionMask_ & kTemplates)) return consume(FTemplatesNode::kType, kTemplates);
          return into(root->getTemplates(), true);
        case FCustomSettingsNode::kType:
          section = kResources;
          if (!(sectionMask_ & kResources)) return consume(FResourcesNode::kType, kResources);
          return into(root->getResources(), true);
        default: break;
      }
      break;
    case kHeader:
      if (type == FInfoNode::kType || type == FIncludeNode::kType || type == FBitmapNode::kType ||
          type == FTranslationsNode::kType) {
        section = kHeader;
        return into(root->getHeader(), false);
      }
      break;
    case kResources:
      section = kResources;
      switch (type) {
        case FBitmapNode::kType:
        case FFilmStripNode::kType:
        case FDynamicBitmapNode::kType:
        case FThemeBitmapNode::kType:
        case FSectionNode::kType:
          // The current node is null directly below the resources element, as that one was
          // consumed. There the node is sorted into the section; inside another node it is
          // appended in text order.
          if (currentNode_) return into(currentNode_, false);
          return into(root->getResources(), true);
        case FCollectionNode::kType:
        case FCursorNode::kType:
        case FAnimationNode::kType:
        case FBitmapFontNode::kType:
        case FShapeNode::kType:
        case FPresetNode::kType:
        case FCustomSettingsNode::kType: return into(root->getResources(), true);
        case FAreaNode::kType:
          if (currentNode_) return into(currentNode_, false);
          return consume(0, kResources); // dropped
        case FCustomItemNode::kType:
        case FCustomGroupNode::kType:
          if (currentNode_ && currentNode_->getType() == FCustomSettingsNode::kType)
            return into(currentNode_, false);
          return consume(0, kResources); // dropped
        default: break;
      }
      break;
    case kScheme:
      if (type == FCursorNode::kType || type == FColorNode::kType || type == FSizeNode::kType ||
          type == FFontNode::kType) {
        section = kScheme;
        return into(root->getScheme(), false);
      }
      break;
    case kTemplates:
      // The class numbers decide what a template may contain: variant (39) and "for" (43) pass,
      // "define" (30) does not. Renumbering a node class changes this test.
      if (type >= 36 && currentNode_) {
        section = kTemplates;
        return into(currentNode_, false);
      }
      break;
    case kScripts:
      if (type == FScriptNode::kType) {
        section = kScripts;
        return into(root->getScripts(), false);
      }
      break;
    case kDefinitions:
      if (type == FDefinitionNode::kType) {
        section = kDefinitions;
        return into(root->getDefinitions(), false);
      }
      break;
    default: break;
  }
  // Reached when the section has no place for this type.
  fail(kUnexpectedTagName);
  return false;
}

bool UIParser::startElement(const char* name, FXmlAttributeList& attributes, bool isEmpty, void*) {
  // Within skipped content no node is made; the nested parse merely moves past the element, and a
  // failure counts only if an error was recorded.
  if (skipping_) return isEmpty || parseContent(true) || getError() == kNoError;
  const int32 savedSection = section_;
  FTagNode* const savedNode = currentNode_;
  FTagNode* node = createNodeOfType(UITagType(name));
  if (node) {
    const UIAttributeList list(attributes, UIAttributeList::Borrow{});
    if (!node->readAttributes(list)) {
      delete node;
      fail(kOutOfMemory);
      return false;
    }
  }
  // An unknown tag or an invalid node is no error: it is dropped with its content and the parse
  // continues.
  if (!node || !node->isValid()) {
    delete node;
    return isEmpty || parseContent(true);
  }
  // Variants in a template do not enter here; they are placed as nodes, so their condition can be
  // decided when views are built.
  if (node->getType() == FVariantNode::kType &&
      (section_ == kTopLevel || section_ == kResources || section_ == kDefinitions)) {
    // The content takes the variant's place, or is skipped when its condition is false. An
    // empty variant has no content and skips nothing.
    const bool skip = logic_ && !logic_->evaluateCondition(node->getName().text(), nullptr);
    delete node;
    // Section and current node are unchanged, so the children are placed as if they stood directly
    // in the variant's parent.
    return isEmpty || parseContent(skip);
  }
  int32 section = section_;
  bool consumed = false;
  if (!place(node, section, consumed)) {
    delete node;
    return false;
  }
  if (consumed) {
    delete node;
    // With no current node, the children go to the container of the section.
    node = nullptr;
  }
  bool result = true;
  if (!isEmpty) {
    // Top level is 0 and would fail any mask test, so it is checked on its own. With a mask of
    // 0x06, templates (0x08) give 0 and are skipped.
    if (section == kTopLevel || (section & sectionMask_)) {
      section_ = section;
      currentNode_ = node;
      result = FXmlParser::parse(nullptr);
    } else {
      parseContent(true);
    }
  }
  section_ = savedSection;
  currentNode_ = savedNode;
  return result;
}

bool UIParser::endElement(const char*, void*) {
  // Both actions test the section, not the closing tag, so the end of an element nested in it can
  // run them too, on what has been read so far.
  if (section_ == kScheme && (skinOptions & kSkinApplyScheme) && description_->hasScheme())
    UScheme::getDefault()->loadFromNode(description_->getRoot()->getScheme());
  if (section_ == kHeader) description_->loadTranslations();
  return true;
}

void UIParser::characters(const char* text, int32 length, void*) {
  // Text is kept for script nodes only, which also makes the cast below valid. Each call appends,
  // so text delivered in pieces adds up.
  if (skipping_ || length <= 0 || !currentNode_ || currentNode_->getType() != FScriptNode::kType)
    return;
  try {
    std::vector<char> decoded(static_cast<size_t>(length) + 1);
    const int32 n = NormalizeXmlText(0x02, text, length, decoded.data());
    if (!static_cast<FScriptNode*>(currentNode_)->appendText(decoded.data(), n)) fail(kOutOfMemory);
  } catch (const std::bad_alloc&) {
    // Running out of memory for the buffer becomes a parse error instead of an exception leaving
    // the callback.
    fail(kOutOfMemory);
  }
}

void UIParser::comment(const char* text, void*, bool isLast) {
  if (!(skinOptions & kSkinComments) || !description_) return;
  // A long comment can arrive in pieces. They are joined into the node made for the first one,
  // until the last piece ends it.
  if (pendingComment_) {
    FString joined(pendingComment_->getName());
    joined += text;
    pendingComment_->setName(joined.text());
    if (isLast) pendingComment_ = nullptr;
    return;
  }
  FSkinNode* root = description_->getRoot();
  FTagNode* parent = currentNode_;
  if (!parent)
    parent = section_ == kResources ? root->getResources()
             : section_ == kScheme  ? root->getScheme()
                                    : root;
  auto* node = new (std::nothrow) FCommentNode(text);
  if (!node || !parent || !parent->addChild(node)) {
    delete node;
    fail(kOutOfMemory);
    return;
  }
  // The parent owns the node; this pointer only marks where the next piece goes.
  if (!isLast) pendingComment_ = node;
}
