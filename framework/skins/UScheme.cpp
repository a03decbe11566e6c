#include "UScheme.h"
#include "FClass.h"
#include "FTerminator.h"
#include "UDrawDevice.h"
#include <cstring>
#include <new>

namespace {
CmObject* newScheme() { return new (std::nothrow) UScheme; }

// The fixed grey defaults of the colour table.
constexpr int32 kGreyColors[UScheme::kColorCount] = {
    0xA0A0A0, 0xDEDEDE, 0xDEDEDE, 0x6E6E6E, 0xFFFFFF, 0x6E6E6E, 0x000000, 0xDEDEDE,
    0x787878, 0x000000, 0xDEDEDE, 0x787878, 0xEBEBEB, 0x000000, 0xA0A0A0, 0xDEDEDE,
    0x6E6E6E, 0xA0A0A0, 0xA0A0A0, 0xA0A0A0, 0x000000, 0x787878, 0xDEDEDE, 0xDEDEDE,
    0x99C1FF, 0xFF0000, 0x000000, 0x000000, 0xEBEBEB, 0x000000, 0x0000FF, 0x99C1FF,
    0xFFFFC8, 0x000000, 0xDEDEDE, 0x0000FF, 0x787878, 0xA0A0A0, 0x000000};

constexpr int32 kMetricDefaults[UScheme::kMetricCount] = {8,  22, 80, 20, 80, 2,  18, 16,
                                                          20, 20, 2,  2,  20, 50, 2};

constexpr const char* kColorNames[UScheme::kColorCount] = {"buttonface",
                                                           "buttonhilight",
                                                           "buttontop",
                                                           "buttonbottom",
                                                           "buttontop2",
                                                           "buttonbottom2",
                                                           "frame",
                                                           "frametop",
                                                           "framebottom",
                                                           "frame2",
                                                           "frametop2",
                                                           "framebottom2",
                                                           "datafieldback",
                                                           "datafieldfore",
                                                           "datafieldforeinactive",
                                                           "datafieldtop",
                                                           "datafieldbottom",
                                                           "windowback",
                                                           "dialogback",
                                                           "panelback",
                                                           "labelcolor",
                                                           "labelcolorinactive",
                                                           "workarea",
                                                           "multipane",
                                                           "focus",
                                                           "select",
                                                           "text",
                                                           "textselect",
                                                           "listback",
                                                           "listfore",
                                                           "listselect",
                                                           "listselecttext",
                                                           "tooltipback",
                                                           "tooltipfore",
                                                           "menuback",
                                                           "hyperlink",
                                                           "preferenceheader",
                                                           "sortmarker",
                                                           "datafieldledback"};

UScheme* gDefaultScheme = nullptr;
UScheme* gCurrentScheme = nullptr;
UScheme* gActiveScheme = nullptr;

// A global takes the scheme with a reference and lets its old one go.
void hold(UScheme*& global, UScheme* scheme) {
  if (global == scheme) return;
  if (scheme) scheme->addReference();
  UScheme* old = global;
  global = scheme;
  if (old) old->dropReference();
}

bool releaseSchemes() {
  UScheme::releaseGlobals();
  return true;
}
FTerminator gSchemeTerminator(releaseSchemes, "UScheme");
} // namespace

CM_DEFINE_CLASS(UScheme, CmObject, newScheme, 0)

UScheme::UScheme() {
  setGreyColors();
  for (int32 i = 0; i < kMetricCount; ++i) metrics_[i] = kMetricDefaults[i];
}

void UScheme::setGreyColors() {
  for (int32 i = 0; i < kColorCount; ++i) {
    UColor c(kGreyColors[i]);
    pens_[i] = UPen(c);
    brushes_[i] = UBrush(c);
  }
}

UScheme::UScheme(const UScheme& other) : CmObject() {
  for (int32 i = 0; i < kColorCount; ++i) {
    pens_[i] = other.pens_[i];
    brushes_[i] = other.brushes_[i];
  }
  for (int32 i = 0; i < kFontCount; ++i) fonts_[i] = other.fonts_[i];
  for (int32 i = 0; i < kMetricCount; ++i) metrics_[i] = other.metrics_[i];
  namedColors_ = other.namedColors_;
}

