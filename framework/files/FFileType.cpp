/*
 * Implements file types as sets of identifiers, the process-wide lists used to find them, and the
 * constant types made at start-up. Registration appends to two growing arrays, which fromExtension
 * and detect search from the front, so the earlier entry wins. Matching compares identifiers in
 * pairs and ignores empty ones. A type can be saved and loaded as a binary record or as named
 * attributes, and loading passes the extensions through the setters to keep them in lower case.
 * The constants at the end are only constructed here; a lookup finds one only once
 * RegisterFileType has been given it.
 */
#include "FFileType.h"
#include "FArchive.h"
#include "FAttributes.h"
#include "FClass.h"
#include "FStream.h"
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
CmObject* newFileType() { return new (std::nothrow) FFileType(); }

// Zero-initialised before any constructor runs, so global types may register themselves
// from static initialisers in any order.
const FFileType** gTypes = nullptr;
int32 gTypeCount = 0;
int32 gTypeCapacity = 0;
FFileTypeDetector* gDetectors = nullptr;
int32 gDetectorCount = 0;
int32 gDetectorCapacity = 0;
constexpr int32 kGrowth = 10;

// The entries are moved by realloc as raw bytes, so T must be trivially copyable, as the two
// pointer types used here are. A null array makes the first call allocate a fresh block. The
// eleventh entry finds count and capacity both at 10 and grows the block to 20. If growing fails,
// the old block, count and capacity stay as they were.
template <typename T>
bool appendEntry(T*& array, int32& count, int32& capacity, T value) {
  if (count == capacity) {
    void* grown = std::realloc(static_cast<void*>(array),
                               sizeof(T) * static_cast<size_t>(capacity + kGrowth));
    if (!grown) return false;
    array = static_cast<T*>(grown);
    capacity += kGrowth;
  }
  array[count++] = value;
  return true;
}

void setLower(FString& target, const char* text) {
  target = text;
  target.toLower();
}

// Empty texts never match; otherwise two types that both lack a MIME type would pass for the same
// type.
bool bothEqual(const FString& a, const FString& b) {
  return !a.isEmpty() && !b.isEmpty() && a.compare(b, 0) == 0;
}
} // namespace

CM_DEFINE_CLASS(FFileType, CmObject, newFileType, 0)

FFileType::FFileType(const char* name, const char* macType, const char* dosExtension,
                     const char* unixExtension, const char* mimeType,
                     const char* alternativeMimeType)
    : macType_(macTypeFromText(macType)) {
  setExtension(dosExtension);
  setUnixExtension(unixExtension);
  setMimeTypes(mimeType, alternativeMimeType);
  name_ = name;
}

FFileType::FFileType(const FFileType& other) : CmObject(other) { assign(other); }

FFileType& FFileType::operator=(const FFileType& other) {
  if (this != &other) assign(other);
  return *this;
}

CmObject* FFileType::clone() const { return new (std::nothrow) FFileType(*this); }

// Copying stops at the terminating zero, so a short text is not read past its end and the
// remaining bytes stay zero: "BMP" gives 42 4D 50 00. The number itself depends on the machine's
// byte order; "TEXT" is 0x54584554 on a little-endian one.
uint32 FFileType::macTypeFromText(const char* text) {
  if (!text) return 0;
  uint8 bytes[4] = {};
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<uint8>(text[i]);
    if (text[i] == 0) break;
  }
  uint32 value = 0;
  std::memcpy(&value, bytes, 4);
  return value;
}

void FFileType::assign(const FFileType& other) {
  macType_ = other.macType_;
  dosExtension_ = other.dosExtension_;
  unixExtension_ = other.unixExtension_;
  mimeType_ = other.mimeType_;
  alternativeMimeType_ = other.alternativeMimeType_;
  name_ = other.name_;
}

void FFileType::clear() {
  macType_ = 0;
  dosExtension_ = "";
  unixExtension_ = "";
  mimeType_ = "";
  alternativeMimeType_ = "";
  name_ = "";
}

