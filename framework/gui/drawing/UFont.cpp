/*
 * Implements copying, metrics release and archiving for fonts and for the named entries of the
 * font table. Cached metrics belong to one font object: copying transfers the settings but not the
 * metrics pointer, and each font drops its own reference. A plain font archives nothing, while a
 * UFontDesc stores its family word and name and rebuilds its face from that name. Its comparisons
 * look at the face alone, so size, style and family word do not tell entries apart.
 */
#include "UFont.h"
#include "FArchive.h"
#include "FClass.h"
#include "FStream.h"
#include "URect.h"
#include <cstring>
#include <new>

namespace {
CmObject* newFont() { return new (std::nothrow) UFont; }
CmObject* newFontDesc() { return new (std::nothrow) UFontDesc; }
} // namespace

CM_DEFINE_CLASS(UFont, CmObject, newFont, 0)
CM_DEFINE_CLASS(UFontDesc, UFont, newFontDesc, 0)

UFont::UFont(int32 familyIndex, int32 s, int16 st, int16 m) : size(s), style(st), mode(m) {
  setFamily(familyIndex);
}

UFont::UFont(int16 familyWord, const char* faceName, int32 s, int16 st, int16 m)
    : size(s), style(st), mode(m), family(familyWord), face(faceName ? faceName : "") {}

// A fresh font holds no metrics, so assigning only copies the settings.
UFont::UFont(const UFont& o) : CmObject() { *this = o; }

UFont::UFont(const UFont& o, int32 s) : UFont(o) { size = s; }

UFont& UFont::operator=(const UFont& o) {
  if (this == &o) return *this;
  color = o.color;
  // This test has to come before the fields are overwritten. Metrics survive an assignment that
  // changes only size, style, mode or colour.
  if (family != o.family || fontId != o.fontId) releaseMetrics();
  family = o.family;
  face = o.face;
  mode = o.mode;
  size = o.size;
  style = o.style;
  fontId = o.fontId;
  flags = o.flags;
  return *this;
}

UFont::~UFont() { releaseMetrics(); }

void UFont::releaseMetrics() {
  if (metrics) metrics->dropReference();
  metrics = nullptr;
}

void UFont::setFace(int16 familyWord, const char* faceName) {
  if (familyWord != family) releaseMetrics();
  family = familyWord;
  face = faceName ? faceName : "";
}

// A font has no stream form of its own: reading and writing succeed without data.
bool UFont::readFrom(FArchive&) { return true; }
bool UFont::writeTo(FArchive&) const { return true; }

// ---- UFontDesc

UFontDesc::UFontDesc(int16 familyWord, const char* faceName)
    : UFont(familyWord, faceName, 12, 0, 0), name(faceName ? faceName : "") {}

bool UFontDesc::writeTo(FArchive& archive) const {
  FStream* s = archive.getStream();
  if (!s) return false;
  // The 16-bit family word travels as 32 bits, and readFrom narrows it again; both methods must
  // keep the order word, then name.
  s->writeInt32(family);
  name.writeTo(*s);
  return archive.getStatus() == FArchive::kNoError;
}

bool UFontDesc::readFrom(FArchive& archive) {
  FStream* s = archive.getStream();
  int32 word = 0;
  if (!s || !s->readInt32(word)) return false;
  family = static_cast<int16>(word);
  if (!name.readFrom(*s)) return false;
  // The replacement happens before the face is taken from the name, so both carry the new text.
  if (name.compare("Marnovask Notation", FTypes::String::defaultCaseMode()) == 0) name = "Nv8Notat";
  face = name;
  return archive.getStatus() == FArchive::kNoError;
}

bool UFontDesc::isEqual(const CmObject* other) const {
  if (!other || !other->isTypeOf("UFont")) return false;
  return std::strcmp(getFaceName(), static_cast<const UFont*>(other)->getFaceName()) == 0;
}

// Gives 0 for exactly the fonts that isEqual accepts, which keeps sorting and searching by face in
// agreement.
int32 UFontDesc::compare(const CmObject* other) const {
  if (!other || !other->isTypeOf("UFont")) return -1;
  const int c = std::strcmp(getFaceName(), static_cast<const UFont*>(other)->getFaceName());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
