# Writes a form description from its template, with the icon file's bytes as binary data:
# @MAINICON@ becomes the icon file and @MAINICON_PICTURE@ a picture holding it (the graphic's
# class name, TIcon, as a short string in front), both as hexadecimal lines at the
# placeholder's indentation. In quoted strings, @MAINTAINER_NAME@, @MAINTAINER_MAIL@ and
# @HOMEPAGE@ become the project's.
# Run with -DTEMPLATE=<file.dfm.in> -DICON=<file.ico> -DOUTPUT=<file.dfm>
#          -DMAINTAINER_NAME=<name> -DMAINTAINER_MAIL=<address> -DHOMEPAGE=<address>.
file(READ "${TEMPLATE}" text)
file(READ "${ICON}" icon HEX)
string(TOUPPER "${icon}" icon)
# 05 'TIcon'
set(picture "055449636F6E${icon}")

function(fill placeholder hex)
  if(NOT text MATCHES "\n( *)@${placeholder}@")
    return()
  endif()
  set(indent "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "(................................................................)"
                       "\\1\n${indent}" lines "${hex}")
  string(REGEX REPLACE "\n${indent}$" "" lines "${lines}")
  string(REPLACE "@${placeholder}@" "${lines}" text "${text}")
  set(text "${text}" PARENT_SCOPE)
endfunction()

fill(MAINICON_PICTURE "${picture}")
fill(MAINICON "${icon}")
foreach(placeholder MAINTAINER_NAME MAINTAINER_MAIL HOMEPAGE)
  string(REPLACE "'" "''" quoted "${${placeholder}}") # a quote inside a string is doubled
  string(REPLACE "@${placeholder}@" "${quoted}" text "${text}")
endforeach()
if(text MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "${TEMPLATE}: a placeholder is left: ${CMAKE_MATCH_0}")
endif()
file(WRITE "${OUTPUT}.tmp" "${text}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
