# cmake -DINPUT=<file> -DOUTPUT=<file.cc> -DNAME=<identifier> -P EmbedText.cmake
# Writes a C++ source that defines `extern const char lumen::NAME[]` holding
# the bytes of INPUT, so that scripts and other texts can live in files of
# their own and still be part of the program.
file(READ "${INPUT}" _text)
string(FIND "${_text}" ")lumen_embed\"" _clash)
if(NOT _clash EQUAL -1)
  message(FATAL_ERROR "${INPUT} holds the raw-string delimiter )lumen_embed\"")
endif()
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}; do not edit.\n"
  "namespace lumen {\n"
  "extern const char ${NAME}[];\n"
  "const char ${NAME}[] = R\"lumen_embed(${_text})lumen_embed\";\n"
  "}  // namespace lumen\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
