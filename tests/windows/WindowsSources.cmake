# windows_sources: every file the Windows sub-builds may be built from, that is the source tree
# less what only the Linux build reads (its own tests, the benchmarks, the fuzzers, the documents)
# and the build trees; cmake/ (the toolchains, the audio libraries' builds) and codec/ are in it
# as every other folder is. Listed again at every build, so that a new file counts too; a
# sub-build is stepped into only when one of them is newer than its last build.
set(windows_sources "")
file(GLOB entries LIST_DIRECTORIES true CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/*")
foreach(entry IN LISTS entries)
  get_filename_component(name "${entry}" NAME)
  if(name MATCHES "^(\\.|build)|\\.md$" OR name MATCHES "^(docs|bench|fuzz|Makefile)$"
     OR EXISTS "${entry}/CMakeCache.txt")
    continue()
  elseif(NOT IS_DIRECTORY "${entry}")
    list(APPEND windows_sources "${entry}")
  elseif(name STREQUAL "tests")
    # and the audio libraries' check, which each Windows build makes a program of too
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${entry}/windows/*" "${entry}/support/*")
    list(APPEND windows_sources "${entry}/CMakeLists.txt" "${entry}/audio_libraries_test.cpp"
         ${files})
  else()
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${entry}/*")
    list(APPEND windows_sources ${files})
  endif()
endforeach()
