# Shared build rules: warnings, sanitizers, plug-in libraries, unit tests and benchmarks.

set(QXM_WARNINGS -Wall -Wextra -Wshadow)
set(QXM_DSP_WARNINGS -Wdouble-promotion)
# The signal code of the Windows builds' release trees is optimised as the native release
# build's is (-O3; the rest of those trees keeps the preset's -O2): at -O2 the shipped
# clippers ran at twice the native build's time on the same kernels.
set(QXM_DSP_OPTIMISE "")
if(WIN32)
  set(QXM_DSP_OPTIMISE $<$<AND:$<CONFIG:Release>,$<COMPILE_LANGUAGE:CXX>>:-O3>)
endif()

# Options every project target gets.
function(qxm_target_defaults target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${QXM_WARNINGS}>
                                           $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
  if(QXM_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(QXM_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  if(WIN32)
    target_link_options(${target} PRIVATE -static-libgcc -static-libstdc++)
  endif()
endfunction()

# The win32 build compiles its deliverables and the tests it runs (WIN32_RUN), and what
# those link; every other target of it is built only on request (`cmake --build --target`,
# or QXM_WIN32_RUN_ALL).
function(qxm_win32_on_demand target)
  if(QXM_BUILD STREQUAL "win32" AND NOT QXM_WIN32_RUN_ALL)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  endif()
endfunction()

# Test programs and test-only libraries compile at -O0, and natively under AddressSanitizer
# without UBSan's checks: the libraries and plug-ins under test keep their build's
# optimisation and both sanitizers, and test code compiles in less than half the time.
# GoogleTest's headers are precompiled: test programs share one precompiled header, made once
# per build by qxm_test_pch with the flags every test program has (one copy of it is about
# 90 MB natively); libraries, and programs whose flags change what the headers define
# (OWN_PCH), precompile their own.
function(qxm_test_code_defaults target)
  cmake_parse_arguments(A "OWN_PCH" "" "" ${ARGN})
  qxm_test_code_flags(${target})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE" AND NOT A_OWN_PCH)
    qxm_shared_test_pch()
    target_precompile_headers(${target} REUSE_FROM qxm_test_pch)
  else()
    target_precompile_headers(${target} PRIVATE
      "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h$<ANGLE-R>>"
      "$<$<COMPILE_LANGUAGE:CXX>:<gmock/gmock.h$<ANGLE-R>>")
  endif()
endfunction()

function(qxm_test_code_flags target)
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>)
  if(QXM_SANITIZE)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-sanitize=undefined>)
  endif()
endfunction()

# Under the sanitizers the window-system libraries (the framework, the editor toolkit, the
# Mac stand-ins) compile without optimisation, keeping every check: their instrumented code
# takes a third longer to compile at -O1, and their tests wait on windows and timers
# rather than compute. The signal code keeps the build's optimisation.
function(qxm_sanitized_unoptimised target)
  if(QXM_SANITIZE)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O0>)
  endif()
endfunction()

# A library built in a build that does not deliver it, for the tests alone (the framework and
# Plexcart in win64): its folder's C++ compiles unoptimised, in half the time.
macro(qxm_tests_only_unoptimised build)
  if(QXM_BUILD STREQUAL "${build}")
    add_compile_options($<$<COMPILE_LANGUAGE:CXX>:-O0>)
  endif()
endmacro()

# The 32-bit Windows test programs' wait for their threads' start (made on first use).
function(qxm_thread_starts)
  if(TARGET qxm_thread_starts)
    return()
  endif()
  add_library(qxm_thread_starts OBJECT ${QXM_SOURCE_ROOT}/tests/support/ThreadStarts_win.cpp)
  qxm_target_defaults(qxm_thread_starts)
  qxm_test_code_flags(qxm_thread_starts)
endfunction()

# qxm_test_support_objects(SOURCES file ... LIBS ... [INCLUDE dir ...] [DEFINITIONS ...]): test-support files
# that many test programs list, each compiled once per build (an object library of its
# own, so that a program links the files it lists and no other). qxm_test takes a listed
# file's object in place of the file. LIBS, INCLUDE and DEFINITIONS are what the files compile with.
function(qxm_test_support_objects)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;INCLUDE;DEFINITIONS" ${ARGN})
  qxm_shared_test_pch()
  foreach(source ${A_SOURCES})
    get_filename_component(path ${source} ABSOLUTE)
    get_filename_component(stem ${source} NAME_WE)
    string(MAKE_C_IDENTIFIER "${path}" key)
    set(target qxm_test_support_${stem})
    add_library(${target} OBJECT ${path})
    qxm_target_defaults(${target})
    qxm_test_code_flags(${target})
    target_precompile_headers(${target} REUSE_FROM qxm_test_pch)
    target_link_libraries(${target} PRIVATE ${A_LIBS} gmock gtest)
    target_include_directories(${target} PRIVATE ${A_INCLUDE})
    if(A_DEFINITIONS)
      target_compile_definitions(${target} PRIVATE ${A_DEFINITIONS})
    endif()
    qxm_win32_on_demand(${target})
    set_property(GLOBAL PROPERTY QXM_TEST_SUPPORT_${key} ${target})
  endforeach()
