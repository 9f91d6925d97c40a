# Writes OUTPUT, a header that holds each of the COUNT files PATH_<i> as a string_view
# constant NAME_<i>, byte for byte: the site's script and style are kept as files of their own,
# which a linter and an editor take as what they are, and built into the program.
set(out "// Made from the files it names by cmake/embed.cmake at build time.\n#pragma once\n\n#include <string_view>\n\nnamespace listing {\n")
math(EXPR last "${COUNT} - 1")
foreach(i RANGE ${last})
  set(name "${NAME_${i}}")
  set(path "${PATH_${i}}")
  file(READ "${path}" text)
  string(FIND "${text}" ")vorn_embed\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${path} holds the end of the string it is embedded in")
  endif()
  string(APPEND out "\ninline constexpr std::string_view ${name} = R\"vorn_embed(${text})vorn_embed\";\n")
endforeach()
string(APPEND out "\n}  // namespace listing\n")
file(WRITE "${OUTPUT}.new" "${out}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
