// Another run of the test program, for tests between two processes.
#pragma once
#include "CmTypes.h"
#include <string>

namespace nettest {

class ChildProcess {
public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Starts this program again with one argument (a GoogleTest filter, say); the child
  // inherits the environment.
  bool start(const std::string& argument);
  // False when the time ran out; exitCode is the child's.
  bool wait(int32 milliseconds, int32& exitCode);
  void kill();

private:
  void* handle_ = nullptr;
  int32 pid_ = 0;
};

// Sets a variable of this process's environment (the children's too).
void setEnv(const char* name, const std::string& value);

} // namespace nettest
