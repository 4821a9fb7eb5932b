# Writes OUTPUT, a ctest file with one test per suite of the GoogleTest program PROGRAM, named
# LABEL.<Suite> and labelled LABEL; ENVIRONMENT and WORKING_DIRECTORY are the tests' own. Run by
# pcm_add_test_suites (TestSuites.cmake) after each build of the program.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

# Suites start in the first column ("Suite." or "Prefix/Suite.", maybe with a "# TypeParam"
# comment); their cases follow, indented.
string(REPLACE ";" "," listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(cases "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT suite MATCHES "^DISABLED_")
      list(APPEND suites "${suite}")
      set(cases_${suite} 0)
    endif()
  elseif(line MATCHES "^  [^ ]" AND DEFINED cases_${suite})
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${PROGRAM} lists no test suites:\n${listing}")
endif()

set(out "")
foreach(suite IN LISTS suites)
  set(name "${LABEL}.${suite}")
  string(APPEND out
    "add_test([=[${name}]=] [=[${PROGRAM}]=] [=[--gtest_filter=${suite}.*]=])\n"
    "set_tests_properties([=[${name}]=] PROPERTIES LABELS [=[${LABEL}]=]"
    " WORKING_DIRECTORY [=[${WORKING_DIRECTORY}]=] COST ${cases_${suite}}")
  if(ENVIRONMENT)
    string(APPEND out " ENVIRONMENT [=[${ENVIRONMENT}]=]")
  endif()
  string(APPEND out ")\n")
endforeach()
file(WRITE "${OUTPUT}" "${out}")
