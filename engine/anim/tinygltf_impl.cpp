// The one translation unit that compiles tinygltf. Images are not decoded here (the module's
// CMakeLists sets TINYGLTF_NO_STB_IMAGE*, for every user of the header): materials keep
// texture paths and the renderer loads the pixels, so no stb image code is linked from this
// module.
#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
