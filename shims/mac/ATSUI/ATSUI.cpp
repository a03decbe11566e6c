#include "ATSUI.h"
#include "QxmUtf8.h"
#include "CoreGraphics/CoreGraphics.h"
#include "QuickDraw/QuickDraw.h"
#include "CoreServices/Files.h"
#include <sys/stat.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <iconv.h>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <strings.h>
#include <utility>
#include <vector>

struct OpaqueATSUStyle {
  ATSUFontID font = 0;
  Fixed size = Long2Fix(12);
  bool bold = false, italic = false, underline = false;
  RGBColor color = {0, 0, 0};
};

struct OpaqueATSUTextLayout {
  const UniChar* text = nullptr;
  UniCharCount length = 0;
  ATSUStyle style = nullptr;
  CGContextRef context = nullptr;
};

namespace {
struct Font {
  std::string fullName;
  std::string family;
  FcPattern* pattern = nullptr; // owned
  // One face per style (bit 0 bold, bit 1 italic): the plain face, and for the others the
  // font fontconfig matches for the family with that weight and slant (emboldened or
  // slanted when the family has no such face).
  cairo_font_face_t* faces[4] = {};
  FcPattern* styled[4] = {}; // owned
};

constexpr ATSUFontID kFirstListedId = 1000;

// The Mac's standard faces: each stands for fontconfig's match for the family (its aliases,
// such as a metric-compatible face), with the generic family of its kind behind it, upright
// and of regular weight, whatever is installed.
struct Standard {
  const char* name;
  const char* generic; // null: the family alone
};

struct Classic {
  ATSUFontID id;
  const char* family;
  // Families of the same kind, tried in order when the machine has no face of the Mac's name:
  // the first one fontconfig has under that very name stands for it.
  const char* const* likeIt;
};
constexpr const char* kSans[] = {"DejaVu Sans", "Liberation Sans", nullptr};
constexpr const char* kHelvetica[] = {"Liberation Sans", "DejaVu Sans", nullptr};
constexpr const char* kSerif[] = {"Liberation Serif", "DejaVu Serif", nullptr};
constexpr const char* kMono[] = {"DejaVu Sans Mono", "Liberation Mono", nullptr};
constexpr const char* kCourier[] = {"Liberation Mono", "DejaVu Sans Mono", nullptr};
constexpr const char* kNone[] = {nullptr};
constexpr Classic kClassic[] = {{0, "sans-serif", kSans},  {2, "New York", kSerif},
                                {3, "Geneva", kSans},      {4, "Monaco", kMono},
                                {20, "Times", kSerif},     {21, "Helvetica", kHelvetica},
                                {22, "Courier", kCourier}, {23, "Symbol", kNone}};

// Listed under their own names after the fonts fontconfig lists, unless it lists the
// family itself.
constexpr Standard kStandard[] = {{"Lucida Grande", "sans-serif"}, {"Geneva", "sans-serif"},
                                  {"Helvetica", "sans-serif"},     {"Times", "serif"},
                                  {"Courier", "monospace"},        {"Monaco", "monospace"}};
// Installed faces of each kind that stand behind the generic family when the configuration
// has no aliases for it.
const char* const kSansFaces[] = {"DejaVu Sans", "Liberation Sans"};
const char* const kSerifFaces[] = {"DejaVu Serif", "Liberation Serif"};
const char* const kMonoFaces[] = {"DejaVu Sans Mono", "Liberation Mono"};

// What measuring needs of one face at one size, made once: its scaled font, its extents,
// and each character's advance, asked of cairo the first time the character is measured.
// A text's width is the sum of its characters' advances, added in order as cairo adds them.
struct Measure {
  cairo_scaled_font_t* font = nullptr; // owned
  cairo_font_extents_t extents = {};
  // Pages of 256 characters; NaN: not asked yet, infinity: cairo could not map it.
  std::array<std::unique_ptr<std::array<double, 256>>, 256> pages;
};

// Lives until the process ends; its destructor gives everything back to cairo and
// fontconfig so that leak checkers see a clean exit.
struct FontList {
  std::vector<Font> listed;
  std::vector<Font> classic;
  std::vector<Font> named; // the matches of family names asked for by name
  std::map<std::pair<cairo_font_face_t*, Fixed>, Measure> measures;
  std::mutex measuresLock;
  bool ready = false;
  bool cairoTextUsed = false; // cairo's own font faces were used (QxmATSUCairoTextUsed)
  ~FontList() {
    for (auto& m : measures)
      if (m.second.font) cairo_scaled_font_destroy(m.second.font);
    measures.clear();
    for (std::vector<Font>* fonts : {&listed, &classic, &named}) {
      for (Font& f : *fonts) {
        for (cairo_font_face_t* face : f.faces)
          if (face) cairo_font_face_destroy(face);
        for (FcPattern* p : f.styled)
          if (p) FcPatternDestroy(p);
        if (f.pattern) FcPatternDestroy(f.pattern);
      }
      fonts->clear();
    }
    if (ready || cairoTextUsed) {
      cairo_debug_reset_static_data();
      FcFini();
    }
  }
};
FontList gFonts;

std::string stringOf(FcPattern* p, const char* object) {
  FcChar8* value = nullptr;
  return FcPatternGetString(p, object, 0, &value) == FcResultMatch && value
             ? reinterpret_cast<char*>(value)
             : "";
}

// fontconfig's match of a pattern, which it frees.
FcPattern* matchAndFree(FcPattern* wanted) {
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, wanted, &result);
  FcPatternDestroy(wanted);
  return match;
}

