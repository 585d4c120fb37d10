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

# use_xcb_tsan_suppressions(NAME): for a test whose programs run on Qt's xcb platform (a real X
# server). Qt reads the X server's events on a thread of its own and hands them over through
# libxcb's lock and Qt's atomics, and the platform connects to D-Bus, whose connections run on a
# thread of their own and hand calls over through locks inside QtDBus, libdbus and GLib's event
# loop. None of these libraries is instrumented: the shared suppressions plus their calls left
# unchecked. No code of ours lives in them.
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${TSAN_SUPPRESSIONS})
function(use_xcb_tsan_suppressions name)
    set(suppressions ${CMAKE_BINARY_DIR}/tsan-xcb.supp)
    file(READ ${TSAN_SUPPRESSIONS} shared)
    file(WRITE ${suppressions} "${shared}
called_from_lib:libQt5XcbQpa.so.5
called_from_lib:libxcb.so.1
called_from_lib:libQt5DBus.so.5
called_from_lib:libdbus-1.so.3
called_from_lib:libglib-2.0.so.0
")
    get_test_property(${name} ENVIRONMENT environment)
    string(REPLACE "suppressions=${TSAN_SUPPRESSIONS}" "suppressions=${suppressions}"
        environment "${environment}")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()
