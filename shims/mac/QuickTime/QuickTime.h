// Stand-in for the QuickTime graphics import the Mac bitmaps call: an importer picked by the
// file's content (PNG over libpng, JPEG over libjpeg-turbo), its source rectangle, and drawing
// into an offscreen world of 32-bit pixels (words 0xAARRGGBB in the machine's order, colours
// premultiplied by alpha, rows from the top). Sizes are checked before any pixel memory is
// taken (at most 32767 on a side); a file that is not a well-formed PNG or JPEG gets no
// importer, a file that fails while decoding draws nothing and reports an error.
#pragma once
#include "Carbon/MacMemory.h"
#include "CoreServices/Files.h"
#include "QuickDraw/QuickDraw.h"
#include <MacTypes.h>
#include <cstdint>

extern "C" {

typedef int32_t ComponentResult;
struct GraphicsImporterRecord;
typedef GraphicsImporterRecord* GraphicsImportComponent;
typedef GraphicsImportComponent ComponentInstance;

struct GWorld {
  Rect bounds;
  uint8_t* baseAddr;
  int32_t rowBytes;
};
typedef GWorld* GWorldPtr;

// noErr, paramErr and memFullErr are the basic types'.
enum { noImporterErr = -2009, codecErr = -8960 };
// The data reference kind of GetGraphicsImporterForDataRef: a handle holding a handle to
// the file's bytes.
constexpr uint32_t HandleDataHandlerSubType = 0x686E646C; // 'hndl'

OSErr GetGraphicsImporterForFile(const FSRef* file, GraphicsImportComponent* importer);
OSErr GetGraphicsImporterForDataRef(Handle dataRef, uint32_t dataRefType,
                                    GraphicsImportComponent* importer);
ComponentResult GraphicsImportGetSourceRect(GraphicsImportComponent importer, Rect* bounds);
ComponentResult GraphicsImportSetGWorld(GraphicsImportComponent importer, GWorldPtr world,
                                        GDHandle device);
// Decodes the image into the world's top-left corner.
ComponentResult GraphicsImportDraw(GraphicsImportComponent importer);
OSErr CloseComponent(ComponentInstance instance);

// Depth 0 or 32: 32-bit pixels, cleared. The rectangle's size is the world's.
OSErr NewGWorld(GWorldPtr* world, int16_t depth, const Rect* bounds, void* colorTable,
                GDHandle device, uint32_t flags);
void DisposeGWorld(GWorldPtr world);
}
