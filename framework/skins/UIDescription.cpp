/*
 * Owns a parsed description as a tree of nodes and turns those nodes into bitmaps, fonts, cursors,
 * shapes and scripts when they are first asked for. A lookup goes from the root to a section and
 * from there to a named child; the object made is stored in its node, so later calls return the
 * same one and callers get it without a reference of their own. Files are read through the file
 * system given to setFileSystem, which has to be called first. The tree can also be merged with
 * another or written back as XML.
 */
#include "UIDescription.h"
#include "FClass.h"
#include "FFileSystem.h"
#include "FAttributes.h"
#include "FMemoryStream.h"
#include "FPath.h"
#include "FSafeFile.h"
#include "FStream.h"
#include "FXmlArchive.h"
#include "FXmlWriter.h"
#include "UAnimation.h"
#include "UBitmap.h"
#include "UBitmapCollection.h"
#include "UBitmapFont.h"
#include "UColorTheme.h"
#include "UCursor.h"
#include "UDIBitmap.h"
#include "UDynamicBitmap.h"
#include "UFilmStrip.h"
#include "UIAttributeList.h"
#include "UILogicNodes.h"
#include "UIResourceNodes.h"
#include "UITemplateLogic.h"
#include "UIViewNodes.h"
#include "UScheme.h"
#include "UTranslator.h"
#include "UWindowShape.h"
#include <cstdlib>
#include <cstring>

namespace {
CmObject* newDescription() { return new (std::nothrow) UIDescription; }
// A type's place in this array is its slot in sections_: type 21 gives slot 2. A type that is not
// listed has no slot, so peekSection and getSection answer null for it.
constexpr int32 kSectionTypes[6] = {3, 6, 21, 34, 27, 29};
} // namespace

CM_DEFINE_CLASS(UIDescription, CmObject, newDescription, 0)

int32 FSkinNode::slotOf(int32 type) {
  for (int32 i = 0; i < 6; ++i)
    if (kSectionTypes[i] == type) return i;
  return -1;
}

// Looks without changing the tree, so a mere query does not leave an empty section behind that
// writeXml would then write out.
FTagNode* FSkinNode::peekSection(int32 type) const {
  const int32 slot = slotOf(type);
  if (slot < 0) return nullptr;
  if (sections_[slot]) return sections_[slot];
  // With an empty slot the first child of the type is the answer. It is not recorded here;
  // getSection does that.
  for (int32 i = 0; i < countChildren(); ++i)
    if (childAt(i)->getType() == type) return childAt(i);
  return nullptr;
}

// Creates and adds the section when it is missing, so this is for callers about to add to it. Null
// means a type without a slot or a node that could not be made or added.
FTagNode* FSkinNode::getSection(int32 type) {
  const int32 slot = slotOf(type);
  if (slot < 0) return nullptr;
  if (!sections_[slot]) sections_[slot] = peekSection(type);
  if (!sections_[slot]) {
    FTagNode* made = createNodeOfType(type);
    // A node the tree did not take still belongs to this method. When creation itself failed, the
    // delete gets null and does nothing.
    if (!made || !addChild(made)) {
      delete made;
      return nullptr;
    }
    sections_[slot] = made;
  }
  return sections_[slot];
}

// Clears the slot and leaves the children alone. Needed when a section node goes away by another
// route, because peekSection trusts a filled slot before it looks at the children and would return
// a dangling pointer.
void FSkinNode::forgetSection(const FTagNode* node) {
  for (FTagNode*& s : sections_)
    if (s == node) s = nullptr;
}

// On true the tree owns the node and the old section is deleted. On false the node was not added
// and the old section is still in place.
bool FSkinNode::replaceSection(int32 type, FTagNode* node) {
  const int32 slot = slotOf(type);
  if (slot < 0 || !node) return false;
  // Adding comes before removing, so a failed add does not lose the existing section.
  if (!addChild(node)) return false;
  // Without an earlier section the search by type finds the node just added; the comparison below
  // keeps that one from being deleted.
  if (FTagNode* old = sections_[slot] ? sections_[slot] : peekSection(type)) {
    if (old != node) {
      removeChild(old);
      delete old;
    }
  }
  sections_[slot] = node;
  return true;
}

// The root is null when memory runs out, which is why the methods test root_ before using it.
UIDescription::UIDescription() : root_(new (std::nothrow) FSkinNode(this)) {}

UIDescription::~UIDescription() {
  delete root_;
  if (fileSystem_) fileSystem_->dropReference();
  if (path_) path_->dropReference();
}

void UIDescription::setFileSystem(FFileSystem* fileSystem, const FPath* path) {
  // The new reference is taken before the old one is dropped, so passing the file system already
  // held does not destroy it.
  if (fileSystem) fileSystem->addReference();
  if (fileSystem_) fileSystem_->dropReference();
  fileSystem_ = fileSystem;
  if (path_) path_->dropReference();
  path_ = path ? static_cast<FPath*>(path->clone()) : nullptr;
}

