/*
 * Gives each object a unique id and clears its shared life token on destruction.
 */
#include "engine/core/object.h"

#include <atomic>

namespace sortie {

namespace {
std::atomic<uint64_t> gNextId{1};
}

Object::Object() : life_(std::make_shared<detail::Life>()), id_(gNextId++) {
    life_->object = this;
}

Object::~Object() {
    life_->object = nullptr;
}

}  // namespace sortie
