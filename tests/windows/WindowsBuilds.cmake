# Cross-builds the Windows executables from this source tree with mingw-w64 as part of the Linux
# build: i686 (the target, which cannot run here) and x86_64 (with its test programs, which run
# under wine64). Adds the ctest tests, label "windows", that check the one and run the other.
option(PCM_WINDOWS_TESTS "Cross-build the Windows executables and test them under wine" ON)
if(NOT PCM_WINDOWS_TESTS)
  return()
endif()

find_program(PCM_MINGW_I686_CXX i686-w64-mingw32-g++-posix)
find_program(PCM_MINGW_X86_64_CXX x86_64-w64-mingw32-g++-posix)
find_program(PCM_I686_OBJDUMP i686-w64-mingw32-objdump)
find_program(PCM_I686_WINDRES i686-w64-mingw32-windres)
find_program(PCM_X86_64_OBJDUMP x86_64-w64-mingw32-objdump)
find_program(PCM_X86_64_WINDRES x86_64-w64-mingw32-windres)
# Debian's wine64 package keeps the loader and the server out of PATH.
find_program(PCM_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine)
find_program(PCM_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine /usr/lib64/wine)
find_program(PCM_XVFB_RUN xvfb-run)
find_program(PCM_XAUTH xauth)
find_program(PCM_ICONV iconv)
find_program(PCM_CONVERT convert)
set(missing "")
foreach(tool PCM_MINGW_I686_CXX PCM_MINGW_X86_64_CXX PCM_I686_OBJDUMP PCM_I686_WINDRES
             PCM_X86_64_OBJDUMP PCM_X86_64_WINDRES PCM_WINE PCM_WINESERVER PCM_XVFB_RUN
             PCM_XAUTH PCM_ICONV PCM_CONVERT)
  if(NOT ${tool})
    list(APPEND missing ${tool})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "The Windows builds and their tests need tools that are missing "
          "(${missing}). Install the Makefile's WINDOWS_PACKAGES (make deps does), or "
          "configure with -DPCM_WINDOWS_TESTS=OFF.")
endif()

include(ExternalProject)
set(windows_i686 "${CMAKE_BINARY_DIR}/windows-i686")
set(windows_x86_64 "${CMAKE_BINARY_DIR}/windows-x86_64")
foreach(arch i686 x86_64)
  if(arch STREQUAL "x86_64")
    set(tests ON)
    set(byproducts "${windows_${arch}}/tests/windows/windows_tests.exe"
                   "${windows_${arch}}/tests/windows/window_shot.exe")
  else()
    set(tests OFF)
    set(byproducts "")
  endif()
  # Built every time: the sub-build itself knows what changed.
  ExternalProject_Add(windows-${arch}
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${windows_${arch}}"
    CMAKE_ARGS "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-${arch}.cmake"
               -DCMAKE_BUILD_TYPE=Release -DPCM_TESTS=${tests} -DPCM_BENCH=OFF
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS "${windows_${arch}}/app/windows/pcm-extractor.exe" ${byproducts})
endforeach()

set(here "${CMAKE_CURRENT_SOURCE_DIR}")
set(prefix "${CMAKE_BINARY_DIR}/wineprefix")
set(wine_tools "${PCM_WINE}" "${PCM_WINESERVER}" "${prefix}")

# The executables, without running them.
add_test(NAME windows.i686.executable
  COMMAND "${CMAKE_COMMAND}" -DOBJDUMP=${PCM_I686_OBJDUMP} -DWINDRES=${PCM_I686_WINDRES}
          -DEXE=${windows_i686}/app/windows/pcm-extractor.exe -DFORMAT=pei-i386
          -P "${here}/CheckExecutable.cmake")
add_test(NAME windows.x86_64.executable
  COMMAND "${CMAKE_COMMAND}" -DOBJDUMP=${PCM_X86_64_OBJDUMP} -DWINDRES=${PCM_X86_64_WINDRES}
          -DEXE=${windows_x86_64}/app/windows/pcm-extractor.exe -DFORMAT=pei-x86-64
          -P "${here}/CheckExecutable.cmake")
