#pragma once
// The two sides of drag and drop: the data a view offers when it starts a drag
// (CDropSource, owned copies of the bytes) and the platform's view of dragged data offered
// to a drop target (CDragContainer, abstract).

#include "CBaseObject.h"

#include <cstdint>
#include <vector>

namespace qxmgui {

enum CDragResult : int32_t { kDragRefused = 0, kDragMoved = 1, kDragCopied = 2, kDragError = -1 };

class CDropSource : public CBaseObject {
public:
  enum Type : int32_t { kFilePath = 0, kText = 1, kBinary = 2 };

  CDropSource() = default;
  CDropSource(const void* buffer, int32_t bufferSize, Type type);
  ~CDropSource() override;

  bool isTypeOf(const char* className) const override;

  bool add(const void* buffer, int32_t bufferSize, Type type);
  int32_t getCount() const { return static_cast<int32_t>(entries_.size()); }
  int32_t getEntry(int32_t index, const void*& buffer, Type& type) const;
  int32_t getEntrySize(int32_t index) const;
  Type getEntryType(int32_t index) const;

private:
  struct Entry {
    uint8_t* buffer;
    int32_t bufferSize;
    Type type;
  };
  std::vector<Entry> entries_;
};

class CDragContainer : public CBaseObject {
public:
  enum Type : int32_t { kFile = 0, kText = 1, kUnicodeText = 2, kUnknown = -1, kError = -2 };

  bool isTypeOf(const char* className) const override;

  virtual void* first(int32_t& size, int32_t& type) = 0;
  virtual void* next(int32_t& size, int32_t& type) = 0;
  virtual int32_t getType(int32_t idx) const = 0;
  virtual int32_t getCount() const = 0;
};

} // namespace qxmgui
