# GoogleTest from Debian's sources, built inside every build tree so the Windows builds
# use the same framework as the native one.
set(QXM_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(${QXM_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main gmock gmock_main)
  if(TARGET ${t})
    set_target_properties(${t} PROPERTIES COMPILE_OPTIONS "" )
    # Unoptimised, as the test code is: optimised, GoogleTest's one large file took longer to
    # compile than any test program's batch of files.
    target_compile_options(${t} PRIVATE -w -O0)
  endif()
endforeach()
