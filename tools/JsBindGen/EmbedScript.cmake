# Writes a script file as a C++ string constant, for the generator to embed:
#   cmake -DSCRIPT=<file.js> -DOUTPUT=<file.inc> -DNAME=<constant> -P EmbedScript.cmake
# The file is written only when its text changed, so that an unchanged
# script rebuilds nothing.
file(READ "${SCRIPT}" _text)
if(_text MATCHES "\\)script\"")
  message(FATAL_ERROR "${SCRIPT} holds the raw string's closing delimiter")
endif()
set(_out "// Generated from ${SCRIPT}; do not edit.\nconstexpr char ${NAME}[] = R\"script(${_text})script\";\n")
file(WRITE "${OUTPUT}.tmp" "${_out}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
