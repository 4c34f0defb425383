# Takes the drawn art (the widgets', the battlefield's and the unit figures') and the music from another
# build of the same sources instead of making them again: brings that build's art and music up to date with
# its own tools, then copies what changed into this build's data folder, keeping each file's time, so that
# nothing here is made again when they are the same. The list of the figures' containers names each by its
# path, which is rewritten to this build's folder.
#   cmake -DFROM=<build folder> -DTO=<build folder> -DFILES=<name|name...> -DMUSIC=<piece|piece...>
#         -P DrawnArtFrom.cmake
# FILES: the art and battlefield containers by name, all in data/vxlr. MUSIC: the pieces of music, each
# data/vxlr/<piece>.wav.
string(REPLACE "|" ";" files "${FILES}")
string(REPLACE "|" ";" pieces "${MUSIC}")
list(GET files 0 first)
set(music_targets)
foreach(piece IN LISTS pieces)
  list(APPEND music_targets data/vxlr/${piece}.wav)
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${FROM} --target data/vxlr/${first} data/vxlr/lbackgr.vxs
                        data/figures.names ${music_targets} RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "The build in ${FROM} could not make the art and the music (${built}).")
endif()

set(names_from ${FROM}/data/figures.names)
file(STRINGS ${names_from} lines)
set(containers)
foreach(line IN LISTS lines)
  string(REGEX REPLACE "\t.*" "" path "${line}")
  get_filename_component(name ${path} NAME)
  list(APPEND containers ${name})
endforeach()
list(REMOVE_DUPLICATES containers)
list(APPEND files ${containers})

set(sources)
foreach(name IN LISTS files)
  list(APPEND sources ${FROM}/data/vxlr/${name})
endforeach()
foreach(piece IN LISTS pieces)
  list(APPEND sources ${FROM}/data/vxlr/${piece}.wav)
endforeach()
file(MAKE_DIRECTORY ${TO}/data/vxlr)
file(COPY ${sources} DESTINATION ${TO}/data/vxlr)

# The list is written only when its text changes, so that the index made from it stays as it is.
file(READ ${names_from} text)
string(REPLACE "${FROM}/data/vxlr/" "${TO}/data/vxlr/" text "${text}")
set(old "")
if(EXISTS ${TO}/data/figures.names)
  file(READ ${TO}/data/figures.names old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${TO}/data/figures.names "${text}")
endif()