void FFileType::setExtension(const char* text) { setLower(dosExtension_, text); }
void FFileType::setUnixExtension(const char* text) { setLower(unixExtension_, text); }
void FFileType::setMimeTypes(const char* mimeType, const char* alternativeMimeType) {
  setLower(mimeType_, mimeType);
  setLower(alternativeMimeType_, alternativeMimeType);
}

// One agreeing pair is enough, and neither the Mac type nor the display name is looked at.
// gFileTypeXml and gFileTypePresetXml match through "xml" although only the first has a MIME type.
bool FFileType::matches(const FFileType& other) const {
  return bothEqual(dosExtension_, other.dosExtension_) ||
         bothEqual(unixExtension_, other.unixExtension_) || bothEqual(mimeType_, other.mimeType_) ||
         bothEqual(alternativeMimeType_, other.alternativeMimeType_) ||
         bothEqual(mimeType_, other.alternativeMimeType_) ||
         bothEqual(alternativeMimeType_, other.mimeType_);
}

bool FFileType::isValid() const {
  return !dosExtension_.isEmpty() || !unixExtension_.isEmpty() || !mimeType_.isEmpty() ||
         macType_ != 0;
}

// Equality here is only a match: types with different names can be equal, and a type whose texts
// are all empty is unequal even to itself. The type check must come first, because the cast relies
// on it.
bool FFileType::isEqual(const CmObject* other) const {
  if (!other || !other->isTypeOf("FFileType")) return false;
  return matches(*static_cast<const FFileType*>(other));
}

// Archive form: 32-bit Mac type, then the DOS extension, Unix extension and display name as
// counted strings. The MIME types are not stored.
bool FFileType::writeTo(FArchive& archive) const {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  // The order of these fields is the record format and must stay in step with readFrom. The chain
  // stops at the first failure, which can leave a partial record in the stream.
  return stream->writeInt32u(macType_) && dosExtension_.store(archive) &&
         unixExtension_.store(archive) && name_.store(archive);
}

bool FFileType::readFrom(FArchive& archive) {
  FStream* stream = archive.getStream();
  if (!stream) return false;
  // Read into a scratch type so that a short record leaves this one as it was.
  FFileType read;
  if (!stream->readInt32u(read.macType_) || !read.dosExtension_.load(archive) ||
      !read.unixExtension_.load(archive) || !read.name_.load(archive)) {
    archive.setStatus(FArchive::kStreamError);
    return false;
  }
  macType_ = read.macType_;
  // The scratch texts were loaded without the setters, so they are brought to lower case here. The
  // MIME types keep their earlier values, since the record holds none.
  setExtension(read.dosExtension_.text());
  setUnixExtension(read.unixExtension_.text());
  name_ = read.name_;
  return true;
}

bool FFileType::storeAttributes(FAttributes& attributes) const {
  // The cast keeps the bit pattern, and loadAttributes casts back, so a type with its top bit set
  // survives the round trip.
  if (macType_ != 0) attributes.setInt("MacType", static_cast<int32>(macType_));
  if (!dosExtension_.isEmpty()) attributes.setFString("DosType", dosExtension_);
  if (!unixExtension_.isEmpty()) attributes.setFString("UnixType", unixExtension_);
  if (!name_.isEmpty()) attributes.setFString("Name", name_);
  return true;
}

bool FFileType::loadAttributes(FAttributes& attributes) {
  int32 macType = 0;
  // A missing attribute leaves its field unchanged, so loading merges into whatever the object
  // already holds. Call clear first when the result must reflect the attributes alone.
  if (attributes.getInt("MacType", macType)) macType_ = static_cast<uint32>(macType);
  FString text;
  if (attributes.getString("DosType", text)) setExtension(text.text());
  if (attributes.getString("UnixType", text)) setUnixExtension(text.text());
  if (attributes.getString("Name", text)) name_ = text;
  return true;
}

// Only the pointer is kept, and duplicates are not looked for; a type registered twice takes two
// entries.
bool RegisterFileType(const FFileType* type) {
  if (!type) return false;
  return appendEntry(gTypes, gTypeCount, gTypeCapacity, type);
}

bool RegisterFileTypeDetector(FFileTypeDetector detector) {
  if (!detector) return false;
  return appendEntry(gDetectors, gDetectorCount, gDetectorCapacity, detector);
}

