/*
 * Turns command-line arguments into an AppConfig. ParseArgs walks the arguments once, handling
 * plain switches directly and looking up options with a value in a table of small setters. It
 * stops at the first bad argument with a message in error; otherwise AppConfig::Validate checks
 * the finished configuration and its message, empty when all is well, becomes the result.
 */
#include "engine/app/app_config.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace sortie {
namespace {

// Succeeds only when the whole text is one number that fits T. On failure out may already have
// been changed, so callers must go by the return value.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        // std::stod throws on text that is no number or is out of range. It also stops quietly at
        // trailing characters, which the used count catches: "0.5s" uses 3 of 4 characters and is
        // refused. The finite check refuses "inf" and "nan", which stod accepts.
        try {
            size_t used = 0;
            out = static_cast<T>(std::stod(text, &used));
            return used == text.size() && std::isfinite(out);
        } catch (...) {
            return false;
        }
    } else {
        // from_chars takes no leading space or plus sign, and no minus for unsigned types.
        // Overflow is reported through ec.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
        return ec == std::errc() && end == text.data() + text.size();
    }
}

}  // namespace

std::string Usage() {
    return "usage: sortie [options]\n"
           "  --headless          run without window or sound\n"
           "  --scene NAME        start in this scene (name or content path) instead of scene 0\n"
           "  --frames N          run N frames, then exit\n"
           "  --fixed-dt S        advance every frame by S seconds (deterministic runs)\n"
           "  --seed N            seed of the random source\n"
           "  --input FILE        scripted input (JSON)\n"
           "  --screenshot FILE   write the last frame as PNG (needs a display)\n"
           "  --stats FILE        write frame statistics as JSON\n"
           "  --prefs FILE        preference store file\n"
           "  --window WxH        window size (default 1280x720)\n"
           "  --fullscreen        start fullscreen\n"
           "  --no-vsync          do not wait for the display's refresh\n";
}

// Returns the first broken rule, or an empty string when the configuration is usable. A fixedDt of
// 0 passes because it means that no fixed step was asked for.
std::string AppConfig::Validate() const {
    if (frames < 0) return "--frames must be 0 or more";
    if (fixedDt < 0 || fixedDt > 1) return "--fixed-dt must be between 0 and 1 second";
    if (window.width <= 0 || window.height <= 0) return "--window needs a positive size";
    if (headless && !screenshotFile.empty()) return "--screenshot needs a window; drop --headless";
    return {};
}

ParsedArgs ParseArgs(const std::vector<std::string>& args) {
    ParsedArgs out;
    AppConfig& c = out.config;
    // The setters write through references into out.config, so they are valid only during this
    // call. A repeated option overwrites its earlier value.
    auto flagsWithValue = std::map<std::string, std::function<bool(const std::string&)>>{
        {"--scene",
         [&](const std::string& v) {
             c.scene = v;
             return !v.empty();
         }},
        {"--frames", [&](const std::string& v) { return ParseNumber(v, c.frames); }},
        {"--fixed-dt", [&](const std::string& v) { return ParseNumber(v, c.fixedDt); }},
        {"--seed",
         [&](const std::string& v) {
             // Parsed into a local first, so a bad number leaves the seed unset.
             uint64_t s = 0;
             if (!ParseNumber(v, s)) return false;
             c.seed = s;
             return true;
         }},
        {"--input",
         [&](const std::string& v) {
             c.inputFile = v;
             return !v.empty();
         }},
        {"--screenshot",
         [&](const std::string& v) {
             c.screenshotFile = v;
             return !v.empty();
         }},
        {"--stats",
         [&](const std::string& v) {
             c.statsFile = v;
             return !v.empty();
         }},
        {"--prefs",
         [&](const std::string& v) {
             c.prefsFile = v;
             return !v.empty();
         }},
        {"--window",
         [&](const std::string& v) {
             // "1280x720" splits at index 4 into 1280 and 720. "1280x720x2" fails because the
             // height text "720x2" has characters left over. Zero or negative sizes parse here and
             // are refused by Validate.
             auto x = v.find('x');
             return x != std::string::npos && ParseNumber(v.substr(0, x), c.window.width) &&
                    ParseNumber(v.substr(x + 1), c.window.height);
         }},
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after --help, so help and error can both be set in the result.
            out.help = true;
        } else if (a == "--headless") {
            c.headless = true;
        } else if (a == "--fullscreen") {
            c.window.fullscreen = true;
        } else if (a == "--no-vsync") {
            c.window.vsync = false;
        } else if (auto it = flagsWithValue.find(a); it != flagsWithValue.end()) {
            if (i + 1 >= args.size()) {
                out.error = a + " needs a value";
                return out;
            }
            // The increment consumes the value, so the loop does not read it as an option.
            // Whatever follows is taken as the value, even text starting with dashes.
            if (!it->second(args[++i])) {
                out.error = "bad value for " + a + ": \"" + args[i] + "\"";
                return out;
            }
        } else {
            out.error = "unknown option \"" + a + "\"";
            return out;
        }
    }
    // Checked after all arguments because some rules span two options: --screenshot and --headless
    // conflict in either order.
    out.error = c.Validate();
    return out;
}

}  // namespace sortie
