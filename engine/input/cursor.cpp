/*
 * Remembers the process's cursor lock, visibility and custom image, and pushes them to SDL while
 * its video subsystem is up. The lock and visibility setters write the shared state first and an
 * Apply function then reads it back, so Reapply can push the same values again later. SetCursor
 * works the other way round: SDL builds the cursor first, and the state changes only once that has
 * worked.
 */
#include "engine/input/cursor.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace sortie {
namespace {

struct CursorState {
    CursorLockMode lock = CursorLockMode::None;
    bool visible = true;
    bool custom = false;
    SDL_Cursor* sdlCursor = nullptr;  // owned; the custom cursor while one is set
};

CursorState& State() {
    static CursorState state;
    return state;
}

bool HasVideo() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

SDL_Window* FocusedWindow() {
    if (SDL_Window* w = SDL_GetKeyboardFocus()) return w;
    return SDL_GetMouseFocus();
}

void ApplyLock() {
    if (!HasVideo()) return;
    const CursorLockMode mode = State().lock;
    SDL_SetRelativeMouseMode(mode == CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
    if (SDL_Window* w = FocusedWindow())
        SDL_SetWindowGrab(w, mode == CursorLockMode::Confined ? SDL_TRUE : SDL_FALSE);
}

void ApplyVisible() {
    if (HasVideo()) SDL_ShowCursor(State().visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace

CursorLockMode Cursor::lockState() {
    return State().lock;
}

void Cursor::SetLockState(CursorLockMode mode) {
    // An unchanged mode is not pushed again; Reapply is the way to do that.
    if (State().lock == mode) return;
    State().lock = mode;
    ApplyLock();
}

bool Cursor::visible() {
    return State().visible;
}

void Cursor::SetVisible(bool visible) {
    State().visible = visible;
    ApplyVisible();
}

bool Cursor::hasCustomImage() {
    return State().custom;
}

void Cursor::SetCursor(const CursorImage* image, Vec2 hotspot) {
    CursorState& s = State();
    // Widening to size_t before multiplying keeps large sizes from overflowing int. A 32 x 32
    // image needs exactly 4096 bytes.
    if (image && (image->width <= 0 || image->height <= 0 ||
                  image->rgba.size() != size_t(image->width) * size_t(image->height) * 4)) {
        Log::Error("Cursor::SetCursor: the image needs width * height * 4 bytes of RGBA");
        return;
    }
    SDL_Cursor* created = nullptr;
    if (image && HasVideo()) {
        // The surface borrows the image's pixels instead of copying them. Rows are tightly packed,
        // so 32 pixels give a pitch of 128 bytes.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<uint8_t*>(image->rgba.data()), image->width, image->height, 32,
            image->width * 4, SDL_PIXELFORMAT_RGBA32);
        if (surface) {
            // SDL refuses a hot spot outside the image, so with a width of 32 an x of 40 becomes
            // 31.
            const int hx = std::clamp(int(hotspot.x), 0, image->width - 1);
            const int hy = std::clamp(int(hotspot.y), 0, image->height - 1);
            created = SDL_CreateColorCursor(surface, hx, hy);
            SDL_FreeSurface(surface);
        }
        if (!created) {
            Log::Error(std::string("Cursor::SetCursor: ") + SDL_GetError());
            return;
        }
        SDL_SetCursor(created);
    } else if (!image && HasVideo()) {
        SDL_SetCursor(SDL_GetDefaultCursor());
    }
    // The old cursor is freed only after its replacement has been set.
    if (s.sdlCursor) SDL_FreeCursor(s.sdlCursor);
    s.sdlCursor = created;
    s.custom = image != nullptr;
}

void Cursor::Reapply() {
    ApplyLock();
    ApplyVisible();
}

}  // namespace sortie
