/*
 * Loads UI descriptions from text, resources, files, folders or archives and builds live views
 * from their templates. The loaders parse into a new description and install or merge it only
 * after success, so a failed load leaves the current one in place. Building starts at
 * instantiateTemplate, which makes the root, and buildChildren, which walks the node tree
 * recursively and passes the parent view and controller down. runDialog and openWindow wrap the
 * result in a window. Descriptions, file systems and views are reference counted, and most early
 * exits below exist to give back a reference.
 */
#include "UIWizard.h"
#include "CmTLinkedList.h"
#include "FClass.h"
#include "FFileSystem.h"
#include "FFileType.h"
#include "FMessage.h"
#include "FNPath.h"
#include "FResourceArchive.h"
#include "FStream.h"
#include "FVFileSystem.h"
#include "IController.h"
#include "ISkinDependent.h"
#include "UAlert.h"
#include "UBitmap.h"
#include "UDocWindow.h"
#include "UIDescription.h"
#include "UILogicNodes.h"
#include "UIParser.h"
#include "UIResourceNodes.h"
#include "UIViewNodes.h"
#include "UImage.h"
#include "UModalDialog.h"
#include "UResource.h"
#include "URowColumn.h"
#include "UScheme.h"
#include "USeparatorView.h"
#include "UTranslator.h"
#include "UView.h"
#include "UWindow.h"
#include "UWindowShape.h"
#include <new>
#include <vector>

namespace {
CmObject* newWizard() { return new (std::nothrow) UIWizard; }

// Neither pointer holds a reference; the destructor clears them. The global wizard is made on
// demand, while the current one is the first constructed or whatever setCurrent last chose, so the
// two can differ.
UIWizard* gInstance = nullptr;
UIWizard* gWizardCurrent = nullptr;
// Shared by all wizards. With no hooks set, a template root is a plain UView and gets no window
// style or controller.
UITemplateRootHooks gRootHooks;

constexpr const char* kSkinFile = "skin.xml";
// The largest int32, used as the upper size limit of windows that may grow freely.
constexpr int32 kUnlimited = 0x7FFFFFFF;

void wizardFitSuspended(UView* view) { UIWizard::fitToContent(view); }

// The parser's error text and position text.
void takeErrors(const UIParser& parser, FString& message, FString& position) {
  // A parse without errors clears both texts, so an old failure is not reported after a later
  // success.
  if (parser.getError() == 0) {
    message = "";
    position = "";
    return;
  }
  message = parser.getErrorText();
  position = parser.formatErrorLine();
}
} // namespace

CM_DEFINE_CLASS(UIWizard, CmObject, newWizard, 0)

UIWizard::UIWizard() {
  // Only the first wizard claims the current slot; later ones leave it alone.
  if (!gWizardCurrent) gWizardCurrent = this;
}

UIWizard::~UIWizard() {
  // No other wizard moves up: getCurrent returns null until setCurrent is called or another wizard
  // is constructed.
  if (gWizardCurrent == this) gWizardCurrent = nullptr;
  if (gInstance == this) gInstance = nullptr;
  if (description_) description_->dropReference();
}

UIWizard* UIWizard::instance() {
  if (!gInstance) gInstance = new (std::nothrow) UIWizard;
  return gInstance;
}

// Never creates the wizard, for callers that must not bring it into being just by asking.
UIWizard* UIWizard::peekInstance() { return gInstance; }

namespace {
// The language setting's names (such as "Language:Asia") go to the global wizard when it
// exists, for the descriptions' conditions to test.
void defineLanguageName(const char* name) {
  if (UIWizard* wizard = UIWizard::peekInstance()) wizard->defineName(name);
}
struct ConnectLanguageNames {
  // A static object, so the callback is registered during static initialisation, without any call
  // from the program.
  ConnectLanguageNames() { UTranslator::setNameDefiner(&defineLanguageName); }
} gConnectLanguageNames;
} // namespace
UIWizard* UIWizard::getCurrent() { return gWizardCurrent; }

// Returns the previous wizard so that the caller can put it back afterwards.
UIWizard* UIWizard::setCurrent(UIWizard* wizard) {
  UIWizard* before = gWizardCurrent;
  gWizardCurrent = wizard;
  return before;
}

