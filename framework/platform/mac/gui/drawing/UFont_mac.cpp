// The Mac forms of fonts: the built-in families with their font ids, the metrics record,
// the ATSUI layout cache, the text conversion and the font table built from ATSUI fonts.
#include "CmArray.h"
#include "FClass.h"
#include "FSystemLanguage.h"
#include "UFontMetrics_mac.h"
#include "UFontTable.h"
#include "UFontFolder_mac.h"
#include "ATSUI/ATSUI.h"
#include "CoreFoundation/CFMore.h"
#include "CoreFoundation/CoreFoundation.h"
#include "CoreServices/Files.h"
#include "QuickDraw/QuickDraw.h"
#include <cstring>
#include <vector>
#include <new>

namespace {
// Creator passed to CM_DEFINE_CLASS; makes a record whose 14 values are all 0, or answers null
// when memory runs out.
CmObject* newMetrics() { return new (std::nothrow) UFontMetrics; }

// One row of a family table, picked by the index given to setFamily. A font id of 0 means the id
// is not known yet: resolveFamilies fills it in from the font table, and getLayout replaces a 0
// that is still there with the default font's id.
struct Family {
  int32 fontId;
  const char* face;
};
// Writable, because resolveFamilies replaces the ids given here. A face that the font table does
// not know keeps its id.
Family gDefaultFamilies[UFont::kFamilyCount] = {{0, "Chicago"},      {3, "Geneva"},
                                                {21, "Helvetica"},   {22, "Courier"},
                                                {20, "Times Roman"}, {23, "Symbol"}};
Family gJapaneseFamilies[UFont::kFamilyCount] = {{0, "Osaka"}, {0, "Osaka"}, {0, "Osaka"},
                                                 {0, "Osaka"}, {0, "Osaka"}, {23, "Symbol"}};
// The system font's name once resolved (entry 0 of the default table points at it).
FString gSystemFontName;

// The language index is read on every call, so a change of language shows in the next lookup.
// Fonts that have already been given a family keep the id and face they took then.
Family* currentFamilies() {
  return FSystemLanguage::currentIndex() == 3 ? gJapaneseFamilies : gDefaultFamilies;
}

// The layout cache: owns its entries until the program ends.
CmArray* gLayouts = nullptr;
CmArray& layouts() {
  if (!gLayouts) {
    // Never destroyed; made in static storage, so that making it cannot fail.
    alignas(CmArray) static unsigned char storage[sizeof(CmArray)];
    gLayouts = new (storage) CmArray(16, 16);
    gLayouts->setOwnership(CmContainer::kOwning);
  }
  return *gLayouts;
}

// The cache key of getLayout. Size, style, face and colour are built into a layout's run style, so
// two fonts that differ in one of them cannot share a layout. An attribute added to the run style
// has to be compared here too, or a font would draw with another one's look.
bool sameLayoutFont(const UFont& a, const UFont& b) {
  return a.size == b.size && a.style == b.style &&
         std::strcmp(a.getFaceName(), b.getFaceName()) == 0 && a.color == b.color;
}

// Made by the first convertMacText call and kept until releaseMacTextConversion, with the source
// encoding that the language index called for at that first call.
TECObjectRef gConverter = nullptr;
std::vector<UniChar> gUnits;
} // namespace

// The metrics class can be created by the class system without arguments. The layout class passes
// no creator, since its constructor needs a font.
CM_DEFINE_CLASS(UFontMetrics, CmObject, newMetrics, 0)
CM_DEFINE_CLASS(ATSUITextLayout, CmObject, nullptr, 0)

ATSUITextLayout::~ATSUITextLayout() {
  // A clone, or an entry whose creation failed, has no layout and nothing to dispose.
  if (!layout) return;
  // Disposing a text layout does not dispose its styles, so the style is fetched while the layout
  // still exists. Offset 0 is enough, because getLayout sets one style for the whole text.
  ATSUStyle style = nullptr;
  if (ATSUGetRunStyle(layout, 0, &style, nullptr, nullptr) == noErr && style)
    ATSUDisposeStyle(style);
  ATSUDisposeTextLayout(layout);
}

// Switches to a built-in family of the current language. The old metrics are released first,
// because getMetrics hands back a record it already holds and would go on answering for the
// previous face.
void UFont::setFamily(int32 index) {
  // The cast catches negative indices with the same test: -1 becomes 4294967295, which is above 5,
  // so family 0 is used.
  if (static_cast<uint32>(index) > 5) index = 0;
  releaseMetrics();
  const Family& f = currentFamilies()[index];
  family = static_cast<int16>(index);
  fontId = f.fontId;
  face = f.face;
  getMetrics();
}

