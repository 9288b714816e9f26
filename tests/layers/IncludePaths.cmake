# A quoted include is looked up beside the including file before any include root, so a path relative to that file
# would step around the layers' roots: "ui/StagingPanel.h" from a file of calc, "../sync/FileServer.h" from one of
# reports. Every include in src/ that names a folder starts at a root, with the name of a layer. And the rules, which
# never get Qt Widgets, still see Qt's own root: <QWidget> fails there, <QtWidgets/QWidget> would not.
#   -DSOURCE_DIR=<the program's sources>
file(GLOB_RECURSE files ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(found)
foreach(file IN LISTS files)
    file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*/")
    foreach(line IN LISTS lines)
        if(line MATCHES "include[ \t]*<")
            # A rule file is one outside every ui/ folder (and outside desktop/, the icon renderer).
            if(line MATCHES "<QtWidgets/" AND NOT name MATCHES "(^|/)ui/" AND NOT name MATCHES "^desktop/")
                list(APPEND found "${name}: ${line}")
            endif()
        elseif(NOT line MATCHES "include[ \t]*\"(base|calc|reports|sync|app)/" OR line MATCHES "\\.\\./")
            list(APPEND found "${name}: ${line}")
        endif()
    endforeach()
endforeach()
if(found)
    list(JOIN found "\n" text)
    message(FATAL_ERROR "Includes that step around the layers' roots:\n${text}")
endif()
