# The program version comes from the project() line. Each binary carries it twice: as a compiled-in
# value the code reads (version.h), and as a marker string that another program can find in the file.
configure_file(${CMAKE_SOURCE_DIR}/cmake/version.h.in ${CMAKE_BINARY_DIR}/generated/version.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionMarker.cpp.in ${CMAKE_BINARY_DIR}/generated/VersionMarker.cpp @ONLY)

# quillon_add_version_marker(target): put the version marker into a program or library file.
function(quillon_add_version_marker target)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/VersionMarker.cpp)
endfunction()
