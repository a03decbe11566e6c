// The monitor plug-in through the test host: its identity, the log lines of its calls in
// both directions, the one-block rule, the monitored delay's audio and its editor requests.
#include "MonitorTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

using monitortest::kAll;
using monitortest::kConstructionEntries;
using monitortest::LoadedMonitor;
using monitortest::numbered;
using monitortest::TempFolder;

// As the index of qxmOpVendorSpecific this id marks a request to the plug-in itself: the value
// picks the request, such as 50008 for a test call, and the float carries its argument. The id
// 'abcd' used further down is no such request and is logged as an ordinary call.
constexpr int32_t kParamChunkId = QXM_FOURCC('p', 'P', 'a', 'r');

TEST(Lisquant, Identity) {
  // The folder is declared before the monitor and therefore destroyed after it, so the monitor
  // never outlives the folder it was given. The other tests keep this order.
  TempFolder folder;
  LoadedMonitor m(folder);
  ASSERT_NE(m.fx, nullptr);
  EXPECT_EQ(m.fx->uniqueID, QXM_FOURCC('L', 's', 'q', 'T'));
  // Stored with the first character in the most significant byte.
  EXPECT_EQ(static_cast<uint32_t>(m.fx->uniqueID) >> 24, static_cast<uint32_t>('L'));
  EXPECT_EQ(m.fx->numInputs, 1);
  EXPECT_EQ(m.fx->numOutputs, 1);
  EXPECT_EQ(m.fx->numParams, 3);
  EXPECT_EQ(m.fx->numPrograms, 2);
  EXPECT_EQ(m.fx->version, 1);
  int32_t expectedFlags = qxmFlagCanReplacing | qxmFlagHasVu;
#ifdef _WIN32
  expectedFlags |= qxmFlagHasEditor; // the Windows builds carry the editor
#endif
  EXPECT_EQ(m.fx->flags, expectedFlags);
}

TEST(Lisquant, ConstructorEntryThenEffectName) {
  TempFolder folder;
  LoadedMonitor m(folder);
  // The number of entries made while loading depends on the platform, since the editor adds its
  // own on Windows. Tests that need fixed numbers therefore count from kConstructionEntries or
  // start with freshLog().
  ASSERT_EQ(m.entryCount(), static_cast<size_t>(kConstructionEntries));
  EXPECT_EQ(m.lines(kAll)[0], "0 :     Host to Plug, ***************CONSTRUCTOR***************");
#ifdef _WIN32
  EXPECT_EQ(m.lines(kAll)[1], "1 :     Internal,     EDITOR-> ********CONSTRUCTOR********");
#endif
  // Asking for the name is itself a logged call, so it takes the next free number. Options 0x3
  // leave out the direction, hence no "Host to Plug," in the expected line.
  EXPECT_EQ(m.host.effectName(), "Lisquant");
  EXPECT_EQ(m.lastLine(0x3),
            numbered(kConstructionEntries,
                     "getEffectName ( ptr to char )   returned : true , Lisquant "));
}

