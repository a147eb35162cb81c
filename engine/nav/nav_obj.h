#pragma once
// Reads bake input from an OBJ-style triangle file:
//   v x y z          a vertex (metres, world space)
//   f a b c [d ...]  a face of 1-based vertex indices (negative: from the end; "a/t/n" forms
//                    use the vertex index); polygons are fanned into triangles
//   area N           the area index (0..15) of the faces that follow (default 0)
// Other OBJ lines (vn, vt, o, g, usemtl, s, mtllib) and '#' comments are skipped.
#include <filesystem>
#include <istream>
#include <ostream>
#include <string>

#include "engine/nav/nav_input_geometry.h"

namespace sortie {

// False (with `error` naming the line) on a malformed line or a missing vertex.
bool ReadNavObj(std::istream& in, NavInputGeometry& out, std::string* error);
bool ReadNavObjFile(const std::filesystem::path& file, NavInputGeometry& out, std::string* error);

// Writes geometry in the same form, with every float exact, so that reading it back gives the
// same cache key (a collected scene dumped here and baked by navbake is found by the game).
void WriteNavObj(std::ostream& out, const NavInputGeometry& geometry);
bool WriteNavObjFile(const std::filesystem::path& file, const NavInputGeometry& geometry,
                     std::string* error);

}  // namespace sortie
