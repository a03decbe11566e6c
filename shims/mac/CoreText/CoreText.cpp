/*
 * Makes fonts and single text lines and measures and draws them with cairo. A family name and its
 * traits go through faceFor, which asks fontconfig once and keeps the face in gFaces; makeFont
 * then builds a scaled font and its metrics from that face. A line retains its font and copies its
 * text and colour, so measuring and drawing no longer need the attributed string. Fonts only
 * borrow their face from the cache, which holds it until exit.
 */
#include "CoreText.h"

#include "CoreFoundation/CFInternal.h"
#include "CoreGraphics/CGInternal.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <tuple>

namespace {
// These ids tell the object kinds apart; a line checks for kFontType before it treats an attribute
// as a font.
constexpr CFTypeID kFontType = 90, kDescriptorType = 91, kLineType = 92;

// One face per family name and style, matched once and kept for the process.
struct Face {
  cairo_font_face_t* face = nullptr;
  // The family fontconfig chose, which may differ from the one asked for.
  std::string family;
  bool exact = true; // fontconfig found a face of the asked weight and slant
};

// Gives everything back to cairo and fontconfig at exit, so that leak checkers see a
// clean end.
struct FaceCache {
  // The key is the name as asked for, then bold, then italic. Failed matches are kept too, with a
  // null face. A map's elements stay in place when others are added, so references from faceFor
  // remain valid.
  std::map<std::tuple<std::string, bool, bool>, Face> faces;
  bool used = false;
  ~FaceCache() {
    for (auto& f : faces)
      if (f.second.face) cairo_font_face_destroy(f.second.face);
    faces.clear();
    // The order matters: cairo's static data may be reset only after the faces are given back, and
    // fontconfig is closed last because cairo's faces are built on its patterns. Without any
    // earlier FcInit here, both are left alone.
    if (used) {
      cairo_debug_reset_static_data();
      FcFini();
    }
  }
};
FaceCache gFaces;

// The faces the editors name that this system has under another name: their
// metric-compatible Liberation faces, so that text takes the widths the layouts were
// made for (never whatever face happens to match first).
const char* metricCompatibleFamily(const std::string& family) {
  static const char* const kPairs[][2] = {{"Arial", "Liberation Sans"},
                                          {"Times New Roman", "Liberation Serif"},
                                          {"Courier New", "Liberation Mono"}};
  for (const auto& pair : kPairs)
    if (family == pair[0]) return pair[1];
  // This pointer belongs to the caller's string and is valid only as long as that string is
  // unchanged.
  return family.c_str();
}

const Face& faceFor(const std::string& family, bool bold, bool italic) {
  auto key = std::make_tuple(family, bold, italic);
  auto it = gFaces.faces.find(key);
  if (it != gFaces.faces.end()) return it->second;
  Face f;
  FcInit();
  gFaces.used = true;
  FcPattern* wanted = FcPatternCreate();
  FcPatternAddString(wanted, FC_FAMILY,
                     reinterpret_cast<const FcChar8*>(metricCompatibleFamily(family)));
  FcPatternAddInteger(wanted, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(wanted, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // fontconfig expects both substitutions before a match: the first applies the configured rules,
  // the second fills in the properties still unset.
  FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
  FcDefaultSubstitute(wanted);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, wanted, &result);
  FcPatternDestroy(wanted);
  if (match) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
      f.family = reinterpret_cast<const char*>(name);
    // A property the match lacks leaves its 0 here, so a bold request without a known weight
    // counts as inexact.
    int weight = 0, slant = 0;
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    // Only an asked trait is checked. Bold asked and a regular face of weight 80 found is inexact,
    // as demibold is 180; a plain request counts as exact whatever was found.
    f.exact = (!bold || weight >= FC_WEIGHT_DEMIBOLD) && (!italic || slant != FC_SLANT_ROMAN);
    f.face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
  }
  return gFaces.faces.emplace(key, f).first->second;
}

// Null and objects that are not strings give an empty string, which CTFontCreateWithName refuses.
std::string utf8Of(CFStringRef s) {
  std::string out;
  if (s && CFGetTypeID(s) == qxmcf::kString) qxmcf::encode(s->chars, kCFStringEncodingUTF8, out);
  return out;
}

// Lengths at the font's own size. Descent is positive downwards, while the underline position is
// negative below the baseline.
struct Metrics {
  double ascent = 0, descent = 0, leading = 0, capHeight = 0, xHeight = 0;
  double underlinePosition = 0, underlineThickness = 1;
};
} // namespace