// Host-to-plug-in calls: the line each one leaves, arguments, results and direction shown.
TEST(Lisquant, HostCallsAreLoggedWithTheirValues) {
  struct Case {
    const char* name;
    std::function<intptr(qxmtest::TestHost&)> call;
    intptr answer;
    const char* line; // without the number and separator
  };
  static char question[] = "receiveQxmMidiEvent";
  static char percent[] = "50% wet";
  // The rows run in order on one plug-in, so a new row must not disturb values that later ones
  // read: "display" expects parameter 0 still at its starting 0.5. getParameter(2) * 4 turns 0.75
  // into the whole number 3, which fits the intptr answer. The label ends in a space of its own,
  // so two spaces follow "samples". The spellings are the names the log prints,
  // "gatParameterLabel" included.
  const Case cases[] = {
      {"open", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpOpen); }, 0, "Host to Plug, open"},
      {"sample rate",
       [](qxmtest::TestHost& h) { return h.dispatch(qxmOpSetSampleRate, 0, 0, nullptr, 48000.0f); },
       0, "Host to Plug, setSampleRate ( 48000.000000 ) "},
      {"block size", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpSetBlockSize, 0, 512); }, 0,
       "Host to Plug, setBlockSize ( 512 ) "},
      {"get parameter",
       [](qxmtest::TestHost& h) { return static_cast<intptr>(h.getParameter(2) * 4); }, 3,
       "Host to Plug, getParameter ( 2 )   returned : 0.750000 "},
      {"set parameter",
       [](qxmtest::TestHost& h) {
         h.setParameter(1, 0.25f);
         return intptr(0);
       },
       0, "Host to Plug, setParameter ( 1 , 0.250000 ) "},
      {"get program", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpGetProgram); }, 0,
       "Host to Plug, getProgram  returned : 0 "},
      {"program name", [](qxmtest::TestHost& h) { return intptr(h.programName() == "Init 1"); }, 1,
       "Host to Plug, getProgramName ( ptr to char )   returned : Init 1 "},
      {"label", [](qxmtest::TestHost& h) { return intptr(h.parameterLabel(0) == "samples "); }, 1,
       "Host to Plug, gatParameterLabel ( 0 , ptr to char )   returned : samples  "},
      {"display", [](qxmtest::TestHost& h) { return intptr(h.parameterDisplay(0) == "22049"); }, 1,
       "Host to Plug, getParameterDisplay ( 0 , ptr to char )   returned : 22049 "},
      {"name", [](qxmtest::TestHost& h) { return intptr(h.parameterName(1) == "FeedBack"); }, 1,
       "Host to Plug, getParameterName ( 1 , ptr to char )   returned : FeedBack "},
      {"can do", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpCanDo, 0, 0, question); }, 0,
       "Host to Plug, canDo ( receiveQxmMidiEvent )   returned : 0 "},
      {"percent text",
       [](qxmtest::TestHost& h) { return h.dispatch(qxmOpString2Parameter, 1, 0, percent); }, 0,
       "Host to Plug, string2parameter ( 1 , 50% wet )   returned : false "},
      {"category", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpGetPlugCategory); }, 0,
       "Host to Plug, getPlugCategory  returned : PlugCategUnknown "},
      {"vendor",
       [](qxmtest::TestHost& h) { return intptr(h.vendorString() == "Marnovask Audio Works"); }, 1,
       "Host to Plug, getVendorString ( ptr to char )   returned : true , Marnovask Audio Works "},
      {"vendor version", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpGetVendorVersion); },
       1000, "Host to Plug, getVendorVersion  returned : 1000 "},
      {"interface version", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpGetQxmVersion); },
       2400, "Host to Plug, getQxmVersion  returned : 2400 "},
      {"midi program",
       [](qxmtest::TestHost& h) { return h.dispatch(qxmOpGetCurrentMidiProgram, 3); }, -1,
       "Host to Plug, getCurrentMidiProgram ( 3 )   returned : -1 "},
      {"total samples",
       [](qxmtest::TestHost& h) { return h.dispatch(qxmOpSetTotalSampleToProcess, 0, 777); }, 777,
       "Host to Plug, setTotalSampleToProcess ( 777 )   returned : 777 "},
      {"bypass", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpSetBypass, 0, 1); }, 0,
       "Host to Plug, setBypass ( true )   returned : false "},
      {"pan law",
       [](qxmtest::TestHost& h) { return h.dispatch(qxmOpSetPanLaw, 0, 2, nullptr, 0.5f); }, 0,
       "Host to Plug, setPanLaw ( 2 , 0.500000 )   returned : false "},
      {"view position", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpSetViewPosition, 5, 7); },
       0, "Host to Plug, setViewPosition ( 5 , 7 )   returned : false "},
      {"connect", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpConnectOutput, 1, 0); }, 1,
       "Host to Plug, outputConnected ( 1 , false ) "},
      {"categories", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpGetNumCategories); }, 1,
       "Host to Plug, getNumCategories  returned : 1 "},
      {"load bank", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpBeginLoadBank); }, 0,
       "Host to Plug, beginLoadBank  returned : 0 "},
      {"both rates",
       [](qxmtest::TestHost& h) {
         return h.dispatch(qxmOpSetBlockSizeAndSampleRate, 0, 64, nullptr, 96000.0f);
       },
       1, "Host to Plug, setBlockSizeAndSampleRate ( 64 , 96000.000000 ) "},
      {"vu", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpGetVu); }, 0,
       "Host to Plug, getVu  returned : 0.000000 "},
      {"stop", [](qxmtest::TestHost& h) { return h.dispatch(qxmOpStopProcess); }, 0,
       "Host to Plug, stopProcess  returned : 0 "},
      {"unknown message",
       [](qxmtest::TestHost& h) {
         // The index is logged as a plain integer: 'a', 'b', 'c', 'd' make 0x61626364, which is
         // 1633837924.
         return h.dispatch(qxmOpVendorSpecific, QXM_FOURCC('a', 'b', 'c', 'd'), 7, nullptr, 0.5f);
       },
       0, "Host to Plug, vendorSpecific ( 1633837924 , 7 , 0.500000 )   returned : 0 "},
  };
  TempFolder folder;
  LoadedMonitor m(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read before the call, the counter is the number the call's entry will get. Finding that
    // number on the last line also shows that the call left exactly one entry.
    int32_t number = m.monitor().getLog().counter();
    EXPECT_EQ(c.call(m.host), c.answer);
    EXPECT_EQ(m.lastLine(kAll), std::to_string(number) + " :     " + c.line);
  }
}

