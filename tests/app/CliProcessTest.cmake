# Runs the real orbika-cli as a research script would: argument, standard input, exit codes.
execute_process(COMMAND ${CLI} estimate "<c07_>2<end!>" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "TC: 4 -> 10.763087151\n.*Result: 10%\nColour: yellow\n")
    message(FATAL_ERROR "estimate from an argument: rc=${rc}\n${out}")
endif()

execute_process(COMMAND ${CLI} estimate --lang it INPUT_FILE ${DATA}/WorkedCase.txt OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Finale: 52.9249602452283\nResult: 52%\nColour: red\nTitle: Soglia chirurgica non raggiunta con citologia negativa\nComment: [^\n]*\nStage: IB \\(IASLC 9a ed\\.\\)\n$")
    message(FATAL_ERROR "estimate from standard input: rc=${rc}\n${out}")
endif()

execute_process(COMMAND ${CLI} estimate --bogus OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "unknown option")
    message(FATAL_ERROR "unknown option: rc=${rc} err=${err}")
endif()

# The chart, with no display at all: a PNG of 600 x 400 (its signature and the IHDR chunk), and the usual output.
set(chart ${CMAKE_CURRENT_BINARY_DIR}/cli_process_chart.png)
file(REMOVE ${chart})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
    ${CLI} estimate --lang it --chart ${chart} "<c01_>2<c02_>3<c07_>2<c08_>3<end!>"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
set(header "")
if(EXISTS ${chart})
    file(READ ${chart} header LIMIT 24 HEX)
endif()
file(REMOVE ${chart})
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "Finale: [0-9.]+\nResult: [0-9]+%\nColour: red\n"
   OR NOT header STREQUAL "89504e470d0a1a0a0000000d494844520000025800000190")
    message(FATAL_ERROR "estimate --chart: rc=${rc} header=${header} err=${err}\n${out}")
endif()

execute_process(COMMAND ${CLI} estimate --chart ${CMAKE_CURRENT_BINARY_DIR}/no-such-folder/chart.png "<end!>"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT out STREQUAL "" OR NOT err MATCHES "^orbika-cli: .*chart.png cannot be written: ")
    message(FATAL_ERROR "estimate --chart to a folder that is not there: rc=${rc} err=${err}\n${out}")
endif()

# The cohort's calibration plots and the forest plot of its two accounts under them, with no display either: a PNG
# of 1000 x 774, and the JSON as without a chart.
set(cohort ${CMAKE_CURRENT_BINARY_DIR}/cli_process_cohort.orb)
file(WRITE ${cohort} "<c02_>1<c12_>0<user>a<end!>\r\n<c02_>5<c12_>2A<user>b<end!>\r\n<c02_>2<c12_>?<user>a<end!>\r\n")
file(REMOVE ${chart})
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
    ${CLI} cohort --json --lang it --chart ${chart} ${cohort} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
execute_process(COMMAND ${CLI} cohort --json ${cohort} OUTPUT_VARIABLE plain_out)
set(header "")
if(EXISTS ${chart})
    file(READ ${chart} header LIMIT 24 HEX)
endif()
file(REMOVE ${chart})
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "^{\"reports\":3,\"excluded\":1,[^\n]*}\n$"
   OR NOT out STREQUAL plain_out OR NOT header STREQUAL "89504e470d0a1a0a0000000d49484452000003e800000306")
    message(FATAL_ERROR "cohort --chart: rc=${rc} header=${header} err=${err}\n${out}")
endif()

# What each command maps, as the dynamic loader reports it: help and an estimate QtCore alone, a chart QtGui but
# no network, a server command its module but no QtGui, and libcurl only once it connects to an FTP server (the
# connection check probes with plain sockets, QtNetwork is never mapped). Mapping them all made every call cost
# three times a QtCore program's start-up.
function(check_mapped)
    cmake_parse_arguments(ARG "" "" "ARGS;NEVER;ALWAYS" ${ARGN})
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files ${CLI} ${ARG_ARGS}
        OUTPUT_QUIET ERROR_VARIABLE err)
    string(REGEX MATCHALL "file=[^ ]+" mapped "${err}")
    foreach(pattern IN LISTS ARG_NEVER)
        if(mapped MATCHES "${pattern}")
            message(FATAL_ERROR "${ARG_ARGS} maps ${pattern}: ${mapped}")
        endif()
    endforeach()
    foreach(pattern IN LISTS ARG_ALWAYS)
        if(NOT mapped MATCHES "${pattern}")
            message(FATAL_ERROR "${ARG_ARGS} does not map ${pattern}: ${mapped}")
        endif()
    endforeach()
