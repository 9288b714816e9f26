# Runs the real orbika-cli as a research script would: argument, standard input, exit codes.
execute_process(COMMAND ${CLI} estimate "<c07_>2<end!>" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "TC: 4 -> 10.763087151\n.*Result: 10%\nColour: yellow\n")
    message(FATAL_ERROR "estimate from an argument: rc=${rc}\n${out}")
endif()

execute_process(COMMAND ${CLI} estimate --lang it INPUT_FILE ${DATA}/WorkedCase.txt OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Finale: 52.9249602452283\nResult: 52%\nColour: red\nTitle: Soglia chirurgica non raggiunta con citologia negativa\nComment: [^\n]*\nStage: IB \\(IASLC 8a ed\\.\\)\n$")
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
