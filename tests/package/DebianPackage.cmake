# Builds the Debian package from the build and checks its dependencies and contents.
#   cmake -DBUILD=<build> -DOUT=<folder> -DCPACK=<cpack> -DDPKG_DEB=<dpkg-deb>
#         -P DebianPackage.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CPACK} -G DEB -B ${OUT} --config ${BUILD}/CPackConfig.cmake
    WORKING_DIRECTORY ${BUILD} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()
file(GLOB packages ${OUT}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one package, found: ${packages}")
endif()

execute_process(COMMAND ${DPKG_DEB} --field ${packages} Package Version Depends Recommends
    OUTPUT_VARIABLE fields RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-deb --field failed")
endif()
foreach(expected "Package: kora-setting\n" "Version: 1.02.00\n"
        "Recommends: fonts-crosextra-carlito, udisks2\n")
    string(FIND "${fields}" "${expected}" at)
    if(at LESS 0)
        message(FATAL_ERROR "no '${expected}' in\n${fields}")
    endif()
endforeach()
# Every system library the program links, found by dpkg-shlibdeps; the private model-profile
# library is part of the package, not a dependency.
string(REGEX MATCH "Depends: [^\n]*" depends "${fields}")
foreach(library libc6 libstdc\\+\\+6 libqt5core5a libqt5gui5 libqt5widgets5 libqt5dbus5 libssl3
        libjpeg62-turbo libturbojpeg0 libavcodec59 libswscale6)
    if(NOT depends MATCHES "[ ,]${library}( |,|$)")
        message(FATAL_ERROR "${library} missing from ${depends}")
    endif()
endforeach()
if(depends MATCHES "[Mm]odel[Pp]rofile")
    message(FATAL_ERROR "the private library became a dependency: ${depends}")
endif()

execute_process(COMMAND ${DPKG_DEB} --contents ${packages} OUTPUT_VARIABLE contents)
foreach(entry
        "./usr/bin/kora-setting -> ../lib/kora-setting/KoraSetting"
        "./usr/lib/kora-setting/KoraSetting"
        "./usr/lib/kora-setting/libModelProfile.so"
        "./usr/lib/kora-setting/languages/mx47k32_ja.qm"
        "./usr/lib/kora-setting/OPEN SOURCE SOFTWARE NOTICE (PC_TOOL)_LEGAL COMMENT.htm"
        "./usr/lib/kora-setting/OPEN SOURCE SOFTWARE NOTICE (Camera)_LEGAL COMMENT.htm"
        "./usr/share/applications/com.koravision.KoraSetting.desktop"
        "./usr/share/metainfo/com.koravision.KoraSetting.metainfo.xml"
        "./usr/share/icons/hicolor/48x48/apps/com.koravision.KoraSetting.png")
    string(FIND "${contents}" "${entry}\n" at)
    if(at LESS 0)
        message(FATAL_ERROR "not in the package: ${entry}\n${contents}")
    endif()
endforeach()
