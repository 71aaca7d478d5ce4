# What the browser build takes from the build machine instead of find_package: emscripten
# searches only its own sysroot, and these are header-only or built from source here.

# nlohmann-json from Debian's package, through a folder that holds just that header tree
# (adding /usr/include itself would mix the host's C library into the wasm build).
set(HEXBLOOM_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${HEXBLOOM_HOST_INCLUDE})
if(NOT EXISTS ${HEXBLOOM_HOST_INCLUDE}/nlohmann)
    file(CREATE_LINK /usr/include/nlohmann ${HEXBLOOM_HOST_INCLUDE}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json INTERFACE)
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${HEXBLOOM_HOST_INCLUDE})

# The optimisation level of the page and of the wasm unit tests. The unit tests run at the
# same level under node in CI, so a miscompile at this level shows up there first. Compiled
# at -Oz with link-time optimisation: the smallest code over the wire (a third smaller than
# -O2), and every test passes with it (as at -O2 and -Os).
# (A new name for the setting that was once -Os for both: a build folder configured before
# keeps its cached value of the old one, which no longer applies.)
set(HEXBLOOM_WEB_COMPILE_OPT "-Oz;-flto" CACHE STRING "Compile flags of the browser build")
# ...except the rules (the solver's hints and par run there), kept at -Os for their speed.
set(HEXBLOOM_WEB_RULES_OPT "-Os" CACHE STRING "Optimisation flags of the browser build's rules")
# Linked at -Os: at -Oz the module's final optimiser inlines next to nothing, and the page's
# par took 40 % longer (its slices between frames past their goal) for 2 KB less gzipped.
set(HEXBLOOM_WEB_LINK_OPT "-Os;-flto" CACHE STRING "Link flags of the browser build")
set(CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-DNDEBUG")
add_compile_options(${HEXBLOOM_WEB_COMPILE_OPT})
add_link_options(${HEXBLOOM_WEB_LINK_OPT})
# The game catches a few exceptions (a bad JSON pointer in a script, no thread to spare for
# the audio open); wasm's own exception handling keeps that working at little cost.
add_compile_options(-fwasm-exceptions)
# clang 14 only has <experimental/coroutine> (src/platform/Coroutine.h picks it) and warns
# that it will go; it is what this toolchain has.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)

# Link flags every wasm program of the build shares.
set(WEB_COMMON_LINK
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sMAX_WEBGL_VERSION=1
    -sMIN_WEBGL_VERSION=1)
# ...and those that run under node.
set(WEB_NODE_PRE ${PROJECT_SOURCE_DIR}/web/node-pre.js)
set(WEB_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 --pre-js ${WEB_NODE_PRE})

# The engine's browser side: text through an embedded font (no fontconfig in a page), the
# stb_truetype implementation compiled here (Debian ships it only as a host library), and
# OpenAL on top of Web Audio.
function(hexbloom_web_platform target)
    target_sources(${target} PRIVATE
        ${PROJECT_SOURCE_DIR}/src/platform/text/Font.cpp
        ${PROJECT_SOURCE_DIR}/src/platform/web/WebFontFile.cpp
        ${PROJECT_SOURCE_DIR}/src/platform/web/StbTruetype.cpp)
    target_link_options(${target} PUBLIC -lopenal)
endfunction()

# GoogleTest from the sources Debian ships with libgtest-dev.
function(hexbloom_web_gtest)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # GoogleTest's own CMake names its targets GTest::gtest and GTest::gtest_main already.
    if(NOT TARGET GTest::gtest)
        add_library(GTest::gtest ALIAS gtest)
        add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
endfunction()
