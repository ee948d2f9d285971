# Read by ctest (through a test program's TEST_INCLUDE_FILES entry, see qelvar_test): turns one
# GoogleTest program into one ctest entry per case, named "<program>:<Suite>.<Case>", so ctest
# spreads the cases of a slow program over the cores. The program is asked for its cases here, at
# ctest time, never at build time: the sanitizer builds build only the programs they run.
#
# Set by the including file (QC_INCLUDE): QC_PROGRAM, QC_EXE, QC_WORKDIR, QC_CMAKE, QC_LIST (the
# entries from the last listing, made again when the program or these files change), QC_SPLIT
# (CASES, SUITES or WHOLE), QC_ENV, QC_LABELS, QC_TIMEOUT.

# Each entry has a default data folder of its own (QELVAR_DATA_DIR), for whatever a case does not
# point at a folder of its own.
macro(qelvar_test_properties test)
  set_tests_properties("${test}" PROPERTIES ENVIRONMENT "${QC_ENV};QELVAR_DATA_DIR=${QC_WORKDIR}/test-data/${test}"
    TIMEOUT "${QC_TIMEOUT}" WORKING_DIRECTORY "${QC_WORKDIR}")
  if(QC_LABELS)
    set_tests_properties("${test}" PROPERTIES LABELS "${QC_LABELS}")
  endif()
endmacro()

# One entry for the whole program: it is not built in this tree (selecting it fails as it always
# did), it asked to run whole, or it could not list its cases (running it shows why).
macro(qelvar_whole_program)
  add_test("${QC_PROGRAM}" "${QC_EXE}")
  qelvar_test_properties("${QC_PROGRAM}")
endmacro()

# One case, or one suite ("Suite.*", named "Suite"); a skipped case shows as skipped, not passed.
macro(qelvar_one_case case)
  if(QC_SPLIT STREQUAL "SUITES")
    add_test("${QC_PROGRAM}:${case}" "${QC_EXE}" "--gtest_filter=${case}.*")
  else()
    add_test("${QC_PROGRAM}:${case}" "${QC_EXE}" "--gtest_filter=${case}")
  endif()
  qelvar_test_properties("${QC_PROGRAM}:${case}")
  if(QC_SPLIT STREQUAL "CASES")
    set_tests_properties("${QC_PROGRAM}:${case}" PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
  endif()
  if("${case}" MATCHES "(^|[./])DISABLED_")
    set_tests_properties("${QC_PROGRAM}:${case}" PROPERTIES DISABLED TRUE)
  endif()
endmacro()

if(NOT EXISTS "${QC_EXE}" OR QC_SPLIT STREQUAL "WHOLE")
  qelvar_whole_program()
else()
  if(NOT EXISTS "${QC_LIST}" OR NOT "${QC_LIST}" IS_NEWER_THAN "${QC_EXE}"
     OR NOT "${QC_LIST}" IS_NEWER_THAN "${QC_INCLUDE}" OR NOT "${QC_LIST}" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    execute_process(
      COMMAND "${QC_CMAKE}" -E env ${QC_ENV} "${QC_EXE}" --gtest_list_tests
      WORKING_DIRECTORY "${QC_WORKDIR}"
      OUTPUT_VARIABLE qc_out
      ERROR_VARIABLE qc_err
      RESULT_VARIABLE qc_rc
      TIMEOUT 120)
    set(qc_script "")
    if(qc_rc EQUAL 0)
      # "Suite." lines, each followed by its "  Case" lines; typed and value-parameterised
      # ones carry a "  # TypeParam = ..." comment.
      string(REPLACE ";" "" qc_out "${qc_out}")
      string(REPLACE "\n" ";" qc_lines "${qc_out}")
      set(qc_suite "")
      foreach(qc_line IN LISTS qc_lines)
        string(REGEX REPLACE " *#.*$" "" qc_line "${qc_line}")
        if(qc_line MATCHES "^([^ ].*)\\.$")
          set(qc_suite "${CMAKE_MATCH_1}")
          if(QC_SPLIT STREQUAL "SUITES")
            string(APPEND qc_script "qelvar_one_case([==[${qc_suite}]==])\n")
          endif()
        elseif(QC_SPLIT STREQUAL "CASES" AND NOT qc_suite STREQUAL "" AND qc_line MATCHES "^  ([^ ]+)$")
          string(APPEND qc_script "qelvar_one_case([==[${qc_suite}.${CMAKE_MATCH_1}]==])\n")
        endif()
      endforeach()
    endif()
    if(qc_script STREQUAL "")
      # Not remembered: the next ctest run asks again.
      message(WARNING "${QC_PROGRAM}: could not list its cases (exit ${qc_rc}); ctest runs it whole\n${qc_err}")
      file(REMOVE "${QC_LIST}")
    else()
      file(WRITE "${QC_LIST}" "${qc_script}")
    endif()
  endif()
  if(EXISTS "${QC_LIST}")
    include("${QC_LIST}")
  else()
    qelvar_whole_program()
  endif()
endif()

# With QELVAR_SHUFFLE set when ctest starts (make test does), every end-to-end program also runs
# once whole in a shuffled order (GoogleTest prints the seed; --gtest_random_seed=N replays it),
# so a case that leans on what an earlier case left behind in the process shows up.
if(DEFINED ENV{QELVAR_SHUFFLE} AND QC_LABELS MATCHES "(^|;)e2e(;|$)" AND EXISTS "${QC_EXE}")
  add_test("${QC_PROGRAM}:shuffled" "${QC_EXE}" "--gtest_shuffle")
  qelvar_test_properties("${QC_PROGRAM}:shuffled")
  set_tests_properties("${QC_PROGRAM}:shuffled" PROPERTIES LABELS "shuffle")
endif()