// Plug-in-to-host calls made from the trigger menu's test calls, with the host's answers.
TEST(Lisquant, TestCallsAskTheHostAndLogItsAnswers) {
  struct Case {
    const char* name;
    float number;
    int32_t opcode;   // the host call expected, -1 none
    intptr answer;    // what the host answers
    const char* line; // the last line, without number; null: nothing logged
  };
  static char vendor[] = "Test Vendor";
  // Some answers are changed before they are logged: a host version of 0 becomes 1, and a pin
  // answer of 0 means connected, so it reads true. The rate of number 5 is logged without a host
  // call being expected. A null directory leaves the "returned" part out. The rows from "heading
  // row" on have no test call behind them and leave no entry; NaN and 1e30 do not even have an int
  // value.
  const Case cases[] = {
      {"want events", 1.0f, qxmHostWantEvents, 0, "Plug to Host, wantEvents ( 1 ) "},
      {"sample rate", 5.0f, -1, 0, "Plug to Host, getSampleRate  returned : 44100.000000 "},
      {"master version", 7.0f, qxmHostVersion, 2400,
       "Plug to Host, getMasterVersion  returned : 2400 "},
      {"master version 0 counts as 1", 7.0f, qxmHostVersion, 0,
       "Plug to Host, getMasterVersion  returned : 1 "},
      {"output connected", 11.0f, qxmHostPinConnected, 0,
       "Plug to Host, isOutputConnected ( 0 )   returned : true "},
      {"size window", 16.0f, qxmHostSizeWindow, 1,
       "Plug to Host, sizeWindow ( 200 , 200 )   returned : true "},
      {"update rate", 17.0f, qxmHostGetSampleRate, 48000,
       "Plug to Host, updateSampleRate  returned : 48000.000000 "},
      {"latency", 19.0f, qxmHostGetInputLatency, 32,
       "Plug to Host, getInputLatency  returned : 32 "},
      {"output rate", 26.0f, qxmHostSetOutputSampleRate, 0,
       "Plug to Host, setOutputSamplerate ( 48000.000000 ) "},
      {"vendor string", 29.0f, qxmHostGetVendorString, 1,
       "Plug to Host, getHostVendorString ( ptr to char )   returned : true , Test Vendor "},
      {"directory", 35.0f, qxmHostGetDirectory, reinterpret_cast<intptr>(vendor),
       "Plug to Host, getDirectory  returned : Test Vendor "},
      {"directory none", 35.0f, qxmHostGetDirectory, 0, "Plug to Host, getDirectory"},
      {"begin edit", 39.0f, qxmHostBeginEdit, 1,
       "Plug to Host, beginEdit ( 0 )   returned : true "},
      {"events", 4.0f, qxmHostProcessEvents, 1,
       "Plug to Host, sendQxmEventsToHost ( ptr to events )   returned : true "},
      {"time info", 2.0f, qxmHostGetTime, 0,
       "Plug to Host, getTimeInfo ( 65487 )   returned : ptr to time info "},
      {"master idle is not logged", 9.0f, qxmHostIdle, 0, nullptr},
      {"heading row", 38.0f, -1, 0, nullptr},
      {"beyond the menu", 44.0f, -1, 0, nullptr},
      {"negative", -1.0f, -1, 0, nullptr},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), -1, 0, nullptr},
      {"huge", 1e30f, -1, 0, nullptr},
  };
  TempFolder folder;
  LoadedMonitor m(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    intptr answer = c.answer;
    // The lambda stays in the host after this pass, until the next one replaces it. c refers to an
    // element of cases, which was declared before m and so outlives it.
    m.host.answer = [answer, &c](const qxmtest::HostCall& call) -> intptr {
      // The vendor string comes back in the caller's buffer, and the return value is logged as a
      // separate true or false. HostCall holds the pointer as const, hence the cast.
      if (call.opcode == qxmHostGetVendorString && call.ptr) {
        std::strcpy(static_cast<char*>(const_cast<void*>(call.ptr)), "Test Vendor");
        return answer;
      }
      return call.opcode == c.opcode ? answer : 0;
    };
    // Without this, countCalls would add the calls of earlier rows, and opcodes such as
    // qxmHostGetDirectory occur in two of them.
    m.host.calls.clear();
    size_t before = m.entryCount();
    std::string previous = m.lastLine(kAll);
    int32_t number = m.monitor().getLog().counter();
    // The answer is 1 for each row, even those that make no host call: it says the request was
    // taken, not what the host replied.
    EXPECT_EQ(m.host.dispatch(qxmOpVendorSpecific, kParamChunkId, 50008, nullptr, c.number), 1);
    if (c.opcode >= 0) {
      EXPECT_EQ(m.host.countCalls(c.opcode), 1u);
    }
    if (c.line) {
      EXPECT_EQ(m.lastLine(kAll), std::to_string(number) + " :     " + c.line);
    } else {
      EXPECT_EQ(m.entryCount(), before);
      EXPECT_EQ(m.lastLine(kAll), previous);
    }
  }
}