// Accepts relative paths without a colon and without a ".." component. "a/../b" is refused, while
// "a..b/c" passes because the two dots are not a whole component. Both slashes count as
// separators, since openFile turns one into the other afterwards.
bool UIDescription::isSafePath(const char* path) {
  if (!path || !*path) return false;
  if (path[0] == '\\' || path[0] == '/') return false;
  // A colon is refused anywhere, not just after a drive letter, which also rules out stream names
  // such as "a.png:x".
  if (std::strchr(path, ':')) return false;
  // No component may be "..".
  const char* p = path;
  while (*p) {
    const char* end = p;
    while (*end && *end != '\\' && *end != '/') ++end;
    if (end - p == 2 && p[0] == '.' && p[1] == '.') return false;
    // Steps over the separator but stays on the terminator, so the outer loop ends instead of
    // reading past the text.
    p = *end ? end + 1 : end;
  }
  return true;
}

// Null covers a missing file system, a refused path and a failed open alike; the error code is not
// passed on. A stream returned here has to go back through closeFile.
FStream* UIDescription::openFile(const char* text) {
  if (!fileSystem_ || !root_ || !isSafePath(text)) return nullptr;
  FString normal(text);
  normal.replaceChar('/', '\\');
  // The stream holds a reference to its path while it lives: the path is a counted object.
  FPath* path = new (std::nothrow) FPath(normal.text(), FPath::kFile);
  if (!path) return nullptr;
  int32 error = 0;
  FStream* stream =
      fileSystem_->openStream(path, FFileSystem::kRead | FFileSystem::kShareRead, &error);
  path->release();
  return stream;
}

// The stream is returned to the current file system, so setFileSystem must not be called between
// openFile and this.
void UIDescription::closeFile(FStream* stream) {
  if (stream && fileSystem_) fileSystem_->closeStream(stream);
}

bool UIDescription::fileExists(const char* text) {
  if (!fileSystem_ || !isSafePath(text)) return false;
  FString normal(text);
  normal.replaceChar('/', '\\');
  FPath path(normal.text(), FPath::kFile);
  return fileSystem_->exists(&path);
}

// The result is borrowed from the tree. Several callers test the node's exact type again before
// they use members of their cast pointer.
FTagNode* UIDescription::findResource(const char* name, int32 type) const {
  if (!root_ || !name) return nullptr;
  FTagNode* resources = root_->peekSection(FResourcesNode::kType);
  return resources ? resources->findNode(name, type) : nullptr;
}

FTemplateNode* UIDescription::findTemplate(const char* name) const {
  if (!root_ || !name) return nullptr;
  FTagNode* templates = root_->peekSection(FTemplatesNode::kType);
  // The search runs with type 0 and the type is tested afterwards, so a name that leads to some
  // other kind of node gives null instead of a wrong cast.
  FTagNode* found = templates ? templates->findNode(name, 0) : nullptr;
  return found && found->getType() == FTemplateNode::kType ? static_cast<FTemplateNode*>(found)
                                                           : nullptr;
}

FBitmapNode* UIDescription::findBitmapNode(const char* name) const {
  return static_cast<FBitmapNode*>(findResource(name, FBitmapNode::kType));
}

UBitmap* UIDescription::getBitmap(const char* name, bool mask) {
  if (!name || !*name) return nullptr;
  return getResourceBitmap(findBitmapNode(name), mask);
}

// Reads the node's file into a new bitmap whose reference belongs to the caller; nothing is stored
// in the node here.
UBitmap* UIDescription::loadBitmapFile(FBitmapNode* node, bool mask) {
  FStream* stream = openFile(node->getPath().text());
  if (!stream) return nullptr;
  auto* bitmap = new (std::nothrow) UDIBitmap(stream, 0);
  // Closed before the null test, so a failed allocation does not leave the stream open.
  closeFile(stream);
  if (!bitmap) return nullptr;
  bitmap->setOpacity(node->getAlpha());
  if (mask && node->getMask()) bitmap->setTransparentColor(*node->getMask());
  return bitmap;
}

// Makes the node's bitmap once and returns the stored one from then on, whatever mask says in
// later calls. A failure is not remembered: the next call tries again.
UBitmap* UIDescription::getResourceBitmap(FBitmapNode* node, bool mask) {
  if (!node) return nullptr;
  if (!node->getBitmapObject()) {
    UBitmap* made = makeBitmapObject(node, mask);
    if (made) {
      node->setBitmapObject(made);
      // The node holds the bitmap now; this gives up the reference makeBitmapObject returned. The
      // pointer handed to the caller is borrowed and lasts as long as the node keeps the bitmap.
      made->dropReference();
    }
  }
  return node->getBitmapObject();
}

