# Build helpers.
#
# at_module(NAME DEPS...): a static library from every .cpp in the calling
# folder (recursively, leaving out subfolders that are modules of their own,
# with a CMakeLists.txt). Includes are rooted at src/, so code includes
# "platform/engine/GameObject.h" or "core/GameControllerNEW.h".
#
# Component types and platform plugins register themselves through static
# initialisers, which a normal static link would drop. So every executable
# links its modules, and all the modules they depend on, whole (at_link_whole),
# exactly once; modules themselves link their dependencies normally.
function(at_module name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  # A subfolder with a CMakeLists.txt of its own is a module of its own.
  file(GLOB_RECURSE own CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(file ${own})
    get_filename_component(sub ${file} DIRECTORY)
    foreach(src ${sources})
      string(FIND "${src}" "${sub}/" pos)
      if(pos EQUAL 0)
        list(REMOVE_ITEM sources ${src})
      endif()
    endforeach()
  endforeach()
  if(NOT sources)
    # Headers only (so far): nothing to compile, only usage requirements.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARGN})
    set_property(GLOBAL APPEND PROPERTY AT_MODULES ${name})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${AT_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARGN})
  set_property(GLOBAL APPEND PROPERTY AT_MODULES ${name})
endfunction()

# The at_ modules among TARGETS and everything they depend on.
function(at_collect_modules out)
  set(result)
  set(queue ${ARGN})
  while(queue)
    list(POP_FRONT queue t)
    if(TARGET ${t} AND t MATCHES "^at_" AND NOT t IN_LIST result)
      get_target_property(type ${t} TYPE)
      if(type STREQUAL "STATIC_LIBRARY")
        list(APPEND result ${t})
      endif()
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(deps ${t} INTERFACE_LINK_LIBRARIES)
      else()
        get_target_property(deps ${t} LINK_LIBRARIES)
      endif()
      if(deps)
        list(APPEND queue ${deps})
      endif()
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# at_link_whole(TARGET LIBS...): links LIBS normally and every at_ module among
# them (with their dependencies) whole.
function(at_link_whole target)
  target_link_libraries(${target} PRIVATE ${ARGN})
  at_collect_modules(mods ${ARGN})
  set(files)
  foreach(m ${mods})
    list(APPEND files $<TARGET_FILE:${m}>)
  endforeach()
  if(files)
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${files} "LINKER:--no-whole-archive")
  endif()
endfunction()

# at_module_sources(OUT TARGETS...): the sources of the at_ modules among
# TARGETS and their dependencies, one a line.
function(at_module_sources out)
  at_collect_modules(mods ${ARGN})
  set(lines "")
  foreach(m ${mods})
    get_target_property(srcs ${m} SOURCES)
    get_target_property(dir ${m} SOURCE_DIR)
    foreach(src ${srcs})
      if(NOT IS_ABSOLUTE ${src})
        set(src ${dir}/${src})
      endif()
      string(APPEND lines "${src}\n")
    endforeach()
  endforeach()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# at_all_modules(OUT): every module defined so far.
function(at_all_modules out)
  get_property(mods GLOBAL PROPERTY AT_MODULES)
  set(${out} ${mods} PARENT_SCOPE)
endfunction()

# at_test(NAME MODULES...): one GoogleTest binary from every .cpp in the calling
# folder, linked against the given modules (whole) and GoogleTest.
# Every binary with the type registry (at_engine) also runs the registration
# test of tests/support: each type its modules register is present.
function(at_test name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${AT_WARNINGS})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  at_link_whole(${name} ${ARGN})
  at_collect_modules(mods ${ARGN})
  if(at_engine IN_LIST mods)
    # The test reads the list beside the binary; it is compiled once for all.
    if(NOT TARGET at_registration_test)
      add_library(at_registration_test OBJECT ${CMAKE_SOURCE_DIR}/tests/support/RegistrationTest.cpp)
      target_compile_options(at_registration_test PRIVATE ${AT_WARNINGS})
      target_include_directories(at_registration_test PRIVATE ${CMAKE_SOURCE_DIR}/src)
      target_link_libraries(at_registration_test PRIVATE GTest::gtest)
    endif()
    at_module_sources(list ${ARGN})
    file(GENERATE OUTPUT $<TARGET_FILE_DIR:${name}>/${name}_module_sources.txt CONTENT "${list}")
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:at_registration_test>)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  include(GoogleTest)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
