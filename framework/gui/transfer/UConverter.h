// The process-wide converter: turns objects into objects of other classes (object filters,
// each from one class into another) and moves objects to and from streams of a file type
// (file filters, each for one class and one file type). The first match in registration
// order wins. An initializer registers the text filter: strings ("CmString") as "Text
// File". Custom hooks (UConverterFilter) added by a program are asked before the filters.
// Main thread only.
#pragma once
#include "CmObject.h"
#include "FFileType.h"
#include "FString.h"
#include <vector>

class CmLinkedList;
class FPath;
class FStream;

// Converts objects of one class into objects of another.
class UObjectFilter : public CmObject {
public:
  UObjectFilter() = default;
  UObjectFilter(const char* sourceClass, const char* targetClass)
      : source_(sourceClass), target_(targetClass) {}
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return new (std::nothrow) UObjectFilter(*this); }

  virtual const char* getSourceClass() const { return source_.text(); }
  virtual const char* getTargetClass() const { return target_.text(); }
  virtual bool canConvert(const CmObject*) const { return false; }
  // A new object (the caller's), or null.
  virtual CmObject* convert(const CmObject*) const { return nullptr; }

private:
  FString source_;
  FString target_;
};

// Reads and writes objects of one class from and to streams of one file type.
class UFileFilter : public CmObject {
public:
  UFileFilter() = default;
  UFileFilter(const char* className, const FFileType& type) : type_(type), className_(className) {}
  UFileFilter(const UFileFilter& other)
      : CmObject(other), type_(other.type_), className_(other.className_) {}
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return new (std::nothrow) UFileFilter(*this); }

  virtual bool read(CmObject*) { return false; }
  virtual bool canRead() const { return false; }
  virtual bool write(const CmObject*) { return false; }
  virtual bool canWrite() const { return false; }
  virtual bool accepts(const CmObject* object) const;
  virtual const FFileType& getFileType() const { return type_; }
  // The class of the objects it handles (the root's getClassName names the filter's own).
  virtual const char* getHandledClassName() const { return className_.text(); }
  virtual void setStream(FStream* stream) { stream_ = stream; }

  // Writes the object into a new file at the path; without a path the user chooses one
  // (the save dialog). On failure an alert names the file, which is deleted: false.
  bool exportToFile(const CmObject* object, FPath* path);

  // The dialogs of exportToFile, set by the layer that has them: the save dialog (title
  // "Export" and the type's name, translated there; a new path for the caller or null) and
  // the alert of a failed export (the file's name). Without them no dialog is shown.
  using SaveDialog = FPath* (*)(const FFileType& type);
  using FailureAlert = void (*)(const char* fileName);
  static void setExportDialogs(SaveDialog save, FailureAlert failure);
  static void getExportDialogs(SaveDialog& save, FailureAlert& failure);

protected:
  FStream* stream_ = nullptr;

private:
  FFileType type_;
  FString className_;
};

// Strings as plain text: written with one closing zero byte, read whole (that zero byte,
// when it ends the stream, is not part of the string).
class UTextFilter : public UFileFilter {
public:
  UTextFilter();
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return new (std::nothrow) UTextFilter; }
  bool read(CmObject* object) override;
  bool canRead() const override { return true; }
  bool write(const CmObject* object) override;
  bool canWrite() const override { return true; }
};

// A program's own conversion, asked before the registered filters.
class UConverterFilter {
public:
  virtual ~UConverterFilter() = default;
  virtual bool canWrite(const CmObject& object, const FFileType& type) const = 0;
  virtual bool write(const CmObject& object, FStream& stream) const = 0;
  // A new object of the class from the stream (the caller releases it), or null.
  [[nodiscard]] virtual CmObject* read(FStream& stream, const char* className) const = 0;
  // A new object of the class made from the object, or null.
  [[nodiscard]] virtual CmObject* convert(const CmObject& object, const char* className) const = 0;
};

class UConverter : public CmObject {
public:
  UConverter();
  ~UConverter() override;
  UConverter(const UConverter&) = delete;
  UConverter& operator=(const UConverter&) = delete;
  CM_DECLARE_CLASS
  CmObject* clone() const override { return nullptr; }
  // The converter lives for the whole process.
  int32 addReference() override { return 1; }
  int32 dropReference() override { return 1; }

  // The lists take over the caller's reference.
  void addObjectFilter(UObjectFilter* filter);
  void addFileFilter(UFileFilter* filter);

  UFileFilter* findFileFilter(const char* className, const FFileType* type) const;
  UFileFilter* findFileFilterFor(const CmObject* object, const FFileType* type) const;
  UObjectFilter* findObjectFilter(const CmObject* object, const char* targetClass) const;

  bool canConvert(const CmObject* object, const char* className) const;
  // A new object of the class made from the object (the caller's), or null.
  [[nodiscard]] CmObject* convert(const CmObject* object, const char* className) const;
  [[nodiscard]] bool writeObject(const CmObject* object, FStream& stream) const;
  [[nodiscard]] bool convertStream(const CmObject* object, FStream& stream) const {
    return writeObject(object, stream);
  }
  // A new object of the class read from the stream (in its file type), or null.
  [[nodiscard]] CmObject* readObject(FStream& stream, const char* className) const;
  bool canReadFileType(const FFileType& type, const char* className) const;
  bool canConvertFile(const CmObject* object, const FFileType& type) const;
  bool canWriteObject(const CmObject* object) const;
  bool canReadOrWrite(bool read, const CmObject* object, const FFileType* type) const;
  bool canReadOrWriteClass(bool read, const char* className, const FFileType* type) const;
  // A new owning list of copies of the file types the object can be written as, each
  // once; null when there is none.
  CmLinkedList* getFileTypes(const CmObject* object) const;

  // Hooks are tried first, the last added first; the converter does not own them.
  void addFilter(UConverterFilter* filter);
  void removeFilter(UConverterFilter* filter);

private:
  CmLinkedList* objectFilters_ = nullptr;
  CmLinkedList* fileFilters_ = nullptr;
  std::vector<UConverterFilter*> hooks_;
};

// The process-wide converter (never null).
UConverter& TheConverter();

// The framework's text file type: "Text File", Mac type "TEXT", extension "txt", "text/plain".
const FFileType& TextFileType();
// The length of the text the text filter wrote into a stream of the given bytes: the bytes
// without the closing zero byte, as other programs take text.
int64 WrittenTextLength(const char* data, int64 size);
