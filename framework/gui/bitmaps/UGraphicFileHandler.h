// Graphic files are read into and written from device-independent bitmaps by handler
// objects, one per file type, kept in a process-wide registry keyed by file type (the
// registry owns both). A handler can describe a file without reading its pixels (a
// UGraphicFormat inside a UGraphicMetaInfo). Main thread only.
#pragma once
#include "CmObject.h"
#include "FIntAttributeList.h"
#include "FString.h"
#include "URect.h"
#include <new>

class FFileType;
class FPath;
class FStream;
class UDIBitmap;
class UView;

class UGraphicFileHandler : public CmObject {
public:
  // Flag bit of read: describe the file only, leave the bitmap alone.
  static constexpr int32 kFormatOnly = 0x1;

  CM_DECLARE_CLASS
  // depth 0: the file's own depth. meta: null, or receives the file's format under "GFmt".
  [[nodiscard]] virtual bool read(UDIBitmap& bitmap, FStream& stream, int32 depth, int32 flags,
                                  class UGraphicMetaInfo* meta) = 0;
  virtual bool canWrite() const = 0;
  virtual bool write(const UDIBitmap& bitmap, FStream& stream, int32 flags) = 0;
  // A new view with the format's options, shown before an interactive write (the caller
  // takes over its reference); null when there are none.
  virtual UView* getSettingsView() = 0;
  // The text of the last failure (empty when none happened yet).
  virtual const char* getErrorText() const = 0;
};

// What a file holds, without its pixels. Colour kind 1: indexed, 2: direct colour.
class UGraphicFormat : public CmObject {
public:
  static constexpr int32 kIndexed = 1;
  static constexpr int32 kDirect = 2;

  UGraphicFormat() = default;
  UGraphicFormat(const UGraphicFormat& other) = default;
  CmObject* clone() const override { return new (std::nothrow) UGraphicFormat(*this); }
  CM_DECLARE_CLASS

  UPoint size;
  int32 horizontalResolution = 72;
  int32 verticalResolution = 72;
  int32 depth = 24;
  int32 colorKind = kDirect;
};

class UGraphicMetaInfo : public CmObject {
public:
  // The id of the format description: the four characters "GFmt".
  static constexpr uint32 kFormatId = 0x47466D74;

  UGraphicMetaInfo() = default;
  UGraphicMetaInfo(const UGraphicMetaInfo& other);
  CmObject* clone() const override { return new (std::nothrow) UGraphicMetaInfo(*this); }
  CM_DECLARE_CLASS

  FIntAttributeList& getAttributes() { return attributes_; }
  // Stores a copy of the format under "GFmt".
  bool setFormat(const UGraphicFormat& format);
  // The stored format (owned by the list) or null.
  UGraphicFormat* getFormat() const;

private:
  FIntAttributeList attributes_;
};

// Stores a copy of the type with the handler; the registry takes over the handler's
// reference. On failure (no handler, or the type is registered already) the handler is
// released and the answer is false.
bool RegisterGraphicFileHandler(const FFileType& type, UGraphicFileHandler* handler);
UGraphicFileHandler* FindGraphicFileHandler(const FFileType& type);
int32 GraphicFileHandlerCount();
const FFileType* GraphicFileHandlerTypeAt(int32 index);
UGraphicFileHandler* GraphicFileHandlerAt(int32 index);

// The BMP handler with its file type and content detector; once per process.
void RegisterBitmapFileHandler();

// The dialogs of interactive writes, which the dialog layer installs: the "Image Options"
// dialog around a handler's settings view (it takes over the view's reference; true: OK)
// and the alert with the text of a failed write. Null hooks: no dialog is shown.
using GraphicSettingsDialogHook = bool (*)(UView* settingsView);
using GraphicErrorAlertHook = void (*)(const char* text);
void SetGraphicWriteDialogs(GraphicSettingsDialogHook settings, GraphicErrorAlertHook error);

// Writes through the handler of the stream's file type, else the BMP handler. An interactive
// write first shows the handler's settings view in the "Image Options" dialog (Cancel: false,
// nothing written) and reports the handler's error text in an alert when it fails. Without
// the dialog layer the settings view is released and the write goes on with the handler's
// current settings.
bool WriteGraphic(const UDIBitmap& bitmap, FStream& stream, bool interactive, int32 flags);
// The whole file is made in memory first; a native file is written to a temporary file beside
// it that replaces it only once complete, so a failed write leaves an old file whole.
bool WriteGraphicFile(const UDIBitmap& bitmap, FPath& path, bool interactive, int32 flags);
