# Builds the Debian package from the build (CPack) and checks it: lintian
# finds no error, and the dependencies name the libraries the binary links
# and the font it reads. Skipped, saying why, where the Debian tools are
# missing (the test's SKIP_REGULAR_EXPRESSION).
foreach(tool dpkg-deb dpkg-shlibdeps lintian)
  find_program(have_${tool} ${tool})
  if(NOT have_${tool})
    message("SKIPPED: ${tool} is not installed (its Debian package is listed in scripts/packages.txt)")
    return()
  endif()
endforeach()

file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND cpack --config ${BUILD}/CPackConfig.cmake -B ${OUT}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB debs ${OUT}/*.deb)
if(NOT rc EQUAL 0 OR NOT debs)
  file(REMOVE_RECURSE ${OUT})
  message(FATAL_ERROR "cpack failed (exit ${rc}):\n${out}${err}")
endif()
list(GET debs 0 deb)

set(failures "")
execute_process(COMMAND dpkg-deb --field ${deb} Depends OUTPUT_VARIABLE depends)
message("Depends: ${depends}")
foreach(dep libsdl2 libbullet libsqlite3 fonts-dejavu-core libc6)
  if(NOT depends MATCHES "${dep}")
    list(APPEND failures "Depends lacks ${dep}: ${depends}")
  endif()
endforeach()

execute_process(COMMAND lintian --fail-on error --no-tag-display-limit ${deb}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("lintian:\n${out}${err}")
if(NOT rc EQUAL 0)
  list(APPEND failures "lintian reports errors (exit ${rc})")
endif()

file(REMOVE_RECURSE ${OUT})
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
