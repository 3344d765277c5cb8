# Turns the core's Qt Linguist catalogue (a .ts file, Russian source texts) into the C++ table the
# core looks its English texts up in, at build time and without Qt: the core and dvg.exe are built
# without it. Run as a script:
#   cmake -DTS=translations/dvigatron_core_en.ts -DOUT=CoreCatalogueTable.cpp -P CoreCatalogue.cmake
# Only finished translations go into the table (as lrelease does): an unfinished or empty one
# leaves the Russian text in place. Texts are written as raw string literals, so nothing in them
# needs escaping; the XML entities Linguist writes are decoded first.
cmake_minimum_required(VERSION 3.25)
if(NOT TS OR NOT OUT)
    message(FATAL_ERROR "CoreCatalogue.cmake: TS and OUT must be given")
endif()

file(READ "${TS}" ts)

# The text between the first `open` at or after `from` and the next `close`; `next` is where
# the search may go on, -1 when `open` is not found before `limit`.
function(dvg_catalogue_between text from limit open close outText outNext)
    string(SUBSTRING "${text}" ${from} -1 rest)
    string(FIND "${rest}" "${open}" at)
    if(at EQUAL -1)
        set(${outNext} -1 PARENT_SCOPE)
        return()
    endif()
    math(EXPR start "${from} + ${at}")
    if(limit GREATER -1 AND start GREATER_EQUAL limit)
        set(${outNext} -1 PARENT_SCOPE)
        return()
    endif()
    string(LENGTH "${open}" openLength)
    math(EXPR start "${start} + ${openLength}")
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "${close}" length)
    if(length EQUAL -1)
        message(FATAL_ERROR "${TS}: no ${close} after ${open}")
    endif()
    string(SUBSTRING "${text}" ${start} ${length} inner)
    string(LENGTH "${close}" closeLength)
    math(EXPR next "${start} + ${length} + ${closeLength}")
    set(${outText} "${inner}" PARENT_SCOPE)
    set(${outNext} ${next} PARENT_SCOPE)
endfunction()

function(dvg_catalogue_xml_text text outText)
    string(REPLACE "&lt;" "<" text "${text}")
    string(REPLACE "&gt;" ">" text "${text}")
    string(REPLACE "&quot;" "\"" text "${text}")
    string(REPLACE "&apos;" "'" text "${text}")
    string(REPLACE "&#x9;" "\t" text "${text}")
    string(REPLACE "&#9;" "\t" text "${text}")
    string(REPLACE "&#xa;" "\n" text "${text}")
    string(REPLACE "&#10;" "\n" text "${text}")
    string(REPLACE "&amp;" "&" text "${text}")
    if(text MATCHES "\\)dvg\"")
        message(FATAL_ERROR "${TS}: a text holds the table's literal end )dvg\"")
    endif()
    set(${outText} "${text}" PARENT_SCOPE)
endfunction()

set(entries "")
set(count 0)
set(position 0)
while(TRUE)
    dvg_catalogue_between("${ts}" ${position} -1 "<context>" "</context>" context position)
    if(position EQUAL -1)
        break()
    endif()
    dvg_catalogue_between("${context}" 0 -1 "<name>" "</name>" name ignored)
    dvg_catalogue_xml_text("${name}" name)
    set(at 0)
    while(TRUE)
        dvg_catalogue_between("${context}" ${at} -1 "<message" "</message>" message at)
        if(at EQUAL -1)
            break()
        endif()
        dvg_catalogue_between("${message}" 0 -1 "<source>" "</source>" source ignored)
        # The translation's opening tag carries its state (type="unfinished", "vanished", ...).
        dvg_catalogue_between("${message}" 0 -1 "<translation" "</translation>" translation ignored)
        if(ignored EQUAL -1)
            continue()
        endif()
        string(FIND "${translation}" ">" tagEnd)
        string(SUBSTRING "${translation}" 0 ${tagEnd} attributes)
        math(EXPR tagEnd "${tagEnd} + 1")
        string(SUBSTRING "${translation}" ${tagEnd} -1 english)
        if(attributes MATCHES "type=" OR english STREQUAL "")
            continue()
        endif()
        dvg_catalogue_xml_text("${source}" source)
        dvg_catalogue_xml_text("${english}" english)
        string(APPEND entries "    {R\"dvg(${name})dvg\", R\"dvg(${source})dvg\", R\"dvg(${english})dvg\"},\n")
        math(EXPR count "${count} + 1")
    endwhile()
endwhile()

if(count EQUAL 0)
    set(entries "    {\"\", \"\", \"\"},\n")
endif()

set(code "// Generated from dvigatron_core_en.ts by cmake/CoreCatalogue.cmake at build time; edit the catalogue with
// Qt Linguist, not this file.
#include \"textio/CoreText.h\"

namespace {
const CatalogueEntry kEnglish[] = {
${entries}};
} // namespace

std::span<const CatalogueEntry> EnglishCatalogue() {
    return std::span<const CatalogueEntry>(kEnglish, ${count});
}
")
# Rewritten only when it changes, so that an untouched catalogue rebuilds nothing.
set(old "")
if(EXISTS "${OUT}")
    file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL code)
    file(WRITE "${OUT}" "${code}")
endif()
