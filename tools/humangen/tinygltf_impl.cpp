// The one translation unit that compiles tinygltf's implementation for this tool.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
