# The Debian package, made by `cmake --build build --target package` (cpack
# -G DEB) from what `cmake --install` installs: see docs/packaging.md.
set(KESTREL_MAINTAINER "Kestrel maintainers <maintainers@users.noreply.c-seed-6fd8859d.example>")

# The package's own documents: its changelog, of the project's one version,
# its copyright file and lintian's overrides.
set(KESTREL_PACKAGE_DIR ${CMAKE_BINARY_DIR}/packaging)
string(TIMESTAMP KESTREL_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${KESTREL_PACKAGE_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${KESTREL_PACKAGE_DIR}/changelog.gz
  COMMAND ${KESTREL_GZIP} -9nc ${KESTREL_PACKAGE_DIR}/changelog > ${KESTREL_PACKAGE_DIR}/changelog.gz
  DEPENDS ${KESTREL_PACKAGE_DIR}/changelog)
add_custom_target(kestrel_changelog ALL DEPENDS ${KESTREL_PACKAGE_DIR}/changelog.gz)
install(FILES ${KESTREL_PACKAGE_DIR}/changelog.gz ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kestrel)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME kestrel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KESTREL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS z80asm)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "disassembler for TI-82, TI-83 and TI-83 Plus programs
Kestrel turns Z80 machine-code programs for the TI-82, TI-83 and TI-83 Plus
graphing calculators (.82p, .83p and .8xp link files, squished or as hex
text, with or without a shell header) back into TASM assembler source and
an address listing, with labels, data, strings and names for the
calculator's system addresses. The source assembles back to the program's
own bytes, and a symbol file beside each program keeps the reader's own
names, comments and data ranges from one run to the next.
.
This package holds the desktop program kestrel and the command line
kestrel-cli.")
include(CPack)