endfunction()

# The precompiled GoogleTest header the test programs share (made on first use).
function(qxm_shared_test_pch)
  if(TARGET qxm_test_pch)
    return()
  endif()
  set(anchor ${CMAKE_BINARY_DIR}/qxm_test_pch.cpp)
  if(NOT EXISTS ${anchor})
    file(WRITE ${anchor} "// Compiles the test programs' shared precompiled header.\n")
  endif()
  add_library(qxm_test_pch OBJECT ${anchor})
  qxm_target_defaults(qxm_test_pch)
  qxm_test_code_flags(qxm_test_pch)
  target_link_libraries(qxm_test_pch PRIVATE gmock gtest_main)
  target_precompile_headers(qxm_test_pch PRIVATE <gtest/gtest.h> <gmock/gmock.h>)
endfunction()

# The large libraries (the framework and the editor toolkit) compile the
# standard headers their files share once per target, and compile their sources in
# batches (unity builds: each header a batch includes is read once for the batch). Every
# file shares a batch: its file-local names are its own (docs/conventions.md). Only a file
# whose macros or platform headers would change the files after it is marked
# SKIP_UNITY_BUILD_INCLUSION.
option(QXM_UNITY "Compile the large libraries as unity builds" ON)
set(QXM_UNITY_LIB_BATCH 12 CACHE STRING "Files per batch of a large library's unity build")
# Larger batches did not compile faster on a loaded machine (codegen, not parsing, is most
# of a batch's time), and each file more in a batch is one more chance of a clash;
# docs/conventions.md says how to mend two files that clash in a batch.
set(QXM_UNITY_TEST_BATCH 8 CACHE STRING "Files per batch of a test program's unity build")
function(qxm_large_library target)
  qxm_sanitized_unoptimised(${target})
  foreach(header string vector algorithm cstring cstdint cstdlib new memory map)
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<${header}$<ANGLE-R>>")
  endforeach()
  if(QXM_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QXM_UNITY_LIB_BATCH})
  endif()
endfunction()

# qxm_shared_for_tests(target): with QXM_SHARED_TEST_LIBS a library that every test program
# would otherwise hold a copy of is a shared library: everything it defines is visible, so that
# the programs reach it (and the templates and inline functions' statics they share with it
# are one copy per process), and it resolves its own symbols when linked.
function(qxm_shared_for_tests target)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET default
                                             VISIBILITY_INLINES_HIDDEN OFF)
  target_link_options(${target} PRIVATE ${QXM_NO_UNDEFINED})
endfunction()

# qxm_library(name [STATIC|OBJECT] SOURCES ... [PUBLIC_LIBS ...] [INCLUDE dir] [SHARED_FOR_TESTS])
# A project library: folder = library = target, alias <folder>::<name>. SHARED_FOR_TESTS: a
# shared library where QXM_SHARED_TEST_LIBS is on (qxm_shared_for_tests), static elsewhere.
function(qxm_library name)
  cmake_parse_arguments(A "OBJECT;INTERFACE;DSP;SHARED_FOR_TESTS" "ALIAS" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS;INCLUDE" ${ARGN})
  if(A_INTERFACE)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${A_INCLUDE})
    target_link_libraries(${name} INTERFACE ${A_PUBLIC_LIBS})
  else()
    set(shared OFF)
    if(A_OBJECT)
      add_library(${name} OBJECT ${A_SOURCES})
    elseif(A_SHARED_FOR_TESTS AND QXM_SHARED_TEST_LIBS)
      add_library(${name} SHARED ${A_SOURCES})
      set(shared ON)
    else()
      add_library(${name} STATIC ${A_SOURCES})
    endif()
    qxm_target_defaults(${name})
    if(A_DSP)
      target_compile_options(${name} PRIVATE ${QXM_DSP_WARNINGS} ${QXM_DSP_OPTIMISE})
    endif()
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON
                                             CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
    if(shared)
      qxm_shared_for_tests(${name})
    endif()
    if(A_INCLUDE)
      target_include_directories(${name} PUBLIC ${A_INCLUDE})
    endif()
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS} PRIVATE ${A_PRIVATE_LIBS})
    qxm_win32_on_demand(${name})
  endif()
  if(A_ALIAS)
    add_library(${A_ALIAS} ALIAS ${name})
  endif()