TEST(Lisquant, SetProgramLogsItsThreeParameterCalls) {
  TempFolder folder;
  LoadedMonitor m(folder);
  m.freshLog();
  // Changing the program sets its three parameters through setParameter, so one host call gives
  // four entries, the program call first because it is logged before it acts.
  m.host.dispatch(qxmOpSetProgram, 0, 1);
  std::vector<std::string> all = m.lines(kAll);
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0], "0 :     Host to Plug, setProgram ( 1 ) ");
  EXPECT_EQ(all[1], "1 :     Host to Plug, setParameter ( 0 , 0.500000 ) ");
  EXPECT_EQ(all[3], "3 :     Host to Plug, setParameter ( 2 , 0.750000 ) ");
  // The default options hide the three setParameter entries.
  std::vector<std::string> shown = m.lines(Lisquant::kDefaultOptions);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "0 :     setProgram ( 1 ) ");
  EXPECT_EQ(m.host.programName(), "Init 2");
}

TEST(Lisquant, OnlyTheFirstBlockIsLoggedUntilSuspend) {
  TempFolder folder;
  LoadedMonitor m(folder);
  m.freshLog();
  std::vector<std::vector<float>> in(1, std::vector<float>(64, 0.5f)), out;
  // Two hundred blocks leave one entry. suspend() arms the logging again, so the block after it is
  // logged too, and 201 blocks with one suspend between them give three entries.
  for (int i = 0; i < 200; i++) m.host.process(in, out);
  m.host.suspend();
  m.host.process(in, out);
  std::vector<std::string> all = m.lines(kAll);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], "0 :     Host to Plug, processReplacing ( 64 ) ");
  EXPECT_EQ(all[1], "1 :     Host to Plug, suspend");
  EXPECT_EQ(all[2], "2 :     Host to Plug, processReplacing ( 64 ) ");
  EXPECT_TRUE(m.monitor().processReplacingCalled());
  EXPECT_FALSE(m.monitor().processCalled());
}

