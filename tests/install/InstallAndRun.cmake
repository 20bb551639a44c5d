# Installs the build into STAGE with prefix /usr (as the package does), then
# runs the installed binary from an empty folder outside the source tree: it
# must find the installed content by itself, check it, and run a second
# headless. Everything it made is removed again.
file(REMOVE_RECURSE ${STAGE})
set(ENV{DESTDIR} ${STAGE})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix /usr --strip
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
unset(ENV{DESTDIR})
if(NOT rc EQUAL 0)
  file(REMOVE_RECURSE ${STAGE})
  message(FATAL_ERROR "install into ${STAGE} failed (exit ${rc}):\n${err}")
endif()

set(failures "")
foreach(file bin/armytransport share/armytransport/buildlist.json share/applications/armytransport.desktop
             share/metainfo/armytransport.metainfo.xml share/man/man6/armytransport.6.gz
             share/icons/hicolor/16x16/apps/armytransport.png share/icons/hicolor/48x48/apps/armytransport.png
             share/icons/hicolor/256x256/apps/armytransport.png share/icons/hicolor/512x512/apps/armytransport.png
             share/doc/armytransport/copyright share/doc/armytransport/changelog.gz)
  if(NOT EXISTS ${STAGE}/usr/${file})
    list(APPEND failures "missing /usr/${file}")
  endif()
endforeach()
if(EXISTS ${STAGE}/usr/share/armytransport/tools)
  list(APPEND failures "the content generators (content/tools) were installed")
endif()

# An empty working folder and home outside the source tree.
string(RANDOM LENGTH 8 tag)
set(away /tmp/armytransport-install-${tag})
file(MAKE_DIRECTORY ${away}/home)
set(ENV{HOME} ${away}/home)
unset(ENV{XDG_DATA_HOME})
set(game ${STAGE}/usr/bin/armytransport)

execute_process(COMMAND ${game} --check-content WORKING_DIRECTORY ${away}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("--check-content: ${out}${err}")
if(NOT rc EQUAL 0)
  list(APPEND failures "--check-content failed (exit ${rc})")
endif()
if(NOT out MATCHES "0 problems in ${STAGE}/usr/share/armytransport")
  list(APPEND failures "the installed binary did not read the installed content: ${out}")
endif()

execute_process(COMMAND ${game} --headless --seconds 1 WORKING_DIRECTORY ${away}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR err MATCHES "error")
  list(APPEND failures "the one-second headless run failed (exit ${rc}):\n${out}${err}")
endif()

file(REMOVE_RECURSE ${away} ${STAGE})
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
