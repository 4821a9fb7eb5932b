# Cross-builds the Windows executables from this source tree with mingw-w64 as part of the Linux
# build, i686 (the target) and x86_64, each with its test programs, and adds the ctest tests,
# label "windows", that check both executables and run both sets of test programs: x86_64 under
# wine64, i686 under the 32-bit wine in qemu-i386's user mode (the kernel runs no 32-bit code).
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
# wine32's loader and server, i386 programs, run by qemu-i386.
find_program(PCM_WINE32 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(PCM_WINESERVER32 wineserver32 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(PCM_QEMU_I386 qemu-i386)
find_program(PCM_XVFB_RUN xvfb-run)
find_program(PCM_XAUTH xauth)
find_program(PCM_ICONV iconv)
find_program(PCM_CONVERT convert)
set(missing "")
foreach(tool PCM_MINGW_I686_CXX PCM_MINGW_X86_64_CXX PCM_I686_OBJDUMP PCM_I686_WINDRES
             PCM_X86_64_OBJDUMP PCM_X86_64_WINDRES PCM_WINE PCM_WINESERVER PCM_WINE32
             PCM_WINESERVER32 PCM_QEMU_I386 PCM_XVFB_RUN PCM_XAUTH PCM_ICONV PCM_CONVERT)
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
  set(byproducts "${windows_${arch}}/tests/windows/windows_tests.exe"
                 "${windows_${arch}}/tests/windows/window_shot.exe")
  # Built every time: the sub-build itself knows what changed.
  ExternalProject_Add(windows-${arch}
    SOURCE_DIR "${PROJECT_SOURCE_DIR}"
    BINARY_DIR "${windows_${arch}}"
    CMAKE_ARGS "-DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchains/mingw-${arch}.cmake"
               -DCMAKE_BUILD_TYPE=Release -DPCM_TESTS=ON -DPCM_BENCH=OFF
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS "${windows_${arch}}/app/windows/pcm-extractor.exe" ${byproducts})
endforeach()

set(here "${CMAKE_CURRENT_SOURCE_DIR}")

# wine32 under qemu-i386, in a tree of its own in the build tree: the loader and the 32-bit
# server copied there (wine starts its server and its processes from the loader's folder, and
# qemu reports the copy as the running program), the libraries and data linked; a library
# preloaded into every 32-bit process (built for i386 without the C library's files, which this
# machine has only for x86_64); and the commands that start the loader and the server.
set(wine32_dir "${CMAKE_BINARY_DIR}/wine32")
get_filename_component(wine32_bin "${PCM_WINE32}" DIRECTORY)
file(REAL_PATH "${wine32_bin}/../i386-linux-gnu" wine32_libraries)
file(REAL_PATH "${wine32_bin}/../../share/wine" wine32_data)
file(MAKE_DIRECTORY "${wine32_dir}/lib/wine" "${wine32_dir}/share")
file(COPY_FILE "${PCM_WINE32}" "${wine32_dir}/lib/wine/wine" ONLY_IF_DIFFERENT)
file(COPY_FILE "${PCM_WINESERVER32}" "${wine32_dir}/lib/wine/wineserver" ONLY_IF_DIFFERENT)
file(CREATE_LINK "${wine32_libraries}" "${wine32_dir}/lib/i386-linux-gnu" SYMBOLIC)
file(CREATE_LINK "${wine32_data}" "${wine32_dir}/share/wine" SYMBOLIC)
set(wine32_preload "${wine32_dir}/wine_i386_preload.so")
add_custom_command(OUTPUT "${wine32_preload}"
  COMMAND "${CMAKE_CXX_COMPILER}" -m32 -std=c++20 -O2 -fPIC -shared -nostdlib -ffreestanding
          -fno-exceptions -fno-rtti -fno-stack-protector -Wall -Wextra -Werror
          "-DPCM_QEMU_I386=\"${PCM_QEMU_I386}\"" -Wl,-Ttext-segment=0x3ff80000
          -Wl,--section-start=.pcm_low=0x10000 -o "${wine32_preload}"
          "${here}/qemu/wine_i386_preload.cpp"
  DEPENDS "${here}/qemu/wine_i386_preload.cpp"
  COMMENT "Building the preload for wine32 under qemu-i386" VERBATIM)
add_custom_target(wine32_preload ALL DEPENDS "${wine32_preload}")
foreach(program wine wineserver)
  configure_file("${here}/qemu/${program}.sh.in" "${wine32_dir}/${program}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                     WORLD_EXECUTE)
endforeach()

# The executables, without running them.
add_test(NAME windows.i686.executable
  COMMAND "${CMAKE_COMMAND}" -DOBJDUMP=${PCM_I686_OBJDUMP} -DWINDRES=${PCM_I686_WINDRES}
          -DEXE=${windows_i686}/app/windows/pcm-extractor.exe -DFORMAT=pei-i386
          -P "${here}/CheckExecutable.cmake")
add_test(NAME windows.x86_64.executable
  COMMAND "${CMAKE_COMMAND}" -DOBJDUMP=${PCM_X86_64_OBJDUMP} -DWINDRES=${PCM_X86_64_WINDRES}
          -DEXE=${windows_x86_64}/app/windows/pcm-extractor.exe -DFORMAT=pei-x86-64
          -P "${here}/CheckExecutable.cmake")
set_tests_properties(windows.i686.executable windows.x86_64.executable PROPERTIES
  LABELS windows TIMEOUT 60)

# Under wine: a prefix for each architecture, made by its first test, used by one test at a time.
# The tests are the same programs built for each; qemu makes the i686 ones slower.
set(wine_x86_64 "${PCM_WINE}" "${PCM_WINESERVER}")
set(wine_i686 "${wine32_dir}/wine" "${wine32_dir}/wineserver")
set(time_limit_x86_64 240)
set(time_limit_i686 1200)
set(prefix_time_x86_64 600)
set(prefix_time_i686 3000)
foreach(arch x86_64 i686)
  set(prefix "${CMAKE_BINARY_DIR}/wineprefix-${arch}")
  set(wine_tools ${wine_${arch}} "${prefix}")
  set(tests_dir "${windows_${arch}}/tests/windows")
  add_test(NAME windows.wine.${arch}.prefix
    COMMAND sh "${here}/prepare-wine-prefix.sh" ${wine_tools})
  set_tests_properties(windows.wine.${arch}.prefix PROPERTIES
    FIXTURES_SETUP wine_prefix_${arch} RESOURCE_LOCK wine_prefix_${arch} LABELS windows
    TIMEOUT ${prefix_time_${arch}})

  set(wine_tests "")
  # name and the windows_tests cases it runs
  set(suites Layout "LayoutTest.*" Drop "DropTest.*:ReplaceTest.*" Faults "Faults/FaultTest.*"
             About "AboutTest.*" Application "ApplicationTest.*"
             WordSize "WordSizeTest.*:DropHandleTest.*:LargeFileTest.*")
  while(suites)
    list(POP_FRONT suites name filter)
    add_test(NAME windows.wine.${arch}.${name}
      COMMAND sh "${here}/run-under-wine.sh" ${wine_tools} "${tests_dir}/windows_tests.exe"
              --gtest_filter=${filter})
    list(APPEND wine_tests windows.wine.${arch}.${name})
  endwhile()
  add_test(NAME windows.wine.${arch}.executable
    COMMAND sh "${here}/shoot-executable.sh" ${wine_tools} "${tests_dir}/window_shot.exe"
            "${windows_${arch}}/app/windows/pcm-extractor.exe"
            "${CMAKE_BINARY_DIR}/windows-shots/${arch}")
  list(APPEND wine_tests windows.wine.${arch}.executable)
  math(EXPR test_time "${time_limit_${arch}} + 60")
  set_tests_properties(${wine_tests} PROPERTIES
    FIXTURES_REQUIRED wine_prefix_${arch} RESOURCE_LOCK wine_prefix_${arch} LABELS windows
    TIMEOUT ${test_time} ENVIRONMENT WINE_TIME_LIMIT=${time_limit_${arch}}
    FAIL_REGULAR_EXPRESSION "PASSED  \\] 0 tests") # a filter that no longer matches anything
endforeach()