// The delay passes the first sample of the first channel and nothing else.
TEST(Lisquant, MonitoredDelayPassesOnlyTheFirstSample) {
  TempFolder folder;
  LoadedMonitor m(folder);
  std::vector<std::vector<float>> in(1, std::vector<float>(64)), out;
  // The ramp runs from 0.01 to 0.64 with no zero in it, so an input sample that slipped through
  // after the first would show.
  for (size_t i = 0; i < 64; i++) in[0][i] = 0.01f * static_cast<float>(i + 1);
  m.host.process(in, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0][0], 0.01f);
  for (size_t i = 1; i < 64; i++) ASSERT_EQ(out[0][i], 0.0f) << i;
  // The same buffer for input and output is left as it was.
  std::vector<float> shared(in[0]);
  float* buffers[1] = {shared.data()};
  // Called on the effect directly, because the test needs to pass one buffer as both input and
  // output. Here the silence after the first sample must not be written, or the rest of the ramp
  // would be lost.
  m.fx->processReplacing(m.fx, buffers, buffers, 64);
  EXPECT_EQ(shared, in[0]);
  // The accumulating form adds the first sample.
  std::vector<float> target(64, 1.0f);
  float* inputs[1] = {in[0].data()};
  float* outputs[1] = {target.data()};
  m.fx->process(m.fx, inputs, outputs, 64);
  EXPECT_FLOAT_EQ(target[0], 1.01f);
  EXPECT_EQ(target[1], 1.0f);
}

// A block written to a buffer of its own leaves no sample of what the buffer held before:
// after the first sample it is silence, in the logged first block and in the later ones.
TEST(Lisquant, OutputBlocksHoldNothingOfTheHostsOldBuffer) {
  TempFolder folder;
  LoadedMonitor m(folder);
  for (int32 frames : {1, 2, 64, 513}) {
    SCOPED_TRACE(frames);
    for (int block = 0; block < 2; block++) {
      // 0.25 and 7.0 differ from each other and from silence, so a wrong sample tells whether it
      // came from the input or from the old output.
      std::vector<float> in(static_cast<size_t>(frames), 0.25f);
      std::vector<float> out(static_cast<size_t>(frames), 7.0f);
      float* inputs[1] = {in.data()};
      float* outputs[1] = {out.data()};
      m.fx->processReplacing(m.fx, inputs, outputs, frames);
      EXPECT_EQ(out[0], 0.25f);
      for (size_t i = 1; i < out.size(); i++) ASSERT_EQ(out[i], 0.0f) << i;
    }
  }
}

// The audio thread's calls take room the log prepared on the host's other calls: a long
// run of parameter calls with the host's idle calls between them is logged whole.
TEST(Lisquant, AudioThreadCallsUseRoomPreparedByTheHostsOtherCalls) {
  TempFolder folder;
  LoadedMonitor m(folder);
  m.freshLog();
  // Three times the prepared room: the run can be whole only if more is prepared on the way. The
  // idle call before every 1000 parameter calls does that, so this interval must stay below
  // kReadyAhead.
  const int32 calls = 3 * static_cast<int32>(LisquantLog::kReadyAhead);
  for (int32 i = 0; i < calls; i++) {
    if (i % 1000 == 0) m.host.dispatch(qxmOpIdle);
    m.fx->setParameter(m.fx, 0, 0.5f);
  }
  EXPECT_EQ(m.monitor().getLog().notRecorded(), 0);
  EXPECT_GE(m.monitor().getLog().counter(), calls);
}