int32 UIWizard::handleMessage(FMessage& message) {
  // The message counts as handled even if the reload fails, since the result is dropped.
  if (message.isMessage("ReloadDescription")) {
    (void)reloadDescription();
    return 1;
  }
  return 0;
}

// An empty description made here does not pass through setDescription, so it is not announced as
// the program's skin and no presets, load script or cursors are run for it. A later adopt() then
// merges into it.
UIDescription* UIWizard::getDescription() {
  if (!description_) description_ = new (std::nothrow) UIDescription;
  return description_;
}

// Takes a reference of its own; the caller keeps and must still drop the one it had. Setting the
// same description again does nothing, so presets and load script do not run twice.
void UIWizard::setDescription(UIDescription* description) {
  if (description == description_) return;
  if (description) description->addReference();
  if (description_) description_->dropReference();
  description_ = description;
  if (!description_) return;
  // The global wizard's description is the program's skin.
  if (this == gInstance) ISkinDependent::setSkinDescription(description_);
  // description_ is already assigned at this point, so whatever the presets, load script or
  // cursors ask of this wizard concerns the new description.
  description_->loadPresets();
  (void)description_->runOnLoad();
  description_->loadCursors();
}

// The parsed description merged into this one's, or made this one's description.
bool UIWizard::adopt(UIDescription* parsed) {
  if (!parsed) return false;
  if (description_) {
    description_->merge(parsed); // releases the parsed one
  } else {
    // setDescription adds a reference (1 to 2) and the drop on the next line gives up the parser's
    // (2 to 1), which leaves the wizard as the owner.
    setDescription(parsed);
    parsed->dropReference();
  }
  return true;
}

bool UIWizard::addDescriptionText(const char* xml) {
  if (!xml) return false;
  UIParser parser(xml, static_cast<int32>(FString(xml).length()));
  const bool ok = parser.parse(this);
  // Taken before the result is checked, because the texts matter most when parsing failed.
  takeErrors(parser, errorMessage_, errorPosition_);
  if (!ok) return false;
  return adopt(parser.takeDescription(true));
}

// The returned node belongs to this wizard's description and carries no reference for the caller.
// It is valid only as long as it stays in that description.
FTagNode* UIWizard::addDescriptionTextGetTemplate(const char* xml) {
  if (!xml) return nullptr;
  UIParser parser(xml, static_cast<int32>(FString(xml).length()));
  const bool ok = parser.parse(this);
  takeErrors(parser, errorMessage_, errorPosition_);
  if (!ok) return nullptr;
  UIDescription* parsed = parser.takeDescription(true);
  if (!parsed) return nullptr;
  // Section 34 holds the templates; removeTemplate uses the same number. peekSection may give
  // null, which is treated like a section without children.
  FTagNode* templates = parsed->getRoot()->peekSection(34);
  FTagNode* first = templates && templates->countChildren() > 0 ? templates->childAt(0) : nullptr;
  if (!first) {
    parsed->dropReference();
    return nullptr;
  }
  // Merging moves the node itself into this description's templates.
  return adopt(parsed) ? first : nullptr;
}

// Returns a reference that the caller must drop, or null. Files that include each other end at the
// depth limit: the call there returns null, its caller counts that as a failed include, and so the
// failure travels up and the whole load is given up.
UIDescription* UIWizard::loadDescription(FFileSystem* fileSystem, const FPath& file, int32 depth) {
  if (!fileSystem || depth >= kMaxIncludeDepth) return nullptr;
  auto* path = new (std::nothrow) FPath(file);
  if (!path) return nullptr;
  int32 error = 0;
  FStream* stream =
      fileSystem->openStream(path, FFileSystem::kRead | FFileSystem::kShareRead, &error);
  if (!stream) {
    path->dropReference();
    return nullptr;
  }
  // Done for the main file only and before it is parsed; a reset for each include would bring back
  // the defaults in the middle of a load.
  if (depth == 0 && (skinOptions & kSkinApplyScheme))
    (void)UScheme::getDefault()->resetToDefaults();
  UIDescription* result = nullptr;
  {
    // The block ends the parser's life before its stream is closed. The error texts have to be
    // taken inside it.
    UIParser parser(stream, fileSystem);
    if (parser.parse(this)) result = parser.takeDescription(false);
    takeErrors(parser, errorMessage_, errorPosition_);
  }
  fileSystem->closeStream(stream);
  if (result) result->setFileSystem(fileSystem, path);
  path->dropReference();
  if (result && (skinOptions & kSkinIncludes)) {
    CmTLinkedList<FPath*> includes;
    result->collectIncludes(includes, this);
    bool failed = false;
    // The loop goes on after a failure, without loading more, because each collected path still
    // has a reference to be dropped.
    for (int32 i = 0; i < includes.count(); ++i) {
      FPath* include = includes.at(i);
      if (!failed) {
        // Includes stay inside the skin's file system.
        FString name;
        (void)include->getFullPath(name);
        // A path rejected by isSafePath is handled like an include that cannot be loaded, and
        // makes the whole load fail.
        UIDescription* part = UIDescription::isSafePath(name.text())
                                  ? loadDescription(fileSystem, *include, depth + 1)
                                  : nullptr;
        if (part)
          result->merge(part);
        else
          failed = true;
      }
      include->dropReference();
    }
    // The error texts stay the parsers': those of an include that did not parse, else the
    // main file's.
    if (failed) {
      result->dropReference();
      return nullptr;
    }
  }
  // Runs once, after all includes are merged, so that templates can refer to ones from other
  // files.
  if (result && depth == 0) result->resolveTemplates();
  return result;
}

