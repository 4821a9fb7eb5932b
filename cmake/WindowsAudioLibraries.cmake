# libsndfile and libsoxr for a Windows build, built with its compilers from Debian's source
# packages (DebianSource.cmake fetches them, into a cache that the build trees share). libsndfile
# is one DLL with its codecs linked in statically (libogg, FLAC, libvorbis, Opus); libsoxr is
# another, without OpenMP. Both have the C runtime linked in, so they need only Windows' own DLLs.
# Nothing is fetched or built until a target that links them is built.
#
# Gives the imported targets SndFile::sndfile and Soxr::soxr, and
#   PCM_AUDIO_LIBRARY_DLLS        the DLLs, to go beside a program that links them
#   PCM_AUDIO_LIBRARY_LICENSES    the licence texts of the DLLs and of the codecs in them (CRLF)
#   PCM_AUDIO_LIBRARY_SOURCE_DIR  the Debian source packages of the two LGPL libraries
#   pcm_copy_audio_libraries(TARGET)  puts the DLLs beside TARGET's executable in the build tree
#   pcm_install_audio_libraries(DESTINATION)  installs the DLLs and the licence texts there
include_guard(GLOBAL)
include(ExternalProject)

set(PCM_DEBIAN_SOURCES "${PROJECT_SOURCE_DIR}/build/debian-sources" CACHE PATH
    "Where the Debian source packages of the Windows builds' libraries are kept")
