# Writes the manual page of a MORVIK program from its own --help (and, for
# morvik-cli, the help of every command) with help2man, gzipped for
# installing.
# Usage: cmake -DPROGRAM=<path> -DNAME=<morvik|morvik-cli> -DWHATIS=<text>
#              -DVERSION=<1.5> -DSEE_ALSO=<page(1)> -DHELP2MAN=<path>
#              -DGZIP=<path> -DOUTPUT=<file.1.gz> -P ManPage.cmake
cmake_minimum_required(VERSION 3.20)
get_filename_component(dir "${OUTPUT}" DIRECTORY)
set(include "${dir}/${NAME}.h2m")
set(page "${dir}/${NAME}.1")

# Text as it reads in the page: no roff requests or escapes of its own.
function(roff_text var text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

set(extra "")
if(NAME STREQUAL "morvik-cli")
  # Every command's own help, in the order 'morvik-cli --help' lists them.
  execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed")
  endif()
  string(REGEX MATCH "\n([Ss][Uu][Bb])?[Cc][Oo][Mm][Mm][Aa][Nn][Dd][Ss]:\n(  [^\n]*\n)+" list "${help}")
  string(REGEX MATCHALL "\n  [a-z][-a-z]*" names "${list}")
  if(NOT names)
    message(FATAL_ERROR "${PROGRAM} --help lists no commands")
  endif()
  set(extra "[COMMANDS]\n")
  foreach(n ${names})
    string(STRIP "${n}" n)
    if(n STREQUAL "help")
      continue()
    endif()
    execute_process(COMMAND "${PROGRAM}" help ${n} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${PROGRAM} help ${n} failed")
    endif()
    roff_text(text "${text}")
    string(APPEND extra ".SS ${n}\n.nf\n${text}.fi\n")
  endforeach()
endif()
string(APPEND extra "[SEE ALSO]\n.BR ${SEE_ALSO}\n")
file(WRITE "${include}" "${extra}")

execute_process(
  COMMAND "${HELP2MAN}" --no-info --no-discard-stderr --name=${WHATIS}
          --version-string=${VERSION} --source=MORVIK --section=1
          --include=${include} --output=${page} "${PROGRAM}"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man failed for ${PROGRAM}")
endif()
execute_process(COMMAND "${GZIP}" -9nf "${page}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gzip failed for ${page}")
endif()
file(REMOVE "${include}")
