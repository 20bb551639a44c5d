# at_module(NAME DEPS...): a static library from every .cpp in the calling folder
# (recursively). Include paths are rooted at src/, so code includes
# "platform/engine/GameObject.h" or "core/GameControllerNEW.h".
# Component types register themselves through static initialisers, so modules
# are always linked whole (see at_whole).
function(at_module name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${AT_WARNINGS})
  foreach(dep ${ARGN})
    if(TARGET ${dep} AND dep MATCHES "^at_")
      target_link_libraries(${name} PUBLIC "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      target_link_libraries(${name} PUBLIC ${dep})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY AT_MODULES ${name})
endfunction()

# at_link_all(TARGET): links every module registered so far, whole.
function(at_link_all target)
  get_property(mods GLOBAL PROPERTY AT_MODULES)
  foreach(m ${mods})
    target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${m}>")
  endforeach()
endfunction()

# at_test(NAME MODULES...): one GoogleTest binary from every .cpp in the calling
# folder, linked against the given modules (whole) and GoogleTest.
function(at_test name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${AT_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  foreach(dep ${ARGN})
    if(dep MATCHES "^at_")
      target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      target_link_libraries(${name} PRIVATE ${dep})
    endif()
  endforeach()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
