# The Windows build (MinGW-w64, cmake/mingw-w64-x86_64.cmake), included by the
# top-level CMakeLists.txt in place of the Linux targets. It builds, into
# bin/ of the build folder:
#   Tessaline.dll   the drawing library from every source of Src/, exports
#                   and ordinals from Src/Tessaline.def, importing the render
#                   library by ordinal;
#   Nubilog.dll     the logging library it loads from its own folder;
#   Lumacore.dll    a stand-in render library that records its calls (the
#                   real one is the player's), for the tests;
#   tessaline-windows-host.exe, the test host run under Wine.
# jsoncpp comes from Debian's source package, unpacked into the build folder
# by tools/fetch-jsoncpp-source.sh (TESSALINE_JSONCPP_SOURCE); stb_image from
# Debian's libstb-dev.
set(TESSALINE_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)
set(TESSALINE_WIN_OUT ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${TESSALINE_WIN_OUT})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${TESSALINE_WIN_OUT})
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)

# The DLLs stand alone: the C++ runtime, libgcc and the thread library are
# linked in, so only system DLLs are imported.
set(TESSALINE_WIN_STATIC -static -static-libgcc -static-libstdc++)
set(TESSALINE_WIN_WARNINGS -Wall -Wextra)

# ---- jsoncpp and stb_image --------------------------------------------------
set(TESSALINE_JSONCPP_SOURCE ${PROJECT_BINARY_DIR}/jsoncpp CACHE PATH "unpacked source package of jsoncpp")
if(NOT EXISTS ${TESSALINE_JSONCPP_SOURCE}/src/lib_json/json_value.cpp)
  message(FATAL_ERROR "No jsoncpp sources in ${TESSALINE_JSONCPP_SOURCE}: "
                      "run tools/fetch-jsoncpp-source.sh ${TESSALINE_JSONCPP_SOURCE} (or `make windows`)")
endif()
add_library(jsoncpp_static STATIC
  ${TESSALINE_JSONCPP_SOURCE}/src/lib_json/json_reader.cpp
  ${TESSALINE_JSONCPP_SOURCE}/src/lib_json/json_value.cpp
  ${TESSALINE_JSONCPP_SOURCE}/src/lib_json/json_writer.cpp)
target_include_directories(jsoncpp_static SYSTEM PUBLIC ${TESSALINE_JSONCPP_SOURCE}/include
                           PRIVATE ${TESSALINE_JSONCPP_SOURCE}/src/lib_json)
target_compile_definitions(jsoncpp_static PUBLIC JSON_USE_EXCEPTION=1)

# The header alone, copied so that the build sees no other host header.
find_file(TESSALINE_STB_IMAGE stb/stb_image.h PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT TESSALINE_STB_IMAGE)
  message(FATAL_ERROR "stb/stb_image.h not found (Debian package libstb-dev)")
endif()
configure_file(${TESSALINE_STB_IMAGE} ${PROJECT_BINARY_DIR}/include/stb/stb_image.h COPYONLY)

# ---- the render library's import table -------------------------------------
# Made from the ordinal comments of lumacore.h ("/* 38 */ LUMACORE_API ...
# LC_SetPen(") so that the ordinals are written once. Lumacore.def links the
# drawing library by ordinal alone (NONAME), as the real library is imported;
# the recording stand-in exports the same ordinals and, by name, its host
# calls and test hooks.
file(STRINGS ${TESSALINE_ROOT}/lumacore/include/lumacore.h LC_LINES REGEX "LUMACORE_API[^(]* LC_[A-Za-z]+\\(")
set(LC_IMPORT_DEF "LIBRARY Lumacore.dll\nEXPORTS\n")
set(LC_RECORDER_DEF "${LC_IMPORT_DEF}")
set(LC_ORDINAL_COUNT 0)
foreach(line ${LC_LINES})
  string(REGEX MATCH "LC_[A-Za-z]+\\(" name "${line}")
  string(REPLACE "(" "" name "${name}")
  if(line MATCHES "^/\\* ([0-9]+) \\*/")
    string(APPEND LC_IMPORT_DEF "    ${name} @${CMAKE_MATCH_1} NONAME\n")
    string(APPEND LC_RECORDER_DEF "    ${name} @${CMAKE_MATCH_1} NONAME\n")
    math(EXPR LC_ORDINAL_COUNT "${LC_ORDINAL_COUNT} + 1")
  else()
    string(APPEND LC_RECORDER_DEF "    ${name}\n")
  endif()
