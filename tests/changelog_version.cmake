# The Debian package's version, the top entry of debian/changelog, must be the
# program's: -DCHANGELOG=path -DVERSION=x.y
file(STRINGS "${CHANGELOG}" top LIMIT_COUNT 1)
if(NOT top MATCHES "^quillon \\(([^)]+)\\) ")
    message(FATAL_ERROR "${CHANGELOG} does not start with an entry: ${top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(FATAL_ERROR "debian/changelog is at ${CMAKE_MATCH_1}, the program at ${VERSION}: add a changelog entry")
endif()
