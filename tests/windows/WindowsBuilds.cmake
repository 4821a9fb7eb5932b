# Cross-builds the Windows executables from this source tree with mingw-w64 as part of the Linux
# build, i686 (the target) and x86_64, each with its test programs, and adds the ctest tests,
# label "windows", that check both executables and run the test programs: x86_64 under wine64,
# i686 under the 32-bit wine in qemu-i386's user mode (Wine32.cmake, PCM_WINE32_TESTS).
option(PCM_WINDOWS_TESTS "Cross-build the Windows executables and test them under wine" ON)
option(PCM_WINE32_TESTS "Run the i686 test programs too, under wine32 in qemu-i386" ON)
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
include(WindowsSources.cmake) # sets windows_sources
set(windows_i686 "${CMAKE_BINARY_DIR}/windows-i686")
set(windows_x86_64 "${CMAKE_BINARY_DIR}/windows-x86_64")
foreach(arch i686 x86_64)
  set(byproducts "${windows_${arch}}/tests/windows/windows_tests.exe"
                 "${windows_${arch}}/tests/windows/window_shot.exe"
                 "${windows_${arch}}/tests/windows/audio_libraries_test.exe")
  # Stepped into when a file they may be built from changed; the sub-build itself then knows
  # what to remake.
  ExternalProject_Add(windows-${arch}
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${windows_${arch}}"
    CMAKE_ARGS "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-${arch}.cmake"
               -DCMAKE_BUILD_TYPE=Release -DPCM_TESTS=ON -DPCM_BENCH=OFF
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS "${windows_${arch}}/app/windows/pcm-extractor.exe"
                     "${windows_${arch}}/cli/pcm-pack.exe" ${byproducts})
  ExternalProject_Add_StepDependencies(windows-${arch} build ${windows_sources})
endforeach()

set(here "${CMAKE_CURRENT_SOURCE_DIR}")
# The drags from a Linux program need its drag source, which the window's tests build too.
if(NOT PCM_GUI)
  add_subdirectory("${PROJECT_SOURCE_DIR}/tests/drag_source" "${PROJECT_BINARY_DIR}/tests/drag_source")
endif()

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
set(executable_tests windows.i686.executable windows.x86_64.executable
  windows.i686.cli-executable windows.x86_64.cli-executable)
# The audio libraries' DLLs, as they lie beside the test program that links them: what they
# import and the functions they must export.
set(sndfile_exports
    sf_open,sf_wchar_open,sf_open_virtual,sf_readf_float,sf_seek,sf_close,sf_strerror)
set(soxr_exports soxr_create,soxr_process,soxr_delete,soxr_io_spec,soxr_quality_spec)
set(format_i686 pei-i386)
set(format_x86_64 pei-x86-64)
foreach(arch i686 x86_64)
  string(TOUPPER ${arch} ARCH)
  foreach(library sndfile soxr)
    if(library STREQUAL "sndfile")
      set(dll libsndfile-1.dll)
    else()
      set(dll libsoxr.dll)
    endif()
    add_test(NAME windows.${arch}.${library}-dll
      COMMAND "${CMAKE_COMMAND}" -DOBJDUMP=${PCM_${ARCH}_OBJDUMP}
              -DEXE=${windows_${arch}}/tests/windows/${dll} -DFORMAT=${format_${arch}}
              -DKIND=library -DEXPORTS=${${library}_exports} -P "${here}/CheckExecutable.cmake")
    list(APPEND executable_tests windows.${arch}.${library}-dll)
  endforeach()
endforeach()
# pcm-pack.exe takes the sound-file libraries' DLLs, which go beside it.
foreach(arch i686 x86_64)
  string(TOUPPER ${arch} ARCH)
  add_test(NAME windows.${arch}.pack-executable
    COMMAND "${CMAKE_COMMAND}" -DOBJDUMP=${PCM_${ARCH}_OBJDUMP} -DWINDRES=${PCM_${ARCH}_WINDRES}
            -DEXE=${windows_${arch}}/cli/pcm-pack.exe -DFORMAT=${format_${arch}} -DKIND=console
            -DLIBRARIES=libsndfile-1.dll,libsoxr.dll -P "${here}/CheckExecutable.cmake")
  list(APPEND executable_tests windows.${arch}.pack-executable)
endforeach()
set_tests_properties(${executable_tests} PROPERTIES LABELS windows TIMEOUT 60)

# Under wine, for each architecture: three prefixes, each made by its first test, and the same
# test programs run in them, one at a time.
set(wine_x86_64 "${PCM_WINE}" "${PCM_WINESERVER}")
set(wine_archs x86_64)
if(PCM_WINE32_TESTS)
  include(Wine32.cmake) # sets wine_i686
  list(APPEND wine_archs i686)
