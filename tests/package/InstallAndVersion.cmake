# Installs the build into PREFIX afresh, checks the layout the installed program relies on and
# the desktop files, then starts the installed program with --version where there is no display.
#   cmake -DBUILD=<build> -DPREFIX=<prefix> -DDESKTOP_FILE_VALIDATE=<tool> -DAPPSTREAMCLI=<tool>
#         -P InstallAndVersion.cmake
cmake_minimum_required(VERSION 3.25)
set(app com.koravision.KoraSetting)
set(private lib/kora-setting)

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed:\n${output}")
endif()

# The program looks beside itself for its library, translation and notices.
foreach(file
        bin/kora-setting
        ${private}/KoraSetting
        ${private}/libModelProfile.so
        ${private}/languages/mx47k32_ja.qm
        "${private}/OPEN SOURCE SOFTWARE NOTICE (PC_TOOL)_LEGAL COMMENT.htm"
        "${private}/OPEN SOURCE SOFTWARE NOTICE (Camera)_LEGAL COMMENT.htm"
        share/applications/${app}.desktop
        share/metainfo/${app}.metainfo.xml
        share/icons/hicolor/16x16/apps/${app}.png
        share/icons/hicolor/256x256/apps/${app}.png)
    if(NOT EXISTS "${PREFIX}/${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

file(READ_SYMLINK ${PREFIX}/bin/kora-setting link)
if(NOT link STREQUAL "../${private}/KoraSetting")
    message(FATAL_ERROR "bin/kora-setting leads to '${link}'")
endif()

# Only its own folder: a path into the build tree would find the library for a broken install.
file(READ_ELF ${PREFIX}/${private}/KoraSetting RUNPATH runpath RPATH rpath)
if(NOT "${runpath}" STREQUAL "$ORIGIN" OR NOT "${rpath}" STREQUAL "")
    message(FATAL_ERROR "installed program searches RUNPATH '${runpath}' RPATH '${rpath}'")
endif()

# Each icon has the size its folder names.
file(GLOB icons ${PREFIX}/share/icons/hicolor/*/apps/${app}.png)
foreach(icon ${icons})
    get_filename_component(folder ${icon} DIRECTORY)
    get_filename_component(folder ${folder} DIRECTORY)
    get_filename_component(folder ${folder} NAME)
    # The PNG header's width and height, big-endian, at bytes 16 and 20.
    file(READ ${icon} header LIMIT 24 HEX)
    string(SUBSTRING ${header} 32 8 width)
    string(SUBSTRING ${header} 40 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT folder STREQUAL "${width}x${height}")
        message(FATAL_ERROR "${icon} is ${width}x${height}")
    endif()
endforeach()

# The menu entry starts the link and shows the installed icon.
file(STRINGS ${PREFIX}/share/applications/${app}.desktop exec REGEX "^Exec=")
file(STRINGS ${PREFIX}/share/applications/${app}.desktop icon REGEX "^Icon=")
if(NOT exec STREQUAL "Exec=kora-setting" OR NOT icon STREQUAL "Icon=${app}")
    message(FATAL_ERROR "desktop entry: ${exec}, ${icon}")
endif()
execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/${app}.desktop
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop entry:\n${output}")
endif()
execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${PREFIX}/share/metainfo/${app}.metainfo.xml
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "metainfo:\n${output}")
endif()

execute_process(
    COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
            ${PREFIX}/bin/kora-setting --version
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0 OR NOT output STREQUAL "KORA-ZT51MV Setting Software 1.02.00\n"
   OR NOT errors STREQUAL "")
    message(FATAL_ERROR "--version: exit ${result}, output '${output}', errors '${errors}'")
endif()
