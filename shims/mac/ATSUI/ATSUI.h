// Stand-in for the ATSUI text calls and ATS font queries of the Mac drawing layer, over
// FreeType and fontconfig through cairo's FreeType font faces. Fonts are the ones
// fontconfig lists (ids from 1000 on, in fontconfig's order), then the Mac's standard faces
// that fontconfig does not list ("Lucida Grande", "Geneva", "Helvetica", "Times", "Courier",
// "Monaco"), each fontconfig's upright regular match for its family with the generic family
// of its kind (sans-serif, serif, monospace) behind it; the classic Mac font ids
// 2 to 23 ("New York", "Geneva", "Monaco", "Times", "Helvetica", "Courier", "Symbol") and 0
// stand for the fontconfig match of that family name. A style carries font, size, the
// style switches and the colour: bold and italic draw fontconfig's match of the font's
// family with that weight and slant, underline a rule under the text, condensed, extended
// and vertical text are not drawn differently. A layout holds a pointer to the caller's UTF-16 text and
// one run style, and draws on the Quartz context set as its layout control. Text is drawn
// with its baseline origin at the given point in the context's current (y-up) space.
// Each font has two full-name records (code 4): Macintosh platform (1, script 0, language
// 0, Mac Roman bytes) and Microsoft platform (3, script 1, language 0x409, UTF-16BE), and
// a family record (code 1, Macintosh platform). Fonts activated from a file or folder
// (fontconfig's application fonts, local to the process) are listed after all others.
// Main thread only.
#pragma once
#include <MacTypes.h>
#include <cstddef>
#include <cstdint>

typedef int32_t Fixed;
typedef uint32_t ATSUFontID;
typedef uint32_t ATSFontRef;
typedef uint16_t UniChar;
typedef uint32_t UniCharArrayOffset;
typedef uint32_t UniCharCount;
typedef uint32_t ItemCount;
typedef size_t ByteCount;
typedef uint32_t ATSUAttributeTag;
typedef void* ATSUAttributeValuePtr;
typedef const void* ConstATSUAttributeValuePtr;
typedef uint32_t FontNameCode;
typedef uint32_t FontPlatformCode;
typedef uint32_t FontScriptCode;
typedef uint32_t FontLanguageCode;
typedef struct OpaqueATSUStyle* ATSUStyle;
typedef struct OpaqueATSUTextLayout* ATSUTextLayout;

constexpr OSStatus kATSUInvalidFontErr = -8796;
constexpr OSStatus kATSUNoFontNameErr = -8794;
constexpr OSStatus kATSUInvalidTextLayoutErr = -8790;
constexpr OSStatus kATSUInvalidStyleErr = -8791;
constexpr UniCharArrayOffset kATSUFromTextBeginning = 0xFFFFFFFFu;
constexpr UniCharCount kATSUToTextEnd = 0xFFFFFFFFu;
constexpr uint32_t kFontNoPlatformCode = 0xFFFFFFFFu;
constexpr uint32_t kFontNoScriptCode = 0xFFFFFFFFu;
constexpr uint32_t kFontNoLanguageCode = 0xFFFFFFFFu;

enum : ATSUAttributeTag {
  kATSUQDBoldfaceTag = 256,
  kATSUQDItalicTag = 257,
  kATSUQDUnderlineTag = 258,
  kATSUQDCondensedTag = 259,
  kATSUQDExtendedTag = 260,
  kATSUFontTag = 261,
  kATSUSizeTag = 262,
  kATSUColorTag = 263,
  kATSUVerticalCharacterTag = 265,
  kATSUCGContextTag = 32767
};

inline Fixed Long2Fix(long x) { return static_cast<Fixed>(static_cast<uint32_t>(x) << 16); }
inline long FixRound(Fixed x) { return (x + 0x8000) >> 16; }
inline Fixed X2Fix(double x) { return static_cast<Fixed>(x * 65536.0); }

struct ATSFontMetrics {
  uint32_t version;
  float ascent;
  float descent; // negative: below the baseline
  float leading;
  float avgAdvanceWidth;
  float maxAdvanceWidth;
  float minLeftSideBearing;
  float minRightSideBearing;
  float stemWidth;
  float stemHeight;
  float capHeight;
  float xHeight;
  float italicAngle;
  float underlinePosition;
  float underlineThickness;
};

OSStatus ATSUCreateStyle(ATSUStyle* style);
OSStatus ATSUDisposeStyle(ATSUStyle style);
OSStatus ATSUSetAttributes(ATSUStyle style, ItemCount count, const ATSUAttributeTag* tags,
                           const ByteCount* sizes, const ATSUAttributeValuePtr* values);
OSStatus ATSUCreateTextLayoutWithTextPtr(const UniChar* text, UniCharArrayOffset offset,
                                         UniCharCount length, UniCharCount totalLength,
                                         ItemCount runCount, const UniCharCount* runLengths,
                                         ATSUStyle* styles, ATSUTextLayout* layout);
OSStatus ATSUDisposeTextLayout(ATSUTextLayout layout);
OSStatus ATSUSetRunStyle(ATSUTextLayout layout, ATSUStyle style, UniCharArrayOffset offset,
                         UniCharCount length);