endfunction()

# qxm_plugin(name SOURCES ... LIBS ... [SDK qxm_sdk_monitor] [OUTPUT_NAME n] [DELIVER win32 ...])
# A plug-in library as a host loads it: exports only "QXMPluginMain" and its second
# name ("main" on Windows through a .def file, "main_macho" natively). Built in every
# build; copied to dist/<build>/ in the builds listed under DELIVER.
function(qxm_plugin name)
  cmake_parse_arguments(A "" "SDK;OUTPUT_NAME" "SOURCES;LIBS;DELIVER" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES} $<TARGET_OBJECTS:qxm_entry>)
  qxm_target_defaults(${name})
  target_compile_options(${name} PRIVATE ${QXM_DSP_WARNINGS} ${QXM_DSP_OPTIMISE})
  set(sdk qxm_sdk)
  if(A_SDK)
    set(sdk ${A_SDK})
  endif()
  target_link_libraries(${name} PRIVATE ${sdk} ${A_LIBS})
  set(out ${name})
  if(A_OUTPUT_NAME)
    set(out ${A_OUTPUT_NAME})
  endif()
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${out}
                                           CXX_VISIBILITY_PRESET hidden
                                           VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    target_sources(${name} PRIVATE ${QXM_SOURCE_ROOT}/public.sdk/source/qxm2.x/qxmplugin.def)
    target_link_options(${name} PRIVATE -static)
  else()
    target_link_options(${name} PRIVATE ${QXM_NO_UNDEFINED})
  endif()
  if(QXM_BUILD IN_LIST A_DELIVER)
    set_property(GLOBAL APPEND PROPERTY QXM_DELIVERABLES ${name})
    install(TARGETS ${name} RUNTIME DESTINATION . LIBRARY DESTINATION .)
  else()
    qxm_win32_on_demand(${name})
  endif()
endfunction()

