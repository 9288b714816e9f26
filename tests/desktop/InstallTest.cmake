# `cmake --install` into a fresh prefix, as a packager runs it: the programs, the desktop entry, the file types and
# every icon where the desktop looks for them, each accepted by the desktop's own tools when they are present;
# the installed `orbika` refuses a command line other than one database.
#   -DBUILD=<build tree> -DPREFIX=<folder to install into> -DPNG_ICONS=ON|OFF
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
    OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install: rc=${rc}\n${err}")
endif()

set(expected
    bin/orbika bin/orbika-cli
    share/doc/orbika/DATA-DICTIONARY.md share/doc/orbika/redcap-data-dictionary.csv
    share/applications/orbika.desktop
    share/mime/packages/orbika.xml
    share/icons/hicolor/scalable/apps/orbika.svg
    share/icons/hicolor/scalable/mimetypes/application-x-orbika-eod.svg
    share/icons/hicolor/scalable/mimetypes/application-x-orbika-orb.svg)
set(pngs)
if(PNG_ICONS)
    foreach(size 16 32 48 64 128 256)
        foreach(icon apps/orbika mimetypes/application-x-orbika-eod mimetypes/application-x-orbika-orb)
            list(APPEND pngs share/icons/hicolor/${size}x${size}/${icon}.png)
        endforeach()
    endforeach()
endif()
foreach(path IN LISTS expected pngs)
    if(NOT EXISTS ${PREFIX}/${path})
        message(FATAL_ERROR "not installed: ${path}")
    endif()
endforeach()

# Every PNG is the size its folder names: the width and height of the IHDR chunk, after the 8-byte signature.
foreach(path IN LISTS pngs)
    string(REGEX MATCH "/([0-9]+)x[0-9]+/" folder ${path})
    set(size ${CMAKE_MATCH_1})
    file(READ ${PREFIX}/${path} header LIMIT 24 HEX)
    string(SUBSTRING "${header}" 0 16 signature)
    string(SUBSTRING "${header}" 32 8 width_hex)
    string(SUBSTRING "${header}" 40 8 height_hex)
    math(EXPR width "0x${width_hex}")
    math(EXPR height "0x${height_hex}")
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
        message(FATAL_ERROR "${path}: header ${header}, ${width} x ${height} instead of ${size} x ${size}")
    endif()
endforeach()

file(READ ${PREFIX}/share/applications/orbika.desktop entry)
foreach(line "Exec=orbika %f" "Icon=orbika" "MimeType=application/x-orbika-eod;application/x-orbika-orb;")
    if(NOT entry MATCHES "\n${line}\n")
        message(FATAL_ERROR "the installed desktop entry has no line '${line}':\n${entry}")
    endif()
endforeach()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
    execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${PREFIX}/share/applications/orbika.desktop
        OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
        message(FATAL_ERROR "desktop-file-validate: rc=${rc}\n${out}")
    endif()
else()
    message(STATUS "desktop-file-validate not found: the entry's syntax is not checked")
endif()

find_program(UPDATE_MIME_DATABASE update-mime-database)
if(UPDATE_MIME_DATABASE)
    execute_process(COMMAND ${UPDATE_MIME_DATABASE} ${PREFIX}/share/mime
        OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "update-mime-database: rc=${rc}\n${out}")
    endif()
    file(READ ${PREFIX}/share/mime/globs2 globs)
    file(READ ${PREFIX}/share/mime/generic-icons generic)
    if(NOT globs MATCHES ":application/x-orbika-eod:\\*\\.eod\n" OR NOT globs MATCHES ":application/x-orbika-orb:\\*\\.orb\n"
       OR NOT generic MATCHES "application/x-orbika-eod:x-office-document\n")
        message(FATAL_ERROR "the installed file types do not map the extensions:\n${globs}\n${generic}")
    endif()
else()
    message(STATUS "update-mime-database not found: the file types are not compiled")
endif()

# The installed program refuses anything but one database, before any window, with the usage on standard error.
foreach(arguments "a.eod;b.orb" "--help")
    execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${PREFIX}/bin/orbika ${arguments}
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 60)
    if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "(^|\n)orbika: [^\n]+\nUsage: orbika \\[FILE\\.eod \\| FILE\\.orb\\]\n$")
        message(FATAL_ERROR "orbika ${arguments}: rc=${rc} out=${out} err=${err}")
    endif()
endforeach()

# The installed orbika-cli finds the modules it loads for a chart and for the server commands.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY ${PREFIX}/bin/orbika-cli estimate
    --chart ${PREFIX}/chart.png "<c07_>2<end!>" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT EXISTS ${PREFIX}/chart.png OR NOT out MATCHES "\nResult: 10%\n")
    message(FATAL_ERROR "the installed orbika-cli estimate --chart: rc=${rc} err=${err}\n${out}")
endif()
execute_process(COMMAND ${PREFIX}/bin/orbika-cli upload --account User7 INPUT_FILE /dev/null
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT err STREQUAL "orbika-cli: upload takes one file\n")
    message(FATAL_ERROR "the installed orbika-cli upload: rc=${rc} err=${err}\n${out}")
endif()

file(REMOVE_RECURSE ${PREFIX})
