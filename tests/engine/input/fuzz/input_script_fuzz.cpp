// Fuzz target: any bytes as an input script. A script that parses is played to its end (with
// its frame numbers folded into a short run) through a real input system.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/input_script.h"

namespace {
constexpr int kMaxFrames = 64;  // frames played a script, whatever its frame numbers say
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Messages are what bad input should get; none reach the terminal, so a run stays fast.
    sortie::Log::SetTerminalLevel(
        static_cast<sortie::LogLevel>(int(sortie::LogLevel::Error) + 1));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace sortie;
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    std::shared_ptr<const InputScript> script;
    try {
        script = std::make_shared<const InputScript>(InputScript::Parse(json, "fuzz"));
    } catch (const std::invalid_argument&) {
        return 0;  // refused with a message: what a bad script should get
    }
    World world;
    InputSystem& input = world.System<InputSystem>();
    input.SetScript(script);
    for (int f = 0; f < kMaxFrames && !input.scriptFinished(); ++f) world.Frame(0.02f);
    return 0;
}