set(PCM_DEBIAN_SUITE bookworm CACHE STRING "The Debian release whose source packages are built")
set(PCM_DEBIAN_MIRROR http://deb.debian.org/debian CACHE STRING "Debian's archive")
set(PCM_DEBIAN_SECURITY_MIRROR http://deb.debian.org/debian-security CACHE STRING
    "Debian's security archive")

set(audio_root "${CMAKE_BINARY_DIR}/audio-libraries")
set(audio_prefix "${audio_root}/prefix")
set(audio_licenses "${audio_root}/licenses")
set(PCM_AUDIO_LIBRARY_SOURCE_DIR "${audio_root}/sources")
file(MAKE_DIRECTORY "${audio_prefix}/include")

# The build's own toolchain, finding what the libraries before have installed, and through
# pkg-config only those (none of the machine's); DLLs linked with the C runtime and winpthreads
# statically.
get_filename_component(toolchain "${CMAKE_TOOLCHAIN_FILE}" ABSOLUTE BASE_DIR "${CMAKE_BINARY_DIR}")
file(CONFIGURE OUTPUT "${audio_root}/toolchain.cmake" @ONLY CONTENT [[
include("@toolchain@")
list(APPEND CMAKE_FIND_ROOT_PATH "@audio_prefix@")
set(ENV{PKG_CONFIG_LIBDIR} "@audio_prefix@/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")
]])

set(audio_common_args
  "-DCMAKE_TOOLCHAIN_FILE=${audio_root}/toolchain.cmake"
  -DCMAKE_BUILD_TYPE=Release
  "-DCMAKE_INSTALL_PREFIX=${audio_prefix}"
  "-DCMAKE_PREFIX_PATH=${audio_prefix}"
  -DCMAKE_FIND_PACKAGE_PREFER_CONFIG=ON
  -DCMAKE_INSTALL_LIBDIR=lib
  -DBUILD_TESTING=OFF
  # The sources sit in this project's tree: its git must not give them a version.
  -DCMAKE_DISABLE_FIND_PACKAGE_Git=ON)

# pcm_audio_library(NAME PACKAGE <debian source> [LICENSES <files>] [DEPENDS <names>]
#                   [BYPRODUCTS <files>] [PATCH <command>] [COPY_SOURCES] ARGS <cmake arguments>)
function(pcm_audio_library name)
  cmake_parse_arguments(PARSE_ARGV 1 lib "COPY_SOURCES" "PACKAGE"
                        "LICENSES;DEPENDS;BYPRODUCTS;PATCH;ARGS")
  set(copy "")
  if(lib_COPY_SOURCES)
    set(copy "-DSOURCE_COPY_DIR=${PCM_AUDIO_LIBRARY_SOURCE_DIR}")
  endif()
  # A list in a command of ExternalProject's is split: the script takes commas.
  string(REPLACE ";" "," license_files "${lib_LICENSES}")
  set(licenses "")
  foreach(license IN LISTS lib_LICENSES)
    get_filename_component(file "${license}" NAME)
    list(APPEND licenses "${audio_licenses}/${lib_PACKAGE}-${file}.txt")
  endforeach()
  list(TRANSFORM lib_DEPENDS PREPEND pcm_audio_)
  ExternalProject_Add(pcm_audio_${name}
    PREFIX "${audio_root}/${name}"
    SOURCE_DIR "${audio_root}/src/${lib_PACKAGE}"
    DOWNLOAD_COMMAND "${CMAKE_COMMAND}" "-DPACKAGE=${lib_PACKAGE}" "-DCACHE=${PCM_DEBIAN_SOURCES}"
      "-DDESTINATION=<SOURCE_DIR>" "-DSUITE=${PCM_DEBIAN_SUITE}" "-DMIRROR=${PCM_DEBIAN_MIRROR}"
      "-DSECURITY_MIRROR=${PCM_DEBIAN_SECURITY_MIRROR}" "-DLICENSES=${license_files}"
      "-DLICENSE_DIR=${audio_licenses}" ${copy} -P "${PROJECT_SOURCE_DIR}/cmake/DebianSource.cmake"
    UPDATE_COMMAND ""
    PATCH_COMMAND ${lib_PATCH}
    CMAKE_ARGS ${audio_common_args} ${lib_ARGS}
    DEPENDS ${lib_DEPENDS}
    BUILD_BYPRODUCTS ${licenses} ${lib_BYPRODUCTS}
    EXCLUDE_FROM_ALL ON
    LOG_DOWNLOAD ON LOG_CONFIGURE ON LOG_BUILD ON LOG_INSTALL ON LOG_OUTPUT_ON_FAILURE ON)
  set(PCM_AUDIO_LIBRARY_LICENSES ${PCM_AUDIO_LIBRARY_LICENSES} ${licenses} PARENT_SCOPE)
endfunction()

set(PCM_AUDIO_LIBRARY_LICENSES "")
pcm_audio_library(ogg PACKAGE libogg LICENSES COPYING
  ARGS -DBUILD_SHARED_LIBS=OFF -DINSTALL_DOCS=OFF -DINSTALL_PKG_CONFIG_MODULE=OFF)
pcm_audio_library(flac PACKAGE flac LICENSES COPYING.Xiph DEPENDS ogg
  ARGS -DBUILD_SHARED_LIBS=OFF -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF
       -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=ON
       -DINSTALL_PKGCONFIG_MODULES=OFF)
pcm_audio_library(vorbis PACKAGE libvorbis LICENSES COPYING DEPENDS ogg
  ARGS -DBUILD_SHARED_LIBS=OFF)
# Opus's release has its CMake build without the file that sets the default build type.
pcm_audio_library(opus PACKAGE opus LICENSES COPYING
  PATCH "${CMAKE_COMMAND}" -E touch <SOURCE_DIR>/opus_buildtype.cmake
  ARGS -DBUILD_SHARED_LIBS=OFF -DOPUS_BUILD_PROGRAMS=OFF
       -DOPUS_INSTALL_PKG_CONFIG_MODULE=OFF)
# Without -msse2 the i686 DLL runs on every i686, as the executables do.
pcm_audio_library(sndfile PACKAGE libsndfile LICENSES COPYING COPY_SOURCES
  DEPENDS ogg flac vorbis opus
  BYPRODUCTS "${audio_prefix}/bin/libsndfile-1.dll" "${audio_prefix}/lib/libsndfile.dll.a"
  ARGS -DBUILD_SHARED_LIBS=ON -DENABLE_COMPATIBLE_LIBSNDFILE_NAME=ON -DENABLE_SSE2=OFF
       -DENABLE_EXTERNAL_LIBS=ON
       -DENABLE_MPEG=OFF -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DENABLE_CPACK=OFF
       -DENABLE_PACKAGE_CONFIG=OFF -DINSTALL_PKGCONFIG_MODULE=OFF -DINSTALL_MANPAGES=OFF
       -DCMAKE_DISABLE_FIND_PACKAGE_Speex=ON -DCMAKE_DISABLE_FIND_PACKAGE_SQLite3=ON
       -DCMAKE_DISABLE_FIND_PACKAGE_mp3lame=ON -DCMAKE_DISABLE_FIND_PACKAGE_Mpg123=ON)
pcm_audio_library(soxr PACKAGE libsoxr LICENSES COPYING.LGPL LICENCE COPY_SOURCES
  BYPRODUCTS "${audio_prefix}/bin/libsoxr.dll" "${audio_prefix}/lib/libsoxr.dll.a"
  ARGS -DBUILD_SHARED_LIBS=ON -DWITH_OPENMP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
       -DWITH_LSR_BINDINGS=OFF -DWITH_AVFFT=OFF)

foreach(lib sndfile soxr)
  if(lib STREQUAL "sndfile")
    set(target SndFile::sndfile)
    set(dll libsndfile-1.dll)
  else()
    set(target Soxr::soxr)
    set(dll libsoxr.dll)
  endif()
  add_library(${target} SHARED IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${audio_prefix}/bin/${dll}"
    IMPORTED_IMPLIB "${audio_prefix}/lib/lib${lib}.dll.a"
    INTERFACE_INCLUDE_DIRECTORIES "${audio_prefix}/include")
  add_dependencies(${target} pcm_audio_${lib})
endforeach()
set(PCM_AUDIO_LIBRARY_DLLS "${audio_prefix}/bin/libsndfile-1.dll" "${audio_prefix}/bin/libsoxr.dll")

function(pcm_copy_audio_libraries target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different ${PCM_AUDIO_LIBRARY_DLLS}
            "$<TARGET_FILE_DIR:${target}>"
    VERBATIM)
endfunction()

function(pcm_install_audio_libraries destination)
  install(FILES ${PCM_AUDIO_LIBRARY_DLLS} ${PCM_AUDIO_LIBRARY_LICENSES}
          DESTINATION "${destination}")
endfunction()