// Returns a new reference, or null. Wrapping kinds may call getResourceBitmap for the node they
// name, so a source is built on demand and the order of nodes in the file does not matter. Of the
// kinds below, just the section passes the caller's mask on; the others ask for the mask colour in
// any case.
UBitmap* UIDescription::makeBitmapObject(FBitmapNode* node, bool mask) {
  const char* path = node->getPath().text();
  const int32 type = node->getType();
  // The picture the kind wraps: a file, else the bitmap resource of that name (not itself).
  auto source = [&](bool withMask) -> UBitmap* {
    if (fileExists(path)) return loadBitmapFile(node, withMask);
    FBitmapNode* other = findBitmapNode(path);
    if (!other || other == node) return nullptr;
    UBitmap* shared = getResourceBitmap(other, withMask);
    // The shared bitmap belongs to its own node. The extra reference makes both ways through
    // source() return one the caller must drop, so the branches below need not know where the
    // picture came from.
    if (shared) shared->addReference();
    return shared;
  };
  if (type == FFilmStripNode::kType) {
    auto* strip = static_cast<FFilmStripNode*>(node);
    UBitmap* picture = source(true);
    if (!picture) return nullptr;
    UBitmap* made =
        new (std::nothrow) UFilmStrip(picture, strip->getFrameCount(), strip->getFrameAlign(),
                                      strip->getInterval(), strip->getDefaultFrame());
    // Drops the reference source() handed over, also when the strip could not be allocated.
    picture->dropReference();
    return made;
  }
  if (type == FDynamicBitmapNode::kType) {
    auto* dynamic = static_cast<FDynamicBitmapNode*>(node);
    UBitmap* picture = source(true);
    if (!picture) return nullptr;
    UBitmap* made =
        new (std::nothrow) UDynamicBitmap(picture, dynamic->getStyle(), dynamic->getCenter());
    picture->dropReference();
    return made;
  }
  if (type == FSectionNode::kType) {
    auto* section = static_cast<FSectionNode*>(node);
    // The same test source() makes, kept because the choice below depends on where the picture
    // came from.
    const bool fromFile = fileExists(path);
    UBitmap* picture = source(mask);
    if (!picture) return nullptr;
    UBitmap* made = nullptr;
    // A section laid over the shared picture needs both a picture from another resource and a node
    // marked as a reference. Otherwise createSubBitmap is used, even for a reference node when the
    // picture was read from a file.
    if (!fromFile && node->isReference())
      made = new (std::nothrow) UBitmapSection(picture, section->getRect());
    else
      made = picture->createSubBitmap(section->getRect());
    picture->dropReference();
    // A reference node's result is left as the picture provides it; the node's own mask and alpha
    // are applied to the other results.
    if (made && !node->isReference()) {
      if (node->getMask()) made->setTransparentColor(*node->getMask());
      // An alpha of -1 leaves the opacity as it is. The cast means that a result that is not a
      // UDIBitmap ignores alpha.
      if (node->getAlpha() != -1)
        if (auto* dib = static_cast<UDIBitmap*>(CmObjectCast("UDIBitmap", made)))
          dib->setOpacity(node->getAlpha());
    }
    return made;
  }
  // A theme bitmap: the picture (a file, or a device-independent bitmap resource) tinted
  // with its group's theme item.
  if (type == FThemeBitmapNode::kType) {
    UBitmap* loaded = source(true);
    auto* picture = static_cast<UDIBitmap*>(CmObjectCast("UDIBitmap", loaded));
    // A resource of another bitmap class cannot be tinted here. The cast answers null while loaded
    // still holds a reference, so that one has to be dropped before leaving.
    if (!picture) {
      if (loaded) loaded->dropReference();
      return nullptr;
    }
    auto* made = new (std::nothrow)
        UColorThemeBitmap(picture, static_cast<FThemeBitmapNode*>(node)->getGroup().text());
    picture->dropReference();
    return made;
  }
  // A plain bitmap comes from its file, without the fallback to a resource of that name.
  return loadBitmapFile(node, true);
}

// Builds the collection from the child bitmaps in their order and stores it in the node. Children
// whose bitmap cannot be made are skipped; if none is left the answer is null and the next call
// tries again.
UBitmapCollection* UIDescription::getBitmapCollection(const char* name) {
  auto* node = static_cast<FCollectionNode*>(findResource(name, FCollectionNode::kType));
  if (!node || node->getType() != FCollectionNode::kType) return nullptr;
  if (node->getCollection()) return node->getCollection();
  UBitmapCollection* collection = nullptr;
  for (int32 i = 0; i < node->countChildren(); ++i) {
    FTagNode* child = node->childAt(i);
    if (!child->isKindOf(FBitmapNode::kType)) continue;
    UBitmap* bitmap = getResourceBitmap(static_cast<FBitmapNode*>(child), true);
    if (!bitmap) continue;
    // The collection takes over this reference, while the child node keeps its own. When the
    // collection does not accept the bitmap, the reference is dropped here.
    bitmap->addReference();
    if (!collection) {
      collection = new (std::nothrow) UBitmapCollection(bitmap);
      if (!collection) {
        bitmap->dropReference();
        return nullptr;
      }
    } else if (!collection->add(bitmap)) {
      bitmap->dropReference();
    }
  }
  if (!collection) return nullptr;
  node->setCollection(collection);
  collection->dropReference();
  return node->getCollection();
}

