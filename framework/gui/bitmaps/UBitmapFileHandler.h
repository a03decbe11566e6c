// The handler of the window system's BMP files: reads headers of 12, 40 and 64 bytes,
// uncompressed pixels of 1, 4, 8, 16, 24 and 32 bits (rows bottom-up, or top-down for a
// negative height), and writes 40-byte-header files (32-bit bitmaps as 24 bits). Every
// header field is checked against the file before it is used.
#pragma once
#include "UGraphicFileHandler.h"

class UDibPalette;

class UBitmapFileHandler : public UGraphicFileHandler {
public:
  UBitmapFileHandler() = default;
  CM_DECLARE_CLASS

  bool read(UDIBitmap& bitmap, FStream& stream, int32 depth, int32 flags,
            UGraphicMetaInfo* meta) override;
  bool canWrite() const override { return true; }
  bool write(const UDIBitmap& bitmap, FStream& stream, int32 flags) override;
  UView* getSettingsView() override { return nullptr; }
  const char* getErrorText() const override { return errorText_.text(); }

  // Bytes of one file row, rounded up to 4; 0 for a depth the format does not have.
  static int32 rowBytes(int32 depth, int32 width);

  // What the header says; the palette (depths up to 8) belongs to the caller.
  struct Header {
    int32 width = 0;
    int32 height = 0;
    int32 depth = 0;
    bool topDown = false;
    int32 horizontalResolution = 72;
    int32 verticalResolution = 72;
    int32 rowBytes = 0;
    UDibPalette* palette = nullptr;
  };
  // Reads the headers and colour table and leaves the stream at the first pixel row.
  bool readHeader(FStream& stream, Header& header);

private:
  bool fail(const char* text);
  FString errorText_;
};
