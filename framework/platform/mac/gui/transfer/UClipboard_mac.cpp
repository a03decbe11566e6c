// Mac bodies of the clipboard: the current scrap, text as 'utxt' (UTF-16 in machine order,
// no terminator, no byte-order mark) made from the framework's text in the default encoding.
#include "CmString.h"
#include "FString.h"
#include "HIToolbox/Scrap.h"
#include "UClipboard.h"
#include <cstdlib>
#include <new>

namespace {
ScrapFlavorType flavorOf(int32 kind) {
  switch (kind) {
    case UClipboard::kPlainText:
    case UClipboard::kRichText: return kScrapFlavorTypeUnicode;
    case UClipboard::kPicture: return kScrapFlavorTypePicture;
    default: return 0;
  }
}

// Puts the text as 'utxt' on the scrap; false when it is not valid in the default encoding
// or there is no memory.
bool putUnicode(ScrapRef scrap, const FString& text) {
  CFStringRef cf = text.toCFString(FString::kDefaultEncoding);
  if (!cf) return false;
  const CFIndex length = CFStringGetLength(cf);
  auto* units = static_cast<UniChar*>(std::malloc(static_cast<size_t>(length) * 2 + 2));
  bool ok = units != nullptr;
  if (ok) {
    if (length > 0) CFStringGetCharacters(cf, CFRangeMake(0, length), units);
    // A flavour that is there already is not replaced: that is a failure, not a put.
    ok = PutScrapFlavor(scrap, kScrapFlavorTypeUnicode, kScrapFlavorMaskNone, length * 2, units) ==
         noErr;
    std::free(units);
  }
  CFRelease(cf);
  return ok;
}
} // namespace

void UClipboard::clearSystem() { ClearCurrentScrap(); }

void UClipboard::putSystemText(const char* text, int32 length) {
  if (!text || length <= 0) return; // an empty text puts nothing
  FString string(text, length);
  if (string.length() != length) return;
  ScrapRef scrap = nullptr;
  if (GetCurrentScrap(&scrap) != noErr) return;
  // The text must be convertible before the scrap is emptied.
  CFStringRef cf = string.toCFString(FString::kDefaultEncoding);
  if (!cf) return;
  CFRelease(cf);
  if (ClearScrap(&scrap) != noErr) return;
  putUnicode(scrap, string);
}

bool UClipboard::putText(const CmObject* object, int32 kind) {
  if (!object) return false;
  if (kind == kPlainText || kind == kRichText) {
    if (!object->isTypeOf("CmString")) return false;
  } else if (kind == kPicture) {
    if (!object->isTypeOf("UBitmap")) return false;
  } else {
    return false;
  }
  ScrapRef scrap = nullptr;
  if (GetCurrentScrap(&scrap) != noErr) return false;
  if (kind > kRichText) return false; // no picture is put
  return putUnicode(scrap, *static_cast<const CmString*>(object));
}

bool UClipboard::hasFormat(int32 kind) {
  if (kind < 0 || kind > kPicture) return false;
  ScrapRef scrap = nullptr;
  if (GetCurrentScrap(&scrap) != noErr) return false;
  Size size = 0;
  return GetScrapFlavorSize(scrap, flavorOf(kind), &size) == noErr && size >= 1;
}

CmString* UClipboard::getText(int32 kind) {
  if (kind < 0 || kind > kPicture) return nullptr;
  ScrapRef scrap = nullptr;
  if (GetCurrentScrap(&scrap) != noErr) return nullptr;
  const ScrapFlavorType flavor = flavorOf(kind);
  Size size = 0;
  if (GetScrapFlavorSize(scrap, flavor, &size) != noErr || size < 0) return nullptr;
  void* bytes = std::malloc(static_cast<size_t>(size) + 1);
  if (!bytes) return nullptr;
  CmString* out = nullptr;
  if (GetScrapFlavorData(scrap, flavor, &size, bytes) == noErr &&
      flavor == kScrapFlavorTypeUnicode) {
    CFStringRef cf = CFStringCreateWithBytes(kCFAllocatorDefault, static_cast<const UInt8*>(bytes),
                                             size, kCFStringEncodingUnicode, true);
    if (cf) {
      FString text;
      if (text.fromCFString(cf, FString::kDefaultEncoding))
        out = new (std::nothrow) CmString(text, text.length());
      CFRelease(cf);
    }
  }
  std::free(bytes);
  return out;
}
