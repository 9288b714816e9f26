# Runs the real orbika-cli as a research script would: argument, standard input, exit codes.
execute_process(COMMAND ${CLI} estimate "<c07_>2<end!>" OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "TC: 4 -> 10.763087151\n.*Result: 10%\nColour: yellow\n")
    message(FATAL_ERROR "estimate from an argument: rc=${rc}\n${out}")
endif()

execute_process(COMMAND ${CLI} estimate --lang it INPUT_FILE ${DATA}/WorkedCase.txt OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Finale: 52.9249602452283\nResult: 52%\nColour: red\nTitle: Soglia chirurgica non raggiunta con citologia negativa\n")
    message(FATAL_ERROR "estimate from standard input: rc=${rc}\n${out}")
endif()

execute_process(COMMAND ${CLI} estimate --bogus OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 2 OR NOT out STREQUAL "" OR NOT err MATCHES "unknown option")
    message(FATAL_ERROR "unknown option: rc=${rc} err=${err}")
endif()
