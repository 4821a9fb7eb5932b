# One ctest test per GoogleTest suite: `<label>.<Suite>` runs the program once with
# --gtest_filter=<Suite>.*, so that a suite costs one process (one sanitizer start-up), not one
# per case. The suites are listed from the program after each build of it, like
# gtest_discover_tests does with cases.
#
#   pcm_add_test_suites(<target> LABEL <label> [ENVIRONMENT <var=value>...])
function(pcm_add_test_suites target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LABEL" "ENVIRONMENT")
  set(tests_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E env ${arg_ENVIRONMENT}
            "${CMAKE_COMMAND}" "-DPROGRAM=$<TARGET_FILE:${target}>" "-DOUTPUT=${tests_file}"
            "-DLABEL=${arg_LABEL}" "-DENVIRONMENT=${arg_ENVIRONMENT}"
            "-DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}"
            -P "${PROJECT_SOURCE_DIR}/cmake/ListTestSuites.cmake"
    BYPRODUCTS "${tests_file}"
    COMMENT "Listing the test suites of ${target}"
    VERBATIM)
  # ctest reads the list when it runs; before the first build there is none, and a test says so.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(WRITE "${include_file}"
    "if(EXISTS [=[${tests_file}]=])\n"
    "  include([=[${tests_file}]=])\n"
    "else()\n"
    "  add_test([=[${arg_LABEL}.${target}_NOT_BUILT]=] [=[${target}_NOT_BUILT]=])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
