// AEffEditor: the plain editor base the effect routes editor opcodes to. It knows its
// effect and the host's parent window. The effect owns its editor and deletes it.
#pragma once

#include "qxmeffectx.h"

#include <cstdint>

class AudioEffect;

class AEffEditor {
public:
  explicit AEffEditor(AudioEffect* owner = nullptr) : effect(owner) {}
  virtual ~AEffEditor() {}

  virtual AudioEffect* getEffect() { return effect; }
  virtual bool getRect(ERect** rect) {
    *rect = nullptr;
    return false;
  }
  virtual bool open(void* ptr) {
    systemWindow = ptr;
    return false;
  }
  virtual void close() { systemWindow = nullptr; }
  virtual bool isOpen() { return systemWindow != nullptr; }
  virtual void idle() {}
  virtual void draw(ERect* /*rect*/) {}
  virtual int32_t mouse(int32_t /*x*/, int32_t /*y*/) { return 0; }
  virtual int32_t key(int32_t /*keyCode*/) { return 0; }
  virtual void top() {}
  virtual void sleep() {}
  virtual bool onKeyDown(QxmKeyCode& /*keyCode*/) { return false; }
  virtual bool onKeyUp(QxmKeyCode& /*keyCode*/) { return false; }
  virtual bool onWheel(float /*distance*/) { return false; }
  virtual bool setKnobMode(int32_t /*val*/) { return false; }

protected:
  AudioEffect* effect;
  void* systemWindow = nullptr;
};
