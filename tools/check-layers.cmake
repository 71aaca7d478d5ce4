# Fails when a source file includes a folder above its own layer. The layers, top to bottom:
#
#   app -> scenes -> interface (hud, ads, menus) -> rules (game, pieces, prefs) -> platform
#
# A layer includes its own folders and those of the layers below it, never those above: the
# rules reach the HUD only through the interface they declare (game/GameHud.h). Inside the
# platform, the two backends (platform/desktop, platform/web) share the GL ES renderer
# (platform/gles) and never include each other; only app/ picks a backend.
#
#   cmake -DROOT=<folder holding src/> [-DSTAMP=<file to touch when clean>] -P check-layers.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
    message(FATAL_ERROR "check-layers: give -DROOT=<the folder that holds src/>")
endif()

# The layer of each folder under src/, and the folders each layer may include.
set(LAYER_platform platform)
set(LAYER_platform_gles gles)
set(LAYER_platform_desktop desktop)
set(LAYER_platform_web web)
set(LAYER_game rules)
set(LAYER_pieces rules)
set(LAYER_prefs rules)
set(LAYER_hud interface)
set(LAYER_ads interface)
set(LAYER_menus interface)
set(LAYER_scenes scenes)
set(LAYER_app app)
set(SEES_platform platform)
set(SEES_gles platform platform_gles)
set(SEES_desktop ${SEES_gles} platform_desktop)
set(SEES_web ${SEES_gles} platform_web)
set(SEES_rules ${SEES_platform} game pieces prefs)
set(SEES_interface ${SEES_rules} hud ads menus)
set(SEES_scenes ${SEES_interface} scenes)
set(SEES_app ${SEES_scenes} app platform_gles platform_desktop platform_web)

file(GLOB_RECURSE sources RELATIVE ${ROOT}/src ${ROOT}/src/*.h ${ROOT}/src/*.cpp)
list(SORT sources)
set(faults "")
# The folder of a path under src/ as the layers name it: the first one, and for the
# platform's backends the first two ("platform_web").
function(layer_folder path out)
    if(path MATCHES "^platform/(gles|desktop|web)/")
        set(${out} "platform_${CMAKE_MATCH_1}" PARENT_SCOPE)
    else()
        string(REGEX MATCH "^[^/]+" first "${path}")
        set(${out} "${first}" PARENT_SCOPE)
    endif()
endfunction()

foreach(source ${sources})
    layer_folder("${source}" folder)
    set(layer "${LAYER_${folder}}")
    if(NOT layer)
        string(APPEND faults "\n  src/${source}: the folder '${folder}' belongs to no layer")
        continue()
    endif()
    file(STRINGS ${ROOT}/src/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^/\">]+/")
    foreach(line ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*" "\\1" path "${line}")
        layer_folder("${path}" target)
        # Only the game's own folders are layered; system headers (GLES2/, nlohmann/) are not.
        if(NOT LAYER_${target})
            continue()
        endif()
        if(NOT target IN_LIST SEES_${layer})
            string(STRIP "${line}" line)
            string(APPEND faults
                "\n  src/${source}: ${line} reaches from ${layer} to ${LAYER_${target}}")
        endif()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes against the layers (app -> scenes -> hud, ads, menus -> "
        "game, pieces, prefs -> platform; the backends desktop and web -> gles):${faults}")
endif()
if(STAMP)
    file(TOUCH ${STAMP})
endif()
