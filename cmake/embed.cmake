# Writes a C++ source that embeds one file as a named resource for host programs:
#   cmake -DNAME=TMAINFORM -DINPUT=ui/MainForm.dfm -DOUTPUT=resources.cpp -P embed.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(SIZE "${INPUT}" size)
file(WRITE "${OUTPUT}.tmp"
  "// Generated from ${INPUT}.\n"
  "#include \"platform/headless/EmbeddedResources.h\"\n"
  "namespace { const unsigned char kData[] = {${bytes}0}; }\n"
  "const EmbeddedResource kEmbeddedResources[] = {{\"${NAME}\", kData, ${size}}};\n"
  "const std::size_t kEmbeddedResourceCount = 1;\n")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
