# Writes the AppStream metainfo at install time, when the prefix the files go
# to is known (the package's /usr, or the --prefix of an install), so that the
# screenshots it names are where they were installed. Set by the install rule:
# AT_TEMPLATE, AT_OUT, AT_VERSION, AT_DATADIR, AT_SCREENSHOTS.
if(IS_ABSOLUTE "${AT_DATADIR}")
  set(shots "${AT_DATADIR}/armytransport/screenshots")
else()
  set(shots "${CMAKE_INSTALL_PREFIX}/${AT_DATADIR}/armytransport/screenshots")
endif()
set(AT_METAINFO_SCREENSHOTS "")
set(kind "default")
foreach(shot ${AT_SCREENSHOTS})
  string(APPEND AT_METAINFO_SCREENSHOTS "    <screenshot type=\"${kind}\">\n"
                                        "      <image>file://${shots}/${shot}</image>\n"
                                        "    </screenshot>\n")
  set(kind "extra")
endforeach()
configure_file(${AT_TEMPLATE} ${AT_OUT} @ONLY)
