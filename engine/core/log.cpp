/*
 * Hands each message to the live captures as raw text, then prints it to stderr if its level
 * reaches the terminal level. Info, Warning, Error and WarningOnce all end in Write. One mutex
 * guards the capture list, the terminal level and the once-keys. A LogCapture is in the list from
 * its constructor to its destructor.
 */
#include "engine/core/log.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <set>

#include "engine/core/object.h"

namespace sortie {
namespace {

std::mutex gMutex;
std::vector<LogCapture*> gCaptures;
LogLevel gTerminalLevel = LogLevel::Info;
std::set<std::string, std::less<>> gOnceKeys;

const char* AnsiFor(std::string_view colour) {
    if (colour == "red") return "\033[31m";
    if (colour == "green" || colour == "lime") return "\033[32m";
    if (colour == "yellow" || colour == "orange") return "\033[33m";
    if (colour == "blue") return "\033[34m";
    if (colour == "magenta") return "\033[35m";
    if (colour == "cyan" || colour == "aqua") return "\033[36m";
    // Any name not listed above, a hex value included, comes out white.
    return "\033[37m";
}

}  // namespace

std::string Log::RenderRichText(std::string_view text, bool colour) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t end = text.find('>', i);
            if (end != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, end - i - 1);
                bool known = true;
                if (tag.rfind("color=", 0) == 0) {
                    std::string_view c = tag.substr(6);
                    if (!c.empty() && (c.front() == '"' || c.front() == '\'')) c.remove_prefix(1);
                    // Tested for empty again, because the line above may have used up a lone
                    // quote.
                    if (!c.empty() && (c.back() == '"' || c.back() == '\'')) c.remove_suffix(1);
                    if (colour) out += AnsiFor(c);
                } else if (tag == "/color" || tag == "/b" || tag == "/i") {
                    if (colour) out += "\033[0m";
                } else if (tag == "b") {
                    if (colour) out += "\033[1m";
                } else if (tag == "i") {
                    if (colour) out += "\033[3m";
                } else {
                    // An unknown tag stays in the output. Only its '<' is copied before the scan
                    // goes on, so in "1 < 2" followed by a bold tag, the first '<' pairs with the
                    // tag's '>' and fails, yet the tag itself is still found.
                    known = false;
                }
                if (known) {
                    i = end + 1;
                    continue;
                }
            }
        }
        out += text[i++];
    }
    return out;
}

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
    // Copies the text and the object's name, so a captured message stays readable after the object
    // is gone.
    LogMessage msg{level, std::string(text), context ? context->name() : std::string()};
    // Held through the printing too, so that lines from several threads do not mix.
    std::lock_guard lock(gMutex);
    for (LogCapture* c : gCaptures) c->messages_.push_back(msg);
    if (level < gTerminalLevel) return;
    // Checked once, at the first message that gets printed; redirected output gets no escapes.
    static const bool tty = isatty(fileno(stderr));
    const char* prefix = level == LogLevel::Error     ? "error"
                         : level == LogLevel::Warning ? "warning"
                                                      : "info";
    std::string line = RenderRichText(text, tty);
    if (!msg.context.empty()) line += " (" + msg.context + ")";
    // The last reset in the coloured form ends any style the text left open.
    if (tty && level != LogLevel::Info)
        std::fprintf(stderr, "%s%s:\033[0m %s\033[0m\n",
                     level == LogLevel::Error ? "\033[31m" : "\033[33m", prefix, line.c_str());
    else
        std::fprintf(stderr, "%s: %s\n", prefix, line.c_str());
}

void Log::Info(std::string_view text, const Object* context) {
    Write(LogLevel::Info, text, context);
}
void Log::Warning(std::string_view text, const Object* context) {
    Write(LogLevel::Warning, text, context);
}
void Log::Error(std::string_view text, const Object* context) {
    Write(LogLevel::Error, text, context);
}

void Log::WarningOnce(std::string_view key, std::string_view text, const Object* context) {
    {
        // This scope must end before Write, which locks the same non-recursive mutex.
        std::lock_guard lock(gMutex);
        if (!gOnceKeys.emplace(key).second) return;
    }
    Write(LogLevel::Warning, text, context);
}

void Log::SetTerminalLevel(LogLevel level) {
    std::lock_guard lock(gMutex);
    gTerminalLevel = level;
}

LogCapture::LogCapture() {
    std::lock_guard lock(gMutex);
    gCaptures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(gMutex);
    std::erase(gCaptures, this);
}

// An empty needle is found in any text, so the default counts all messages at the level.
int LogCapture::Count(LogLevel level, std::string_view needle) const {
    int n = 0;
    for (const auto& m : messages_)
        if (m.level == level && m.text.find(needle) != std::string::npos) ++n;
    return n;
}

bool LogCapture::Contains(std::string_view needle) const {
    for (const auto& m : messages_)
        if (m.text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace sortie