// Owns the scaled font but not the face, so the destructor gives back only the former.
struct QxmCTFont : qxmcf::Object {
  QxmCTFont() : Object(kFontType) {}
  ~QxmCTFont() override {
    if (scaled) cairo_scaled_font_destroy(scaled);
  }
  std::string requested; // the family name as asked for
  bool bold = false, italic = false;
  double size = 12;
  cairo_font_face_t* face = nullptr; // the cache's
  cairo_scaled_font_t* scaled = nullptr;
  Metrics metrics;
};

// Keeps the font itself alive and reads name, size and traits from it when a new font is wanted.
struct QxmCTFontDescriptor : qxmcf::Object {
  QxmCTFontDescriptor() : Object(kDescriptorType) {}
  ~QxmCTFontDescriptor() override { CFRelease(font); }
  CTFontRef font = nullptr;
};

struct QxmCTLine : qxmcf::Object {
  QxmCTLine() : Object(kLineType) {}
  ~QxmCTLine() override {
    if (font) CFRelease(font);
  }
  std::string text;
  CTFontRef font = nullptr;
  // Opaque black, used when the string has no colour attribute.
  double rgba[4] = {0, 0, 0, 1};
};

const CFStringRef kCTFontAttributeName =
    CFStringCreateWithCString(nullptr, "NSFont", kCFStringEncodingUTF8);
const CFStringRef kCTForegroundColorAttributeName =
    CFStringCreateWithCString(nullptr, "NSColor", kCFStringEncodingUTF8);

namespace {
// Answers null without a face, or when requireExact is set and fontconfig had to substitute
// another weight or slant. A size of zero or less becomes 12.
CTFontRef makeFont(const std::string& family, double size, bool bold, bool italic,
                   bool requireExact) {
  const Face& f = faceFor(family, bold, italic);
  if (!f.face || (requireExact && !f.exact)) return nullptr;
  auto* font = new QxmCTFont;
  font->requested = family;
  font->bold = bold;
  font->italic = italic;
  font->size = size > 0 ? size : 12;
  font->face = f.face;
  cairo_matrix_t fm, ctm;
  cairo_matrix_init_scale(&fm, font->size, font->size);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* options = cairo_font_options_create();
  // With metric hinting on, cairo may round advances and heights to whole pixels; off, text widths
  // grow evenly with the size.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  font->scaled = cairo_scaled_font_create(f.face, &fm, &ctm, options);
  cairo_font_options_destroy(options);
  cairo_font_extents_t e;
  cairo_scaled_font_extents(font->scaled, &e);
  Metrics& m = font->metrics;
  m.ascent = e.ascent;
  m.descent = e.descent;
  // cairo's height is the distance between baselines, so leading is what ascent and descent leave
  // of it: 15 - 11 - 3 gives 1. A font whose height is smaller than their sum gets 0.
  m.leading = std::fmax(0.0, e.height - e.ascent - e.descent);
  // These four values are estimates that stand when the font's tables give nothing better. At size
  // 14 the underline is 1 thick and lies 1.4 below the baseline.
  m.capHeight = e.ascent * 0.7;
  m.xHeight = e.ascent * 0.5;
  m.underlineThickness = font->size / 14;
  m.underlinePosition = -font->size / 10;
  if (FT_Face ft = cairo_ft_scaled_font_lock_face(font->scaled)) {
    // Converts font units to the font's size: with 2048 units per em at size 12, an underline
    // position of -217 becomes about -1.27.
    const double perUnit = ft->units_per_EM ? font->size / ft->units_per_EM : 0;
    if (FT_IS_SCALABLE(ft) && perUnit > 0) {
      m.underlinePosition = ft->underline_position * perUnit;
      m.underlineThickness = ft->underline_thickness * perUnit;
      if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2))) {
        // The OS/2 table has these two heights only from version 2 on, and a zero there means that
        // none is given.
        if (os2->version >= 2 && os2->sCapHeight > 0) m.capHeight = os2->sCapHeight * perUnit;
        if (os2->version >= 2 && os2->sxHeight > 0) m.xHeight = os2->sxHeight * perUnit;
      }
    }
    // Each successful lock needs this unlock, and ft must not be used after it.
    cairo_ft_scaled_font_unlock_face(font->scaled);
  }
  return font;
}
} // namespace

