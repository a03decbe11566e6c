#include "FUrlHandler.h"
#include "FClass.h"
#include "FInitializer.h"
#include "FNFileSystem.h"
#include "FNPath.h"
#include "FStream.h"
#include "NStream.h"
#include <new>

namespace {
CmObject* newMetaHandler() { return new (std::nothrow) UrlMetaHandler; }
CmObject* newFileHandler() { return new (std::nothrow) FUrlFileHandler; }

FUrlHandler* makeFileHandler(FUrl& url) { return new (std::nothrow) FUrlFileHandler(&url); }

bool registerFileHandler() {
  FUrl::registerHandler("file", 0, makeFileHandler);
  return true;
}
FInitializer gFileHandlerInitializer(registerFileHandler, "FUrlFileHandler", nullptr);

// The file system opens a URL through its handler: the handler keeps its own reference to
// the stream, the caller gets another.
FStream* openUrlStream(FPath* path) {
  FUrl* url = static_cast<FUrl*>(path);
  if (!url->findHandler() || !url->getHandler()->open()) return nullptr;
  FStream* stream = url->getHandler()->getStream();
  if (stream) stream->addReference();
  return stream;
}

// A URL's own stream is closed by the URL's handler when the handler still holds it, else
// by itself; the caller's reference goes either way.
bool closeUrlStream(FStream* stream) {
  if (!stream->isTypeOf("FUrlStream")) return false;
  FUrl* url = static_cast<FUrlStream*>(stream)->getUrl();
  if (url && url->findHandler() && url->getHandler()->getStream() == stream)
    url->getHandler()->close();
  else
    static_cast<NStream*>(stream)->close();
  stream->release();
  return true;
}

struct ConnectUrlStreams {
  ConnectUrlStreams() { FNFileSystem::setUrlStreamHooks(&openUrlStream, &closeUrlStream); }
} gConnectUrlStreams;
} // namespace

CM_DEFINE_CLASS(UrlMetaHandler, CmObject, newMetaHandler, 0)
CM_DEFINE_CLASS(FUrlHandler, CmObject, nullptr, 0)
CM_DEFINE_CLASS(FUrlFileHandler, FUrlHandler, newFileHandler, 0)

CmObject* UrlMetaHandler::create() { return newMetaHandler(); }

FUrlHandler::~FUrlHandler() { setStream(nullptr); }

bool FUrlHandler::close() {
  if (!stream_) return false;
  setStream(nullptr);
  return true;
}

void FUrlHandler::setStream(FStream* stream) {
  if (stream_) stream_->dropReference();
  stream_ = stream;
}

FUrlFileHandler::~FUrlFileHandler() { FUrlFileHandler::close(); }

CmObject* FUrlFileHandler::create() { return newFileHandler(); }

CmObject* FUrlFileHandler::clone() const { return new (std::nothrow) FUrlFileHandler(url_); }

FString FUrlFileHandler::nativeTextOf(const FUrl& url) {
  FString text = url.getFile();
  UrlDecode(text);
  const char separator = FNPath(FPath::kFile).getSeparator();
  if (separator != '/') {
    text.replaceChar('/', separator);
  } else if (text.isEmpty() || text.text()[0] != '/') {
    // The file part lacks the leading separator of an absolute native path.
    text.insertAt(0, "/");
  }
  return text;
}

bool FUrlFileHandler::open() {
  if (stream_) return true;
  if (!url_) return false;
  // The stream holds a reference to its path for as long as it lives, so the path is a
  // counted object of its own, not a local.
  FNPath* path = new (std::nothrow) FNPath(nativeTextOf(*url_).text(), FPath::kFile);
  if (!path) return false;
  FNFileSystem& fs = FNFileSystem::global();
  FStream* stream = fs.openStream(path, FFileSystem::kRead | FFileSystem::kShareRead, nullptr);
  if (stream) {
    setStream(stream);
    size_ = fs.getFileSize(path);
  }
  path->release();
  return stream != nullptr;
}

bool FUrlFileHandler::close() {
  if (!stream_) return false;
  FStream* stream = stream_;
  stream_ = nullptr;
  FNFileSystem::global().closeStream(stream);
  return true;
}