TEST(Lisquant, DelayParameterAndProgramRecords) {
  struct Case {
    const char* name;
    float value;
    const char* display;
  };
  // The display is the delay in samples, the value times 44099 with the fraction dropped: 0.5
  // gives 22049.5 and so 22049. Values outside 0 to 1 are pulled to the nearer end, so 7.0 shows
  // 44099, and NaN counts as 0.
  const Case cases[] = {
      {"full", 1.0f, "44099"}, {"none", 0.0f, "0"},
      {"half", 0.5f, "22049"}, {"above the range", 7.0f, "44099"},
      {"below", -3.0f, "0"},   {"not a number", std::numeric_limits<float>::quiet_NaN(), "0"}};
  TempFolder folder;
  LoadedMonitor m(folder);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m.host.setParameter(0, c.value);
    EXPECT_EQ(m.host.parameterDisplay(0), c.display);
  }
  // setParameter writes into the current program, which is still 0. Program 1 then answers its own
  // 0.5, and going back finds the 0.25 again.
  m.host.setParameter(0, 0.25f);
  m.host.dispatch(qxmOpSetProgram, 0, 1);
  EXPECT_EQ(m.host.getParameter(0), 0.5f);
  m.host.dispatch(qxmOpSetProgram, 0, 0);
  EXPECT_EQ(m.host.getParameter(0), 0.25f);
}

TEST(Lisquant, ProgramNamesThatDoNotFitAreRefused) {
  TempFolder folder;
  LoadedMonitor m(folder);
  char fits[] = "Twenty-three characters";     // 23 characters
  char tooLong[] = "Twenty-four characters!!"; // 24 characters
  ASSERT_EQ(std::strlen(fits), 23u);
  ASSERT_EQ(std::strlen(tooLong), 24u);
  // The long name is tried first, while the name is still "Init 1": had it been cut instead of
  // refused, the start of it would show here.
  m.host.dispatch(qxmOpSetProgramName, 0, 0, tooLong);
  EXPECT_EQ(m.host.programName(), "Init 1");
  m.host.dispatch(qxmOpSetProgramName, 0, 0, fits);
  EXPECT_EQ(m.host.programName(), fits);
}

// Host buffers may be null or lack a terminator: nothing crashes, logged texts are bounded.
TEST(Lisquant, HostBuffersAreReadWithinBounds) {
  TempFolder folder;
  LoadedMonitor m(folder);
  EXPECT_EQ(m.host.dispatch(qxmOpGetEffectName, 0, 0, nullptr), 0);
  EXPECT_EQ(m.host.dispatch(qxmOpCanDo, 0, 0, nullptr), 0);
  EXPECT_EQ(m.host.dispatch(qxmOpGetProgramName, 0, 0, nullptr), 0);
  // No byte is zero, so a read that relied on a terminator would run past the 4096 bytes.
  std::vector<char> garbage(4096, 'x');
  EXPECT_EQ(m.host.dispatch(qxmOpGetErrorText, 0, 0, garbage.data()), 0);
  // The call answers false and leaves the buffer as it was, so the logged result is the host's own
  // text, cut at 24 characters.
  EXPECT_EQ(m.lastLine(kAll),
            std::to_string(m.monitor().getLog().counter() - 1) +
                " :     Host to Plug, getErrorText ( ptr to char )   returned : false , " +
                std::string(24, 'x') + " ");
  int32_t number = m.monitor().getLog().counter();
  EXPECT_EQ(m.host.dispatch(qxmOpCanDo, 0, 0, garbage.data()), 0);
  EXPECT_EQ(m.lastLine(kAll), std::to_string(number) + " :     Host to Plug, canDo ( " +
                                  std::string(63, 'x') + " )   returned : 0 ");
  // All the characters are still there: the two calls wrote nothing to the buffer, not even a
  // terminator.
  EXPECT_EQ(std::count(garbage.begin(), garbage.end(), 'x'), 4096);
}

