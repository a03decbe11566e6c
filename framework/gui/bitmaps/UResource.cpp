#include "UResource.h"

UResource::UResource(int32 kind, int32 id, void* module) : kind_(kind), id_(id), module_(module) {}

UResource::UResource(int32 kind, const char* name, void* module)
    : kind_(kind), hasName_(name != nullptr), name_(name ? name : ""), module_(module) {}