// Returns a file system owned by the caller and puts the name of the file to read into fileOut. A
// path to skins/main.xml opens the folder skins with main.xml, while a folder or a resource file
// is opened itself and searched for skin.xml. Files of other kinds give null.
FFileSystem* UIWizard::openSkinFileSystem(const FPath& path, FPath& fileOut) {
  FString text;
  if (!path.getFullPath(text) || text.isEmpty()) return nullptr;
  FFileSystem* fileSystem = nullptr;
  FNPath file(text.text(), FPath::kFile);
  if (path.isFile() && file.getFileType().matches(gFileTypeResourceArchive)) {
    // A resource file is a file system of its own (through its file-type handler).
    fileSystem = new (std::nothrow) FVFileSystem(&file, true);
    fileOut.setName(kSkinFile);
  } else if (path.isFile()) {
    FString extension;
    if (!path.getExtension(extension) || extension.compare("xml", 0) != 0) return nullptr;
    FString folderText;
    if (!path.getFolder(folderText)) return nullptr;
    FNPath folder(folderText.text(), FPath::kFolder);
    fileSystem = new (std::nothrow) FVFileSystem(&folder, true);
    fileOut.setName(path.getName().text());
  } else if (path.isFolder()) {
    FNPath folder(text.text(), FPath::kFolder);
    fileSystem = new (std::nothrow) FVFileSystem(&folder, true);
    fileOut.setName(kSkinFile);
  }
  // The downcast holds because each branch above creates an FVFileSystem or leaves the pointer
  // null.
  auto* vfs = static_cast<FVFileSystem*>(fileSystem);
  if (vfs && !vfs->isValid()) {
    vfs->dropReference();
    return nullptr;
  }
  return fileSystem;
}

bool UIWizard::loadSkinFile(const FPath& path) {
  FPath file;
  FFileSystem* fileSystem = openSkinFileSystem(path, file);
  if (!fileSystem) {
    errorMessage_ = UTranslator::global().translate("Invalid Skin File!");
    errorPosition_ = "";
    return false;
  }
  UIDescription* loaded = loadDescription(fileSystem, file, 0);
  // Gives up this function's reference only; loadDescription has handed the file system to the
  // description, where reloadDescription finds it again.
  fileSystem->dropReference();
  if (!loaded) return false;
  setDescription(loaded);
  loaded->dropReference();
  return true;
}

// With merge the content is added to the current description and the scheme stays untouched;
// otherwise it replaces the description. No file system is attached and no includes are followed
// on this path, so it gives reloadDescription nothing to read again.
bool UIWizard::loadFromResource(UResource* resource, bool merge) {
  FStream* stream = resource ? resource->openStream() : nullptr;
  if (!stream) {
    // Not the previous load's texts: a missing resource fails as no skin at all.
    errorMessage_ = UTranslator::global().translate("Invalid Skin File!");
    errorPosition_ = "";
    return false;
  }
  if (!merge && (skinOptions & kSkinApplyScheme)) (void)UScheme::getDefault()->resetToDefaults();
  UIDescription* parsed = nullptr;
  {
    UIParser parser(stream, nullptr);
    if (parser.parse(this)) parsed = parser.takeDescription(true);
    takeErrors(parser, errorMessage_, errorPosition_);
  }
  stream->release();
  if (!parsed) return false;
  if (merge) return adopt(parsed);
  setDescription(parsed);
  parsed->dropReference();
  return true;
}