endfunction()
set(gui "file=libQt6Gui\\.")
set(network "file=libcurl\\." "file=libQt6Network\\.")
set(chart_module "/orbika-cli-chart\\.so")
set(transfers_module "/orbika-cli-transfers\\.so")
check_mapped(ARGS help NEVER ${gui} ${network} ${chart_module} ${transfers_module} ALWAYS "file=libQt6Core\\.")
check_mapped(ARGS estimate "<c07_>2<end!>" NEVER ${gui} ${network} ${chart_module} ${transfers_module}
    ALWAYS "file=libQt6Core\\.")
check_mapped(ARGS estimate --chart ${chart} "<c07_>2<end!>" NEVER ${network} ${transfers_module}
    ALWAYS ${chart_module} ${gui})
check_mapped(ARGS cohort --json ${cohort} NEVER ${gui} ${network} ${chart_module} ${transfers_module}
    ALWAYS "file=libQt6Core\\.")
check_mapped(ARGS cohort --chart ${chart} ${cohort} NEVER ${network} ${transfers_module} ALWAYS ${chart_module} ${gui})
file(REMOVE ${chart} ${cohort})
check_mapped(ARGS check-connection --config ${CMAKE_CURRENT_BINARY_DIR}/no-such.ini NEVER ${gui} ${chart_module}
    ${network} ALWAYS ${transfers_module})
# A download that connects (to a port of 127.0.0.1 where nothing listens) loads libcurl for it.
set(refusing ${CMAKE_CURRENT_BINARY_DIR}/cli_process_refusing)
file(REMOVE_RECURSE ${refusing})
file(MAKE_DIRECTORY ${refusing})
file(WRITE ${refusing}/password.txt "a password\n")
execute_process(COMMAND ${CLI} hash-password INPUT_FILE ${refusing}/password.txt OUTPUT_VARIABLE hash
    OUTPUT_STRIP_TRAILING_WHITESPACE)
file(WRITE ${refusing}/accounts "User7:user::0:${hash}\n")
file(WRITE ${refusing}/orbika.ini "[server]\nftpHost = 127.0.0.1\nftpPort = 1\nftpUser = nobody\nftpPassword = none\n"
    "dbRoot = /DB/\nftpTls = off\n[scrambler]\nkey = k3x9q1m7v0b5t2wz\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files
    ${CLI} download --config ${refusing}/orbika.ini --account User7 ${refusing}/out.eod
    INPUT_FILE ${refusing}/password.txt OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REGEX MATCHALL "file=[^ ]+" mapped "${err}")
if(NOT rc EQUAL 1 OR NOT mapped MATCHES "file=libcurl\\." OR mapped MATCHES "file=libQt6Network\\."
   OR mapped MATCHES "${gui}")
    message(FATAL_ERROR "a download to a refusing server: rc=${rc} mapped=${mapped}")
endif()
file(REMOVE_RECURSE ${refusing})

# A tool copied away from its modules still does what needs none of them, and a command that needs one fails with
# a line naming the missing file and exit 1.
set(alone ${CMAKE_CURRENT_BINARY_DIR}/cli_process_alone)
file(REMOVE_RECURSE ${alone})
file(COPY ${CLI} DESTINATION ${alone})
get_filename_component(alone_cli ${CLI} NAME)
set(alone_cli ${alone}/${alone_cli})
execute_process(COMMAND ${alone_cli} estimate "<c07_>2<end!>" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Result: 10%\n")
    message(FATAL_ERROR "estimate without the modules: rc=${rc}\n${out}")
endif()
execute_process(COMMAND ${alone_cli} estimate --chart ${alone}/chart.png "<end!>"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT out STREQUAL "" OR EXISTS ${alone}/chart.png
   OR NOT err MATCHES "^orbika-cli: [^\n]*chart.png cannot be written: [^\n]*orbika-cli-chart.so: [^\n]+\n$")
    message(FATAL_ERROR "estimate --chart without its module: rc=${rc} err=${err}\n${out}")
endif()
execute_process(COMMAND ${alone_cli} download --account User7 ${alone}/out.eod INPUT_FILE /dev/null
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 1 OR NOT out STREQUAL ""
   OR NOT err MATCHES "^orbika-cli: download cannot run: [^\n]*orbika-cli-transfers.so: [^\n]+\n$")
    message(FATAL_ERROR "download without its module: rc=${rc} err=${err}\n${out}")
endif()
file(REMOVE_RECURSE ${alone})

# A password piped in, as a provisioning script hands it over: no prompt, the hash alone on standard output.
set(password_file ${CMAKE_CURRENT_BINARY_DIR}/cli_process_password.txt)
file(WRITE ${password_file} "correct horse\n")
execute_process(COMMAND ${CLI} hash-password INPUT_FILE ${password_file} OUTPUT_VARIABLE out ERROR_VARIABLE err
    RESULT_VARIABLE rc)
file(REMOVE ${password_file})
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT out MATCHES "^\\$argon2id\\$v=19\\$m=12288,t=3,p=1\\$[A-Za-z0-9+/]+\\$[A-Za-z0-9+/]+\n$")
    message(FATAL_ERROR "hash-password from a pipe: rc=${rc} err=${err}\n${out}")