const char* UFont::getFamilyFace(int32 index) {
  if (static_cast<uint32>(index) > 5) index = 0;
  return currentFamilies()[index].face;
}

// Reads the metrics once and keeps the record until releaseMetrics. They are for a size of one
// point, so a change of size leaves them valid, while a change of fontId calls for a release. Null
// when the system has no metrics for the id or memory runs out; nothing is kept then, and the next
// call tries again.
CmObject* UFont::getMetrics() {
  if (metrics) return metrics;
  ATSFontMetrics m;
  if (ATSFontGetHorizontalMetrics(static_cast<ATSFontRef>(fontId), 0, &m) != noErr) return nullptr;
  UFontMetrics* record = new (std::nothrow) UFontMetrics;
  if (!record) return nullptr;
  // The order is that of UFontMetrics::values, whose accessors read ascent, descent and leading
  // from places 0 to 2.
  const float values[14] = {m.ascent,
                            m.descent,
                            m.leading,
                            m.avgAdvanceWidth,
                            m.maxAdvanceWidth,
                            m.minLeftSideBearing,
                            m.minRightSideBearing,
                            m.stemWidth,
                            m.stemHeight,
                            m.capHeight,
                            m.xHeight,
                            m.italicAngle,
                            m.underlinePosition,
                            m.underlineThickness};
  std::memcpy(record->values, values, sizeof values);
  metrics = record;
  return metrics;
}

// Answers the cached ATSUI layout for this font's look, making it on first use. The cache owns the
// layout, so the caller must not dispose it. The layout holds no text of its own: the drawing code
// points it at its characters for each call.
void* UFont::getLayout() {
  // An id of 0 is resolved to the default font before the cache is searched, because the face is
  // part of the key. The metrics are dropped since they may belong to the former id.
  if (fontId == 0) {
    UFontDesc* entry = UFontTable::instance().getDefaultFont();
    if (entry) {
      fontId = entry->fontId;
      face = entry->getFaceName();
    }
    releaseMetrics();
  }
  CmArray& cache = layouts();
  for (int32 i = 0; i < cache.count(); ++i) {
    ATSUITextLayout* entry = static_cast<ATSUITextLayout*>(cache.at(i));
    if (sameLayoutFont(entry->font, *this)) return entry->layout;
  }
  ATSUITextLayout* made = new (std::nothrow) ATSUITextLayout(*this);
  // Without memory the first cached layout stands in, so text still appears, if in another look.
  // Null is left only for an empty cache.
  if (!made) return cache.count() ? static_cast<ATSUITextLayout*>(cache.at(0))->layout : nullptr;
  // Static, because ATSUI keeps the pointer to the text rather than a copy, and the layout
  // outlives this call.
  static const UniChar kEmpty[1] = {0};
  ATSUStyle runStyle = nullptr;
  OSStatus status =
      ATSUCreateTextLayoutWithTextPtr(kEmpty, 0, 0, 0, 0, nullptr, nullptr, &made->layout);
  if (status == noErr) status = ATSUCreateStyle(&runStyle);
  if (status == noErr) {
    const ATSUFontID id = static_cast<ATSUFontID>(fontId);
    // Fixed has 16 fraction bits: size 12 becomes 12 * 65536 = 786432, or 0x000C0000.
    const Fixed fixedSize = static_cast<Fixed>(static_cast<double>(size) * 65536.0);
    const uint16 vertical = 0;
    const uint8 bold = (style & kBold) ? 1 : 0, italic = (style & kItalic) ? 1 : 0,
                underline = (style & kUnderline) ? 1 : 0, condensed = (style & 0x10) ? 1 : 0,
                extended = (style & 0x20) ? 1 : 0;
    RGBColor rgb;
    color.getColorRef(rgb);
    // Tags, sizes and values are parallel arrays: place i of each describes the same attribute,
    // and the size must be that of the variable pointed at. A new attribute needs an entry in all
    // three and a new count in the call below.
    const ATSUAttributeTag tags[9] = {
        kATSUFontTag,        kATSUSizeTag,       kATSUVerticalCharacterTag,
        kATSUQDBoldfaceTag,  kATSUQDItalicTag,   kATSUQDUnderlineTag,
        kATSUQDCondensedTag, kATSUQDExtendedTag, kATSUColorTag};
    const ByteCount sizes[9] = {4, 4, 2, 1, 1, 1, 1, 1, sizeof(RGBColor)};
    const ATSUAttributeValuePtr values[9] = {const_cast<ATSUFontID*>(&id),
                                             const_cast<Fixed*>(&fixedSize),
                                             const_cast<uint16*>(&vertical),
                                             const_cast<uint8*>(&bold),
                                             const_cast<uint8*>(&italic),
                                             const_cast<uint8*>(&underline),
                                             const_cast<uint8*>(&condensed),
                                             const_cast<uint8*>(&extended),
                                             &rgb};
    status = ATSUSetAttributes(runStyle, 9, tags, sizes, values);
  }
  if (status == noErr)
    status = ATSUSetRunStyle(made->layout, runStyle, kATSUFromTextBeginning, kATSUToTextEnd);
  // Lets ATSUI take characters that the font lacks from other fonts while drawing.
  if (status == noErr) status = ATSUSetTransientFontMatching(made->layout, true);
  if (status != noErr) {
    // The style may not be attached to the layout yet, so the destructor could miss it; both are
    // disposed here by hand. The layout is then set to null before the reference is dropped, or
    // the destructor would dispose them a second time.
    if (runStyle) ATSUDisposeStyle(runStyle);
    if (made->layout) ATSUDisposeTextLayout(made->layout);
    made->layout = nullptr;
    made->dropReference();
    return cache.count() ? static_cast<ATSUITextLayout*>(cache.at(0))->layout : nullptr;
  }
  cache.add(made);
  return made->layout;
}

