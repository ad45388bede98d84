# Runs PROGRAM from a folder that holds a copy of one of the libraries it
# needs (LIBRARY, named NAME) and fails if the loader takes that copy: an
# empty or relative RUNPATH entry would make it search the current folder.
# Then checks that none of ELFS has such an entry at all.
#   cmake -DPROGRAM=... -DLIBRARY=... -DNAME=... -DDIR=... -DREADELF=... -DELFS=a;b -P no_library_from_cwd.cmake
# With INSTALL set, the build is installed under DIR first and ELFS are
# taken relative to it (no program is run).
#   cmake -DINSTALL=<build dir> -DDIR=... -DREADELF=... -DELFS=bin/x;lib/y -P no_library_from_cwd.cmake
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
if(INSTALL)
    execute_process(COMMAND ${CMAKE_COMMAND} --install "${INSTALL}" --prefix "${DIR}" RESULT_VARIABLE status OUTPUT_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "the install into ${DIR} failed")
    endif()
    list(TRANSFORM ELFS PREPEND "${DIR}/")
    set(PROGRAM "")
endif()
if(PROGRAM)
file(COPY_FILE "${LIBRARY}" "${DIR}/${NAME}")
execute_process(COMMAND ${CMAKE_COMMAND} -E env LD_DEBUG=files QT_QPA_PLATFORM=offscreen "${PROGRAM}" --version
                WORKING_DIRECTORY "${DIR}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE debug)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --version failed (${status}):\n${debug}")
endif()
string(REGEX MATCHALL "calling init: [^\n]*${NAME}" inits "${debug}")
if(NOT inits)
    message(FATAL_ERROR "the loader's output names no ${NAME}:\n${debug}")
endif()
foreach(init IN LISTS inits)
    if(NOT init MATCHES "calling init: /" OR init MATCHES "${DIR}")
        message(FATAL_ERROR "the copy in the current folder was loaded: ${init}")
    endif()
endforeach()
endif()

foreach(elf IN LISTS ELFS)
    execute_process(COMMAND "${READELF}" --dynamic "${elf}" OUTPUT_VARIABLE dynamic RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "readelf failed on ${elf}")
    endif()
    string(REGEX MATCH "\\((RUNPATH|RPATH)\\)[^\n]*\\[([^]\n]*)\\]" entry "${dynamic}")
    if(entry AND INSTALL)
        message(FATAL_ERROR "${elf} is installed with a search path it does not need: ${entry}")
    elseif(entry)
        set(path "${CMAKE_MATCH_2}")
        string(REPLACE ":" ";" entries "${path}")
        # An empty entry between colons is not seen by CMake's list split, so
        # look at the text as well.
        if(path STREQUAL "" OR path MATCHES "^:|::|:$")
            message(FATAL_ERROR "${elf} has an empty RUNPATH entry: [${path}]")
        endif()
        foreach(e IN LISTS entries)
            if(NOT e MATCHES "^/")
                message(FATAL_ERROR "${elf} has a relative RUNPATH entry '${e}': [${path}]")
            endif()
        endforeach()
    endif()
endforeach()