endif()

execute_process(COMMAND ${CLI} hash-password INPUT_FILE /dev/null OUTPUT_VARIABLE out ERROR_VARIABLE err
    RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "password is empty")
    message(FATAL_ERROR "hash-password of nothing: rc=${rc} err=${err}")
endif()

# A database text through the real standard streams: bytes as they are, no line break added.
set(plain ${CMAKE_CURRENT_BINARY_DIR}/cli_process_plain.txt)
set(scrambled ${CMAKE_CURRENT_BINARY_DIR}/cli_process_scrambled.eod)
set(back ${CMAKE_CURRENT_BINARY_DIR}/cli_process_back.txt)
string(ASCII 233 e_acute)
file(WRITE ${plain} "<id_>caso 1<c01_>2<end!>\r\n<id_>caso ${e_acute}<c01_>1<end!>\r\n")
file(SIZE ${plain} plain_size)
execute_process(COMMAND ${CLI} scramble --key k3x9q1m7v0b5t2wz INPUT_FILE ${plain} OUTPUT_FILE ${scrambled}
    ERROR_VARIABLE err RESULT_VARIABLE rc)
file(SIZE ${scrambled} scrambled_size)
math(EXPR expected_size "2 * ${plain_size} + 1")
execute_process(COMMAND ${CLI} unscramble --key k3x9q1m7v0b5t2wz INPUT_FILE ${scrambled} OUTPUT_FILE ${back}
    ERROR_VARIABLE err2 RESULT_VARIABLE rc2)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${plain} ${back} RESULT_VARIABLE same)
file(REMOVE ${plain} ${scrambled} ${back})
if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0 OR NOT scrambled_size EQUAL expected_size OR NOT same EQUAL 0)
    message(FATAL_ERROR "scramble round trip: rc=${rc}/${rc2} size=${scrambled_size} (${expected_size}) "
                        "same=${same} err=${err}${err2}")
endif()

execute_process(COMMAND ${CLI} unscramble --key k3x9q1m7v0b5t2w INPUT_FILE /dev/null OUTPUT_VARIABLE out
    ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "at least 16")
    message(FATAL_ERROR "unscramble with a short key: rc=${rc} err=${err}")
endif()

# A standard output that takes nothing (/dev/full, as a full disk): every command that prints a result exits with 1
# and one line, whether it writes once or streams.
set(work ${CMAKE_CURRENT_BINARY_DIR}/cli_process_work)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
set(key k3x9q1m7v0b5t2wz)
string(REPEAT "<id_>caso 1<c01_>2<end!>\r\n" 40000 reports)
file(WRITE ${work}/reports.txt "${reports}")
execute_process(COMMAND ${CLI} scramble --key ${key} INPUT_FILE ${work}/reports.txt OUTPUT_FILE ${work}/reports.eod
    RESULT_VARIABLE rc)
file(WRITE ${work}/password.txt "correct horse\n")
file(WRITE ${work}/report.txt "<c07_>2<end!>")
file(WRITE ${work}/cohort.orb "<c07_>2<c12_>1<end!>\r\n")
set(full_cases
    "help|/dev/null"
    "estimate|${work}/report.txt"
    "hash-password|${work}/password.txt"
    "scramble,--key,${key}|${work}/reports.txt"
    "unscramble,--key,${key}|${work}/reports.eod"
    "make-demo-config,${work}/demo|/dev/null"
    "cohort,${work}/cohort.orb|/dev/null"
    "cohort,--json,${work}/cohort.orb|/dev/null")
foreach(case IN LISTS full_cases)
    string(REPLACE "|" ";" args "${case}")
    list(POP_BACK args input)
    string(REPLACE "," ";" args "${args}")
    execute_process(COMMAND ${CLI} ${args} INPUT_FILE ${input} OUTPUT_FILE /dev/full ERROR_VARIABLE err
        RESULT_VARIABLE rc)
    if(NOT rc EQUAL 1 OR NOT err STREQUAL "orbika-cli: cannot write standard output: No space left on device\n")
        message(FATAL_ERROR "${args} > /dev/full: rc=${rc} err=${err}")
    endif()
endforeach()

# An endless standard input (/dev/zero) is refused with one line once it holds more than the command takes, and a
# database file that is a device is not read at all.
file(CREATE_LINK /dev/zero ${work}/zero.eod SYMBOLIC)
set(zero_cases
    "estimate|orbika-cli: standard input holds more than 16 MB, too much for a report\n"
    "hash-password|orbika-cli: standard input holds more than 64 KB, too much for a password\n"
    "convert,--key,${key},${work}/zero.eod,${work}/zero.orb|orbika-cli: ${work}/zero.eod cannot be read: it is not a file (a folder, a device or a pipe)\n")