namespace {
// The "charwidth" entries: a character, "=", a number, and "," or ";" to end it.
void applyCharWidths(UBitmapFont& font, const char* text, int32 cellWidth) {
  const char* p = text;
  while (*p) {
    while (*p == ' ' || *p == '\t') ++p;
    if (!*p) break;
    // The character is taken before any separator is looked for, so ",=5;" sets the width of the
    // comma and "==5;" that of the equals sign. A space or tab cannot be named this way, as both
    // are skipped above.
    const char c = *p++;
    // Without "=" right after the character the entry is skipped up to its separator and reading
    // goes on with the next one.
    if (*p != '=') {
      while (*p && *p != ',' && *p != ';') ++p;
      if (*p) ++p;
      continue;
    }
    ++p;
    FString number;
    while (*p && *p != ',' && *p != ';') {
      // Other characters are dropped rather than ending the number: "12px" reads as 12 and "-5" as
      // 5.
      if ((*p >= '0' && *p <= '9') || *p == '.') number += *p;
      ++p;
    }
    if (!*p) break; // an entry without its end is not applied
    ++p;
    // The upper limit applied below matters because converting a double beyond the int32 range is
    // undefined.
    const double v = std::atof(number.text());
    // A number with a point and a value up to 1.0 is a share of the cell width; anything else is a
    // width in itself. With a cell of 20, "0.5" gives 10, "1.0" gives 20, "1" gives 1 and "1.5" is
    // cut to 1.
    if (number.findChar('.') >= 0 && v <= 1.0)
      font.setCharWidth(c, static_cast<int32>(cellWidth * v));
    else
      font.setCharWidth(c, v >= 2147483647.0 ? 2147483647 : static_cast<int32>(v));
  }
}
} // namespace

UBitmapFont* UIDescription::getBitmapFont(const char* name) {
  if (!root_ || !name) return nullptr;
  FTagNode* resources = root_->peekSection(FResourcesNode::kType);
  auto* node = static_cast<FBitmapFontNode*>(
      resources ? resources->findChild(name, FBitmapFontNode::kType, false) : nullptr);
  if (!node) return nullptr;
  if (node->getFont()) return node->getFont();
  UBitmap* bitmap = getBitmap(node->getBitmap().text(), true);
  if (!bitmap) return nullptr;
  auto* font = new (std::nothrow) UBitmapFont(bitmap, node->getChars().text());
  if (!font) return nullptr;
  // Done after construction because shares are worked out from the cell width of the finished
  // font.
  applyCharWidths(*font, node->getCharWidth().text(), font->getCellWidth());
  node->setFont(font);
  font->dropReference();
  return node->getFont();
}

UComplexWindowShape* UIDescription::getWindowShape(const char* name) {
  auto* node = static_cast<FShapeNode*>(findResource(name, FShapeNode::kType));
  if (!node || node->getType() != FShapeNode::kType) return nullptr;
  // Returns a shape built earlier; a node without children gets no new shape, so the answer is
  // then null unless one was set.
  if (node->getShape() || node->countChildren() == 0) return node->getShape();
  auto* shape = new (std::nothrow) UComplexWindowShape;
  if (!shape) return nullptr;
  for (int32 i = 0; i < node->countChildren(); ++i) {
    FTagNode* child = node->childAt(i);
    if (child->getType() != FAreaNode::kType) continue;
    auto* area = static_cast<FAreaNode*>(child);
    FBitmapNode* bitmapNode = findBitmapNode(area->getBitmap().text());
    // UWindowShape is given the mask colour along with the bitmap, so an area whose bitmap node
    // has none adds nothing.
    if (!bitmapNode || !bitmapNode->getMask()) continue;
    UBitmap* bitmap = getResourceBitmap(bitmapNode, false);
    if (!bitmap) continue;
    auto* part = new (std::nothrow) UWindowShape(*bitmap, *bitmapNode->getMask());
    if (part)
      shape->addArea(part, static_cast<uint16>(area->getAttach() & 0xFFFF), &area->getOffset());
  }
  // Stored even when no area could be used, so unlike a collection an empty shape is kept and not
  // built again.
  node->setShape(shape);
  shape->release();
  return node->getShape();
}

// A cursor resource of this name comes before a standard cursor. When such a node exists but its
// file cannot be read, the answer is null; the standard cursors are not tried then.
UCursor* UIDescription::getCursor(const char* name) {
  auto* node = static_cast<FCursorNode*>(findResource(name, FCursorNode::kType));
  if (!node || node->getType() != FCursorNode::kType) {
    UCursor* standard = UCursor::getStandardByName(name);
    // The cache keeps the cursor; the caller gets it without a reference.
    if (standard) standard->dropReference();
    return standard;
  }
  if (!node->getCursor()) {
    FStream* stream = openFile(node->getPath().text());
    if (stream) {
      UCursor* cursor = UCursor::createFromResource(stream);
      closeFile(stream);
      if (cursor) {
        node->setCursor(cursor);
        cursor->dropReference();
      }
    }
  }
  return node->getCursor();
}

