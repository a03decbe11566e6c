// Asks a plug-in library for the names and labels of its parameters without letting it
// into Plexcart's process: the probe program (PlexcartProbe, beside Plexcart) loads it in a
// process of its own and writes what it heard into a folder only this user can reach;
// Plexcart reads that file with bounded lengths. A probe that crashes ends with the crash
// outcome, one that is still running when the time limit is up is stopped. User-interface
// thread only (the wait blocks it).
#pragma once
#include "FString.h"
#include <functional>
#include <string>
#include <vector>

class FPath;

class PParamProbe {
public:
  enum Outcome : int32 {
    kComplete = 0,
    kNoProgram,    // the probe program could not be started
    kNotLoaded,    // the library did not load
    kNoEntry,      // neither entry name was found
    kEntryOutside, // the entry found lies outside the library's own image
    kNoEffect,     // the entry gave no effect
    kCrashed,      // the probe ended by a fault or gave up for another reason
    kTimedOut,     // still running at the time limit; it was stopped
    kBadResult,    // the result file was missing, too large or malformed
    kTooMany,      // the plug-in reports more parameters than the probe asks for
    kCancelled     // the waiting hook asked to stop; the probe was stopped
  };
  // Called about every kWaitingInterval milliseconds while the probe runs, with the time
  // waited so far; answering false stops the probe (kCancelled).
  using Waiting = std::function<bool(int32 elapsedMilliseconds)>;
  static constexpr int32 kWaitingInterval = 50;
  struct Parameter {
    std::string name;
    std::string label;
  };
  static constexpr int32 kDefaultTimeLimit = 30000;

  PParamProbe();
  // The probe program (a native path); by default PlexcartProbe in the running program's
  // folder.
  void setProgram(const char* nativePath) { program_ = nativePath ? nativePath : ""; }
  const FString& getProgram() const { return program_; }
  // The probe program for libraries of the other word size (a native path, empty for none);
  // by default, where the platform has one, its file in the running program's folder. A
  // library is given to it when its machine type is otherMachine().
  void setOtherProgram(const char* nativePath) { otherProgram_ = nativePath ? nativePath : ""; }
  const FString& getOtherProgram() const { return otherProgram_; }
  // The program that probes the library at the native path.
  const FString& programFor(const char* libraryPath) const;
  // Milliseconds the probe may take, from its start to its end.
  void setTimeLimit(int32 milliseconds) { timeLimit_ = milliseconds; }
  int32 getTimeLimit() const { return timeLimit_; }
  // The hook of the wait (none: the wait only blocks). The user-interface form keeps its
  // windows painting and offers a Cancel there.
  void setWaiting(Waiting waiting) { waiting_ = std::move(waiting); }

  // Probes the library at the path; on kComplete the parameters in index order, their
  // texts exactly as the plug-in wrote them (up to the first zero byte, at most 256 bytes).
  Outcome run(FPath* library, std::vector<Parameter>& parameters);

  // Reads a result file's bytes; false when they are not one whole result.
  static bool parseResult(const uint8* bytes, int64 size, std::vector<Parameter>& parameters);
  // The probe program's name in the program folder ("PlexcartProbe.exe" on Windows).
  static const char* programFileName();
  // The other word size's probe program and the machine type of the PE libraries it takes
  // ("PlexcartProbe64.exe" and x64 in a 32-bit Windows program); null and 0 where there is
  // none.
  static const char* otherProgramFileName();
  static uint32 otherMachine();

private:
  FString program_;
  FString otherProgram_;
  Waiting waiting_;
  int32 timeLimit_ = kDefaultTimeLimit;
};
