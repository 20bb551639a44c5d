# Installing and packaging the game (GNU directory layout):
#   bin/armytransport, share/armytransport/ (the content), the desktop entry,
#   the icon in the hicolor theme, AppStream metainfo, the man page, and the
#   Debian package built by CPack (cmake --build build --target package).
set(AT_VERSION 1.0.0)
set(AT_PKG_DATADIR ${CMAKE_INSTALL_DATADIR}/armytransport)

add_subdirectory(${CMAKE_SOURCE_DIR}/src/install ${CMAKE_BINARY_DIR}/src/install)

install(TARGETS armytransport RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Debian keeps games in /usr/games: a link there finds the one in bin/.
file(RELATIVE_PATH at_games_to_bin ${CMAKE_INSTALL_PREFIX}/games ${CMAKE_INSTALL_FULL_BINDIR}/armytransport)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
file(CREATE_LINK ${at_games_to_bin} ${CMAKE_BINARY_DIR}/packaging/armytransport SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/packaging/armytransport DESTINATION games)
# The content, without the generators that wrote some of its scenes.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${AT_PKG_DATADIR} PATTERN tools EXCLUDE)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/armytransport.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 22 24 32 48 64 128 256 512)
  install(FILES ${AT_ICON_DIR}/${size}x${size}/armytransport.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# The README's screenshots, shown by software centres from the metainfo
# (written at install time, which knows the prefix they go to).
set(AT_SCREENSHOTS menu.png level-convoy.png level-port-crane.png level-forklift-dock.png stunt-flip.png garage.png)
foreach(shot ${AT_SCREENSHOTS})
  install(FILES ${CMAKE_SOURCE_DIR}/docs/images/${shot} DESTINATION ${AT_PKG_DATADIR}/screenshots)
endforeach()
set(metainfo ${CMAKE_BINARY_DIR}/packaging/armytransport.metainfo.xml)
install(CODE "set(AT_TEMPLATE \"${CMAKE_SOURCE_DIR}/packaging/armytransport.metainfo.xml.in\")
set(AT_OUT \"${metainfo}\")
set(AT_VERSION \"${AT_VERSION}\")
set(AT_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
set(AT_SCREENSHOTS \"${AT_SCREENSHOTS}\")
include(\"${CMAKE_SOURCE_DIR}/packaging/Metainfo.cmake\")")
install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The man page, from the binary's own --help, and the package's documents,
# compressed as Debian keeps them.
set(man ${CMAKE_BINARY_DIR}/packaging/armytransport.6)
add_custom_command(OUTPUT ${man}.gz
                   COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:armytransport> -DOUT=${man} -DVERSION=${AT_VERSION}
                           -DDATADIR=${CMAKE_INSTALL_FULL_DATADIR} -P ${CMAKE_SOURCE_DIR}/packaging/ManPage.cmake
                   COMMAND gzip -9nf ${man}
                   DEPENDS armytransport ${CMAKE_SOURCE_DIR}/packaging/ManPage.cmake
                   COMMENT "Writing the man page from --help")
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
add_custom_command(OUTPUT ${changelog}.gz
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog ${changelog}
                   COMMAND gzip -9nf ${changelog}
                   DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog)
add_custom_target(armytransport_docs ALL DEPENDS ${man}.gz ${changelog}.gz)
install(FILES ${man}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${changelog}.gz ${CMAKE_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/armytransport)

# The Debian package. Its dependencies are worked out from the libraries the
# binary links (dpkg-shlibdeps), plus the font it reads at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME armytransport)
set(CPACK_PACKAGE_VERSION ${AT_VERSION})
set(CPACK_PACKAGE_VENDOR "Army Car Transport developers")
set(CPACK_PACKAGE_CONTACT "Army Car Transport developers <maintainers@armytransport.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "driving and transport game with army trucks and cranes")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Drive army trucks that pull two-deck car-carrier trailers, load and\n unload cars, work a mobile and a port crane, steer a ship and fly a\n truck, in a fourteen-level career with machine, parking, dog, stunt,\n car-wash and police levels beside it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens libGL by name at run time; Mesa draws where no other driver does.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES /build /\\.git)
include(CPack)