bool UIWizard::loadSkinArchive(UResource* resource) {
  FStream* stream = resource ? resource->openStream() : nullptr;
  if (!stream) {
    errorMessage_ = UTranslator::global().translate("Invalid Skin File!");
    errorPosition_ = "";
    return false;
  }
  // The overload below does the work; the stream is released here on success and failure alike.
  const bool loaded = loadSkinArchive(stream);
  stream->release();
  return loaded;
}

bool UIWizard::loadSkinArchive(FStream* stream) {
  auto* archive = stream ? new (std::nothrow) FResourceArchive(stream) : nullptr;
  // Covers a null stream, failed allocation and an archive that does not open. Only in the last
  // case is there an object to drop.
  if (!archive || !archive->open()) {
    if (archive) archive->dropReference();
    errorMessage_ = UTranslator::global().translate("Invalid Skin File!");
    errorPosition_ = "";
    return false;
  }
  FPath file;
  file.setName(kSkinFile);
  UIDescription* loaded = loadDescription(archive, file, 0);
  archive->dropReference();
  if (!loaded) return false;
  setDescription(loaded);
  loaded->dropReference();
  return true;
}

// Works only for a description that came with a file system and path.
bool UIWizard::reloadDescription() {
  if (!description_ || !description_->getFileSystem() || !description_->getPath()) return false;
  FFileSystem* fileSystem = description_->getFileSystem();
  // The extra reference and the copied path keep the load independent of the old description,
  // which owns the originals.
  fileSystem->addReference();
  FPath file(*description_->getPath());
  UIDescription* loaded = loadDescription(fileSystem, file, 0);
  fileSystem->dropReference();
  if (!loaded) return false;
  setDescription(loaded);
  loaded->dropReference();
  // Announced after the new description is in place, so listeners that ask for it get the new one.
  notifySkinChanged();
  return true;
}

void UIWizard::removeTemplate(FTagNode* node) {
  if (!description_ || !node) return;
  if (FTagNode* templates = description_->getRoot()->peekSection(34))
    (void)templates->removeChild(node);
}

FString UIWizard::validationErrorText() const {
  FString text("Skin validation failed: ");
  text += errorMessage_;
  text += "\n";
  text += errorPosition_;
  return text;
}

void UIWizard::showValidationError() const {
  (void)UAlert::show(validationErrorText().text(), nullptr, nullptr, nullptr);
}

void UIWizard::notifySkinChanged() { ISkinDependent::notifySkinChanged(); }
void UIWizard::notifySkinChanging() { ISkinDependent::notifySkinChanging(); }

UView* UIWizard::createViewFromTemplate(const char* name, IController* controller, UView* target) {
  if (!description_ || !name) return nullptr;
  FTemplateNode* node = description_->findTemplate(name);
  if (!node) return nullptr;
  return instantiateTemplate(node, controller, target);
}

void UIWizard::setTemplateRootHooks(const UITemplateRootHooks& hooks) { gRootHooks = hooks; }

const UITemplateRootHooks& UIWizard::getTemplateRootHooks() { return gRootHooks; }

