// The application's converter: turns objects into streams of a file type, streams into
// objects of a class, and objects into objects of another class. Filters are tried in
// registration order; the built-in one writes a string ("CmString") as text ("Text File")
// and reads any text stream as a string. One global converter serves the user-interface
// thread.
#pragma once
#include "CmObject.h"
#include "FFileType.h"
#include <vector>

class FStream;

class UConverterFilter {
public:
  virtual ~UConverterFilter() = default;
  // True when the filter writes the object as the file type.
  virtual bool canWrite(const CmObject& object, const FFileType& type) const = 0;
  // Writes the object into the stream in the stream's file type; true on success.
  virtual bool write(const CmObject& object, FStream& stream) const = 0;
  // A new object of the class from the stream (the caller releases it), or null.
  virtual CmObject* read(FStream& stream, const char* className) const = 0;
  // A new object of the class made from the object, or null.
  virtual CmObject* convert(const CmObject& object, const char* className) const = 0;
};

class UConverter {
public:
  UConverter();
  ~UConverter();
  UConverter(const UConverter&) = delete;
  UConverter& operator=(const UConverter&) = delete;

  bool canConvertFile(const CmObject* object, const FFileType& type) const;
  // Writes the object with the filter of the stream's file type.
  [[nodiscard]] bool convertStream(const CmObject* object, FStream& stream) const;
  [[nodiscard]] bool writeObject(const CmObject* object, FStream& stream) const {
    return convertStream(object, stream);
  }
  // A new object of the class from the stream, or null.
  CmObject* readObject(FStream& stream, const char* className) const;
  // A new object of the class from the object (by the filters; else an object of the class
  // is cloned), or null.
  CmObject* convert(const CmObject* object, const char* className) const;
  // True when convert would make an object of the class.
  bool canConvert(const CmObject* object, const char* className) const;
  // The types among the candidates that the object can be written as, in order.
  std::vector<const FFileType*> getFileTypes(const CmObject* object,
                                             const std::vector<const FFileType*>& candidates) const;

  // Added filters are tried before the earlier ones; the converter does not own them.
  void addFilter(UConverterFilter* filter);
  void removeFilter(UConverterFilter* filter);

private:
  std::vector<UConverterFilter*> filters_;
};

// The application's converter (never null).
UConverter& TheConverter();

// The framework's text file type: "Text File", Mac type "TEXT", extension "txt", "text/plain".
const FFileType& TextFileType();