foreach(case IN LISTS zero_cases)
    string(REPLACE "|" ";" args "${case}")
    list(POP_BACK args expected)
    string(REPLACE "," ";" args "${args}")
    execute_process(COMMAND ${CLI} ${args} INPUT_FILE /dev/zero OUTPUT_VARIABLE out ERROR_VARIABLE err
        RESULT_VARIABLE rc)
    if(NOT rc EQUAL 1 OR NOT out STREQUAL "" OR NOT err STREQUAL expected)
        message(FATAL_ERROR "${args} < /dev/zero: rc=${rc} err=${err}")
    endif()
endforeach()

# Memory bounded whatever the size (a limit on the address space): files bigger than the memory left are read
# through to the end and refused (1 GB without a key character is no database; a single line of 4 GB is longer than
# a line may be) with one line naming the file, exit 1, never std::bad_alloc's abort. Files without a byte on the
# disk stand for the big databases. A build whose start-up alone needs more (AddressSanitizer reserves terabytes)
# cannot show this.
set(limit "ulimit -v 400000")
execute_process(COMMAND sh -c "${limit} && exec \"$0\" help" ${CLI} OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE rc)
if(rc EQUAL 0)
    execute_process(COMMAND truncate -s 1G ${work}/huge.eod)
    execute_process(COMMAND truncate -s 4G ${work}/huge.orb)
    execute_process(COMMAND truncate -s 500M ${work}/huge.txt)
    execute_process(COMMAND sh -c "${limit} && exec \"$0\" convert --key ${key} \"$1\" \"$2\"" ${CLI}
        ${work}/huge.eod ${work}/out.orb ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 1 OR EXISTS ${work}/out.orb
       OR NOT err STREQUAL "orbika-cli: ${work}/huge.eod cannot be loaded: it is not a report database for this installation's key (none of its lines holds a report's tags)\n")
        message(FATAL_ERROR "huge.eod with little memory: rc=${rc} err=${err}")
    endif()
    execute_process(COMMAND sh -c "${limit} && exec \"$0\" convert --key ${key} \"$1\" \"$2\"" ${CLI}
        ${work}/huge.orb ${work}/out.eod ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 1 OR EXISTS ${work}/out.eod
       OR NOT err STREQUAL "orbika-cli: ${work}/huge.orb cannot be loaded: line 1 of it holds more than 64 MiB; no report is that long\n")
        message(FATAL_ERROR "huge.orb with little memory: rc=${rc} err=${err}")
    endif()
    execute_process(COMMAND sh -c "${limit} && exec \"$0\" scramble --key ${key} | wc -c" ${CLI}
        INPUT_FILE ${work}/huge.txt OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT out EQUAL 1048576001 OR NOT err STREQUAL "")
        message(FATAL_ERROR "scramble with little memory: rc=${rc} out=${out} err=${err}")
    endif()
else()
    message(STATUS "orbika-cli does not start with ${limit}: the out-of-memory cases are skipped")
endif()

# No core dumps: a running orbika-cli and orbika have a core size limit of 0 although the shell that starts them
# allows cores; run by a user other than root, the process is undumpable too (its /proc files belong to root). The
# program waits on a pipe that nobody writes to.
set(core_check [=[
ulimit -c unlimited 2>/dev/null || ulimit -c 1024 2>/dev/null || { echo "cores cannot be allowed here"; exit 0; }
fifo=$(mktemp -u) && mkfifo "$fifo" && exec 3<>"$fifo" || exit 1
"$@" <"$fifo" >/dev/null 2>&1 &
pid=$!
i=0
while ! grep -q '^Max core file size  *0  *0 ' /proc/$pid/limits 2>/dev/null; do
    i=$((i + 1))
    if [ $i -gt 200 ]; then echo "core dumps still allowed:"; cat /proc/$pid/limits; kill $pid; rm -f "$fifo"; exit 1; fi
    sleep 0.05
done
owner=$(stat -c %u /proc/$pid/status)
kill $pid
wait $pid 2>/dev/null
rm -f "$fifo"
if [ "$(id -u)" != 0 ] && [ "$owner" != 0 ]; then echo "the process is dumpable"; exit 1; fi
exit 0
]=])
execute_process(COMMAND sh -c "${core_check}" core-check ${CLI} estimate
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "orbika-cli core dumps: rc=${rc} ${out}${err}")
endif()
if(PROGRAM)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen HOME=${work}/home
        XDG_CONFIG_HOME=${work}/home/.config XDG_DATA_HOME=${work}/home/.local/share
        sh -c "${core_check}" core-check ${PROGRAM}
        OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "orbika core dumps: rc=${rc} ${out}${err}")
    endif()
endif()
file(REMOVE_RECURSE ${work})