// Builds a template into a new root, or into target when one is given. Either way the caller
// receives a reference to drop. The root is prepared first, then the background, the children, the
// final size, and last the attachments and the controller.
UView* UIWizard::instantiateTemplate(FTemplateNode* node, IController* controller, UView* target) {
  if (!node) return nullptr;
  // Remembers who was building before and restores that on each exit after this point, so a
  // template can be built while another is under way.
  UITemplateLogic* building = UITemplateLogic::setBuilding(this);
  URect rect = node->getRect();
  UView* root = target;
  if (root) {
    // Empties the target from the end. The break matters: if a view refused to go, it would stay
    // the last one and the loop would never finish.
    while (root->countSubviews() > 0) {
      UView* old = root->getLastSubview();
      if (!root->removeView(old)) break;
      old->dropReference();
    }
    root->setTitle(node->getTitle().text());
    (void)root->setFrame(rect, false);
    root->addReference(); // the caller's reference
  } else {
    root = gRootHooks.make ? gRootHooks.make(rect, node->getTitle().text(), node->getName().text())
                           : new (std::nothrow) UView(rect, node->getTitle().text());
    if (!root) {
      UITemplateLogic::setBuilding(building);
      return nullptr;
    }
  }
  // The data attribute may name a sub-controller for the whole template; if the controller does
  // not know it, the given one stays in use.
  if (!node->getData().isEmpty() && controller)
    if (IController* sub = controller->getController(node->getData().text())) controller = sub;
  if (gRootHooks.setWindowStyle)
    gRootHooks.setWindowStyle(root, static_cast<uint32>(node->getStyle()), node->getSizeLimit());
  if (!node->getShapeName().isEmpty() && description_)
    if (UComplexWindowShape* shape = description_->getWindowShape(node->getShapeName().text()))
      node->setWindowShape(shape);
  // Children go into the background image once it has been added, otherwise directly into the
  // root.
  UView* receiver = root;
  if (!node->getBackground().isEmpty() && description_) {
    FBitmapNode* bitmapNode = description_->findBitmapNode(node->getBackground().text());
    UBitmap* bitmap = description_->getBitmap(node->getBackground().text(), true);
    if (bitmap) {
      const URect size(0, 0, bitmap->getWidth(), bitmap->getHeight());
      if (UImage* image = UImage::createForType(size, bitmap, node->getBackgroundStyle())) {
        if (node->getBackgroundStyle() != 0) image->setAttachment(UView::kAttachAll);
        if (root->addView(image))
          receiver = image;
        else
          image->dropReference();
      }
      // The flag is raised just for the resize and then set back to its earlier value, so a root
      // that already had it keeps it.
      const bool fixed = (root->getFlags() & UView::kSubviewsFixed) != 0;
      root->setFlag20(true);
      // The bitmap decides the size and the template only the position: a corner at (10, 20) and a
      // 300 by 200 bitmap give (10, 20, 310, 220). Since the rectangle is then no longer empty,
      // the fitting step further down is skipped.
      rect = URect(rect.left, rect.top, rect.left + size.right, rect.top + size.bottom);
      (void)root->setFrame(rect, false);
      root->setFlag20(fixed);
      // A bitmap with a transparent colour outlines the window, unless a shape is named.
      if (bitmapNode && bitmapNode->getMask() && !node->getWindowShape())
        if (auto* shape = new (std::nothrow) UComplexWindowShape) {
          if (auto* part = new (std::nothrow) UWindowShape(*bitmap, *bitmapNode->getMask()))
            shape->addArea(part, 0, nullptr);
          node->setWindowShape(shape);
          // The node has taken its own reference, so the one from construction is given back.
          shape->release();
        }
    }
  }
  buildChildren(receiver, *node, controller);
  // A template without a size is fitted to its children, which is why this follows buildChildren.
  // The position is then restored if both coordinates are above 0: with a corner at (40, 30), a
  // fitted frame (0, 0, 200, 100) becomes (40, 30, 240, 130).
  if (rect.isEmpty()) {
    wizardFitSuspended(root);
    if (rect.left > 0 && rect.top > 0) {
      URect frame = root->getFrame();
      frame.offset(rect.left - frame.left, rect.top - frame.top);
      (void)root->setFrame(frame, false);
    }
  }
  if (node->getAttach()) root->setAttachment(static_cast<uint16>(node->getAttach()));
  // A reused target keeps the controller it already has. templateBuilt comes after all this, so
  // the controller sees the finished tree.
  if (!target && controller && gRootHooks.setController) gRootHooks.setController(root, controller);
  if (controller) controller->templateBuilt(root, node);
  UITemplateLogic::setBuilding(building);
  return root;
}

