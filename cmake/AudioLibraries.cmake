# The sound-file and resampling libraries as the targets SndFile::sndfile (libsndfile) and
# Soxr::soxr (libsoxr): on Linux Debian's packages, found with pkg-config; in a Windows build
# built from Debian's sources (WindowsAudioLibraries.cmake).
if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/WindowsAudioLibraries.cmake)
  return()
endif()

find_package(PkgConfig REQUIRED)
pkg_check_modules(PCM_SNDFILE IMPORTED_TARGET GLOBAL sndfile)
pkg_check_modules(PCM_SOXR IMPORTED_TARGET GLOBAL soxr)
if(NOT PCM_SNDFILE_FOUND OR NOT PCM_SOXR_FOUND)
  message(FATAL_ERROR "libsndfile or libsoxr is missing: install libsndfile1-dev and libsoxr-dev "
          "(make deps does)")
endif()
add_library(SndFile::sndfile ALIAS PkgConfig::PCM_SNDFILE)
add_library(Soxr::soxr ALIAS PkgConfig::PCM_SOXR)
