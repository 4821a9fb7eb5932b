# wine32 under qemu-i386 for the i686 test programs (the kernel here runs no 32-bit code), in a
# tree of its own in the build tree: the loader and the 32-bit
# server copied there (wine starts its server and its processes from the loader's folder, and
# qemu reports the copy as the running program), the libraries and data linked; a library
# preloaded into every 32-bit process (built for i386 without the C library's files, which this
# machine has only for x86_64); and the commands that start the loader and the server.
find_program(PCM_WINE32 wine PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(PCM_WINESERVER32 wineserver32 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(PCM_QEMU_I386 qemu-i386)
if(NOT PCM_WINE32 OR NOT PCM_WINESERVER32 OR NOT PCM_QEMU_I386)
  message(FATAL_ERROR "PCM_WINE32_TESTS needs wine32 and qemu-i386: install the Makefile's "
          "WINE32_PACKAGES (make test-wine32 does).")
endif()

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

set(wine_i686 "${wine32_dir}/wine" "${wine32_dir}/wineserver")