// Views are made for view and frame nodes; the structural nodes merely pass their children on to
// the same parent, perhaps with another controller or under a condition.
void UIWizard::buildChildren(UView* parent, const FTagNode& node, IController* controller) {
  for (int32 i = 0; i < node.countChildren(); ++i) {
    FTagNode* child = node.childAt(i);
    const int32 type = child->getType();
    switch (type) {
      case FFrameNode::kType:
      case FFrameRowNode::kType:
      case FFrameColNode::kType:
        buildFrame(parent, *static_cast<FFrameNode*>(child), controller);
        break;
      case FVariantNode::kType: {
        const FString& condition = static_cast<FVariantNode*>(child)->getCondition();
        // An empty condition counts as true.
        if (condition.isEmpty() || evaluateCondition(condition.text(), controller))
          buildChildren(parent, *child, controller);
        break;
      }
      case FControllerNode::kType: {
        IController* sub =
            controller ? controller->getController(substituteVariables(child->getName().text()))
                       : nullptr;
        // Without a matching sub-controller the whole branch is left out, and is not built with
        // the outer controller instead.
        if (sub) buildChildren(parent, *child, sub);
        break;
      }
      case FSeparatorViewNode::kType:
        buildSeparated(parent, *static_cast<FSeparatorViewNode*>(child), controller);
        break;
      case FForLoopNode::kType:
        (void)buildLoop(parent, *static_cast<FForLoopNode*>(child), controller);
        break;
      case FConditionNode::kType: {
        const FString name = child->getName();
        if (name.isEmpty()) {
          buildChildren(parent, *child, controller);
          break;
        }
        // The name is defined just while the children are built, so conditions inside the branch
        // can test it.
        defineName(name.text());
        buildChildren(parent, *child, controller);
        undefineName(name.text());
        break;
      }
      case FColumnListNode::kType:
      case FColumnNode::kType: break; // the columns of the list or table around them
      default:
        // The order of type numbers matters here: an unhandled type from FViewNode::kType upwards
        // is cast to FViewNode, so a non-view node with such a number needs a case of its own
        // above.
        if (type >= FViewNode::kType) {
          auto* viewNode = static_cast<FViewNode*>(child);
          UView* view = buildView(parent, viewNode, controller);
          // When no view results, the nodes below it are not built either.
          if (!view) break;
          if (!view->isTypeOf("URadioGroup")) buildChildren(view, *child, controller);
          // Must follow the children, because the size is taken from them.
          if (sizeUnset(*viewNode)) wizardFitSuspended(view);
        } else {
          buildChildren(parent, *child, controller);
        }
        break;
    }
  }
}

void UIWizard::buildFrame(UView* parent, const FFrameNode& node, IController* controller) {
  uint32 options = static_cast<uint32>(node.getStyle());
  options |=
      node.getType() == FFrameRowNode::kType ? URowColumn::kHorizontal : URowColumn::kVertical;
  // Automatic sizing is held off while children are added, so the layout is fitted once, below.
  // The options from the node are put back at the end unless they include kNoAutoSize themselves.
  auto* frame = new (std::nothrow)
      URowColumn(URect(0, 0, node.getWidth(), node.getHeight()), options | URowColumn::kNoAutoSize);
  if (!frame) return;
  frame->setLayout(node.getMargin(), node.getMargin(), node.getSpacing(), node.getSpacing());
  buildChildren(frame, node, controller);
  const bool fixed = (frame->getFlags() & UView::kSubviewsFixed) != 0;
  frame->setFlag20(true);
  (void)frame->sizeToFit(0, 0);
  URect r = frame->getFrame();
  // The node's size is a minimum: with a width of 200, a fitted width of 150 grows to 200 and one
  // of 260 stays. A width of 0 changes nothing.
  if (node.getWidth() > r.getWidth()) r.right = r.left + node.getWidth();
  if (node.getHeight() > r.getHeight()) r.bottom = r.top + node.getHeight();
  (void)frame->setFrame(r, false);
  frame->setFlag20(fixed);
  if (node.getAttach()) frame->setAttachment(static_cast<uint16>(node.getAttach()));
  if (!parent || !parent->addView(frame)) {
    frame->dropReference();
    return;
  }
  if (!(options & URowColumn::kNoAutoSize)) frame->layoutFlags = options;
}