CTFontRef CTFontCreateWithName(CFStringRef name, CGFloat size, const CGAffineTransform*) {
  const std::string family = utf8Of(name);
  if (family.empty()) return nullptr;
  return makeFont(family, size, false, false, false);
}

CTFontRef CTFontCreateCopyWithSymbolicTraits(CTFontRef font, CGFloat size, const CGAffineTransform*,
                                             CTFontSymbolicTraits value,
                                             CTFontSymbolicTraits mask) {
  if (!font) return nullptr;
  bool bold = font->bold, italic = font->italic;
  // A trait outside the mask keeps the font's present state: a bold italic font with only bold in
  // the mask and a value of 0 becomes plain italic.
  if (mask & kCTFontBoldTrait) bold = (value & kCTFontBoldTrait) != 0;
  if (mask & kCTFontItalicTrait) italic = (value & kCTFontItalicTrait) != 0;
  // Starts from the requested name, not the resolved one, so that the metric-compatible
  // replacement is chosen again for the new style.
  return makeFont(font->requested, size > 0 ? size : font->size, bold, italic, true);
}

CTFontSymbolicTraits CTFontGetSymbolicTraits(CTFontRef font) {
  if (!font) return 0;
  return (font->bold ? kCTFontBoldTrait : 0u) | (font->italic ? kCTFontItalicTrait : 0u);
}

CGFloat CTFontGetSize(CTFontRef font) { return font ? font->size : 0; }
CGFloat CTFontGetAscent(CTFontRef font) { return font ? font->metrics.ascent : 0; }
CGFloat CTFontGetDescent(CTFontRef font) { return font ? font->metrics.descent : 0; }
CGFloat CTFontGetLeading(CTFontRef font) { return font ? font->metrics.leading : 0; }
CGFloat CTFontGetCapHeight(CTFontRef font) { return font ? font->metrics.capHeight : 0; }
CGFloat CTFontGetXHeight(CTFontRef font) { return font ? font->metrics.xHeight : 0; }
CGFloat CTFontGetUnderlinePosition(CTFontRef font) {
  return font ? font->metrics.underlinePosition : 0;
}
CGFloat CTFontGetUnderlineThickness(CTFontRef font) {
  return font ? font->metrics.underlineThickness : 0;
}

CFStringRef CTFontCopyFamilyName(CTFontRef font) {
  if (!font) return nullptr;
  // Making the font already put this entry in the cache, so no new match is run. A font asked for
  // as "Arial" answers "Liberation Sans" where that is what fontconfig found.
  const Face& f = faceFor(font->requested, font->bold, font->italic);
  return CFStringCreateWithCString(nullptr, f.family.c_str(), kCFStringEncodingUTF8);
}

CTFontDescriptorRef CTFontCopyFontDescriptor(CTFontRef font) {
  if (!font) return nullptr;
  auto* d = new QxmCTFontDescriptor;
  d->font = static_cast<CTFontRef>(CFRetain(font));
  return d;
}

CTFontRef CTFontCreateWithFontDescriptor(CTFontDescriptorRef descriptor, CGFloat size,
                                         const CGAffineTransform*) {
  if (!descriptor || !descriptor->font) return nullptr;
  const QxmCTFont* f = descriptor->font;
  // An exact face is not demanded: the same name and traits lead to the cache entry that the
  // descriptor's font already uses.
  return makeFont(f->requested, size > 0 ? size : f->size, f->bold, f->italic, false);
}

