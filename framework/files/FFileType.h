// What kind of data a file holds: a display name for people and four kinds of machine
// identifier (a four-character Mac type, a DOS extension, a Unix extension, MIME types).
// Identifier texts are kept in lower case; the display name is kept as given.
// The process-wide registry lists types (not owned; they live for the whole run) and content
// detectors, both in registration order. Main thread only.
#pragma once
#include "CmObject.h"
#include "FString.h"

class FStream;
class FFileType;

// A content detector: the first bytes of a file and their count -> a type or null.
using FFileTypeDetector = const FFileType* (*)(const uint8* bytes, int32 length);

class FFileType : public CmObject {
public:
  FFileType() = default;
  // Every argument may be null; the Mac type is the first four bytes of its text (a shorter
  // text contributes its terminating zero).
  FFileType(const char* name, const char* macType, const char* dosExtension,
            const char* unixExtension, const char* mimeType,
            const char* alternativeMimeType = nullptr);
  explicit FFileType(uint32 macType) : macType_(macType) {}
  FFileType(const FFileType& other);
  FFileType& operator=(const FFileType& other);
  ~FFileType() override = default;
  CmObject* clone() const override;
  CM_DECLARE_CLASS

  bool isEqual(const CmObject* other) const override;
  bool readFrom(FArchive& archive) override;
  bool writeTo(FArchive& archive) const override;
  // Attribute form: "MacType", "DosType", "UnixType", "Name", each only when set.
  bool storeAttributes(FAttributes& attributes) const override;
  bool loadAttributes(FAttributes& attributes) override;

  void assign(const FFileType& other);
  void clear();

  uint32 getMacType() const { return macType_; }
  const FString& getExtension() const { return dosExtension_; }
  const FString& getUnixExtension() const { return unixExtension_; }
  const FString& getMimeType() const { return mimeType_; }
  const FString& getAlternativeMimeType() const { return alternativeMimeType_; }
  const FString& getName() const { return name_; }

  void setMacType(uint32 macType) { macType_ = macType; }
  void setExtension(const char* text);
  void setUnixExtension(const char* text);
  void setMimeTypes(const char* mimeType, const char* alternativeMimeType);
  void setName(const char* text) { name_ = text; }

  // True when a DOS extension, Unix extension or MIME type pair (either MIME type against
  // either) is non-empty on both sides and equal in the default case mode.
  bool matches(const FFileType& other) const;
  // Any identifier but the alternative MIME type.
  bool isValid() const;

  // The four bytes of a type text as the 32-bit value whose memory bytes are those characters.
  static uint32 macTypeFromText(const char* text);

  // Registry lookups: the first registered type matching the extension, or the first
  // detector's answer for up to 1024 bytes read from the stream's position; null when none.
  static const FFileType* fromExtension(const char* extension);
  static const FFileType* detect(FStream& stream);

  // The registry's contents (for tests and file selectors).
  static int32 registeredCount();
  static int32 registeredCapacity();
  static const FFileType* registeredAt(int32 index);

private:
  uint32 macType_ = 0;
  FString dosExtension_;
  FString unixExtension_;
  FString mimeType_;
  FString alternativeMimeType_;
  FString name_;
};

// Appends to the registry (growing it by 10 entries when full); false when it cannot grow.
bool RegisterFileType(const FFileType* type);
bool RegisterFileTypeDetector(FFileTypeDetector detector);

// The file types made at start-up.
extern const FFileType gFileTypeQxmPlugIn;
extern const FFileType gFileTypeQxmParameterXml;
extern const FFileType gFileTypeXml;
extern const FFileType gFileTypeXmlArchive;
extern const FFileType gFileTypeHelp;
extern const FFileType gFileTypePdf;
extern const FFileType gFileTypeBinaryArchive;
extern const FFileType gFileTypeResourceArchive;
extern const FFileType gFileTypeText;
extern const FFileType gFileTypePresetXml;
extern const FFileType gFileTypePreset;
extern const FFileType gFileTypeMetaBitmapImporter;
extern const FFileType gFileTypePlainText;
extern const FFileType gFileTypeDocumentOptions;
extern const FFileType gFileTypeKeyCommands;
extern const FFileType gFileTypeMacroCommands;
extern const FFileType gFileTypeKeyFile;
extern const FFileType gFileTypeBitmap;