// Replaces the ids in both family tables with those of the fonts really installed. It searches the
// font table, so that must be filled before; fonts that took a family earlier keep their old id.
void UFont::resolveFamilies() {
  unsigned char name[256] = {};
  GetThemeFont(0, -1, name, nullptr, nullptr);
  // The name comes back as a Pascal string: byte 0 is the length and the characters start at byte
  // 1, with no terminator to rely on.
  gSystemFontName = FString(reinterpret_cast<const char*>(name + 1), name[0]);
  UFontTable& table = UFontTable::instance();
  if (UFontDesc* entry = table.findFont(gSystemFontName.text()))
    gDefaultFamilies[0].fontId = entry->fontId;
  for (Family* families : {gDefaultFamilies, gJapaneseFamilies}) {
    // Entry 0 of the default table is left out, since it has just taken its id from the theme's
    // font and a search for its own face could overwrite that.
    for (int32 i = families == gDefaultFamilies ? 1 : 0; i < kFamilyCount; ++i)
      if (UFontDesc* entry = table.findFont(families[i].face)) families[i].fontId = entry->fontId;
  }
}

// On success units points into the shared buffer, so it holds only until the next conversion or
// release; a caller that needs two texts must finish with the first. The text must not be null.
// The converter is made before the kind of font is looked at, so a failure there stops symbol
// fonts as well.
bool convertMacText(const UFont& font, const char* text, const UniChar*& units,
                    UniCharCount& count) {
  if (!gConverter &&
      TECCreateConverter(&gConverter, FSystemLanguage::currentIndex() == 3 ? 0x628 : 0, 0x100) !=
          noErr)
    return false;
  const size_t n = std::strlen(text);
  // The buffer only grows. It has one unit for each byte of text and one to spare, so an empty
  // text still gets a valid pointer.
  if (gUnits.size() < n + 1) gUnits.resize(n + 1);
  if (font.flags & UFont::kSymbolFont) {
    // Symbol fonts bypass the converter: each byte moves into the range from 0xF000, so 0x41
    // becomes 0xF041. The cast to uint8 matters where char is signed: byte 0xB7 would count as -73
    // and give 0xEFB7 instead of 0xF0B7.
    for (size_t i = 0; i < n; ++i)
      gUnits[i] = static_cast<UniChar>(0xF000 + static_cast<uint8>(text[i]));
    count = static_cast<UniCharCount>(n);
  } else {
    ByteCount read = 0, written = 0;
    // The converter measures its output in bytes, hence the doubled buffer size here and the
    // halved count below: 10 bytes written are 5 units.
    if (TECConvertText(gConverter, reinterpret_cast<const uint8*>(text), n, &read,
                       reinterpret_cast<uint8*>(gUnits.data()), gUnits.size() * 2,
                       &written) != noErr)
      return false;
    count = static_cast<UniCharCount>(written / 2);
  }
  units = gUnits.data();
  return true;
}

// May be called repeatedly. The swap with an empty vector frees the memory, which clear() would
// keep. A later convertMacText starts afresh with a new converter.
void releaseMacTextConversion() {
  if (gConverter) TECDisposeConverter(gConverter);
  gConverter = nullptr;
  std::vector<UniChar>().swap(gUnits);
}

// ---- The font table