# qxm_program(name SOURCES ... LIBS ... [DELIVER builds]): a deliverable program.
function(qxm_program name)
  cmake_parse_arguments(A "WIN32_GUI" "" "SOURCES;LIBS;DELIVER" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  qxm_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  if(WIN32)
    target_link_options(${name} PRIVATE -static)
    if(A_WIN32_GUI)
      set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
    endif()
  endif()
  if(QXM_BUILD IN_LIST A_DELIVER)
    install(TARGETS ${name} RUNTIME DESTINATION .)
  endif()
endfunction()

# qxm_test(name SOURCES ... LIBS ... [DEPENDS targets] [WIN32_RUN] [DISPLAY] [OWN_PCH] [TIMEOUT s]
#          [SHARDS suffix=filter ...] [WINE_SPLIT suffix=n ...] [LAUNCHER command ...])
# One test program per library, registered with CTest as one test (no per-case
# discovery: Windows tests run under Wine). Plug-ins listed in DEPENDS are built first
# and lie beside the test program in bin/. SHARDS splits a long program into CTest tests
# that run in parallel: <name>_<suffix> runs the cases the gtest filter names, <name> the rest.
# WINE_SPLIT divides a shard (its suffix; "rest" for <name>) further in the Windows builds, whose
# display tests share a few display lanes: n runs of GoogleTest's own sharding, every n-th case
# each, named as the shard and, from the second on, with _2, _3, ... after it (a program that
# starts copies of itself with a filter of their own cannot be split so: they would inherit
# the part's sharding).
# DISPLAY marks a program that opens windows and sends real input: each run gets a test
# display that no other program uses at the same time (input meant for one window would
# reach another); see qxm_display_test. LAUNCHER runs the program through a command that
# prepares its run (servers, for instance); under Wine the build's emulator follows it.
function(qxm_test name)
  cmake_parse_arguments(A "WIN32_RUN;DISPLAY;OWN_PCH" "TIMEOUT" "SOURCES;LIBS;DEPENDS;LABELS;SHARDS;WINE_SPLIT;LAUNCHER" ${ARGN})
  # A test-support file that qxm_test_support_objects compiled once comes as its object.
  set(sources "")
  foreach(source ${A_SOURCES})
    get_filename_component(path ${source} ABSOLUTE)
    string(MAKE_C_IDENTIFIER "${path}" key)
    get_property(objects GLOBAL PROPERTY QXM_TEST_SUPPORT_${key})
    if(objects)
      list(APPEND sources $<TARGET_OBJECTS:${objects}>)
    else()
      list(APPEND sources ${source})
    endif()
  endforeach()
  add_executable(${name} ${sources})
  qxm_target_defaults(${name})
  # The shared header is C++: C sources of a test compile without it.
  foreach(source ${A_SOURCES})
    if(source MATCHES "\\.c$")
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  if(A_OWN_PCH)
    qxm_test_code_defaults(${name} OWN_PCH)
  else()
    qxm_test_code_defaults(${name})
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS} gmock gtest_main)
  # A 32-bit Windows test program waits at its end until its threads have started (the
  # file says why); the file is compiled once, and its object linked into every program.
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    qxm_thread_starts()
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:qxm_thread_starts>)
  endif()
  # Test programs compile in batches too, so the files of a program keep their file-local
  # names apart (in a batch, one file's helper would clash with, overload or hide another's;
  # helpers several files share live in their test-support headers). A file whose macros or
  # platform headers would change the files after it is marked SKIP_UNITY_BUILD_INCLUSION, as
  # is one whose tests must run before the program's others (a file compiled alone links first).
  if(QXM_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QXM_UNITY_TEST_BATCH})
    # In a batch every file but the first is an included file, where GCC reports file-local
    # base classes as if a header declared them; each file is still compiled once.
    target_compile_options(${name} PRIVATE
                           $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-Wno-subobject-linkage>)
  endif()
  if(NOT A_WIN32_RUN)
    qxm_win32_on_demand(${name})
  endif()
  set_target_properties(${name} PROPERTIES QXM_WIN32_RUN "${A_WIN32_RUN}")
  if(WIN32)
    target_link_options(${name} PRIVATE -static)
  endif()
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
  # The time limits only catch a program that hangs: under Wine on a busy machine a display
  # program takes about twice its usual time.
  set(timeout 300)
  if(QXM_BUILD STREQUAL "win32")
    set(timeout 1200)
  elseif(A_DISPLAY AND WIN32)
    set(timeout 600)
  endif()
  if(A_TIMEOUT)
    set(timeout ${A_TIMEOUT})
  endif()
  # Native display programs run through a launcher that starts a display when none is set.
  set(launcher "")
  if(A_DISPLAY AND NOT WIN32)
    set(launcher ${QXM_SOURCE_ROOT}/scripts/display-run)
  endif()
  if(A_LAUNCHER)
    set(launcher ${A_LAUNCHER} ${launcher})
    if(WIN32)
      list(APPEND launcher ${CMAKE_CROSSCOMPILING_EMULATOR})
    endif()
  endif()
  set(rest "")
  foreach(shard ${A_SHARDS})
    string(REPLACE "=" ";" parts ${shard})
    list(GET parts 0 suffix)
    list(GET parts 1 filter)
    qxm_split_test(${name}_${suffix} ${suffix} --gtest_filter=${filter})
    list(APPEND rest ${filter})
  endforeach()
  set(args "")
  if(rest)
    list(JOIN rest ":" excluded)
    set(args --gtest_filter=-${excluded})
  endif()
  qxm_split_test(${name} rest ${args})
endfunction()

# One shard of qxm_test (in its scope): registered once, or as the parts WINE_SPLIT gives it.
function(qxm_split_test test suffix)
  set(parts 1)
  if(WIN32)
    foreach(split ${A_WINE_SPLIT})
      if(split MATCHES "^${suffix}=([0-9]+)$")
        set(parts ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endif()
  foreach(k RANGE 1 ${parts})
    set(part ${test})
    if(k GREATER 1)
      set(part ${test}_${k})
    endif()
    qxm_register_test(${part} ${name} "${timeout}" "${A_WIN32_RUN}" "${A_LABELS}" ${ARGN})
    qxm_display_test(${part} "${A_DISPLAY}")
    if(parts GREATER 1)
      math(EXPR index "${k} - 1")
      set_property(TEST ${part} APPEND PROPERTY ENVIRONMENT GTEST_TOTAL_SHARDS=${parts}
                                                           GTEST_SHARD_INDEX=${index})
    endif()
  endforeach()
endfunction()

# A test that opens windows runs on a display of its own: natively display-run starts a
# private one (or, with DISPLAY set, waits for that display to be free); under Wine,
# wine-run gives it a display lane (a prefix with its own wineserver and display). So
# several such tests can run at once.
# Under Wine each such test also takes one of the display lanes of the build's resource
# file (display-lanes.json, as many as wine-run has), so that CTest starts it only when a
# lane is free and its time limit counts its own run, not the wait for a lane.
set(QXM_DISPLAY_LANES 6)
if(WIN32)
  set(lanes "")
  math(EXPR last "${QXM_DISPLAY_LANES} - 1")
  foreach(k RANGE ${last})
    list(APPEND lanes "{\"id\": \"${k}\", \"slots\": 1}")
  endforeach()
  list(JOIN lanes ", " lanes)
  file(WRITE ${CMAKE_BINARY_DIR}/display-lanes.json
       "{\"version\": {\"major\": 1, \"minor\": 0}, \"local\": [{\"lanes\": [${lanes}]}]}\n")
endif()
# Display tests are the long ones: CTest starts them first (it has no timings of its own on
# a first run), so that the short ones fill the gaps.
function(qxm_display_test test display)
  if(display)
    set_tests_properties(${test} PROPERTIES COST 100)
  endif()
  if(display AND WIN32)
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
                         "QXM_DISPLAY_TEST=1;QXM_DISPLAY_LANES=${QXM_DISPLAY_LANES}"
                         RESOURCE_GROUPS "lanes:1")
  endif()