// fontconfig's upright, regular face for a standard face's family.
FcPattern* matchStandard(const Standard& standard) {
  FcPattern* wanted = FcPatternCreate();
  FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(standard.name));
  if (standard.generic) {
    const std::string generic = standard.generic;
    if (generic != standard.name)
      FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(standard.generic));
    const char* const* faces = generic == "serif"       ? kSerifFaces
                               : generic == "monospace" ? kMonoFaces
                                                        : kSansFaces;
    for (size_t i = 0; i < std::size(kSansFaces); ++i)
      FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(faces[i]));
  }
  FcPatternAddInteger(wanted, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(wanted, FC_SLANT, FC_SLANT_ROMAN);
  return matchAndFree(wanted);
}

// fontconfig's match of a family name (null when it has none).
FcPattern* patternOf(const char* family) {
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!wanted) return nullptr;
  return matchAndFree(wanted);
}

bool hasFamily(FcPattern* p, const char* family) {
  return p && strcasecmp(stringOf(p, FC_FAMILY).c_str(), family) == 0;
}

// The font of a family name: its own face when fontconfig has one by that name, else the
// first of the families like it that it has, else whatever fontconfig matches for the name.
Font matchOf(const char* family, const char* const* likeIt = kNone) {
  Font f;
  f.family = family;
  f.fullName = family;
  f.pattern = patternOf(family);
  for (const char* const* other = likeIt; *other && !hasFamily(f.pattern, family); ++other) {
    FcPattern* p = patternOf(*other);
    if (hasFamily(p, *other)) {
      if (f.pattern) FcPatternDestroy(f.pattern);
      f.pattern = p;
      break;
    }
    if (p) FcPatternDestroy(p);
  }
  return f;
}

void loadFonts() {
  if (gFonts.ready) return;
  gFonts.ready = true;
  FcInit();
  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects =
      FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_STYLE, FC_FILE, FC_INDEX, nullptr);
  FcFontSet* set = FcFontList(nullptr, all, objects);
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      Font f;
      f.pattern = FcPatternDuplicate(set->fonts[i]);
      f.family = stringOf(f.pattern, FC_FAMILY);
      f.fullName = stringOf(f.pattern, FC_FULLNAME);
      if (f.fullName.empty()) f.fullName = f.family;
      gFonts.listed.push_back(f);
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(all);
  for (const Standard& standard : kStandard) {
    bool listed = false;
    for (const Font& f : gFonts.listed) listed = listed || f.family == standard.name;
    if (listed) continue;
    Font f;
    f.pattern = matchStandard(standard);
    if (!f.pattern) continue;
    f.family = standard.name;
    f.fullName = standard.name;
    gFonts.listed.push_back(f);
  }
  for (const Classic& c : kClassic) gFonts.classic.push_back(matchOf(c.family, c.likeIt));
}