OSStatus ATSUGetRunStyle(ATSUTextLayout layout, UniCharArrayOffset offset, ATSUStyle* style,
                         UniCharArrayOffset* runStart, UniCharCount* runLength);
OSStatus ATSUSetTransientFontMatching(ATSUTextLayout layout, bool on);
OSStatus ATSUSetTextPointerLocation(ATSUTextLayout layout, const UniChar* text,
                                    UniCharArrayOffset offset, UniCharCount length,
                                    UniCharCount totalLength);
OSStatus ATSUSetLayoutControls(ATSUTextLayout layout, ItemCount count, const ATSUAttributeTag* tags,
                               const ByteCount* sizes, const ATSUAttributeValuePtr* values);
OSStatus ATSUDrawText(ATSUTextLayout layout, UniCharArrayOffset offset, UniCharCount length,
                      Fixed x, Fixed y);
OSStatus ATSUGetUnjustifiedBounds(ATSUTextLayout layout, UniCharArrayOffset offset,
                                  UniCharCount length, Fixed* before, Fixed* after, Fixed* ascent,
                                  Fixed* descent);

OSStatus ATSFontGetHorizontalMetrics(ATSFontRef font, uint32_t options, ATSFontMetrics* metrics);
// The stand-in's own, for the text engine: the cairo face that draws the font with bold and
// italic (null for an unknown id). The stand-in keeps it; the caller takes a reference of
// its own while it uses it.
struct _cairo_font_face* QxmATSUCairoFace(ATSUFontID font, bool bold, bool italic);
// The same for fontconfig's match of a family name.
struct _cairo_font_face* QxmATSUCairoFaceNamed(const char* family, bool bold, bool italic);
// Told by code that draws with cairo's own font faces: cairo's font caches are given back
// at exit with the stand-in's, so that leak checkers see a clean end.
void QxmATSUCairoTextUsed(void);
OSStatus ATSUFontCount(ItemCount* count);
OSStatus ATSUGetFontIDs(ATSUFontID* ids, ItemCount arraySize, ItemCount* count);
OSStatus ATSUFindFontName(ATSUFontID font, FontNameCode code, FontPlatformCode platform,
                          FontScriptCode script, FontLanguageCode language, ByteCount maxLength,
                          char* name, ByteCount* actualLength, ItemCount* index);
OSStatus ATSUCountFontNames(ATSUFontID font, ItemCount* count);
OSStatus ATSUGetIndFontName(ATSUFontID font, ItemCount index, ByteCount maxLength, char* name,
                            ByteCount* actualLength, FontNameCode* code, FontPlatformCode* platform,
                            FontScriptCode* script, FontLanguageCode* language);
// The system's preference between two scripts / languages: negative when a comes first.
int ScriptOrder(FontScriptCode a, FontScriptCode b);
int LanguageOrder(FontLanguageCode a, FontLanguageCode b);

// The theme's system font name as a length-prefixed string (the Appearance Manager's
// GetThemeFont for theme font 0): "Lucida Grande", size 13, plain.
OSStatus GetThemeFont(uint16_t themeFontId, int16_t scriptCode, unsigned char* name, int16_t* size,
                      uint8_t* style);

// The Text Encoding Converter: Mac Roman (0) or Shift-JIS X0213 (0x628) to UTF-16 (0x100).
typedef struct OpaqueTECObjectRef* TECObjectRef;
typedef uint32_t TextEncoding;
OSStatus TECCreateConverter(TECObjectRef* converter, TextEncoding from, TextEncoding to);
OSStatus TECDisposeConverter(TECObjectRef converter);
OSStatus TECConvertText(TECObjectRef converter, const uint8_t* input, ByteCount inputLength,
                        ByteCount* read, uint8_t* output, ByteCount outputCapacity,
                        ByteCount* written);

// Makes the fonts of a font file or of every font file in a folder usable by this process:
// they join the list after the fonts listed so far. Both contexts are local to the process
// here. fnfErr for a missing item, kATSInvalidFontAccess when fontconfig takes none of it.
struct FSSpec;
typedef uint32_t ATSFontContext;
typedef uint32_t ATSFontFormat;
typedef uint32_t ATSOptionFlags;
typedef uint32_t ATSFontContainerRef;
typedef uint32_t ATSFontNotifyAction;
enum { kATSFontContextUnspecified = 0, kATSFontContextGlobal = 1, kATSFontContextLocal = 2 };
enum { kATSFontFormatUnspecified = 0 };
enum { kATSFontNotifyActionFontsChanged = 1, kATSFontNotifyActionDirectoriesChanged = 2 };
enum { kATSInvalidFontAccess = -987 };
OSStatus ATSFontActivateFromFileSpecification(const FSSpec* item, ATSFontContext context,
                                              ATSFontFormat format, void* reserved,
                                              ATSOptionFlags options,
                                              ATSFontContainerRef* container);
// Tells the system's font users of a change; nobody listens here.
OSStatus ATSFontNotify(ATSFontNotifyAction action, void* info);
