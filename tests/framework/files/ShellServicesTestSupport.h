// Helpers of the launch tests: the recording program beside the test program, its record,
// the environment, and processes by id.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace shelltest {
// The native path of the program that records its arguments, and its file name.
std::string recorderPath();
const char* recorderName();
void setEnvironment(const char* name, const char* value); // null removes it
// Waits (up to a minute) for the file to appear; true when it did.
bool waitForFile(const std::string& path);
// The arguments in a record file.
std::vector<std::string> readRecord(const std::string& path);
bool processRuns(int64_t pid);
void killProcess(int64_t pid);
} // namespace shelltest
