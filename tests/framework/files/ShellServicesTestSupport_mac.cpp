#include "Environment.h"
#include "ShellServicesTestSupport.h"
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

const char* shelltest::recorderName() { return "qxm_record_arguments"; }

void shelltest::setEnvironment(const char* name, const char* value) {
  testsupport::setEnvironment(name, value);
}

bool shelltest::processRuns(int64_t pid) {
  // An ended child that nobody reaped yet counts as ended.
  if (waitpid(static_cast<pid_t>(pid), nullptr, WNOHANG) != 0) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0;
}

void shelltest::killProcess(int64_t pid) {
  kill(static_cast<pid_t>(pid), SIGKILL);
  waitpid(static_cast<pid_t>(pid), nullptr, 0);
}
