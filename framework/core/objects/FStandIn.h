// The stand-in of a shared object the program could not make for want of memory: one object
// of the class in static storage, made on first use, shared and never destroyed (it keeps the
// reference it is made with, so that no release ever destroys it). Each call answers it with
// a reference for the caller. prepare runs once, on the object just made; each class (with
// its preparation) has one stand-in.
#pragma once
#include <new>

template <typename T, typename Prepare>
T* StaticStandIn(Prepare prepare) {
  alignas(T) static unsigned char storage[sizeof(T)];
  static T* const standIn = [&] {
    T* made = new (storage) T;
    prepare(*made);
    return made;
  }();
  standIn->addReference();
  return standIn;
}

template <typename T>
T* StaticStandIn() {
  return StaticStandIn<T>([](T&) {});
}
