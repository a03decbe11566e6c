/*
 * Starts a benchmark program under Wine and drives it over two pipes, one text line out and one
 * line back. open, run and close each build a command for request, which starts the child if
 * needed, sends the line and waits for the answer. Answers carry no tag, so each must be read
 * before the next command goes out.
 */
#include "WineBenchHost.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

extern char** environ;

WineBenchHost::WineBenchHost(std::string build, std::string tree)
    : build_(std::move(build)), tree_(std::move(tree)) {}

WineBenchHost::~WineBenchHost() {
  // The end of its input ends the host.
  if (to_) std::fclose(to_);
  if (from_) std::fclose(from_);
  // Reaps the child. This must follow the closing of its input, since a host still waiting for
  // commands would not exit.
  if (pid_ > 0) waitpid(pid_, nullptr, 0);
}

// As scripts/wine-run runs a program: the tree's own prefix, no add-ons fetched, Wine's
// messages off; the 32-bit loader for win32.
bool WineBenchHost::start() {
  if (pid_ > 0) return true;
  if (failed_) return false;
  // Set ahead of the work so that every early return below leaves it set and a later call does not
  // try again.
  failed_ = true;
  // A host that ends early makes writes to it fail instead of ending this program.
  std::signal(SIGPIPE, SIG_IGN);
  // Close-on-exec, so that a host started later does not hold this one's input open.
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) return false;
  if (pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    return false;
  }
  const std::string loader = build_ == "win32" ? "/usr/lib/wine/wine" : "/usr/lib/wine/wine64";
  const std::string program = tree_ + "/bin/windows_bench_host.exe";
  std::vector<std::string> env = {
      "WINEPREFIX=" + tree_ + "/wineprefix", "WINEDEBUG=-all",
      "WINEDLLOVERRIDES=mscoree,mshtml=", "WINELOADER=/usr/lib/wine/wine64"};
  // Inherited entries for the four variables are dropped, so each name occurs once. The names
  // include the equals sign, so a longer name with the same beginning is kept.
  for (char** e = environ; *e; ++e) {
    const char* names[] = {"WINEPREFIX=", "WINEDEBUG=", "WINEDLLOVERRIDES=", "WINELOADER="};
    bool replaced = false;
    for (const char* n : names) replaced = replaced || std::strncmp(*e, n, std::strlen(n)) == 0;
    if (!replaced) env.push_back(*e);
  }
  std::vector<char*> envp;
  // These pointers refer to the strings in env, which must stay unchanged until the spawn.
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string arg0 = loader, arg1 = program;
  char* argv[] = {arg0.data(), arg1.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicates on descriptors 0 and 1 do not inherit close-on-exec, so they survive into the
  // child while the original pipe ends close.
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  const int spawned = posix_spawn(&pid_, loader.c_str(), &actions, nullptr, argv, envp.data());
  // The parent then drops its copies of the child's ends; if it kept the write end of out, reading
  // would never see end of file after the child exits.
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  if (spawned != 0) {
    pid_ = -1;
    ::close(in[1]);
    ::close(out[0]);
    return false;
  }
  to_ = fdopen(in[1], "w");
  from_ = fdopen(out[0], "r");
  failed_ = !to_ || !from_;
  return !failed_;
}

std::string WineBenchHost::request(const std::string& line) {
  if (!start()) return "error the host did not start";
  // The flush is needed because the stream is buffered: without it both sides could wait for each
  // other.
  if (std::fputs((line + "\n").c_str(), to_) < 0 || std::fflush(to_) != 0)
    return "error the host is gone";
  std::string answer;
  int c;
  while ((c = std::fgetc(from_)) != EOF && c != '\n')
    if (c != '\r') answer += static_cast<char>(c);
  if (c == EOF) {
    failed_ = true;
    return "error the host ended";
  }
  return answer;
}

bool WineBenchHost::open(const std::string& folder, const std::string& name, bool noise,
                         const std::string& settings, std::string& error) {
  // Wine's drive Z: is the Linux root.
  std::string line = "open\tZ:" + folder + "/\t" + name + (noise ? "\tnoise" : "\tsilence");
  if (!settings.empty()) line += "\t" + settings;
  const std::string answer = request(line);
  if (answer == "ok") return true;
  error = answer;
  return false;
}

double WineBenchHost::run(long blocks) {
  const std::string answer = request("run\t" + std::to_string(blocks));
  // An answer such as "ns 1500" yields 1500 from its fourth character on; other answers, errors
  // included, become -1.
  if (answer.compare(0, 3, "ns ") != 0) return -1.0;
  return std::atof(answer.c_str() + 3);
}

void WineBenchHost::close() { request("close"); }
