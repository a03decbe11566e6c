// The converter's filters between native paths and "file" URLs, registered once per
// process by RegisterUrlFilters.
#pragma once
#include "UConverter.h"

class PathToUrlFilter : public UObjectFilter {
public:
  PathToUrlFilter() : UObjectFilter("FNPath", "FUrl") {}
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return new (std::nothrow) PathToUrlFilter; }
  bool canConvert(const CmObject* object) const override;
  // protocol "file", no host, the native text with "/" separators as the file.
  CmObject* convert(const CmObject* object) const override;
};

class UrlToPathFilter : public UObjectFilter {
public:
  UrlToPathFilter() : UObjectFilter("FUrl", "FNPath") {}
  CM_DECLARE_CLASS
  static CmObject* create();
  CmObject* clone() const override { return new (std::nothrow) UrlToPathFilter; }
  bool canConvert(const CmObject* object) const override;
  CmObject* convert(const CmObject* object) const override;
};

void RegisterUrlFilters();