TEST(Lisquant, EditorRequestsChangeTheOptions) {
  TempFolder folder;
  LoadedMonitor m(folder);
  m.freshLog();
  Lisquant& q = m.monitor();
  EXPECT_EQ(q.getOptions(), 0x7bu);
  m.host.dispatch(qxmOpVendorSpecific, kParamChunkId, 50005, nullptr, 0.0f);
  // Request 50005 with 0 clears the bits 0x78 and leaves 0x3, arguments and results. With 1 it
  // sets 0x8 alone, giving 0xb, so the 0x70 of the defaults does not come back.
  EXPECT_EQ(q.getOptions(), 0x3u);
  m.host.dispatch(qxmOpVendorSpecific, kParamChunkId, 50005, nullptr, 1.0f);
  EXPECT_EQ(q.getOptions(), 0xbu);
  m.host.dispatch(qxmOpVendorSpecific, kParamChunkId, 50001, nullptr, 0.0f);
  // The request is sent twice to show that it sets the option and does not toggle it: the first
  // clears bit 0x1, turning 0xb into 0xa, and the second changes nothing.
  m.host.dispatch(qxmOpVendorSpecific, kParamChunkId, 50001, nullptr, 0.0f);
  EXPECT_EQ(q.getOptions(), 0xau);
  m.host.dispatch(qxmOpVendorSpecific, kParamChunkId, 50007, nullptr, 1.0f);
  EXPECT_TRUE(q.getAutoRefresh());
  // A getProgramNameIndexed entry, hidden by its number and shown again by its name.
  char buffer[64] = "";
  m.host.dispatch(qxmOpGetProgramNameIndexed, 0, 0, buffer);
  int32_t number = q.getLog().counter() - 1;
  // Without a name the value is an entry's number, and that entry's name decides the bit, 0x800
  // here. The 0x8 is still on from request 50005. Further down the name itself is given and the
  // float 0 clears the bit.
  m.host.dispatch(qxmOpVendorSpecific, QXM_FOURCC('f', 'i', 'l', 't'), number, nullptr, 1.0f);
  EXPECT_EQ(q.getOptions() & 0x808u, 0x808u);
  char name[] = "getProgramNameIndexed";
  m.host.dispatch(qxmOpVendorSpecific, QXM_FOURCC('f', 'i', 'l', 't'), 0, name, 0.0f);
  EXPECT_EQ(q.getOptions() & 0x800u, 0u);
  // Requests are not logged; only the calls they make are.
  std::vector<std::string> all = m.lines(kAll);
  ASSERT_EQ(all.size(), 1u);
  // Clearing starts the numbers again at 0.
  m.host.dispatch(qxmOpVendorSpecific, kParamChunkId, 50006, nullptr, 1.0f);
  EXPECT_EQ(m.entryCount(), 0u);
  m.host.dispatch(qxmOpGetProgram);
  EXPECT_EQ(m.lines(kAll)[0], "0 :     Host to Plug, getProgram  returned : 0 ");
}

TEST(Lisquant, BeginEditBeyondTheParametersIsNeitherAskedNorLogged) {
  TempFolder folder;
  LoadedMonitor m(folder);
  size_t before = m.entryCount();
  // The plug-in has three parameters, and 50001 is the number of an editor request, so it must be
  // turned away before the host hears of it. The entry count and the call count each check one
  // half.
  EXPECT_FALSE(m.monitor().beginEdit(50001));
  EXPECT_EQ(m.entryCount(), before);
  EXPECT_EQ(m.host.countCalls(qxmHostBeginEdit), 0u);
  m.monitor().beginEdit(3);
  EXPECT_EQ(m.host.countCalls(qxmHostBeginEdit), 1u);
  EXPECT_EQ(m.entryCount(), before + 1);
}

TEST(Lisquant, AutomationLogsBothDirections) {
  TempFolder folder;
  LoadedMonitor m(folder);
  m.freshLog();
  // The plug-in's own call is logged before the parameter is set, so its entry comes first; the
  // change then shows as an ordinary setParameter entry.
  m.monitor().setParameterAutomated(1, 0.5f);
  std::vector<std::string> all = m.lines(kAll);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], "0 :     Plug to Host, setParameterAutomated ( 1 , 0.500000 ) ");
  EXPECT_EQ(all[1], "1 :     Host to Plug, setParameter ( 1 , 0.500000 ) ");
  ASSERT_EQ(m.host.countCalls(qxmHostAutomate), 1u);
}

} // namespace