// Makes a new animation on each call and does not keep it in the node. A resource node is used if
// it names a film strip; with no such node, or a bitmap of another class, the name goes to
// UAnimation together with the caller's bitmap.
UAnimation* UIDescription::createAnimation(const char* name, UView* view, UBitmap* bitmap) {
  auto* node = static_cast<FAnimationNode*>(findResource(name, FAnimationNode::kType));
  FString bitmapName;
  if (node && node->getType() == FAnimationNode::kType && node->getBitmapName(bitmapName)) {
    UBitmap* strip = getBitmap(bitmapName.text(), true);
    if (auto* film = static_cast<UFilmStrip*>(CmObjectCast("UFilmStrip", strip))) {
      auto* animation = new (std::nothrow) UFilmStripAnimation(view, film);
      // The low eight bits of the mode are passed on as flags.
      if (animation) animation->setFlags(static_cast<uint16>(node->getMode() & 0xFF));
      return animation;
    }
  }
  return UAnimation::createForName(name, view, bitmap);
}

FScriptNode* UIDescription::findScript(const char* name) const {
  FTagNode* scripts = root_ ? root_->peekSection(FScriptsNode::kType) : nullptr;
  FTagNode* found = scripts ? scripts->findChild(name, FScriptNode::kType, false) : nullptr;
  return static_cast<FScriptNode*>(found);
}

namespace {
// Shared by all descriptions in the process. Until a compile hook is set, getScript returns just
// those scripts that are already compiled, and without a run hook runOnLoad does nothing.
UIDescription::ScriptHooks gScriptHooks;
UIDescription::PresetSink gPresetSink = nullptr;
} // namespace

void UIDescription::setScriptHooks(const ScriptHooks& hooks) { gScriptHooks = hooks; }

void UIDescription::setPresetSink(PresetSink sink) { gPresetSink = sink; }

const UIDescription::ScriptHooks& UIDescription::getScriptHooks() { return gScriptHooks; }

CmObject* UIDescription::getScript(const char* name) {
  FScriptNode* node = name && *name ? findScript(name) : nullptr;
  if (!node) return nullptr;
  // Tested before the hooks, so a script compiled once stays available even if the hooks are
  // replaced later.
  if (CmObject* compiled = node->getCompiled()) return compiled;
  if (!gScriptHooks.compile) return nullptr;
  // The source name: the description's file name, "@" and the script's name.
  FString source = path_ ? path_->getName() : FString();
  source.append("@");
  source.append(name);
  CmObject* script = gScriptHooks.compile(node->getText(), source.text());
  // A failed compile leaves the node unchanged, so the next request compiles the text again.
  if (!script) return nullptr;
  node->setCompiled(script);
  script->dropReference();
  return node->getCompiled();
}

int32 UIDescription::runOnLoad() {
  // The run hook is tested first so that nothing is compiled that could not be run.
  CmObject* script = gScriptHooks.run ? getScript("onLoad") : nullptr;
  return script && gScriptHooks.run(script, nullptr) ? 1 : 0;
}

// When the name is not defined, value is left untouched, so a caller can put a default there
// beforehand.
bool UIDescription::getDefine(const char* name, int32& value) const {
  FTagNode* definitions = root_ ? root_->peekSection(FDefinitionsNode::kType) : nullptr;
  FTagNode* found =
      definitions ? definitions->findChild(name, FDefinitionNode::kType, false) : nullptr;
  if (!found) return false;
  value = static_cast<FDefinitionNode*>(found)->getValue();
  return true;
}

bool UIDescription::hasScheme() const {
  FTagNode* scheme = root_ ? root_->peekSection(FSchemeNode::kType) : nullptr;
  // An empty section counts as no scheme, because getScheme creates one merely by being asked for
  // it.
  return scheme && scheme->countChildren() > 0;
}

bool UIDescription::getSchemeColor(const char* name, UColor& color) const {
  FTagNode* scheme = root_ ? root_->peekSection(FSchemeNode::kType) : nullptr;
  FTagNode* found = scheme ? scheme->findChild(name, FColorNode::kType, false) : nullptr;
  if (!found) return false;
  color = static_cast<FColorNode*>(found)->getColor();
  return true;
}

// Changes the colour in place or adds a node for it, creating the scheme section if needed. This
// alters the description, not a live UScheme.
bool UIDescription::setSchemeColor(const char* name, const UColor& color) {
  FTagNode* scheme = root_ ? root_->getScheme() : nullptr;
  if (!scheme || !name) return false;
  auto* node = static_cast<FColorNode*>(scheme->findChild(name, FColorNode::kType, false));
  if (!node) {
    node = new (std::nothrow) FColorNode(name);
    if (!node || !scheme->addChild(node)) {
      delete node;
      return false;
    }
  }
  node->setColor(color);
  return true;
}