endfunction()

# One CTest test running a test program with extra arguments, with the project's
# timeout, labels and win32 rule.
function(qxm_register_test test program timeout win32Run labels)
  if(launcher)
    add_test(NAME ${test} COMMAND ${launcher} $<TARGET_FILE:${program}> --gtest_brief=1 ${ARGN}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  else()
    add_test(NAME ${test} COMMAND ${program} --gtest_brief=1 ${ARGN} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  endif()
  set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout})
  # A stream or view that keeps a pointer to a caller's local outlives it only by a fault:
  # the sanitized build finds a use of a returned frame too.
  if(QXM_SANITIZE)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ASAN_OPTIONS=detect_stack_use_after_return=1)
  endif()
  if(labels)
    set_tests_properties(${test} PROPERTIES LABELS "${labels}")
  endif()
  # 32-bit Windows programs run under emulation on some machines: each start costs seconds
  # there, so the win32 build runs only the tests marked WIN32_RUN unless QXM_WIN32_RUN_ALL
  # (which scripts/test sets where the kernel runs 32-bit programs itself).
  if(QXM_BUILD STREQUAL "win32" AND NOT win32Run AND NOT QXM_WIN32_RUN_ALL)
    set_tests_properties(${test} PROPERTIES DISABLED TRUE)
  endif()
endfunction()

# qxm_narrower_widths(name [DISPLAY] [WINDOWS_WITHOUT filter]): in the x86 builds the wide
# kernels are chosen by the machine's vector width; <name>_sse2 and <name>_avx run the test
# program again with its kernels narrowed to those widths (QXM_VECTOR_WIDTH, which reaches
# programs under Wine too), so that every width passes the same tests. DISPLAY as for
# qxm_test; WINDOWS_WITHOUT leaves the tests of a gtest filter (the editors') out of the
# Windows builds' runs, which then take no display lane. The win32 build runs them where it
# runs the program itself (WIN32_RUN).
function(qxm_narrower_widths name)
  cmake_parse_arguments(A "DISPLAY" "WINDOWS_WITHOUT" "" ${ARGN})
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i686")
    return()
  endif()
  set(display ${A_DISPLAY})
  set(args "")
  if(WIN32 AND A_WINDOWS_WITHOUT)
    set(display FALSE)
    set(args --gtest_filter=-${A_WINDOWS_WITHOUT})
  endif()
  set(launcher "")
  if(display AND NOT WIN32)
    set(launcher ${QXM_SOURCE_ROOT}/scripts/display-run)
  endif()
  get_target_property(win32Run ${name} QXM_WIN32_RUN)
  get_test_property(${name} TIMEOUT timeout)
  foreach(width sse2 avx)
    qxm_register_test(${name}_${width} ${name} ${timeout} "${win32Run}" "" ${args})
    qxm_display_test(${name}_${width} "${display}")
    set_property(TEST ${name}_${width} APPEND PROPERTY ENVIRONMENT QXM_VECTOR_WIDTH=${width})
  endforeach()
endfunction()

# qxm_bench(name SOURCES ... LIBS ... [OWN_MAIN]): a Google Benchmark program (native build
# only); OWN_MAIN when the program brings its own main.
function(qxm_bench name)
  cmake_parse_arguments(A "OWN_MAIN" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  qxm_target_defaults(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  if(NOT A_OWN_MAIN)
    target_link_libraries(${name} PRIVATE benchmark::benchmark_main)
  endif()
  if(A_DEPENDS)
    add_dependencies(${name} ${A_DEPENDS})
  endif()
endfunction()
