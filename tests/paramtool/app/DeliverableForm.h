// What a deliverable plug-in library of the build keeps of an embedded document, read by a
// reader independent of Plexcart's code, and what the round trip of the deliverable test
// expects of it on this platform (the Windows libraries take the document as a resource; the
// Mac form embeds nothing and its library and bundle stay as they were).
#pragma once
#include <string>
#include <vector>

namespace plexcarttest {

// What the round trip saw: the alerts, the library read before every step and after each
// (none, extracted, embedded, reopened, removed) and the document's texts.
struct RoundTrip {
  std::string embedAlert, question, removeAlert;
  std::vector<std::string> readings;
  std::string extracted, edited, reopened;
};

// Whether the build's libraries take an embedded document (then a reopened plug-in asks
// whether to use it).
bool librariesTakeDocuments();
// What the independent reader finds in the library (in the folder): a line per fact, the
// expected file's bytes looked for when one is named; a text starting "failed" when the
// reader cannot run.
std::string readLibrary(const std::string& library, const std::string& expected,
                        const std::string& folder);
// The platform's expectations of the round trip.
void expectRoundTrip(const RoundTrip& seen);

} // namespace plexcarttest