bool UIDescription::storeScheme(UScheme* scheme) {
  FTagNode* section = root_ ? root_->getScheme() : nullptr;
  if (!section) return false;
  UScheme* source = scheme ? scheme : UScheme::getDefault();
  // Stops at the first part that fails; what was added before it stays in the section.
  return source->addColorNodes(section, true) && source->addSizeNodes(section, true) &&
         source->addFontNodes(section, true);
}

FInfoNode* UIDescription::findInfo(const char* name) const {
  FTagNode* header = root_ ? root_->peekSection(FHeaderNode::kType) : nullptr;
  return static_cast<FInfoNode*>(header ? header->findChild(name, FInfoNode::kType, false)
                                        : nullptr);
}

// An info entry of that name wins; otherwise a bitmap node in the header answers with its path.
// The exact type is required, so film strips and other derived kinds give false.
bool UIDescription::getNodeText(const char* name, FString& out) const {
  FTagNode* header = root_ ? root_->peekSection(FHeaderNode::kType) : nullptr;
  if (!header) return false;
  if (FInfoNode* info = findInfo(name)) {
    out = info->getValue();
    return true;
  }
  FTagNode* bitmap = header->findChild(name, FBitmapNode::kType, false);
  if (!bitmap || bitmap->getType() != FBitmapNode::kType) return false;
  out = static_cast<FBitmapNode*>(bitmap)->getPath();
  return true;
}

bool UIDescription::setInfo(const char* name, const char* value, bool create) {
  if (FInfoNode* info = findInfo(name)) {
    info->setValue(value);
    return true;
  }
  if (!create || !name) return false;
  FTagNode* header = root_ ? root_->getHeader() : nullptr;
  // Without a header no info node is made either, so the test below stops at the null info and
  // does not reach addChild on a null header.
  auto* info = header ? new (std::nothrow) FInfoNode(name, value) : nullptr;
  if (!info || !header->addChild(info)) {
    delete info;
    return false;
  }
  return true;
}

UBitmap* UIDescription::getPreviewBitmap() {
  FTagNode* header = root_ ? root_->peekSection(FHeaderNode::kType) : nullptr;
  FTagNode* node =
      header ? header->findChild("Preview-Bitmap", FBitmapNode::kType, false) : nullptr;
  return node ? getResourceBitmap(static_cast<FBitmapNode*>(node), true) : nullptr;
}

// Appends to the list and returns its whole count, including entries that were there before. The
// caller must drop the reference of each path added.
int32 UIDescription::collectIncludes(CmTLinkedList<FPath*>& list, UITemplateLogic* logic) const {
  FTagNode* header = root_ ? root_->peekSection(FHeaderNode::kType) : nullptr;
  if (!header) return list.count();
  for (int32 i = 0; i < header->countChildren(); ++i) {
    FTagNode* child = header->childAt(i);
    if (child->getType() != FIncludeNode::kType) continue;
    auto* include = static_cast<FIncludeNode*>(child);
    if (include->getFile().isEmpty()) continue;
    // A condition can exclude an include only when logic is given; without it, conditional
    // includes are listed too.
    if (!include->getCondition().isEmpty() && logic &&
        !logic->evaluateCondition(include->getCondition().text(), nullptr))
      continue;
    auto* path = new (std::nothrow) FPath(include->getFile().text(), FPath::kFile);
    if (path && !list.add(path)) path->dropReference();
  }
  return list.count();
}

int32 UIDescription::collectTranslations(CmTLinkedList<FPath*>& list) const {
  FTagNode* header = root_ ? root_->peekSection(FHeaderNode::kType) : nullptr;
  if (!header) return list.count();
  for (int32 i = 0; i < header->countChildren(); ++i) {
    FTagNode* child = header->childAt(i);
    if (child->getType() != FTranslationsNode::kType) continue;
    // Translation nodes are read through FIncludeNode for their file name; no condition is looked
    // at here.
    const FString& file = static_cast<FIncludeNode*>(child)->getFile();
    if (file.isEmpty()) continue;
    auto* path = new (std::nothrow) FPath(file.text(), FPath::kFile);
    if (path && !list.add(path)) path->dropReference();
  }
  return list.count();
}

bool UIDescription::loadTranslations() {
  if (!fileSystem_) return false;
  CmTLinkedList<FPath*> files;
  collectTranslations(files);
  bool any = false;
  for (auto* n = files.getHead(); n; n = n->next) {
    FString text;
    n->value->getFullPath(text);
    // Dropped as soon as the text is copied out, so the paths are released even when their files
    // do not open.
    n->value->dropReference();
    FStream* stream = openFile(text.text());
    if (!stream) continue;
    const int64 size = fileSystem_->getStreamSize(stream);
    // Empty files are skipped, and the upper limit keeps the size within the int32 that the
    // dictionary loader takes.
    if (size > 0 && size < 0x7FFFFFFF) {
      char* data = new (std::nothrow) char[static_cast<size_t>(size)];
      if (data && stream->read(data, size) == size) {
        int32 count = 0;
        // The load stands on the left of the "or" so that it runs for every file read; with any
        // first, the remaining dictionaries would be skipped after one success.
        any = UTranslator::global().loadDictionaryText(data, static_cast<int32>(size), &count) ==
                  kResultOk ||
              any;
      }
      delete[] data;
    }
    closeFile(stream);
  }
  return any;
}

