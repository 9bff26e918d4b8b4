# `cpack -G DEB` in a build folder makes a Debian package that installs under /usr. Its dependencies are worked
# out from the binaries; per-user settings are left to swivelton-registry-uninstall, so there are no maintainer
# scripts: the desktop's menu and MIME caches are refreshed by the triggers of the packages that own them.
set(CPACK_PACKAGE_NAME swivelton)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Swivelton developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tray toggle that starts a set of programs and closes another")
# CPack puts the summary in front as the first line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Swivelton sits in the system tray and toggles the desktop between two
states with one double-click. On starts the checked programs of a Run
list; Off finds the running processes that the checked lines of a
Terminate list name and closes them, politely first and forcibly after a
wait. People use it to stop background programs before a game or heavy
work and to start them again afterwards.
.
Each configuration is a .tni file; double-clicking one in a file manager
opens it in Swivelton. Settings are kept per user: run
swivelton-registry-uninstall before removing the package to clean them.")
set(CPACK_PACKAGE_CONTACT "${SWIVELTON_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SWIVELTON_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(SWIVELTON_WEB_PAGE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${SWIVELTON_WEB_PAGE}")
endif()
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its X11 platform plugin and the SVG image plugin (the pictures in the windows) at run time, so no linked
# library names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