const FFileType* FFileType::fromExtension(const char* extension) {
  if (!extension || !*extension) return nullptr;
  // The text serves as DOS extension, Unix extension and MIME type of the probe, so a type can be
  // found through any of them. "PDF" becomes "pdf" and finds gFileTypePdf if that is registered
  // and no earlier entry matches. The constants below hold their extensions without a dot.
  FFileType probe(nullptr, nullptr, extension, extension, extension, nullptr);
  for (int32 i = 0; i < gTypeCount; ++i)
    if (gTypes[i]->matches(probe)) return gTypes[i];
  return nullptr;
}

const FFileType* FFileType::detect(FStream& stream) {
  uint8 buffer[1024] = {};
  // The position is not restored after this read, so a caller that wants the content from the
  // start must move the stream back itself.
  const int64 got = stream.read(buffer, static_cast<int64>(sizeof(buffer)));
  if (got <= 0) return nullptr;
  const int32 length = static_cast<int32>(got > 1024 ? 1024 : got);
  // The first non-null answer ends the search, so a narrow detector has to be registered before a
  // broad one that accepts the same bytes.
  for (int32 i = 0; i < gDetectorCount; ++i)
    if (const FFileType* type = gDetectors[i](buffer, length)) return type;
  return nullptr;
}

int32 FFileType::registeredCount() { return gTypeCount; }
int32 FFileType::registeredCapacity() { return gTypeCapacity; }
const FFileType* FFileType::registeredAt(int32 index) {
  return index >= 0 && index < gTypeCount ? gTypes[index] : nullptr;
}

// A static initialiser in another file may run before these constructors. Registering an address
// works even then, but the identifiers can be read only after construction.
const FFileType gFileTypeQxmPlugIn("QXM Plug-In", "QXM", "dll", nullptr, nullptr);
const FFileType gFileTypeQxmParameterXml("QXM Parameter XML", "XML ", "qxmxml", "qxmxml", nullptr);
const FFileType gFileTypeXml("XML File", "TEXT", "xml", "xml", "text/xml");
// Shares "xml" with gFileTypeXml, gFileTypePresetXml and gFileTypeDocumentOptions, so a lookup of
// "xml" returns whichever of them was registered first.
const FFileType gFileTypeXmlArchive("Marnovask XML File", "TEXT", "xml", "xml", nullptr);
const FFileType gFileTypeHelp("Help File", "chm ", "chm", "chm", "chm");
const FFileType gFileTypePdf("PDF File", "PDF ", "pdf", "pdf", "pdf");
const FFileType gFileTypeBinaryArchive("Marnovask BIN File", "DATA", "bin", "bin", nullptr);
const FFileType gFileTypeResourceArchive("Marnovask Resource File", "MRFF", "mrf", "mrf", nullptr);
// The three-letter Mac type ends in a zero byte and so differs from the "TEXT" of
// gFileTypePlainText, yet the two types match through "txt".
const FFileType gFileTypeText("Text File", "TXT", "txt", "txt", nullptr);
const FFileType gFileTypePresetXml("Marnovask Preset File", "TEXT", "xml", "xml", nullptr);
const FFileType gFileTypePreset("Marnovask Preset File", "TEXT", "pxml", "pxml", nullptr);
const FFileType gFileTypeMetaBitmapImporter("Meta Bitmap Importer", "****", "*", "*", "image/***");
const FFileType gFileTypePlainText("Text File", "TEXT", "txt", "txt", "text/plain");
const FFileType gFileTypeDocumentOptions("Marnovask XML File", "TEXT", "xml", "xml", nullptr);
const FFileType gFileTypeKeyCommands("Key Commands File", "TEXT", "key", "key", nullptr);
const FFileType gFileTypeMacroCommands("Macro Commands File", "TEXT", "mac", "mac", nullptr);
// Matches gFileTypeKeyCommands through "key"; only the Mac type and the name tell them apart.
const FFileType gFileTypeKeyFile("Key File", "KEY", "key", "key", nullptr);
const FFileType gFileTypeBitmap("Bitmap File", "BMP", "bmp", "bmp", "image/bitmap");