// Handles cursor nodes placed in the scheme section, which getCursor does not reach because it
// searches the resources. Nodes that already have a cursor are skipped, so repeating the call is
// cheap.
void UIDescription::loadCursors() {
  FTagNode* scheme = root_ ? root_->peekSection(FSchemeNode::kType) : nullptr;
  if (!scheme || !fileSystem_) return;
  for (int32 i = 0; i < scheme->countChildren(); ++i) {
    FTagNode* child = scheme->childAt(i);
    if (child->getType() != FCursorNode::kType) continue;
    auto* node = static_cast<FCursorNode*>(child);
    if (node->getCursor()) continue;
    FStream* stream = openFile(node->getPath().text());
    if (!stream) continue;
    UCursor* cursor = UCursor::createFromResource(stream);
    closeFile(stream);
    if (cursor) {
      node->setCursor(cursor);
      cursor->dropReference();
    }
  }
}

void UIDescription::loadPresets() {
  FTagNode* resources = root_ ? root_->peekSection(FResourcesNode::kType) : nullptr;
  // Without a sink nothing could receive the presets, so it has to be set before this call.
  if (!resources || !fileSystem_ || !gPresetSink) return;
  for (int32 i = 0; i < resources->countChildren(); ++i) {
    FTagNode* child = resources->childAt(i);
    if (child->getType() != FPresetNode::kType) continue;
    auto* node = static_cast<FPresetNode*>(child);
    FStream* stream = openFile(node->getPath().text());
    if (!stream) continue;
    // The file is an object archive whose set, named after the preset list, holds the
    // preset's object under "Preset".
    FString key(node->getData());
    // A node with the data "Filter" looks for a set called "FilterPreset" in its file.
    key += "Preset";
    FAttributes set;
    CmObject* object = nullptr;
    {
      // The inner block ends the archive's life before the stream it reads from is closed.
      FXmlArchive archive(stream, false);
      if (archive.readAttributes(key.text(), set)) object = set.getObject("Preset", "CmObject");
    }
    closeFile(stream);
    if (!object) continue;
    const bool persistent = (node->getFlags() & 1) == 0; // "temporary"
    // A sink that answers true takes over the object's reference; otherwise it is dropped here.
    if (!gPresetSink(node->getData().text(), object, node->getName().text(), persistent))
      object->dropReference();
  }
}

void UIDescription::preloadResources() {
  FTagNode* resources = root_ ? root_->peekSection(FResourcesNode::kType) : nullptr;
  if (!resources) return;
  CmTLinkedList<FBitmapNode*> temporary;
  for (int32 i = 0; i < resources->countChildren(); ++i) {
    FTagNode* child = resources->childAt(i);
    if (child->isKindOf(FBitmapNode::kType)) {
      auto* bitmap = static_cast<FBitmapNode*>(child);
      getResourceBitmap(bitmap, true);
      // Temporary bitmaps are noted and released after the loop, since strips, sections or
      // collections later in the list may be built from them. Releasing one at once would make
      // such a node load it again.
      if (bitmap->isTemporary()) temporary.add(bitmap);
    } else if (child->getType() == FCollectionNode::kType) {
      getBitmapCollection(child->getName().text());
    } else if (child->getType() == FCursorNode::kType) {
      getCursor(child->getName().text());
    } else if (child->getType() == FBitmapFontNode::kType) {
      getBitmapFont(child->getName().text());
    }
  }
  for (auto* n = temporary.getHead(); n; n = n->next) n->value->setBitmapObject(nullptr);
  getPreviewBitmap();
}

void UIDescription::resolveTemplates() {
  FTagNode* templates = root_ ? root_->peekSection(FTemplatesNode::kType) : nullptr;
  if (!templates) return;
  for (int32 i = 0; i < templates->countChildren(); ++i)
    if (templates->childAt(i)->getType() == FTemplateNode::kType) templates->childAt(i)->resolve();
}

namespace {
// Moves every child of from into to (appended or sorted); children that find no room stay.
void moveChildren(FTagNode* from, FTagNode* to, bool sorted) {
  // A section the other description does not have is passed as null, and there is nothing to move.
  if (!from || !to) return;
  while (from->countChildren() > 0) {
    FTagNode* child = from->childAt(0);
    from->removeChild(child);
    if (!(sorted ? to->addChildSorted(child) : to->addChild(child))) {
      // The child has already left its old parent and the new one did not take it, so no tree owns
      // it. Each pass removes one child from the source, so the loop ends even when adding fails.
      delete child;
    }
  }
}
} // namespace

