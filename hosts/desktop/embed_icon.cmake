# Writes a C++ source holding a file's bytes as desktop::kWindowIcon:
#   cmake -DIN=FILE.png -DOUT=window_icon.cpp -P embed_icon.cmake
file(READ "${IN}" hex HEX)
cmake_path(GET IN FILENAME name)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUT}.tmp" "// Written by the build from ${name}.\n#include \"hosts/desktop/window_icon.h\"\n\nnamespace desktop {\n\nconst unsigned char kWindowIcon[] = {\n    ${bytes}\n};\nconst std::size_t kWindowIconSize = ${size};\n\n}  // namespace desktop\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
