#pragma once
// Whether the window's GL context exists. GPU objects are only deleted while it does: once
// the context is gone its objects went with it, and a GL call would have nothing to act on.
namespace sortie {

bool GlContextAlive();
void SetGlContextAlive(bool alive);  // the platform sets it

}  // namespace sortie
