# Fetches a Debian source package with apt-get and unpacks it with dpkg-source, through a source
# list, package lists and a download cache of its own: the machine's apt sources and state are
# only read. A package that is in the cache is not fetched again.
#   cmake -DPACKAGE=libsndfile -DCACHE=build/debian-sources -DDESTINATION=dir
#         [-DSUITE=bookworm] [-DMIRROR=http://deb.debian.org/debian]
#         [-DSECURITY_MIRROR=http://deb.debian.org/debian-security]
#         [-DLICENSES=COPYING,...] [-DLICENSE_DIR=dir] [-DSOURCE_COPY_DIR=dir]
#         -P DebianSource.cmake
# DESTINATION is replaced by the unpacked tree, Debian's patches applied. Each file named in
# LICENSES (relative to the tree) is copied to LICENSE_DIR/PACKAGE-FILE.txt with CRLF line ends.
# SOURCE_COPY_DIR receives the source package's files as Debian publishes them.
cmake_policy(VERSION 3.25)
foreach(required PACKAGE CACHE DESTINATION)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "DebianSource.cmake needs -D${required}=...")
  endif()
endforeach()
if(NOT DEFINED SUITE)
  set(SUITE bookworm)
endif()
if(NOT DEFINED MIRROR)
  set(MIRROR http://deb.debian.org/debian)
endif()
if(NOT DEFINED SECURITY_MIRROR)
  set(SECURITY_MIRROR http://deb.debian.org/debian-security)
endif()
find_program(APT_GET apt-get REQUIRED)
find_program(DPKG_SOURCE dpkg-source)
if(NOT DPKG_SOURCE)
  message(FATAL_ERROR "dpkg-source is missing: install dpkg-dev (make deps does)")
endif()

get_filename_component(CACHE "${CACHE}" ABSOLUTE)
set(apt_dir "${CACHE}/apt")
set(files_dir "${CACHE}/files")
file(MAKE_DIRECTORY "${apt_dir}/sources.list.d" "${apt_dir}/preferences.d"
     "${apt_dir}/lists/partial" "${apt_dir}/cache/archives/partial" "${files_dir}")
set(keyring /usr/share/keyrings/debian-archive-keyring.gpg)
set(sources "")
foreach(line "${MIRROR} ${SUITE} main" "${MIRROR} ${SUITE}-updates main"
             "${SECURITY_MIRROR} ${SUITE}-security main")
  string(APPEND sources "deb-src [signed-by=${keyring}] ${line}\n")
endforeach()
set(apt_options
  -o "Dir::Etc::SourceList=${apt_dir}/sources.list"
  -o "Dir::Etc::SourceParts=${apt_dir}/sources.list.d"
  -o "Dir::Etc::Preferences=${apt_dir}/preferences"
  -o "Dir::Etc::PreferencesParts=${apt_dir}/preferences.d"
  -o "Dir::State::Lists=${apt_dir}/lists"
  -o "Dir::Cache=${apt_dir}/cache"
  -o "APT::Get::Only-Source=true"
  -o "Acquire::Languages=none")

# Runs apt-get with the cache's options; output goes to the log, shown when it fails.
function(run_apt result)
  execute_process(COMMAND "${APT_GET}" -q ${apt_options} ${ARGN}
    WORKING_DIRECTORY "${files_dir}"
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  list(JOIN ARGN " " arguments)
  file(APPEND "${apt_dir}/apt.log" "--- apt-get ${arguments}\n${out}")
  set(${result} ${status} PARENT_SCOPE)
  set(apt_output "${out}" PARENT_SCOPE)
endfunction()

# Several builds share the cache and may fetch at the same time.
file(LOCK "${CACHE}/lock" GUARD PROCESS TIMEOUT 3600)
set(stamp "${files_dir}/${PACKAGE}.dsc-name")
set(dsc "")
if(EXISTS "${stamp}")
  file(READ "${stamp}" dsc)
  string(STRIP "${dsc}" dsc)
  if(NOT EXISTS "${files_dir}/${dsc}")
    set(dsc "")
  endif()
endif()
if(dsc STREQUAL "")
  file(WRITE "${apt_dir}/sources.list" "${sources}")
  file(GLOB lists "${apt_dir}/lists/*Sources*")
  # With the lists at hand first; when they are missing or out of date (the archive has moved
  # on), once more after an update.
  set(updated FALSE)
  while(TRUE)
    if(lists)
      set(error "")
      run_apt(status source --print-uris ${PACKAGE})
      string(REGEX MATCH "' ([^ ]+\\.dsc) " found "${apt_output}")
      set(dsc "${CMAKE_MATCH_1}")
      if(NOT status EQUAL 0 OR dsc STREQUAL "")
        set(error "No source package ${PACKAGE} in ${SUITE}:\n${apt_output}")
      else()
        message(STATUS "Fetching the Debian source package ${dsc}")
        run_apt(status source --download-only ${PACKAGE})
        if(NOT status EQUAL 0)
          set(error "apt-get source ${PACKAGE} failed:\n${apt_output}")
        endif()
      endif()
      if(error STREQUAL "")
        break()
      elseif(updated)
        message(FATAL_ERROR "${error}")
      endif()
    endif()
    message(STATUS "Updating the package lists of ${CACHE}")
    run_apt(status update)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "apt-get update failed:\n${apt_output}")
    endif()
    set(updated TRUE)
    set(lists TRUE)
  endwhile()
  file(WRITE "${stamp}" "${dsc}\n")
endif()
file(LOCK "${CACHE}/lock" RELEASE)

# dpkg-source checks the files against the .dsc (apt checked the .dsc against the signed lists).
get_filename_component(DESTINATION "${DESTINATION}" ABSOLUTE)
set(unpacked "${DESTINATION}.unpacking")
file(REMOVE_RECURSE "${unpacked}")
get_filename_component(parent "${DESTINATION}" DIRECTORY)
file(MAKE_DIRECTORY "${parent}")
execute_process(COMMAND "${DPKG_SOURCE}" --no-copy -x "${files_dir}/${dsc}" "${unpacked}"
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "dpkg-source -x ${dsc} failed:\n${out}")
endif()
file(REMOVE_RECURSE "${DESTINATION}")
file(RENAME "${unpacked}" "${DESTINATION}")

string(REPLACE "," ";" LICENSES "${LICENSES}")
if(LICENSES)
  file(MAKE_DIRECTORY "${LICENSE_DIR}")
endif()
foreach(license IN LISTS LICENSES)
  file(READ "${DESTINATION}/${license}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  get_filename_component(name "${license}" NAME)
  file(WRITE "${LICENSE_DIR}/${PACKAGE}-${name}.txt" "${text}")
endforeach()

if(DEFINED SOURCE_COPY_DIR)
  file(READ "${files_dir}/${dsc}" text)
  string(REGEX MATCHALL "\n [0-9a-f]+ [0-9]+ [^ \n]+" entries "${text}")
  set(package_files "${dsc}")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE ".* " "" name "${entry}")
    list(APPEND package_files "${name}")
  endforeach()
  list(REMOVE_DUPLICATES package_files)
  file(MAKE_DIRECTORY "${SOURCE_COPY_DIR}")
  foreach(name IN LISTS package_files)
    file(COPY_FILE "${files_dir}/${name}" "${SOURCE_COPY_DIR}/${name}" ONLY_IF_DIFFERENT)
  endforeach()
endif()