Font* fontOf(ATSUFontID id) {
  loadFonts();
  if (id >= kFirstListedId && id - kFirstListedId < gFonts.listed.size())
    return &gFonts.listed[id - kFirstListedId];
  for (size_t i = 0; i < sizeof kClassic / sizeof kClassic[0]; ++i)
    if (kClassic[i].id == id) return gFonts.classic[i].pattern ? &gFonts.classic[i] : nullptr;
  return nullptr;
}

cairo_font_face_t* faceOf(Font& f, bool bold, bool italic) {
  const int k = (bold ? 1 : 0) | (italic ? 2 : 0);
  if (f.faces[k] || !f.pattern) return f.faces[k];
  if (k == 0) {
    f.faces[0] = cairo_ft_font_face_create_for_pattern(f.pattern);
    return f.faces[0];
  }
  FcPattern* wanted = FcPatternCreate();
  FcChar8* family = nullptr;
  if (FcPatternGetString(f.pattern, FC_FAMILY, 0, &family) == FcResultMatch)
    FcPatternAddString(wanted, FC_FAMILY, family);
  FcPatternAddInteger(wanted, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(wanted, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result;
  f.styled[k] = FcFontMatch(nullptr, wanted, &result);
  FcPatternDestroy(wanted);
  if (f.styled[k]) f.faces[k] = cairo_ft_font_face_create_for_pattern(f.styled[k]);
  return f.faces[k];
}

// A scaled font of the style at its size, in a space with y up (flipped glyphs).
cairo_scaled_font_t* scaledFontOf(const OpaqueATSUStyle& s, bool yUp) {
  Font* f = fontOf(s.font);
  cairo_font_face_t* face = f ? faceOf(*f, s.bold, s.italic) : nullptr;
  if (!face) return nullptr;
  const double size = s.size / 65536.0;
  cairo_matrix_t fontMatrix, ctm;
  cairo_matrix_init_scale(&fontMatrix, size, yUp ? -size : size);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontMatrix, &ctm, options);
  cairo_font_options_destroy(options);
  if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(scaled);
    return nullptr;
  }
  return scaled;
}

// UTF-8 of UTF-16 units. A surrogate without its other half becomes U+FFFD: cairo refuses
// a text that is not UTF-8 and leaves the font or context it was given unusable after.
std::string utf8Of(const UniChar* text, UniCharCount length) {
  return qxmutf8::fromUtf16(length, [text](size_t i) { return text[i]; });
}

bool rangeOf(const OpaqueATSUTextLayout& l, UniCharArrayOffset offset, UniCharCount length,
             UniCharCount& from, UniCharCount& count) {
  from = offset == kATSUFromTextBeginning ? 0 : offset;
  if (from > l.length) return false;
  count = length == kATSUToTextEnd ? l.length - from : length;
  if (count > l.length - from) count = l.length - from;
  return true;
}
} // namespace

OSStatus ATSUCreateStyle(ATSUStyle* style) {
  if (!style) return paramErr;
  *style = new OpaqueATSUStyle;
  return noErr;
}

OSStatus ATSUDisposeStyle(ATSUStyle style) {
  delete style;
  return noErr;
}

