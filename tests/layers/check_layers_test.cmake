# The include check run on a copy of the tree: the tree as it is passes, and
# each include planted against the layers fails the check with its file and
# line. Run as cmake -DSOURCE=<tree> -DWORK=<scratch folder> -P this file.
cmake_policy(VERSION 3.18)
set(check ${SOURCE}/cmake/check_layers.cmake)

function(run_check root rc_var out_var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${root} -P ${check} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  set(${rc_var} ${rc} PARENT_SCOPE)
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

run_check(${SOURCE} rc out)
if(NOT rc EQUAL 0)
  message(SEND_ERROR "the tree itself fails the check:\n${out}")
endif()

set(copy ${WORK}/tree)
file(REMOVE_RECURSE ${copy})
file(MAKE_DIRECTORY ${copy})
file(COPY ${SOURCE}/layers.txt ${SOURCE}/ARCHITECTURE.md DESTINATION ${copy})
file(COPY ${SOURCE}/src ${SOURCE}/tests DESTINATION ${copy} FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp")

# Each case: a name, the file planted, its lines ("|" between them), and
# what the check must print ("" for an include it must let through). Every
# planted file starts with a comment line, so the line numbers below count
# it. The cases are planted together and checked in two runs, one for the
# bad includes, which must all be reported, and one for the good ones.
set(bad
    "upward|src/edit/planted.cpp|// planted|#include \"graphic/cell_plane.h\"|#include \"frame/the_frame.h\"|=src/edit/planted.cpp:3: #include \"frame/the_frame.h\": edit may not include frame"
    "climbs|src/canvas/planted.cpp|// planted|#include \"../files/loader.h\"|=src/canvas/planted.cpp:2: #include \"../files/loader.h\": climbs"
    "climbs inside|src/files/planted_climb.cpp|// planted|#include \"files/../frame/app.h\"|=src/files/planted_climb.cpp:2: .*climbs"
    "angle brackets|src/graphic/planted.h|// planted|#include <vector>|#include <storage/report.h>|=src/graphic/planted.h:3: #include <storage/report.h>: graphic may not include storage \\(layers.txt gives it: nothing else\\)"
    "beside a folder|src/decoder/planted.cpp|// planted|#include \"files/loader.h\"|=src/decoder/planted.cpp:2: .*decoder may not include files"
    "test support from src|src/files/planted_support.cpp|// planted|#include \"support/temp_dir.h\"|=src/files/planted_support.cpp:2: .*files may not include support"
    "tree root|src/frame/planted.cpp|// planted|#include \"src/edit/moves.h\"|=src/frame/planted.cpp:2: .*frame may not include src"
    "headless test|tests/graphic/planted_test.cpp|// planted|#include \"graphic/raster.h\"|#include \"frame/the_frame.h\"|=tests/graphic/planted_test.cpp:3: .*tests/graphic may not include frame"
    "repeated line|src/storage/planted.cpp|// planted|#include \"edit/undo.h\"|int a = 0||#include \"edit/undo.h\"|=src/storage/planted.cpp:2: .*\nsrc/storage/planted.cpp:5: .*storage may not include edit"
    "new folder|src/tools/planted.cpp|// planted|#include \"graphic/graphic.h\"|=src/tools/planted.cpp: its folder tools has no row in layers.txt")
set(good
    "allowed|src/files/planted_good.cpp|// planted|#include \"files/loader.h\"|#  include <decoder/picture_decoder.h>|#include \"storage/report.h\"|#include <wx/image.h>|// #include \"frame/the_frame.h\"|#include \"beside.h\"|="
    "allowed upward arrow|src/canvas/planted_good.cpp|// planted|#include \"frame/the_frame.h\"|="
    "test helpers|tests/canvas/planted_test.cpp|// planted|#include \"edit/text_planes.h\"|#include \"support/temp_dir.h\"|=")

# Plants the cases of a list; names the check's expected reports in `out`.
function(plant cases out)
  set(expected_all "")
  foreach(case IN LISTS cases)
    string(REPLACE "|" ";" parts "${case}")
    list(POP_FRONT parts name file)
    list(POP_BACK parts expected)
    string(SUBSTRING "${expected}" 1 -1 expected)
    string(REPLACE ";" "\n" text "${parts}")
    file(WRITE ${copy}/${file} "${text}\n")
    list(APPEND expected_all "${name}|${expected}")
  endforeach()
  set(${out} "${expected_all}" PARENT_SCOPE)
endfunction()

plant("${bad}" reports)
run_check(${copy} rc out)
list(LENGTH bad count)
# The repeated line is reported twice.
math(EXPR count "${count} + 1")
if(rc EQUAL 0)
  message(SEND_ERROR "the check passes the planted bad includes:\n${out}")
endif()
if(NOT out MATCHES "[ \n]${count} problem\\(s\\) with the layers")
  message(SEND_ERROR "the check does not report ${count} problems:\n${out}")
endif()
foreach(report IN LISTS reports)
  string(REPLACE "|" ";" report "${report}")
  list(GET report 0 name)
  list(GET report 1 expected)
  if(NOT out MATCHES "${expected}")
    message(SEND_ERROR "${name}: the check's report lacks '${expected}':\n${out}")
  endif()
endforeach()
foreach(case IN LISTS bad)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 1 file)
  file(REMOVE ${copy}/${file})
endforeach()
file(REMOVE_RECURSE ${copy}/src/tools)

plant("${good}" unused)
run_check(${copy} rc out)
if(NOT rc EQUAL 0)
  message(SEND_ERROR "the check refuses includes the layers allow:\n${out}")
endif()

# The quote in ARCHITECTURE.md is held to layers.txt: one arrow more in it fails.
file(READ ${copy}/ARCHITECTURE.md doc)
string(REGEX REPLACE "\nedit( +)graphic\n" "\nedit\\1graphic frame\n" changed "${doc}")
if(changed STREQUAL doc)
  message(SEND_ERROR "ARCHITECTURE.md quotes no row 'edit graphic'")
endif()
file(WRITE ${copy}/ARCHITECTURE.md "${changed}")
run_check(${copy} rc out)
if(rc EQUAL 0 OR NOT out MATCHES "ARCHITECTURE.md:[0-9]+: the quoted table is not the rows of layers.txt")
  message(SEND_ERROR "a changed quote of the table is not reported:\n${out}")
endif()
# And an arrow more in layers.txt alone fails as well, through the quote.
file(WRITE ${copy}/ARCHITECTURE.md "${doc}")
file(READ ${copy}/layers.txt table)
string(REGEX REPLACE "\nedit( +)graphic\n" "\nedit\\1graphic frame\n" table "${table}")
file(WRITE ${copy}/layers.txt "${table}")
run_check(${copy} rc out)
if(rc EQUAL 0 OR NOT out MATCHES "ARCHITECTURE.md:[0-9]+: the quoted table")
  message(SEND_ERROR "a row changed in layers.txt alone is not reported:\n${out}")
endif()
file(REMOVE_RECURSE ${WORK})