add_test(NAME windows.i686.cli-executable
  COMMAND "${CMAKE_COMMAND}" -DOBJDUMP=${PCM_I686_OBJDUMP} -DWINDRES=${PCM_I686_WINDRES}
          -DEXE=${windows_i686}/cli/pcm-extract.exe -DFORMAT=pei-i386 -DKIND=console
          -P "${here}/CheckExecutable.cmake")
add_test(NAME windows.x86_64.cli-executable
  COMMAND "${CMAKE_COMMAND}" -DOBJDUMP=${PCM_X86_64_OBJDUMP} -DWINDRES=${PCM_X86_64_WINDRES}
          -DEXE=${windows_x86_64}/cli/pcm-extract.exe -DFORMAT=pei-x86-64 -DKIND=console
          -P "${here}/CheckExecutable.cmake")
set_tests_properties(windows.i686.executable windows.x86_64.executable
  windows.i686.cli-executable windows.x86_64.cli-executable PROPERTIES LABELS windows TIMEOUT 60)

# Under wine: one prefix, made by the first test, used by one test at a time.
add_test(NAME windows.wine.prefix COMMAND sh "${here}/prepare-wine-prefix.sh" ${wine_tools})
set_tests_properties(windows.wine.prefix PROPERTIES
  FIXTURES_SETUP wine_prefix RESOURCE_LOCK wine_prefix LABELS windows TIMEOUT 600)

set(wine_tests "")
# name and the windows_tests cases it runs
set(suites Layout "LayoutTest.*" Fonts "FontFallbackTest.*" Drop "DropTest.*:ReplaceTest.*"
           Faults "Faults/FaultTest.*:Lengths.*" About "AboutTest.*" Application "ApplicationTest.*"
           CommandLine "CommandLine.*")
while(suites)
  list(POP_FRONT suites name filter)
  add_test(NAME windows.wine.${name}
    COMMAND sh "${here}/run-under-wine.sh" ${wine_tools}
            "${windows_x86_64}/tests/windows/windows_tests.exe" --gtest_filter=${filter})
  list(APPEND wine_tests windows.wine.${name})
endwhile()
add_test(NAME windows.wine.executable
  COMMAND sh "${here}/shoot-executable.sh" ${wine_tools}
          "${windows_x86_64}/tests/windows/window_shot.exe"
          "${windows_x86_64}/app/windows/pcm-extractor.exe" "${CMAKE_BINARY_DIR}/windows-shots")
list(APPEND wine_tests windows.wine.executable)
set_tests_properties(${wine_tests} PROPERTIES
  FIXTURES_REQUIRED wine_prefix RESOURCE_LOCK wine_prefix LABELS windows TIMEOUT 300
  FAIL_REGULAR_EXPRESSION "PASSED  \\] 0 tests") # a filter that no longer matches anything

# A second prefix as a user's is, without the face replacements: the forms' faces are missing
# there and the windows must draw with another.
set(plain_prefix "${CMAKE_BINARY_DIR}/wineprefix-plain")
set(plain_tools "${PCM_WINE}" "${PCM_WINESERVER}" "${plain_prefix}")
add_test(NAME windows.wine.plain.prefix
  COMMAND sh "${here}/prepare-wine-prefix.sh" ${plain_tools} plain)
set_tests_properties(windows.wine.plain.prefix PROPERTIES
  FIXTURES_SETUP wine_plain_prefix RESOURCE_LOCK wine_prefix LABELS windows TIMEOUT 600)
add_test(NAME windows.wine.plain.Fonts
  COMMAND sh "${here}/run-under-wine.sh" ${plain_tools}
          "${windows_x86_64}/tests/windows/windows_tests.exe" --gtest_filter=FontFallbackTest.*)
add_test(NAME windows.wine.plain.executable
  COMMAND sh "${here}/shoot-executable.sh" ${plain_tools}
          "${windows_x86_64}/tests/windows/window_shot.exe"
          "${windows_x86_64}/app/windows/pcm-extractor.exe" "${CMAKE_BINARY_DIR}/windows-shots-plain")
set_tests_properties(windows.wine.plain.Fonts windows.wine.plain.executable PROPERTIES
  FIXTURES_REQUIRED wine_plain_prefix RESOURCE_LOCK wine_prefix LABELS windows TIMEOUT 300
  FAIL_REGULAR_EXPRESSION "PASSED  \\] 0 tests")
