/*
 * Turns PNG or JPEG bytes into 32-bit pixels in an offscreen world. Both getters copy the whole
 * file into memory and pass it to makeImporter, which recognises the format, reads the header and
 * checks the size before it makes a record. GraphicsImportSetGWorld must name a target before
 * GraphicsImportDraw, which decodes the stored bytes afresh on each call, then clips and
 * premultiplies the result into the world. The caller releases the record with CloseComponent and
 * the world with DisposeGWorld; neither call releases the other's object.
 */
#include "QuickTime/QuickTime.h"
#include "CoreGraphics/PictureBounds.h"
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <new>
#include <png.h>
#include <vector>

namespace {
enum Kind { kPng, kJpeg };
} // namespace

struct GraphicsImporterRecord {
  Kind kind;
  // The encoded file, owned by the record, so drawing needs neither the file nor the caller's
  // handle again.
  std::vector<uint8_t> bytes;
  uint32_t width = 0;
  uint32_t height = 0;
  // Borrowed: it must outlive the last draw into it.
  GWorldPtr world = nullptr;
};

namespace {
// The manager comes first so that jpegFail can cast libjpeg's err pointer back to the whole struct
// and reach the jump buffer.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit never returns, and its default ends the process. The jump lands
// in the setjmp of the function that is running the decoder.
void jpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }
// Drops warnings and traces, so damage that libjpeg only warns about does not stop a decode.
void jpegQuiet(j_common_ptr, int) {}

// Reads the JPEG header for its size and coding; false for anything that is not a JPEG.
bool jpegSize(const std::vector<uint8_t>& bytes, uint32_t& width, uint32_t& height,
              bool& arithmetic) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFail;
  error.manager.emit_message = jpegQuiet;
  // Returns a second time, with 1, when a libjpeg call below fails.
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  const bool ok = jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK;
  width = info.image_width;
  height = info.image_height;
  arithmetic = info.arith_code != 0;
  jpeg_destroy_decompress(&info);
  return ok;
}

// Decodes into rows of blue, green, red, alpha (alpha 255), w x h at most.
bool jpegDecode(const std::vector<uint8_t>& bytes, uint8_t* base, int32_t rowBytes, uint32_t w,
                uint32_t h) {
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = jpegFail;
  error.manager.emit_message = jpegQuiet;
  // Held by a plain pointer that is set before setjmp and not changed after it: longjmp runs no
  // destructors, and an unmodified local keeps its value across the jump, so both exits can delete
  // the row.
  std::vector<uint8_t>* row = new (std::nothrow) std::vector<uint8_t>();
  if (!row) return false;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    delete row;
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  row->resize(static_cast<size_t>(info.output_width) * 4);
  while (info.output_scanline < info.output_height) {
    // Taken before the read, because jpeg_read_scanlines advances output_scanline.
    const uint32_t y = info.output_scanline;
    JSAMPROW line = row->data();
    jpeg_read_scanlines(&info, &line, 1);
    if (y < h)
      std::memcpy(base + static_cast<size_t>(y) * rowBytes, row->data(),
                  static_cast<size_t>(w < info.output_width ? w : info.output_width) * 4);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  delete row;
  return true;
}

bool pngSize(const std::vector<uint8_t>& bytes, uint32_t& width, uint32_t& height) {
  png_image image;
  // libpng's simplified interface expects a zeroed struct with the version filled in before the
  // first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  width = image.width;
  height = image.height;
  png_image_free(&image);
  return true;
}

bool pngDecode(const std::vector<uint8_t>& bytes, uint8_t* base, int32_t rowBytes) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  image.format = PNG_FORMAT_BGRA;
  // The stride counts components, which are single bytes in this format. Colours arrive without
  // premultiplication; GraphicsImportDraw applies it.
  const bool ok = png_image_finish_read(&image, nullptr, base, rowBytes, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

// Takes over the bytes and makes a record only when signature, header and size check all pass; on
// every failure the caller's importer is left null.
OSErr makeImporter(std::vector<uint8_t>&& bytes, GraphicsImportComponent* importer) {
  if (!importer) return paramErr;
  *importer = nullptr;
  static const uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  Kind kind;
  uint32_t w = 0, h = 0;
  bool arithmetic = false;
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), pngSignature, 8) == 0 && pngSize(bytes, w, h))
    kind = kPng;
  else if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 &&
           jpegSize(bytes, w, h, arithmetic))
    kind = kJpeg;
  else
    return noImporterErr;
  // A size the file cannot hold (or too large to decode) is no picture.
  const bool fits = kind == kPng ? qxmpicture::pngFits(w, h, bytes.size())
                                 : qxmpicture::jpegFits(w, h, bytes.size(), arithmetic);
  if (!fits) return noImporterErr;
  auto* record = new (std::nothrow) GraphicsImporterRecord;
  if (!record) return memFullErr;
  record->kind = kind;
  record->bytes = std::move(bytes);
  record->width = w;
  record->height = h;
  *importer = record;
  return noErr;
}
} // namespace