void UIWizard::buildSeparated(UView* parent, const FSeparatorViewNode& node,
                              IController* controller) {
  if (!parent) return;
  // Views already in the parent get no separators. If it holds 2 views and this node adds 3, the
  // pairs are 2 with 3 and 3 with 4, so two separators are made; fewer than two new views give
  // none.
  const int32 first = parent->countSubviews();
  buildChildren(parent, node, controller);
  UBitmap* bitmap = nullptr;
  if (!node.getBitmap().isEmpty() && description_)
    bitmap = description_->getBitmap(node.getBitmap().text(), true);
  // Collected first and added afterwards, because adding them inside the loop would raise the
  // subview count that ends it and mix separators into the pairs.
  std::vector<USeparatorView*> separators;
  for (int32 i = first; i + 1 < parent->countSubviews(); ++i) {
    auto* separator =
        new (std::nothrow) USeparatorView(parent->getSubview(i), parent->getSubview(i + 1),
                                          static_cast<uint32>(node.getStyle()), bitmap);
    if (!separator) continue;
    separator->setMinimumBefore(node.getMinTopLeft());
    separator->setMinimumAfter(node.getMinBottomRight());
    separators.push_back(separator);
  }
  for (USeparatorView* separator : separators) {
    // The controller may keep the separator, return another view in its place or return null to
    // leave it out.
    UView* kept = controller
                      ? controller->viewCreated(separator, const_cast<FSeparatorViewNode*>(&node))
                      : separator;
    if (kept && parent->addView(kept)) {
      // A replacement went into the parent, so the unused separator must be dropped here. If the
      // parent refuses, both are dropped below.
      if (kept != separator) separator->dropReference();
      continue;
    }
    if (kept && kept != separator) kept->dropReference();
    separator->dropReference();
  }
}

void UIWizard::fitToContent(UView* view) {
  const bool fixed = (view->getFlags() & UView::kSubviewsFixed) != 0;
  view->setFlag20(true);
  (void)view->sizeToFit(0, 0);
  view->setFlag20(fixed);
}

void UIWizard::embedInWindow(UView* content, UWindow* window, int32 margin) {
  if (!content || !window) return;
  // A negative margin asks for the scheme's own value.
  if (margin < 0) margin = window->getScheme()->getMetric(0);
  URect frame = content->getFrame();
  // Moves the content's corner to (margin, margin): with a margin of 10 and a left edge at 4 it
  // shifts by 6.
  frame.offset(margin - frame.left, margin - frame.top);
  (void)content->setFrame(frame, false);
  if (!window->addView(content)) return;
  const bool fixed = (window->getFlags() & UView::kSubviewsFixed) != 0;
  window->setFlag20(true);
  (void)window->sizeToFit(margin, margin);
  window->setFlag20(fixed);
  // The fitted size becomes the minimum, so the user can enlarge the window but not cut into the
  // content.
  window->setSizeLimits(URect(window->getWidth(), window->getHeight(), kUnlimited, kUnlimited));
}

bool UIWizard::runDialog(const char* name, IController* controller, int32 style, const char* title,
                         int32 margin) {
  // Switched before the views are created, so that they are built under the dialog scheme, and
  // restored on each way out.
  UScheme* saved = UScheme::switchCurrent(UModalDialog::getDialogScheme());
  UView* root = createViewFromTemplate(name, controller);
  if (!root) {
    UScheme::restoreCurrent(saved);
    return false;
  }
  // The size is a placeholder, since embedInWindow fits the dialog to its content.
  auto* dialog = new (std::nothrow)
      UModalDialog(URect(0, 0, 100, 100), style, title ? title : root->titleString().text());
  if (!dialog) {
    root->dropReference();
    UScheme::restoreCurrent(saved);
    return false;
  }
  embedInWindow(root, dialog, margin);
  dialog->setController(controller);
  dialog->setStateName(name);
  dialog->centerOnScreen();
  (void)dialog->runModal();
  // Cleared before the drop, so that a dialog still referenced elsewhere no longer points to a
  // controller that the caller may destroy. The result of runModal is discarded: true means that
  // the dialog was run, not that it was confirmed.
  dialog->setController(nullptr);
  dialog->dropReference();
  UScheme::restoreCurrent(saved);
  return true;
}

bool UIWizard::openWindow(const char* name, IController* controller, int32 style, const char* title,
                          int32 margin) {
  UScheme* saved = UScheme::switchCurrent(UScheme::getDefault());
  UView* root = createViewFromTemplate(name, controller);
  // Only the building of the views needs the default scheme, so the former one returns before any
  // exit.
  UScheme::restoreCurrent(saved);
  if (!root) return false;
  auto* window = new (std::nothrow) UDocWindow(URect(0, 0, 100, 100), static_cast<uint32>(style),
                                               title ? title : root->titleString().text());
  if (!window) {
    root->dropReference();
    return false;
  }
  embedInWindow(root, window, margin);
  window->setController(controller);
  window->setStateName(name);
  window->centerOnScreen();
  // The shown window keeps its own reference until it is closed.
  (void)window->show();
  return true;
}
