# wine32 under qemu-i386 for the i686 test programs (the kernel here runs no 32-bit code), in a
# tree of its own in the build tree: the loader and the 32-bit
# server copied there (wine starts its server and its processes from the loader's folder, and
# qemu reports the copy as the running program), the libraries and data linked; a library
# preloaded into every 32-bit process (built for i386 without the C library's files, which this
# machine has only for x86_64); and the commands that start the loader and the server.
find_program(PCM_WINE32 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(PCM_WINESERVER32 wineserver32 PATHS /usr/lib/wine NO_DEFAULT_PATH)
if(NOT PCM_WINE32 OR NOT PCM_WINESERVER32)
  message(FATAL_ERROR "PCM_WINE32_TESTS needs Debian's wine32: install the Makefile's "
          "WINE32_PACKAGES (make deps does), or configure with -DPCM_WINE32_TESTS=OFF.")
endif()

# qemu-i386 10 or later: Debian 12's own (7.2) takes a quarter of an hour for what 10 does in
# seconds, and crashes on the way. Unless given, the one of bookworm-backports' qemu-user is
# fetched into the build tree, once.
set(PCM_QEMU_I386 "" CACHE FILEPATH
    "qemu-i386, version 10 or later, for the i686 wine tests (empty: fetched into the build tree)")
set(PCM_DEBIAN_MIRROR "http://deb.debian.org/debian" CACHE STRING
    "The Debian archive that qemu-user is fetched from")
set(qemu_i386 "${PCM_QEMU_I386}")
if(NOT qemu_i386)
  set(qemu_dir "${CMAKE_BINARY_DIR}/qemu-user")
  set(qemu_i386 "${qemu_dir}/qemu-i386")
  if(NOT EXISTS "${qemu_i386}")
    message(STATUS "Fetching qemu-i386 from bookworm-backports' qemu-user into ${qemu_dir}")
    execute_process(COMMAND sh "${here}/qemu/fetch-qemu-user.sh" "${qemu_dir}" "${PCM_DEBIAN_MIRROR}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "qemu-user could not be fetched from ${PCM_DEBIAN_MIRROR} (see above). "
              "Give a qemu-i386 of version 10 or later with -DPCM_QEMU_I386=..., another archive "
              "with -DPCM_DEBIAN_MIRROR=..., or configure with -DPCM_WINE32_TESTS=OFF.")
    endif()
  endif()
endif()
execute_process(COMMAND "${qemu_i386}" --version OUTPUT_VARIABLE qemu_version RESULT_VARIABLE status)
string(REGEX MATCH "version ([0-9]+)\\.([0-9]+)" qemu_version "${qemu_version}")
if(NOT status EQUAL 0 OR NOT qemu_version)
  message(FATAL_ERROR "${qemu_i386} does not run or tell its version.")
endif()
if(CMAKE_MATCH_1 LESS 10)
  message(FATAL_ERROR "${qemu_i386} is qemu ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}; the i686 wine tests "
          "need qemu-i386 10 or later. Leave PCM_QEMU_I386 empty to fetch one into the build "
          "tree (-DPCM_QEMU_I386=), or configure with -DPCM_WINE32_TESTS=OFF.")
endif()
message(STATUS "i686 wine tests under ${qemu_i386}, qemu ${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")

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
          "-DPCM_QEMU_I386=\"${qemu_i386}\"" -o "${wine32_preload}"
          "${here}/qemu/wine_i386_preload.cpp"
  DEPENDS "${here}/qemu/wine_i386_preload.cpp"
  COMMENT "Building the preload for wine32 under qemu-i386" VERBATIM)
add_custom_target(wine32_preload ALL DEPENDS "${wine32_preload}")
foreach(program wine wineserver)
  configure_file("${here}/qemu/${program}.sh.in" "${wine32_dir}/${program}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                     WORLD_EXECUTE)
endforeach()

set(wine_i686 "${wine32_dir}/wine" "${wine32_dir}/wineserver")
