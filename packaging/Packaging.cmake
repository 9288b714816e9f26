# `cpack -G DEB` in a build tree (or the `package` target) makes orbika_VERSION_ARCH.deb: the two programs in
# /usr/bin, the desktop entry, the file types and the icons under /usr/share. scripts/package.sh makes it from a
# Release tree. The installation configuration (/etc/orbika/orbika.ini and accounts) is the site's own and is
# not in the package.
set(CPACK_PACKAGE_NAME orbika)
set(CPACK_PACKAGE_VENDOR "Orbika Project")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Mediastinal staging of lung cancer")
set(CPACK_PACKAGE_DESCRIPTION
    "Orbika estimates, from a tumour's initial data and the results of the\n\
mediastinal staging tests, the probability that the mediastinal lymph nodes\n\
are involved, and keeps the reports of each account in a database shared\n\
through the project's server. It comes with orbika-cli, the same estimate\n\
and database tools on the command line.")
set(CPACK_PACKAGE_CONTACT "Orbika maintainers <maintainers@example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (Qt, libcurl, libsodium) are found by dpkg-shlibdeps, with their Debian versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own buttons and dialogs in Italian; added to what dpkg-shlibdeps finds.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, shared-mime-info, desktop-file-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")

# Debian's triggers refresh the desktop's caches when the package adds or removes files in their folders; these
# scripts do it at once, and on systems without those triggers.
set(ORBIKA_PACKAGE_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
foreach(script postinst postrm)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/deb/${script}.in ${CMAKE_BINARY_DIR}/packaging/deb/${script}
        @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endforeach()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_BINARY_DIR}/packaging/deb/postinst ${CMAKE_BINARY_DIR}/packaging/deb/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