extern "C" {

OSErr GetGraphicsImporterForFile(const FSRef* file, GraphicsImportComponent* importer) {
  if (!file || !importer) return paramErr;
  *importer = nullptr;
  FILE* f = std::fopen(file->path, "rb");
  if (!f) return noImporterErr;
  std::vector<uint8_t> bytes;
  uint8_t buffer[65536];
  size_t n;
  // Growing the vector can throw; catching it here closes the file and keeps the exception from
  // crossing the C interface.
  try {
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
      bytes.insert(bytes.end(), buffer, buffer + n);
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    return memFullErr;
  }
  std::fclose(f);
  return makeImporter(std::move(bytes), importer);
}

OSErr GetGraphicsImporterForDataRef(Handle dataRef, uint32_t dataRefType,
                                    GraphicsImportComponent* importer) {
  if (!importer) return paramErr;
  *importer = nullptr;
  if (!dataRef || dataRefType != HandleDataHandlerSubType ||
      GetHandleSize(dataRef) < static_cast<Size>(sizeof(Handle)))
    return paramErr;
  Handle data;
  // The reference's block holds the value of another handle, so the file's bytes are reached
  // through *dataRef first and then *data.
  std::memcpy(&data, *dataRef, sizeof data);
  if (!data) return paramErr;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(*data);
  std::vector<uint8_t> bytes;
  try {
    bytes.assign(p, p + GetHandleSize(data));
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  return makeImporter(std::move(bytes), importer);
}

ComponentResult GraphicsImportGetSourceRect(GraphicsImportComponent importer, Rect* bounds) {
  if (!importer || !bounds) return paramErr;
  bounds->top = bounds->left = 0;
  // The limit of 32767 on a side lets both casts keep their value.
  bounds->bottom = static_cast<int16_t>(importer->height);
  bounds->right = static_cast<int16_t>(importer->width);
  return noErr;
}

ComponentResult GraphicsImportSetGWorld(GraphicsImportComponent importer, GWorldPtr world,
                                        GDHandle) {
  if (!importer) return paramErr;
  importer->world = world;
  return noErr;
}

ComponentResult GraphicsImportDraw(GraphicsImportComponent importer) {
  if (!importer || !importer->world || !importer->world->baseAddr) return paramErr;
  GWorldPtr world = importer->world;
  const uint32_t ww = static_cast<uint32_t>(world->bounds.right - world->bounds.left);
  const uint32_t wh = static_cast<uint32_t>(world->bounds.bottom - world->bounds.top);
  // Only the overlap is copied: a 300 x 200 image in a 256 x 256 world fills 256 x 200.
  const uint32_t w = importer->width < ww ? importer->width : ww;
  const uint32_t h = importer->height < wh ? importer->height : wh;
  // The decoder writes the whole image: into a buffer of its own size, then the corner.
  std::vector<uint8_t> pixels;
  // Computed in size_t because 32767 x 32767 x 4 = 4294705156 bytes does not fit a signed 32-bit
  // integer.
  const size_t rowBytes = static_cast<size_t>(importer->width) * 4;
  try {
    pixels.resize(rowBytes * importer->height);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  const bool ok = importer->kind == kPng
                      ? pngDecode(importer->bytes, pixels.data(), static_cast<int32_t>(rowBytes))
                      : jpegDecode(importer->bytes, pixels.data(), static_cast<int32_t>(rowBytes),
                                   importer->width, importer->height);
  if (!ok) return codecErr;
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* in = pixels.data() + y * rowBytes;
    uint8_t* out = world->baseAddr + static_cast<size_t>(y) * world->rowBytes;
    for (uint32_t x = 0; x < w; ++x, in += 4, out += 4) {
      const uint32_t a = in[3];
      // Premultiplies with rounding to nearest: 200 at alpha 127 is 25400 / 255 = 99.6, stored as
      // 100. Alpha 255 leaves the colour unchanged and alpha 0 gives 0.
      for (int k = 0; k < 3; ++k) out[k] = static_cast<uint8_t>((in[k] * a + 127) / 255);
      out[3] = in[3];
    }
  }
  return noErr;
}

OSErr CloseComponent(ComponentInstance instance) {
  delete instance;
  return noErr;
}

OSErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, void*, GDHandle, uint32_t) {
  if (!world || !bounds) return paramErr;
  *world = nullptr;
  // The 16-bit edges are subtracted as int, so even the widest rectangle cannot overflow; an empty
  // or reversed one is refused below.
  const int32_t w = bounds->right - bounds->left, h = bounds->bottom - bounds->top;
  if ((depth != 0 && depth != 32) || w <= 0 || h <= 0) return paramErr;
  auto* g = new (std::nothrow) GWorld{*bounds, nullptr, w * 4};
  if (!g) return memFullErr;
  // The trailing parentheses zero the pixels, so a new world starts fully transparent.
  g->baseAddr = new (std::nothrow) uint8_t[static_cast<size_t>(w) * 4 * static_cast<size_t>(h)]();
  if (!g->baseAddr) {
    delete g;
    return memFullErr;
  }
  *world = g;
  return noErr;
}

void DisposeGWorld(GWorldPtr world) {
  if (!world) return;
  delete[] world->baseAddr;
  delete world;
}
}