OSStatus ATSUSetAttributes(ATSUStyle s, ItemCount count, const ATSUAttributeTag* tags,
                           const ByteCount* sizes, const ATSUAttributeValuePtr* values) {
  if (!s || (count && (!tags || !sizes || !values))) return paramErr;
  for (ItemCount i = 0; i < count; ++i) {
    const void* v = values[i];
    if (!v) return paramErr;
    switch (tags[i]) {
      case kATSUFontTag:
        if (sizes[i] != 4) return paramErr;
        std::memcpy(&s->font, v, 4);
        if (!fontOf(s->font)) return kATSUInvalidFontErr;
        break;
      case kATSUSizeTag:
        if (sizes[i] != 4) return paramErr;
        std::memcpy(&s->size, v, 4);
        break;
      case kATSUQDBoldfaceTag: s->bold = *static_cast<const uint8_t*>(v) != 0; break;
      case kATSUQDItalicTag: s->italic = *static_cast<const uint8_t*>(v) != 0; break;
      case kATSUQDUnderlineTag: s->underline = *static_cast<const uint8_t*>(v) != 0; break;
      case kATSUColorTag:
        if (sizes[i] != sizeof(RGBColor)) return paramErr;
        std::memcpy(&s->color, v, sizeof(RGBColor));
        break;
      default: break; // condensed, extended and vertical text are not drawn by the stand-in
    }
  }
  return noErr;
}

OSStatus ATSUCreateTextLayoutWithTextPtr(const UniChar* text, UniCharArrayOffset,
                                         UniCharCount length, UniCharCount, ItemCount runCount,
                                         const UniCharCount*, ATSUStyle* styles,
                                         ATSUTextLayout* layout) {
  if (!layout) return paramErr;
  OpaqueATSUTextLayout* l = new OpaqueATSUTextLayout;
  l->text = text;
  l->length = text ? length : 0;
  l->style = runCount && styles ? styles[0] : nullptr;
  *layout = l;
  return noErr;
}

OSStatus ATSUDisposeTextLayout(ATSUTextLayout layout) {
  delete layout;
  return noErr;
}

OSStatus ATSUSetRunStyle(ATSUTextLayout layout, ATSUStyle style, UniCharArrayOffset, UniCharCount) {
  if (!layout || !style) return paramErr;
  layout->style = style;
  return noErr;
}

OSStatus ATSUGetRunStyle(ATSUTextLayout layout, UniCharArrayOffset, ATSUStyle* style,
                         UniCharArrayOffset* start, UniCharCount* length) {
  if (!layout || !style) return paramErr;
  *style = layout->style;
  if (start) *start = 0;
  if (length) *length = layout->length;
  return layout->style ? noErr : kATSUInvalidStyleErr;
}

OSStatus ATSUSetTransientFontMatching(ATSUTextLayout layout, bool) {
  return layout ? noErr : paramErr;
}

OSStatus ATSUSetTextPointerLocation(ATSUTextLayout layout, const UniChar* text,
                                    UniCharArrayOffset offset, UniCharCount length, UniCharCount) {
  if (!layout) return paramErr;
  layout->text = text ? text + offset : nullptr;
  layout->length = text ? length : 0;
  return noErr;
}

OSStatus ATSUSetLayoutControls(ATSUTextLayout layout, ItemCount count, const ATSUAttributeTag* tags,
                               const ByteCount* sizes, const ATSUAttributeValuePtr* values) {
  if (!layout || (count && (!tags || !sizes || !values))) return paramErr;
  for (ItemCount i = 0; i < count; ++i)
    if (tags[i] == kATSUCGContextTag && sizes[i] == sizeof(CGContextRef) && values[i])
      std::memcpy(&layout->context, values[i], sizeof(CGContextRef));
  return noErr;
}

