// The external XML editor of the Plexcart tests: renames the parameter "Gain" to "Level" in
// the document it is given and notes its arguments beside it ("<document>.arguments": the
// count, then each on a line of its own). Answers 2 without exactly one argument.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  const std::string document = argc > 1 ? argv[1] : "";
  if (!document.empty()) {
    std::ofstream notes(document + ".arguments", std::ios::binary);
    notes << (argc - 1) << "\n";
    for (int i = 1; i < argc; ++i) notes << argv[i] << "\n";
  }
  if (argc != 2) return 2;
  std::string text;
  {
    std::ifstream in(document, std::ios::binary);
    if (!in) return 1;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string from = "name=\"Gain\"", to = "name=\"Level\"";
  const size_t at = text.find(from);
  if (at == std::string::npos) return 1;
  text.replace(at, from.size(), to);
  const std::string temporary = document + ".new";
  {
    std::ofstream out(temporary, std::ios::binary);
    out << text;
    if (!out) return 1;
  }
  std::remove(document.c_str());
  return std::rename(temporary.c_str(), document.c_str()) == 0 ? 0 : 1;
}