CTLineRef CTLineCreateWithAttributedString(CFAttributedStringRef string) {
  if (!string) return nullptr;
  CFDictionaryRef attributes = CFAttributedStringGetAttributes(string);
  const void* font = CFDictionaryGetValue(attributes, kCTFontAttributeName);
  // The kind is checked before the cast below. A string without a usable font makes no line, so
  // the other line calls can rely on line->font.
  if (!font || CFGetTypeID(font) != kFontType) return nullptr;
  auto* line = new QxmCTLine;
  line->text = utf8Of(CFAttributedStringGetString(string));
  line->font = static_cast<CTFontRef>(CFRetain(font));
  const void* colour = CFDictionaryGetValue(attributes, kCTForegroundColorAttributeName);
  if (colour && CFGetTypeID(colour) == qxmcg::kColorTypeId)
    CGColorGetComponents(static_cast<CGColorRef>(const_cast<void*>(colour)), line->rgba);
  return line;
}

double CTLineGetTypographicBounds(CTLineRef line, CGFloat* ascent, CGFloat* descent,
                                  CGFloat* leading) {
  if (!line) return 0;
  // The heights come from the font, not from the characters, and are set for an empty text too. A
  // null line leaves the outputs untouched.
  if (ascent) *ascent = line->font->metrics.ascent;
  if (descent) *descent = line->font->metrics.descent;
  if (leading) *leading = line->font->metrics.leading;
  if (line->text.empty()) return 0;
  cairo_text_extents_t e;
  cairo_scaled_font_text_extents(line->font->scaled, line->text.c_str(), &e);
  // The advance, unlike the inked width, includes trailing spaces, so it tells where following
  // text starts.
  return e.x_advance;
}

void CTLineDraw(CTLineRef line, CGContextRef c) {
  if (!line || !c || line->text.empty()) return;
  cairo_t* cr = c->cr;
  const CGAffineTransform t = c->g().textMatrix;
  const double s = line->font->size;
  // Quartz's glyph space is y-up, cairo's y-down: the font matrix is the text matrix
  // applied to a y-flipped em square.
  cairo_matrix_t fm;
  // An identity text matrix at size 12 gives 12, 0, 0, -12. The matrix's translation is left out
  // because the start comes from textPosition.
  cairo_matrix_init(&fm, t.a * s, t.b * s, -t.c * s, -t.d * s, 0, 0);
  // cairo_save does not cover the path, and drawing text replaces it, so a path the caller has
  // begun is copied here and put back at the end.
  cairo_path_t* saved = c->pathEmpty ? nullptr : cairo_copy_path(cr);
  cairo_save(cr);
  cairo_new_path(cr);
  cairo_set_font_face(cr, line->font->face);
  cairo_set_font_matrix(cr, &fm);
  // The colour's alpha is multiplied by the context's: 0.5 and 0.5 draw at 0.25.
  cairo_set_source_rgba(cr, line->rgba[0], line->rgba[1], line->rgba[2],
                        line->rgba[3] * c->g().alpha);
  cairo_move_to(cr, c->textPosition.x, c->textPosition.y);
  cairo_show_text(cr, line->text.c_str());
  double x = c->textPosition.x, y = c->textPosition.y;
  // cairo_show_text leaves the current point after the last glyph's advance. It has to be read
  // before cairo_new_path clears it; without one, the start position stays.
  if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x, &y);
  cairo_restore(cr);
  // Removes what the text left, so that the saved path is restored without an extra point.
  cairo_new_path(cr);
  if (saved) {
    cairo_append_path(cr, saved);
    cairo_path_destroy(saved);
  }
  c->textPosition = CGPoint{x, y};
}

CFArrayRef CTShimCopyAvailableFontFamilies(void) {
  FcInit();
  gFaces.used = true;
  FcPattern* all = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, all, os);
  // Styles of one family are listed separately by many systems; the set merges equal names and
  // sorts them by byte value.
  std::set<std::string> names;
  for (int i = 0; set && i < set->nfont; ++i) {
    FcChar8* name = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &name) == FcResultMatch && name)
      names.insert(reinterpret_cast<const char*>(name));
  }
  if (set) FcFontSetDestroy(set);
  FcObjectSetDestroy(os);
  FcPatternDestroy(all);
  std::vector<const void*> values;
  for (const std::string& n : names)
    values.push_back(CFStringCreateWithCString(nullptr, n.c_str(), kCFStringEncodingUTF8));
  CFArrayRef array =
      CFArrayCreate(nullptr, values.data(), static_cast<CFIndex>(values.size()), nullptr);
  for (const void* v : values) CFRelease(v);
  return array;
}