OSStatus ATSUDrawText(ATSUTextLayout layout, UniCharArrayOffset offset, UniCharCount length,
                      Fixed x, Fixed y) {
  if (!layout || !layout->style) return kATSUInvalidTextLayoutErr;
  UniCharCount from, count;
  if (!rangeOf(*layout, offset, length, from, count)) return paramErr;
  cairo_t* cr = reinterpret_cast<cairo_t*>(CGShimCairo(layout->context));
  if (!cr || count == 0 || !layout->text) return noErr;
  cairo_scaled_font_t* font = scaledFontOf(*layout->style, true);
  if (!font) return kATSUInvalidFontErr;
  const std::string text = utf8Of(layout->text + from, count);
  const double px = x / 65536.0, py = y / 65536.0;
  const RGBColor& c = layout->style->color;
  cairo_save(cr);
  cairo_set_scaled_font(cr, font);
  cairo_set_source_rgb(cr, c.red / 65535.0, c.green / 65535.0, c.blue / 65535.0);
  cairo_move_to(cr, px, py);
  cairo_show_text(cr, text.c_str());
  if (layout->style->underline) {
    cairo_text_extents_t e;
    cairo_scaled_font_text_extents(font, text.c_str(), &e);
    const double size = layout->style->size / 65536.0;
    const double thickness = size / 14.0 < 1.0 ? 1.0 : size / 14.0;
    cairo_rectangle(cr, px, py - size / 10.0 - thickness, e.x_advance, thickness);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  cairo_scaled_font_destroy(font);
  return noErr;
}

namespace {
// The advance of one character of the measure's font, as cairo gives it inside a text.
double advanceOf(Measure& m, UniChar c) {
  std::unique_ptr<std::array<double, 256>>& page = m.pages[c >> 8];
  if (!page) {
    page = std::make_unique<std::array<double, 256>>();
    page->fill(std::numeric_limits<double>::quiet_NaN());
  }
  double& advance = (*page)[c & 0xFF];
  if (std::isnan(advance)) {
    const std::string utf8 = utf8Of(&c, 1);
    cairo_glyph_t* glyphs = nullptr;
    int n = 0;
    advance = std::numeric_limits<double>::infinity();
    if (cairo_scaled_font_text_to_glyphs(m.font, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         &glyphs, &n, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS &&
        n == 1) {
      cairo_text_extents_t e;
      cairo_scaled_font_glyph_extents(m.font, glyphs, n, &e);
      advance = e.x_advance;
    }
    cairo_glyph_free(glyphs);
  }
  return advance;
}

// The width and font extents of a text of the style, from the measure cache. False where
// the text has what the cache does not take (a NUL, a surrogate, a character cairo cannot
// map): the caller then asks cairo for the whole text.
bool measuredWidth(const OpaqueATSUStyle& style, const UniChar* text, UniCharCount count,
                   double& width, cairo_font_extents_t& extents) {
  Font* f = fontOf(style.font);
  cairo_font_face_t* face = f ? faceOf(*f, style.bold, style.italic) : nullptr;
  if (!face) return false;
  std::lock_guard<std::mutex> lock(gFonts.measuresLock);
  Measure& m = gFonts.measures[{face, style.size}];
  if (m.font && cairo_scaled_font_status(m.font) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(m.font); // cairo shares scaled fonts: another caller broke it
    m = Measure();
  }
  if (!m.font) {
    m.font = scaledFontOf(style, false);
    if (!m.font) {
      gFonts.measures.erase({face, style.size});
      return false;
    }
    cairo_scaled_font_extents(m.font, &m.extents);
  }
  double sum = 0;
  for (UniCharCount i = 0; i < count; ++i) {
    const UniChar c = text[i];
    if (c == 0 || (c >= 0xD800 && c < 0xE000)) return false;
    const double a = advanceOf(m, c);
    if (std::isinf(a)) return false;
    sum += a;
  }
  width = sum;
  extents = m.extents;
  return true;
}
} // namespace

OSStatus ATSUGetUnjustifiedBounds(ATSUTextLayout layout, UniCharArrayOffset offset,
                                  UniCharCount length, Fixed* before, Fixed* after, Fixed* ascent,
                                  Fixed* descent) {
  if (!layout || !layout->style) return kATSUInvalidTextLayoutErr;
  UniCharCount from, count;
  if (!rangeOf(*layout, offset, length, from, count)) return paramErr;
  double width = 0;
  cairo_font_extents_t measured;
  if (measuredWidth(*layout->style, layout->text ? layout->text + from : nullptr,
                    layout->text ? count : 0, width, measured)) {
    if (before) *before = 0;
    if (after) *after = X2Fix(width);
    if (ascent) *ascent = X2Fix(measured.ascent);
    if (descent) *descent = X2Fix(measured.descent);
    return noErr;
  }
  cairo_scaled_font_t* font = scaledFontOf(*layout->style, false);
  if (!font) return kATSUInvalidFontErr;
  cairo_text_extents_t e = {};
  if (count && layout->text)
    cairo_scaled_font_text_extents(font, utf8Of(layout->text + from, count).c_str(), &e);
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(font, &fe);
  cairo_scaled_font_destroy(font);
  if (before) *before = 0;
  if (after) *after = X2Fix(e.x_advance);
  if (ascent) *ascent = X2Fix(fe.ascent);
  if (descent) *descent = X2Fix(fe.descent);
  return noErr;
}

cairo_font_face_t* QxmATSUCairoFace(ATSUFontID font, bool bold, bool italic) {
  Font* f = fontOf(font);
  return f ? faceOf(*f, bold, italic) : nullptr;
}

void QxmATSUCairoTextUsed() { gFonts.cairoTextUsed = true; }

cairo_font_face_t* QxmATSUCairoFaceNamed(const char* family, bool bold, bool italic) {
  if (!family) return nullptr;
  loadFonts();
  for (Font& f : gFonts.named)
    if (f.family == family) return faceOf(f, bold, italic);
  gFonts.named.push_back(matchOf(family));
  return faceOf(gFonts.named.back(), bold, italic);
}

OSStatus ATSFontGetHorizontalMetrics(ATSFontRef id, uint32_t, ATSFontMetrics* m) {
  if (!m) return paramErr;
  OpaqueATSUStyle style;
  style.font = id;
  style.size = Long2Fix(1000);
  cairo_scaled_font_t* font = scaledFontOf(style, false);
  if (!font) return kATSUInvalidFontErr;
  cairo_font_extents_t e;
  cairo_scaled_font_extents(font, &e);
  cairo_text_extents_t x;
  cairo_scaled_font_text_extents(font, "x", &x);
  cairo_text_extents_t cap;
  cairo_scaled_font_text_extents(font, "H", &cap);
  cairo_scaled_font_destroy(font);
  std::memset(m, 0, sizeof *m);
  m->ascent = static_cast<float>(e.ascent / 1000.0);
  m->descent = static_cast<float>(-e.descent / 1000.0);
  const double leading = e.height - e.ascent - e.descent;
  m->leading = static_cast<float>((leading > 0 ? leading : 0) / 1000.0);
  m->maxAdvanceWidth = static_cast<float>(e.max_x_advance / 1000.0);
  m->avgAdvanceWidth = static_cast<float>(x.x_advance / 1000.0);
  m->xHeight = static_cast<float>(-x.y_bearing / 1000.0);
  m->capHeight = static_cast<float>(-cap.y_bearing / 1000.0);
  m->underlinePosition = -0.1f;
  m->underlineThickness = 0.07f;
  return noErr;
}

OSStatus ATSFontActivateFromFileSpecification(const FSSpec* item, ATSFontContext, ATSFontFormat,
                                              void*, ATSOptionFlags,
                                              ATSFontContainerRef* container) {
  if (!item) return paramErr;
  struct stat st {};
  if (::stat(item->path, &st) != 0) return fnfErr;
  loadFonts();
  const auto* path = reinterpret_cast<const FcChar8*>(item->path);
  const FcBool added = S_ISDIR(st.st_mode) ? FcConfigAppFontAddDir(nullptr, path)
                                           : FcConfigAppFontAddFile(nullptr, path);
  if (!added) return kATSInvalidFontAccess;
  // The application's fonts not listed yet join the list at its end, so that the ids
  // handed out so far keep their fonts.
  if (FcFontSet* app = FcConfigGetFonts(nullptr, FcSetApplication)) {
    // The listed fonts by file and face index, read once.
    auto faceOf = [](FcPattern* p) {
      int index = 0;
      FcPatternGetInteger(p, FC_INDEX, 0, &index);
      return std::make_pair(stringOf(p, FC_FILE), index);
    };
    std::set<std::pair<std::string, int>> listed;
    for (const Font& f : gFonts.listed)
      if (f.pattern) listed.insert(faceOf(f.pattern));
    for (int i = 0; i < app->nfont; ++i) {
      FcPattern* p = app->fonts[i];
      if (!listed.insert(faceOf(p)).second) continue;
      Font f;
      f.pattern = FcPatternDuplicate(p);
      f.family = stringOf(f.pattern, FC_FAMILY);
      f.fullName = stringOf(f.pattern, FC_FULLNAME);
      if (f.fullName.empty()) f.fullName = f.family;
      gFonts.listed.push_back(f);
    }
  }
  static ATSFontContainerRef lastContainer = 0;
  if (container) *container = ++lastContainer;
  return noErr;
}

OSStatus ATSFontNotify(ATSFontNotifyAction, void*) { return noErr; }

OSStatus ATSUFontCount(ItemCount* count) {
  if (!count) return paramErr;
  loadFonts();
  *count = static_cast<ItemCount>(gFonts.listed.size());
  return noErr;
}

OSStatus ATSUGetFontIDs(ATSUFontID* ids, ItemCount size, ItemCount* count) {
  loadFonts();
  const ItemCount n = static_cast<ItemCount>(gFonts.listed.size());
  if (count) *count = n;
  if (!ids) return noErr;
  for (ItemCount i = 0; i < n && i < size; ++i) ids[i] = kFirstListedId + i;
  return noErr;
}

namespace {
struct NameRecord {
  FontNameCode code;
  FontPlatformCode platform;
  FontScriptCode script;
  FontLanguageCode language;
};
// Every font has the same records: its family name, and its full name for the Macintosh
// platform in the Roman script and in three others, for Microsoft and for Unicode, in the
// order a font's name table may hold them.
constexpr NameRecord kRecords[] = {{1, 1, 0, 0}, {4, 1, 0, 0}, {4, 3, 1, 0x409}, {4, 0, 3, 0x409},
                                   {4, 1, 2, 7}, {4, 1, 1, 7}, {4, 1, 5, 9},     {4, 1, 5, 8}};

// The record's bytes: Mac Roman text for the Macintosh platform, UTF-16BE for Microsoft
// and Unicode.
std::string recordBytes(const Font& f, const NameRecord& r) {
  const std::string& utf8 = r.code == 1 ? f.family : f.fullName;
  const bool wide = r.platform == 3 || r.platform == 0;
  // The name is decoded by the tree's one UTF-8 decoder, then encoded.
  std::u16string units;
  qxmutf8::toUtf16(utf8.data(), utf8.size(), units, true);
  std::string big;
  for (char16_t u : units) {
    big.push_back(static_cast<char>(u >> 8));
    big.push_back(static_cast<char>(u & 0xFF));
  }
  if (wide) return big;
  iconv_t cd = iconv_open("MACINTOSH//TRANSLIT", "UTF-16BE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return utf8;
  std::string out(utf8.size() * 4 + 4, '\0');
  char* in = &big[0];
  size_t inLeft = big.size();
  char* o = &out[0];
  size_t outLeft = out.size();
  iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

OSStatus copyName(const Font& f, const NameRecord& r, ByteCount max, char* name,
                  ByteCount* actual) {
  const std::string bytes = recordBytes(f, r);
  if (actual) *actual = bytes.size();
  if (name && max) std::memcpy(name, bytes.data(), bytes.size() < max ? bytes.size() : max);
  return noErr;
}

bool matches(uint32_t wanted, uint32_t have) { return wanted == 0xFFFFFFFFu || wanted == have; }
} // namespace

OSStatus ATSUFindFontName(ATSUFontID id, FontNameCode code, FontPlatformCode platform,
                          FontScriptCode script, FontLanguageCode language, ByteCount max,
                          char* name, ByteCount* actual, ItemCount* index) {
  Font* f = fontOf(id);
  if (!f) return kATSUInvalidFontErr;
  for (ItemCount i = 0; i < sizeof kRecords / sizeof kRecords[0]; ++i) {
    const NameRecord& r = kRecords[i];
    if (r.code != code || !matches(platform, r.platform) || !matches(script, r.script) ||
        !matches(language, r.language))
      continue;
    if (index) *index = i;
    return copyName(*f, r, max, name, actual);
  }
  return kATSUNoFontNameErr;
}

OSStatus ATSUCountFontNames(ATSUFontID id, ItemCount* count) {
  if (!fontOf(id)) return kATSUInvalidFontErr;
  if (count) *count = sizeof kRecords / sizeof kRecords[0];
  return noErr;
}

OSStatus ATSUGetIndFontName(ATSUFontID id, ItemCount index, ByteCount max, char* name,
                            ByteCount* actual, FontNameCode* code, FontPlatformCode* platform,
                            FontScriptCode* script, FontLanguageCode* language) {
  Font* f = fontOf(id);
  if (!f) return kATSUInvalidFontErr;
  if (index >= sizeof kRecords / sizeof kRecords[0]) return kATSUNoFontNameErr;
  const NameRecord& r = kRecords[index];
  if (code) *code = r.code;
  if (platform) *platform = r.platform;
  if (script) *script = r.script;
  if (language) *language = r.language;
  return copyName(*f, r, max, name, actual);
}

int ScriptOrder(FontScriptCode a, FontScriptCode b) { return a < b ? -1 : (a > b ? 1 : 0); }
int LanguageOrder(FontLanguageCode a, FontLanguageCode b) { return a < b ? -1 : (a > b ? 1 : 0); }

OSStatus GetThemeFont(uint16_t, int16_t, unsigned char* name, int16_t* size, uint8_t* style) {
  static const char kSystemFont[] = "Lucida Grande";
  if (name) {
    name[0] = sizeof kSystemFont - 1;
    std::memcpy(name + 1, kSystemFont, sizeof kSystemFont - 1);
  }
  if (size) *size = 13;
  if (style) *style = 0;
  return noErr;
}

struct OpaqueTECObjectRef {
  iconv_t cd;
  bool asciiIdentity; // the source's bytes below 0x80 are the same code points (Mac Roman)
};

OSStatus TECCreateConverter(TECObjectRef* converter, TextEncoding from, TextEncoding to) {
  if (!converter || to != 0x100) return paramErr;
  const char* source = from == 0 ? "MACINTOSH" : (from == 0x628 ? "SHIFT_JISX0213" : nullptr);
  if (!source) return paramErr;
  iconv_t cd = iconv_open("UTF-16LE", source);
  if (cd == reinterpret_cast<iconv_t>(-1)) return paramErr;
  *converter = new OpaqueTECObjectRef{cd, from == 0};
  return noErr;
}

OSStatus TECDisposeConverter(TECObjectRef converter) {
  if (!converter) return paramErr;
  iconv_close(converter->cd);
  delete converter;
  return noErr;
}

OSStatus TECConvertText(TECObjectRef converter, const uint8_t* input, ByteCount inputLength,
                        ByteCount* read, uint8_t* output, ByteCount capacity, ByteCount* written) {
  if (!converter || (!input && inputLength) || !output) return paramErr;
  // Plain ASCII, the usual case, is widened directly where the source keeps it as it is.
  if (converter->asciiIdentity && capacity / 2 >= inputLength) {
    ByteCount i = 0;
    while (i < inputLength && input[i] < 0x80) ++i;
    if (i == inputLength) {
      for (ByteCount k = 0; k < inputLength; ++k) { // UTF-16LE
        output[2 * k] = input[k];
        output[2 * k + 1] = 0;
      }
      if (read) *read = inputLength;
      if (written) *written = inputLength * 2;
      return noErr;
    }
  }
  char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(input));
  size_t inLeft = inputLength;
  char* out = reinterpret_cast<char*>(output);
  size_t outLeft = capacity;
  iconv(converter->cd, nullptr, nullptr, nullptr, nullptr);
  const size_t r = iconv(converter->cd, &in, &inLeft, &out, &outLeft);
  if (read) *read = inputLength - inLeft;
  if (written) *written = capacity - outLeft;
  return r == static_cast<size_t>(-1) && inLeft ? -8738 : noErr;
}