endif()
# Seconds for a test program and for a prefix; qemu makes the i686 ones a few times slower.
set(time_limit_x86_64 240)
set(time_limit_i686 300)
set(prefix_time_x86_64 600)
set(prefix_time_i686 600)
foreach(arch ${wine_archs})
  set(tests_dir "${windows_${arch}}/tests/windows")
  set(tests_exe "${tests_dir}/windows_tests.exe")
  set(shot_exe "${tests_dir}/window_shot.exe")
  set(app_exe "${windows_${arch}}/app/windows/pcm-extractor.exe")
  math(EXPR test_time "${time_limit_${arch}} + 60")
  set(lock wine_prefix_${arch})

  # The tests' prefix (a virtual desktop, the IPA fonts for the forms' faces); one whose windows
  # are the display's own, for a window manager and drags from Linux programs; and one as a
  # user's is, without the face replacements, where the windows must draw with another face.
  # The other two start as copies of the first.
  set(prefix_ "${CMAKE_BINARY_DIR}/wineprefix-${arch}")
  set(prefix_own-windows "${prefix_}-own-windows")
  set(prefix_plain "${prefix_}-plain")
  add_test(NAME windows.wine.${arch}.prefix
    COMMAND sh "${here}/prepare-wine-prefix.sh" ${wine_${arch}} "${prefix_}")
  set_tests_properties(windows.wine.${arch}.prefix PROPERTIES
    FIXTURES_SETUP wine_${arch}_prefix RESOURCE_LOCK ${lock} LABELS windows
    TIMEOUT ${prefix_time_${arch}})
  foreach(kind own-windows plain)
    add_test(NAME windows.wine.${arch}.${kind}-prefix
      COMMAND sh "${here}/prepare-wine-prefix.sh" --from "${prefix_}" ${wine_${arch}}
              "${prefix_${kind}}" ${kind})
    set_tests_properties(windows.wine.${arch}.${kind}-prefix PROPERTIES
      FIXTURES_REQUIRED wine_${arch}_prefix FIXTURES_SETUP wine_${arch}_${kind}-prefix
      RESOURCE_LOCK ${lock} LABELS windows TIMEOUT ${prefix_time_${arch}})
  endforeach()

  # name, prefix kind, the command after its wine, wineserver and prefix
  set(runs
    Layout "" "${here}/run-under-wine.sh|${tests_exe}|--gtest_filter=LayoutTest.*"
    Fonts "" "${here}/run-under-wine.sh|${tests_exe}|--gtest_filter=FontFallbackTest.*"
    Drop "" "${here}/run-under-wine.sh|${tests_exe}|--gtest_filter=DropTest.*:ReplaceTest.*"
    Faults "" "${here}/run-under-wine.sh|${tests_exe}|--gtest_filter=Faults/FaultTest.*:Devices/DeviceTest.*:Lengths.*:KeepTest.*"
    About "" "${here}/run-under-wine.sh|${tests_exe}|--gtest_filter=AboutTest.*"
    Backends "" "${here}/run-under-wine.sh|${tests_exe}|--gtest_filter=WindowPlacement.*:EventDelivery.*"
    Failures "" "${here}/run-under-wine.sh|${tests_exe}|--gtest_filter=FailuresTest.*"
    Application "" "${here}/run-under-wine.sh|${tests_exe}|--gtest_filter=ApplicationTest.*"
    CommandLine "" "${here}/run-under-wine.sh|${tests_exe}|--gtest_filter=CommandLine.*"
    Pack "" "${here}/run-under-wine.sh|${tests_exe}|--gtest_filter=PackTest.*"
    # libsndfile and libsoxr as built for Windows
    AudioLibraries "" "${here}/run-under-wine.sh|${tests_dir}/audio_libraries_test.exe"
    WordSize "" "${here}/run-under-wine.sh|${tests_exe}|--gtest_filter=WordSizeTest.*:DropHandleTest.*:LargeFileTest.*"
    # the real executable, started, checked, pictured and closed
    executable "" "${here}/shoot-executable.sh|${shot_exe}|${app_exe}|${CMAKE_BINARY_DIR}/windows-shots/${arch}"
    plain-Fonts plain "${here}/run-under-wine.sh|${tests_exe}|--gtest_filter=FontFallbackTest.*"
    plain-executable plain "${here}/shoot-executable.sh|${shot_exe}|${app_exe}|${CMAKE_BINARY_DIR}/windows-shots-plain/${arch}")
  if(TARGET pcm-drag-source)
    # a real X drag from a Linux program onto the window, under a window manager
    list(APPEND runs XDrag own-windows
         "${here}/x-drag-under-wine.sh|${tests_exe}|$<TARGET_FILE:pcm-drag-source>")
  endif()
  while(runs)
    list(POP_FRONT runs name kind command)
    string(REPLACE "|" ";" command "${command}")
    list(POP_FRONT command script)
    if(kind STREQUAL "")
      set(fixture wine_${arch}_prefix)
    else()
      set(fixture wine_${arch}_${kind}-prefix)
    endif()
    # The drops of a device include a Linux named pipe, which the test finds by its path.
    add_test(NAME windows.wine.${arch}.${name}
      COMMAND sh "${here}/with-fifo.sh" "${CMAKE_BINARY_DIR}/fifo-${arch}/pcm-test-fifo"
              sh "${script}" ${wine_${arch}} "${prefix_${kind}}" ${command})
    # A filter that no longer matches anything fails, and so does a drag that was not made.
    set_tests_properties(windows.wine.${arch}.${name} PROPERTIES
      FIXTURES_REQUIRED ${fixture} RESOURCE_LOCK ${lock} LABELS windows TIMEOUT ${test_time}
      ENVIRONMENT WINE_TIME_LIMIT=${time_limit_${arch}}
      FAIL_REGULAR_EXPRESSION "PASSED  \\] 0 tests;SKIPPED")
  endwhile()
endforeach()
if(TARGET pcm-drag-source)
  add_custom_target(windows-drag-source ALL)
  add_dependencies(windows-drag-source pcm-drag-source)
else()
  message(STATUS "Without Qt 6 the drags from a Linux program under wine are not tested: the "
          "drag source is a Qt program.")
endif()
