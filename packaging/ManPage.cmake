# Writes the man page from the game's own --help:
#   cmake -DGAME=... -DOUT=armytransport.6 -DVERSION=1.0.0 -DDATADIR=/usr/share -P ManPage.cmake
# so that the page never tells of options the binary does not have.
execute_process(COMMAND ${GAME} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${GAME} --help failed (exit ${rc})")
endif()

# troff takes '-' as a hyphen and a leading '.' or "'" as a request.
function(roff text out)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(page ".TH ARMYTRANSPORT 6 \"\" \"armytransport ${VERSION}\" \"Games\"\n")
string(APPEND page ".SH NAME\narmytransport \\- Army Car Transport, a driving and transport game\n")
string(APPEND page ".SH SYNOPSIS\n.B armytransport\n[\\fIoptions\\fR]\n")
string(APPEND page ".SH DESCRIPTION\nDrive army trucks that pull two\\-deck car\\-carrier trailers, load and unload cars, "
                   "work cranes, steer a ship and fly a truck. Without options the game opens its window. "
                   "Headless runs, driven by scenario scripts, serve tests and automation.\n")
string(APPEND page ".SH OPTIONS\n")
string(REPLACE "\n" ";" lines "${help}")
foreach(line IN LISTS lines)
  # "  --option ARG        what it does"
  if(line MATCHES "^  (-[^ ]+( [A-Z][A-Za-z]*)*)  +(.*)$")
    roff("${CMAKE_MATCH_1}" option)
    roff("${CMAKE_MATCH_3}" what)
    string(APPEND page ".TP\n.B ${option}\n${what}\n")
  elseif(line MATCHES "^   +(.*)$")
    roff("${CMAKE_MATCH_1}" more)
    string(APPEND page "${more}\n")
  endif()
endforeach()
roff("${DATADIR}/armytransport" content)
string(APPEND page ".SH FILES\n.TP\n.I ${content}\nthe game's scenes and templates (\\fB\\-\\-content\\fR reads others)\n"
                   ".TP\n.I $XDG_DATA_HOME/armytransport\n(by default \\fI~/.local/share/armytransport\\fR) "
                   "saved progress and settings, and the screenshots taken with F12\n")
file(WRITE ${OUT} "${page}")