UScheme::~UScheme() {
  // The globals hold references; a scheme that never was counted still leaves none behind.
  for (UScheme** global : {&gDefaultScheme, &gCurrentScheme, &gActiveScheme})
    if (*global == this) *global = nullptr;
}

CmObject* UScheme::clone() const { return new (std::nothrow) UScheme(*this); }

UScheme* UScheme::getDefault() {
  // Without an application that made one, the first use makes it; it is kept until the
  // globals are released.
  if (!gDefaultScheme) gDefaultScheme = new UScheme;
  return gDefaultScheme;
}

UScheme* UScheme::getCurrent() { return gCurrentScheme ? gCurrentScheme : getDefault(); }

UScheme* UScheme::getActive() { return gActiveScheme ? gActiveScheme : getDefault(); }

void UScheme::setDefault(UScheme* scheme) { hold(gDefaultScheme, scheme); }

void UScheme::setCurrent(UScheme* scheme) { hold(gCurrentScheme, scheme); }

void UScheme::setActive(UScheme* scheme) { hold(gActiveScheme, scheme); }

UScheme* UScheme::switchCurrent(UScheme* scheme) {
  UScheme* saved = gCurrentScheme;
  if (saved) saved->addReference();
  setCurrent(scheme);
  return saved;
}

void UScheme::restoreCurrent(UScheme* saved) {
  setCurrent(saved);
  if (saved) saved->dropReference();
}

void UScheme::releaseGlobals() {
  hold(gActiveScheme, nullptr);
  hold(gCurrentScheme, nullptr);
  hold(gDefaultScheme, nullptr);
}

const UColor& UScheme::getColor(int32 index) const {
  return brushes_[clampIndex(index, kColorCount)].color;
}
const UBrush& UScheme::getBrush(int32 index) const {
  return brushes_[clampIndex(index, kColorCount)];
}
const UPen& UScheme::getPen(int32 index) const { return pens_[clampIndex(index, kColorCount)]; }
const UFont& UScheme::getFont(int32 index) const { return fonts_[clampIndex(index, kFontCount)]; }
int32 UScheme::getMetric(int32 index) const { return metrics_[clampIndex(index, kMetricCount)]; }
void UScheme::setMetric(int32 index, int32 value) {
  if (index >= 0 && index < kMetricCount) metrics_[index] = value;
}

int32 UScheme::colorIndexOf(const char* name) {
  if (!name) return -1;
  for (int32 i = 0; i < kColorCount; ++i)
    if (std::strcmp(kColorNames[i], name) == 0) return i;
  return -1;
}

const char* UScheme::colorNameAt(int32 index) {
  return index >= 0 && index < kColorCount ? kColorNames[index] : nullptr;
}

void UScheme::setColor(int32 index, const UColor& color) {
  if (index < 0 || index >= kColorCount) return;
  pens_[index] = UPen(color);
  brushes_[index] = UBrush(color);
}

bool UScheme::lookupColor(const char* name, UColor& out) const {
  if (!name) return false;
  const FString wanted(name);
  for (const NamedColor& entry : namedColors_)
    if (entry.name.isEqual(wanted)) {
      out = entry.color;
      return true;
    }
  return false;
}

void UScheme::setNamedColor(const char* name, const UColor& color) {
  if (!name) return;
  const FString wanted(name);
  for (NamedColor& entry : namedColors_)
    if (entry.name.isEqual(wanted)) {
      entry.color = color;
      return;
    }
  namedColors_.push_back(NamedColor{wanted, color});
}

void UScheme::getNamedColor(const char* name, int32 standardIndex, UColor& out) const {
  if (!lookupColor(name, out)) out = UColor::standard(standardIndex);
}

void UScheme::getNamedSchemeColor(const char* name, int32 colorIndex, UColor& out) const {
  if (!lookupColor(name, out)) out = getColor(colorIndex);
}

void UScheme::getNamedColorRGB(const char* name, int32 rgb, UColor& out) const {
  if (!lookupColor(name, out)) out = UColor(rgb);
}

UView* UScheme::createControl(int32, const URect&, int32, CmObject*, const char*) {
  return nullptr;
}
