# Install rules: the three libraries with their sonames, the logger beside
# the drawing library (it is loaded from that folder by its file name), one
# include folder, a pkg-config file and a CMake package of namespaced targets.
include(CMakePackageConfigHelpers)

set(TESSALINE_INCLUDE_SUBDIR ${CMAKE_INSTALL_INCLUDEDIR}/tessaline)
set(TESSALINE_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tessaline)

set(TESSALINE_EXPORTED tessaline)
foreach(lib lumacore winlayer)
  if(TARGET ${lib})
    list(APPEND TESSALINE_EXPORTED ${lib})
  endif()
endforeach()

install(TARGETS ${TESSALINE_EXPORTED} EXPORT TessalineTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS nubilog
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES
  ${PROJECT_SOURCE_DIR}/Include/Tessaline.h
  ${PROJECT_SOURCE_DIR}/Include/TessalineRecords.h
  ${PROJECT_SOURCE_DIR}/Include/TessalineConstants.h
  DESTINATION ${TESSALINE_INCLUDE_SUBDIR})
if(TARGET lumacore)
  install(FILES ${PROJECT_SOURCE_DIR}/lumacore/include/lumacore.h DESTINATION ${TESSALINE_INCLUDE_SUBDIR})
endif()
if(TARGET winlayer)
  # The Win32 subset that Tessaline.h and lumacore.h include on Linux.
  install(FILES ${PROJECT_SOURCE_DIR}/platform/include/windows.h DESTINATION ${TESSALINE_INCLUDE_SUBDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/winlayer DESTINATION ${TESSALINE_INCLUDE_SUBDIR})
endif()

install(EXPORT TessalineTargets NAMESPACE Tessaline:: FILE TessalineTargets.cmake
        DESTINATION ${TESSALINE_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TessalineConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TessalineConfig.cmake INSTALL_DESTINATION ${TESSALINE_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TessalineConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TessalineConfig.cmake ${PROJECT_BINARY_DIR}/TessalineConfigVersion.cmake
        DESTINATION ${TESSALINE_CMAKE_DIR})

set(TESSALINE_PC_LIBS "-ltessaline")
foreach(lib lumacore winlayer)
  if(TARGET ${lib})
    string(APPEND TESSALINE_PC_LIBS " -l${lib}")
  endif()
endforeach()
# The prefix is found from the file's own place, so the tree can move.
file(RELATIVE_PATH TESSALINE_PC_TO_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" TESSALINE_PC_TO_PREFIX "${TESSALINE_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/tessaline.pc.in ${PROJECT_BINARY_DIR}/tessaline.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tessaline.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