namespace {
// The name record of a name code, preferring the requested platform, script and language
// (-1 matches anything); then the Macintosh platform, the Unicode platform, the system's
// script order and its language order.
OSStatus findFontNameRecord(ATSUFontID font, FontNameCode code, FontPlatformCode* platform,
                            FontScriptCode* script, FontLanguageCode* language,
                            ByteCount bufferSize, char* buffer, ByteCount* length,
                            ItemCount* index) {
  const uint32 any = 0xFFFFFFFFu;
  // A null pointer and a value of -1 both mean no preference.
  const uint32 p = platform ? *platform : any, s = script ? *script : any,
               l = language ? *language : any;
  // A full request is tried as an exact match first. If that succeeds, the platform, script and
  // language arguments already hold the answer; if not, the request becomes a mere preference in
  // the search below.
  if (p != any && s != any && l != any) {
    ItemCount found = 0;
    if (ATSUFindFontName(font, code, p, s, l, bufferSize, buffer, length, &found) == noErr) {
      if (index) *index = found;
      return noErr;
    }
  }
  if (s != any && p == any) return paramErr;
  ItemCount best = 0;
  // Any record with the name code serves as the first candidate. Its error is the answer when the
  // font has no such name at all.
  OSStatus status = ATSUFindFontName(font, code, any, any, any, 0, nullptr, nullptr, &best);
  if (status != noErr) return status;
  FontNameCode bc;
  FontPlatformCode bp;
  FontScriptCode bs;
  FontLanguageCode bl;
  status = ATSUGetIndFontName(font, best, 0, nullptr, nullptr, &bc, &bp, &bs, &bl);
  if (status != noErr) return status;
  auto wanted = [&](uint32 rp, uint32 rs, uint32 rl) {
    return (p == any || p == rp) && (s == any || s == rs) && (l == any || l == rl);
  };
  // Stays 0 if the count cannot be had; the loop is then skipped and the first candidate stands.
  ItemCount total = 0;
  ATSUCountFontNames(font, &total);
  for (ItemCount i = best + 1; i < total; ++i) {
    FontNameCode rc;
    FontPlatformCode rp;
    FontScriptCode rs;
    FontLanguageCode rl;
    if (ATSUGetIndFontName(font, i, 0, nullptr, nullptr, &rc, &rp, &rs, &rl) != noErr || rc != code)
      continue;
    bool better;
    const bool candidateWanted = wanted(bp, bs, bl), recordWanted = wanted(rp, rs, rl);
    // The rules apply in turn, and a later one counts only when the earlier ones tie. A record
    // that meets the request beats one that does not. Then platform 1 beats the others and
    // platform 0 beats all but 1: against a candidate of platform 3, a record of platform 0 wins,
    // and a later one of platform 1 replaces it. Scripts are compared only within platform 1.
    if (recordWanted != candidateWanted)
      better = recordWanted;
    else if (rp != bp)
      better = rp == 1 || (rp == 0 && bp != 1);
    else if (rp == 1 && rs != bs)
      better = ScriptOrder(rs, bs) < 0;
    else
      better = rl != bl && LanguageOrder(rl, bl) < 0;
    if (better) {
      // The candidate's platform, script and language move along with its index, so that the next
      // record is measured against the new winner.
      best = i;
      bp = rp, bs = rs, bl = rl;
    }
  }
  // These arguments are request and answer in one: a value that was -1 on entry holds the chosen
  // record's own value afterwards.
  if (platform) *platform = bp;
  if (script) *script = bs;
  if (language) *language = bl;
  if (index) *index = best;
  if (buffer || length)
    return ATSUGetIndFontName(font, best, bufferSize, buffer, length, nullptr, nullptr, nullptr,
                              nullptr);
  return noErr;
}
} // namespace

OSStatus findFontName(ATSUFontID font, FontNameCode code, FontPlatformCode* platform,
                      FontScriptCode* script, FontLanguageCode* language, ByteCount bufferSize,
                      char* buffer, ByteCount* length, ItemCount* index) {
  return findFontNameRecord(font, code, platform, script, language, bufferSize, buffer, length,
                            index);
}

// Makes the folder's fonts available to this process only (the local context). The change is
// announced after the activation has succeeded; false means that nothing was announced.
bool ActivateFontFolder(const FNPath& folder) {
  FSSpec spec;
  ATSFontContainerRef container = 0;
  if (!folder.getCatalogInfo(spec) ||
      ATSFontActivateFromFileSpecification(&spec, kATSFontContextLocal, kATSFontFormatUnspecified,
                                           nullptr, 0, &container) != noErr)
    return false;
  ATSFontNotify(kATSFontNotifyActionFontsChanged, nullptr);
  return true;
}

