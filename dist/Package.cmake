# `make package`: the Debian package of everything dist/ installs, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qinsview)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The QINSView developers")
set(CPACK_PACKAGE_CONTACT ${QINS_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for online handwriting sample files")
set(CPACK_PACKAGE_DESCRIPTION
    "QINSView shows the pages of online handwriting sample files (the .qins
and .qinl kinds): the pen strokes, the text lines and, in .qins files, a box
round each character with its code. Step through the pages and through the
files of a folder with the keyboard, zoom, spread the lines apart, and print.

The qinstool command reads the same files with the same code: it lists their
pages, checks whole datasets for damage, counts what they hold, exports them
and draws pages to PNG, SVG or PDF. The qins Python module reads them with
the same code into numpy arrays.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries from the programs themselves; the fonts that the drawing asks for by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, fonts-wqy-microhei")
if(TARGET qins)
  # The Python module, built for this Python's version.
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
         ", python3 (>= ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}), python3 (<< ${Python_VERSION_MAJOR}.${Python_VERSION_MINOR}.99), python3-numpy")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