// Moves the nodes themselves, along with any objects already stored in them, and then drops the
// caller's reference to other, which must not be used afterwards. Files of moved nodes that are
// not loaded yet are opened through this description's file system. Templates and resources are
// inserted sorted, the rest appended.
void UIDescription::merge(UIDescription* other) {
  if (!other || other == this || !root_ || !other->root_) return;
  FSkinNode* theirs = other->root_;
  moveChildren(theirs->peekSection(FHeaderNode::kType), root_->getHeader(), false);
  moveChildren(theirs->peekSection(FTemplatesNode::kType), root_->getTemplates(), true);
  moveChildren(theirs->peekSection(FResourcesNode::kType), root_->getResources(), true);
  moveChildren(theirs->peekSection(FSchemeNode::kType), root_->getScheme(), false);
  moveChildren(theirs->peekSection(FDefinitionsNode::kType), root_->getDefinitions(), false);
  other->dropReference();
}

// Finds the resource by the identity of its bitmap object and makes the node forget it. The search
// covers direct children of the resources section, so bitmaps inside a collection or in the header
// give false.
bool UIDescription::releaseBitmapObject(UBitmap* object) {
  FTagNode* resources = root_ ? root_->peekSection(FResourcesNode::kType) : nullptr;
  if (!resources || !object) return false;
  for (int32 i = 0; i < resources->countChildren(); ++i) {
    FTagNode* child = resources->childAt(i);
    if (child->isKindOf(FBitmapNode::kType) &&
        static_cast<FBitmapNode*>(child)->getBitmapObject() == object) {
      static_cast<FBitmapNode*>(child)->forgetBitmapObject();
      return true;
    }
  }
  return false;
}

namespace {
bool writeNode(FXmlWriter& writer, const FTagNode& node) {
  // A comment node keeps its text in its name.
  if (node.getType() == FCommentNode::kType) return writer.writeComment(node.getName().text());
  const char* text = node.getText();
  // Decides between a single closed element and a start and end pair. Text that is present but
  // empty still gets the pair.
  const bool empty = node.countChildren() == 0 && !text;
  UIAttributeList list;
  if (!node.writeAttributes(list)) return false;
  // With translation on, a view's title and tip may hold translated text. The original is put back
  // in the attribute list, so the file keeps the source wording and the node itself is not
  // changed.
  if ((skinOptions & kSkinTranslate) && node.isKindOf(FViewNode::kType))
    for (const char* name : {"title", "tip"})
      if (const char* value = list.getAttribute(name))
        if (const char* original = UTranslator::global().findOriginal(value))
          list.setAttribute(name, original);
  const char* tag = node.getTag() ? node.getTag() : "unknown";
  if (!writer.writeStartElement(tag, list.items(), empty)) return false;
  if (empty) return true;
  if (text && *text) {
    // Script text as character data: markup characters as references, which reading decodes.
    FString escaped;
    // Escapes one line at a time and adds the line feeds back unescaped. For "a<b", a line feed
    // and "c", the pieces are "a<b" and "c"; the last piece has no line feed after it, and its
    // length of -1 takes the rest of the text.
    for (const char* line = text;;) {
      const char* end = std::strchr(line, '\n');
      const FString piece(line, end ? static_cast<int32>(end - line) : -1);
      EscapeXmlText(escaped, piece.text());
      if (!end) break;
      escaped += '\n';
      line = end + 1;
    }
    if (writer.characters(escaped.text(), true) != kResultOk) return false;
  }
  for (int32 i = 0; i < node.countChildren(); ++i)
    if (!writeNode(writer, *node.childAt(i))) return false;
  return writer.endElement(tag) == kResultOk;
}

bool writeTopLevel(FXmlWriter& writer, FStream& stream, const FTagNode& node) {
  if (!writeNode(writer, node)) return false;
  return stream.write("\r\n", 2) == 2;
}
} // namespace

// Writes straight to the stream, so a false answer can leave part of the text there; saveToFile
// avoids that by passing a memory stream.
bool UIDescription::writeXml(FStream* stream) const {
  if (!stream || !root_) return false;
  FXmlWriter writer(stream, FXmlWriter::kEscapeAttributes | FXmlWriter::kSkipEmptyAttributes);
  for (int32 i = 0; i < root_->countChildren(); ++i) {
    const FTagNode* child = root_->childAt(i);
    // The templates section gets no element of its own: its children are written at the top level,
    // beside the other sections.
    if (child->getType() == FTemplatesNode::kType) {
      for (int32 t = 0; t < child->countChildren(); ++t)
        if (!writeTopLevel(writer, *stream, *child->childAt(t))) return false;
      continue;
    }
    if (!writeTopLevel(writer, *stream, *child)) return false;
  }
  return true;
}

bool UIDescription::saveToFile(FPath* path) const {
  if (!path) return false;
  FMemoryStream memory;
  // The whole text is built in memory before the target is touched, so a node that cannot be
  // written leaves an existing file as it was.
  if (!writeXml(&memory) || !memory.isValid()) return false;
  FString target;
  if (!path->getFullPath(target)) return false;
  return FSafeFile::write(target.text(), memory.getData(), static_cast<size_t>(memory.getSize()));
}
