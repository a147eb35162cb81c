#pragma once
// The engine's log: info, warning and error lines with an optional context object.
// Messages keep the rich-text tags they were written with (<color=yellow>..</color>, <b>..</b>);
// the terminal sink shows them as ANSI colours, captured messages keep the raw text.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sortie {

class Object;

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogMessage {
    LogLevel level = LogLevel::Info;
    std::string text;     // as written, rich-text tags included
    std::string context;  // name of the context object, empty when none
};

class Log {
public:
    static void Info(std::string_view text, const Object* context = nullptr);
    static void Warning(std::string_view text, const Object* context = nullptr);
    static void Error(std::string_view text, const Object* context = nullptr);
    // Logs a warning only the first time `key` is seen (per process).
    static void WarningOnce(std::string_view key, std::string_view text,
                            const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const Object* context);

    // Lines below this level are not printed to the terminal (captures still see them).
    static void SetTerminalLevel(LogLevel level);
    // Turns rich-text tags into ANSI escapes (colour) or strips them (colour false).
    static std::string RenderRichText(std::string_view text, bool colour);
};

// Collects every message logged while it lives (tests use it to check warnings).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogMessage>& messages() const { return messages_; }
    // Number of messages at `level` whose text contains `needle`.
    int Count(LogLevel level, std::string_view needle = {}) const;
    bool Contains(std::string_view needle) const;
    void Clear() { messages_.clear(); }

private:
    friend class Log;
    std::vector<LogMessage> messages_;
};

}  // namespace sortie