namespace {
// The application's "fonts" folder: in the program's folder, else in the main bundle's
// "Contents".
void activateApplicationFonts() {
  FString program;
  FNPath folder;
  if (FNPath::getLocationFolder(FNPath::kProgramFolder, program) && !program.isEmpty()) {
    folder = FNPath(program.text(), FPath::kFolder);
  } else {
    CFURLRef url = CFBundleCopyBundleURL(CFBundleGetMainBundle());
    if (!url) return;
    FSRef ref;
    const bool found = CFURLGetFSRef(url, &ref);
    // The URL comes from a Copy function and is owned here, so it is released before the result is
    // examined and no early return can leak it.
    CFRelease(url);
    if (!found || !folder.fromFSRef(ref)) return;
    folder.setKind(FPath::kFolder);
    folder.descend("Contents", FPath::kFolder);
  }
  folder.descend("fonts", FPath::kFolder);
  // A missing folder or fonts that cannot be taken leave the list as the system has it.
  (void)ActivateFontFolder(folder);
}
} // namespace

// A face that is not installed gets an entry of its own at the end of the used list (font
// id 0, size 12, style 0), even when an equal one is there, without telling the dependents:
// the installed list stays as it was built.
int32 UFontTable::useUnlisted(const UFont& font) {
  UFontDesc* entry = new (std::nothrow) UFontDesc(0, font.getFaceName());
  if (!entry) return -1;
  entry->fontId = 0;
  const bool added = used_.add(entry);
  // The used list holds its own reference.
  entry->dropReference();
  return added ? used_.count() - 1 : -1;
}

// Fills the installed list from the fonts ATSUI reports and picks the default font. The
// application's own fonts are activated before the count is taken, or they would be missing from
// the list.
void UFontTable::build() {
  activateApplicationFonts();
  const char* defaultName = FSystemLanguage::systemIndex() == 3 ? "Osaka" : "Lucida Grande";
  ItemCount count = 0;
  if (ATSUFontCount(&count) != noErr || count == 0) return;
  std::vector<ATSUFontID> ids(count);
  if (ATSUGetFontIDs(ids.data(), count, &count) != noErr) return;
  FontPlatformCode platform = 1;
  FontScriptCode script = FSystemLanguage::systemIndex() == 3 ? 1 : 0;
  FontLanguageCode language = 0xFFFFFFFFu;
  UFontDesc* first = nullptr;
  // ATSUGetFontIDs writes count anew, so the loop is bounded by the vector's size as well.
  for (ItemCount i = 0; i < count && i < ids.size(); ++i) {
    char name[1025] = {};
    ByteCount length = 0;
    if (findFontName(ids[i], 4, &platform, &script, &language, 1024, name, &length, nullptr) !=
        noErr)
      continue;
    // The reported length can exceed the 1024 bytes asked for, so it is capped; the array's extra
    // byte takes the terminator.
    name[length < 1024 ? length : 1024] = 0;
    // Fonts without a name, or with one that begins with a dot, are not listed.
    if (!name[0] || name[0] == '.') continue;
    // A font that cannot be listed is left out.
    UFontDesc* entry = new (std::nothrow) UFontDesc(0, name);
    if (!entry) continue;
    entry->fontId = static_cast<int32>(ids[i]);
    entry->getMetrics();
    addInstalled(entry);
    if (!first) first = entry;
    if (std::strcmp(name, defaultName) == 0) setDefaultFont(entry);
  }
  if (!getDefaultFont() && first) {
    // Without the system's face, the plain member of the first listed family stands in for
    // it (the list may begin with that family's italic or bold faces).
    char family[1025] = {};
    ByteCount familyLength = 0;
    FontPlatformCode fp = 1;
    FontScriptCode fs = script;
    FontLanguageCode fl = 0xFFFFFFFFu;
    UFontDesc* plain = nullptr;
    if (findFontName(static_cast<ATSUFontID>(first->fontId), 1, &fp, &fs, &fl, 1024, family,
                     &familyLength, nullptr) == noErr) {
      family[familyLength < 1024 ? familyLength : 1024] = 0;
      // Looks for the face whose name is the bare family name: if "Alpha Bold" comes first and its
      // family is "Alpha", the face "Alpha" is chosen. Without such a face the first listed font
      // is taken.
      for (int32 i = 0; i < getCount() && !plain; ++i)
        if (std::strcmp(getAt(i)->getFaceName(), family) == 0) plain = getAt(i);
    }
    setDefaultFont(plain ? plain : first);
  }
}