endforeach()
if(NOT LC_ORDINAL_COUNT EQUAL 16)
  message(FATAL_ERROR "lumacore.h lists ${LC_ORDINAL_COUNT} ordinals, not 16")
endif()
file(WRITE ${PROJECT_BINARY_DIR}/Lumacore.def "${LC_IMPORT_DEF}")
file(WRITE ${PROJECT_BINARY_DIR}/LumacoreRecorder.def "${LC_RECORDER_DEF}")

set(LC_IMPORT_LIB ${PROJECT_BINARY_DIR}/libLumacore-ordinals.a)
add_custom_command(OUTPUT ${LC_IMPORT_LIB}
  COMMAND ${CMAKE_DLLTOOL} -d ${PROJECT_BINARY_DIR}/Lumacore.def -l ${LC_IMPORT_LIB}
  DEPENDS ${PROJECT_BINARY_DIR}/Lumacore.def
  COMMENT "Import library of the render library's ordinals")
add_custom_target(lumacore_import_lib DEPENDS ${LC_IMPORT_LIB})
add_library(lumacore_ordinals STATIC IMPORTED)
set_target_properties(lumacore_ordinals PROPERTIES IMPORTED_LOCATION ${LC_IMPORT_LIB}
                      INTERFACE_INCLUDE_DIRECTORIES ${TESSALINE_ROOT}/lumacore/include)
add_dependencies(lumacore_ordinals lumacore_import_lib)

# ---- Nubilog.dll -------------------------------------------------------------
add_library(nubilog_win SHARED ${TESSALINE_ROOT}/nubilog/src/nubilog.cpp)
target_include_directories(nubilog_win PUBLIC ${TESSALINE_ROOT}/nubilog/include)
target_compile_options(nubilog_win PRIVATE ${TESSALINE_WIN_WARNINGS})
target_link_options(nubilog_win PRIVATE ${TESSALINE_WIN_STATIC})
set_target_properties(nubilog_win PROPERTIES PREFIX "" OUTPUT_NAME Nubilog)

# ---- Tessaline.dll -----------------------------------------------------------
file(GLOB_RECURSE TESSALINE_WIN_SOURCES CONFIGURE_DEPENDS ${TESSALINE_ROOT}/Src/*.cpp)
add_library(tessaline_win SHARED ${TESSALINE_WIN_SOURCES} ${TESSALINE_ROOT}/Src/Tessaline.def)
target_include_directories(tessaline_win PUBLIC ${TESSALINE_ROOT}/Include
                           PRIVATE ${TESSALINE_ROOT}/Src ${PROJECT_BINARY_DIR}/include)
target_compile_options(tessaline_win PRIVATE ${TESSALINE_WIN_WARNINGS})
target_link_libraries(tessaline_win PRIVATE jsoncpp_static lumacore_ordinals gdi32 user32 msimg32 kernel32)
target_link_options(tessaline_win PRIVATE ${TESSALINE_WIN_STATIC})
set_target_properties(tessaline_win PROPERTIES PREFIX "" OUTPUT_NAME Tessaline)

# ---- test stand-in and host --------------------------------------------------
add_library(lumacore_recorder SHARED ${TESSALINE_ROOT}/tests/windows/RenderRecorder.cpp
            ${TESSALINE_ROOT}/lumacore/src/Journal.cpp ${PROJECT_BINARY_DIR}/LumacoreRecorder.def)
target_include_directories(lumacore_recorder PUBLIC ${TESSALINE_ROOT}/lumacore/include)
target_compile_options(lumacore_recorder PRIVATE ${TESSALINE_WIN_WARNINGS})
target_link_options(lumacore_recorder PRIVATE ${TESSALINE_WIN_STATIC})
set_target_properties(lumacore_recorder PROPERTIES PREFIX "" OUTPUT_NAME Lumacore)

add_executable(tessaline-windows-host ${TESSALINE_ROOT}/tests/windows/WindowsHost.cpp)
target_compile_options(tessaline-windows-host PRIVATE ${TESSALINE_WIN_WARNINGS})
target_link_libraries(tessaline-windows-host PRIVATE tessaline_win lumacore_recorder gdi32 user32)
target_link_options(tessaline-windows-host PRIVATE ${TESSALINE_WIN_STATIC})
