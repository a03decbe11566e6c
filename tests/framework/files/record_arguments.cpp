// A program that writes the arguments it was started with into the file named by
// QXM_RECORD_ARGUMENTS (each argument followed by a NUL byte), then stays running for
// QXM_RECORD_STAY_MS milliseconds when that is set. The file appears whole, by a rename.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

int main(int argc, char** argv) {
  const char* target = std::getenv("QXM_RECORD_ARGUMENTS");
  if (!target || !*target) return 2;
  const std::string temporary = std::string(target) + ".part";
  std::FILE* f = std::fopen(temporary.c_str(), "wb");
  if (!f) return 3;
  for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::string(argv[i]).size() + 1, f);
  if (std::fclose(f) != 0) return 4;
  std::remove(target);
  if (std::rename(temporary.c_str(), target) != 0) return 5;
  if (const char* stay = std::getenv("QXM_RECORD_STAY_MS"))
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(stay)));
  return 0;
}
