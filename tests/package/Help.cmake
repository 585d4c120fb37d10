# The installed program's --help where there is no display: the usage under the name it was
# started by, and every option.
#   cmake -DPREFIX=<prefix> -P Help.cmake
cmake_minimum_required(VERSION 3.25)
set(program ${PREFIX}/bin/kora-setting)
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            ${program} --help
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT errors STREQUAL "")
    message(FATAL_ERROR "--help: exit ${result}, errors '${errors}'")
endif()
string(FIND "${output}" "Usage: ${program} [options]\n" usage)
if(NOT usage EQUAL 0)
    message(FATAL_ERROR "--help does not start with the usage:\n${output}")
endif()
foreach(option "-h, --help" "-v, --version" "--emulated")
    string(FIND "${output}" "  ${option}" at)
    if(at LESS 0)
        message(FATAL_ERROR "--help does not name ${option}:\n${output}")
    endif()
endforeach()
