# add_qt_test(NAME source... LIBS lib...): one QtTest program, one ctest entry, offscreen widgets.
set(TSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/tsan.supp)
set(LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tests/lsan.supp)

function(add_qt_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE testsupport Qt5::Test ${ARG_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    set(env "QT_QPA_PLATFORM=offscreen"
            "TSAN_OPTIONS=suppressions=${TSAN_SUPPRESSIONS} halt_on_error=1 second_deadlock_stack=1"
            "ASAN_OPTIONS=detect_leaks=1 abort_on_error=1 fast_unwind_on_malloc=0"
            "LSAN_OPTIONS=suppressions=${LSAN_SUPPRESSIONS}"
            "UBSAN_OPTIONS=print_stacktrace=1 halt_on_error=1")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()
