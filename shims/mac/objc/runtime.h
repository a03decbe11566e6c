// Stand-in for the class registry of the Objective-C runtime. The Mac layer's run-time
// classes are C++ classes; what the registry keeps is their process-wide names, so that
// several copies of the toolkit in one process (one per plug-in) each get a class name of
// their own, as with the real runtime. Main thread only.
#pragma once
#include <cstddef>

typedef struct objc_class* Class;

// The registered class of that name, or null.
Class objc_lookUpClass(const char* name);
// A new class of that name (null when the name is taken); registered by
// objc_registerClassPair, removed again by objc_disposeClassPair.
Class objc_allocateClassPair(Class superclass, const char* name, size_t extraBytes);
void objc_registerClassPair(Class cls);
void objc_disposeClassPair(Class cls);
const char* class_getName(Class cls);
// The classes the stand-in knows as superclasses.
Class objc_getClass(const char* name);
