// nexo-server: the room service as a process of its own.
//
//   nexo-server [--config FILE.json] [--port N] [--bind ADDRESS] [--log-level LEVEL]
//               [--log-json] [--max-clients N] [--max-rooms N] [--max-players N]
//               [--app-id ID] [--app-version V] [--region LABEL]... [--timeout-ms N]
//               [--rate-limit N] [--rate-burst N] [--max-per-address N] [--max-members N]
//
// Listens on 127.0.0.1:5055 unless told otherwise. SIGINT or SIGTERM shuts it down, and every
// connected client is told so.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "nexo/server.h"

namespace {

// A signal handler receives no context argument, so it reaches the server through this pointer. It
// is non-null only from the construction of the server in main until Run returns; main still owns
// the object.
nexo::Server* g_server = nullptr;

// Only passes the request on; the actual shutdown happens in Run, on main's side. The null test
// covers a signal that arrives after Run has returned and main has cleared the pointer.
void OnSignal(int) {
    if (g_server) g_server->RequestStop();
}

void Usage() {
    std::fprintf(stderr,
                 "usage: nexo-server [--config FILE.json] [--port N] [--bind ADDRESS]\n"
                 "                   [--log-level debug|info|warning|error|off] [--log-json]\n"
                 "                   [--max-clients N] [--max-rooms N] [--max-players N]\n"
                 "                   [--app-id ID] [--app-version V] [--region LABEL]...\n"
                 "                   [--timeout-ms N] [--rate-limit N] [--rate-burst N]\n"
                 "                   [--max-per-address N] [--max-members N]\n");
}

// Accepts a decimal number that fills the whole string and is at most `max`; `out` is written only
// on success. With max 65535, "5055" passes, "80x" fails because parsing stops at the x, "" fails
// because no digit was read, and "70000" fails the range test. "-1" wraps round to the largest
// unsigned long and fails there too.
bool ParseUint(const char* s, unsigned long max, unsigned long& out) {
    char* end = nullptr;
    // strtoul sets errno on overflow but never clears it, so a value left by an earlier call would
    // make a good number look bad.
    errno = 0;
    unsigned long v = std::strtoul(s, &end, 10);
    if (errno || !end || *end || end == s || v > max) return false;
    out = v;
    return true;
}

// Reads the optional JSON configuration: the same names as the flags, with underscores.
bool LoadConfig(const std::string& path, nexo::ServerConfig& c, bool& log_json) {
    // Values go straight into `c` as the keys are met, so a failure halfway leaves it partly
    // changed. The caller must give up on false, as main does.
    std::ifstream f(path);
    if (!f) {
        std::fprintf(stderr, "nexo-server: cannot open %s\n", path.c_str());
        return false;
    }
    try {
        nlohmann::json j = nlohmann::json::parse(f);
        // Thrown rather than printed, so that the handler below reports it with the file's path
        // like the other errors.
        if (!j.is_object()) throw std::runtime_error("the file must hold a JSON object");
        // A key that matches no branch is an error, so a misspelt setting stops the start instead
        // of being ignored.
        for (auto& [key, v] : j.items()) {
            if (key == "bind")
                c.bind_address = v.get<std::string>();
            else if (key == "port")
                c.port = v.get<uint16_t>();
            else if (key == "log_level") {
                if (!nexo::ParseLogLevel(v.get<std::string>(), c.log_level))
                    throw std::runtime_error("unknown log_level");
            } else if (key == "log_json")
                log_json = v.get<bool>();
            else if (key == "max_clients")
                c.max_clients = v.get<uint32_t>();
            else if (key == "max_rooms")
                c.max_rooms = v.get<uint32_t>();
            else if (key == "max_players")
                c.max_players_per_room = v.get<uint8_t>();
            else if (key == "app_id")
                c.app_id = v.get<std::string>();
            else if (key == "app_version")
                c.app_version = v.get<std::string>();
            else if (key == "regions")
                c.regions = v.get<std::vector<std::string>>();
            else if (key == "timeout_ms")
                c.peer_timeout_ms = v.get<uint32_t>();
            else if (key == "rate_limit")
                c.rate_limit_per_s = v.get<uint32_t>();
            else if (key == "rate_burst")
                c.rate_burst = v.get<uint32_t>();
            else if (key == "max_cache_per_room")
                c.max_cache_per_room = v.get<uint32_t>();
            else if (key == "max_cache_per_sender")
                c.max_cache_per_sender = v.get<uint32_t>();
            else if (key == "max_cache_bytes_per_room")
                c.max_cache_bytes_per_room = v.get<size_t>();
            else if (key == "max_cache_bytes_total")
                c.max_cache_bytes_total = v.get<size_t>();
            else if (key == "max_queued_bytes_per_client")
                c.max_queued_bytes_per_client = v.get<size_t>();
            else if (key == "max_per_address")
                c.max_connections_per_address = v.get<uint32_t>();
            else if (key == "reserved_slots")
                c.reserved_slots = v.get<uint32_t>();
            else if (key == "max_members")
                c.max_room_members = v.get<uint32_t>();
            else if (key == "max_packet_bytes")
                c.limits.max_packet_bytes = v.get<uint32_t>();
            else if (key == "max_string_bytes")
                c.limits.max_string_bytes = v.get<uint32_t>();
            else if (key == "max_array_length")
                c.limits.max_array_length = v.get<uint32_t>();
            else if (key == "max_depth")
                c.limits.max_depth = v.get<uint32_t>();
            else if (key == "max_table_keys")
                c.limits.max_table_keys = v.get<uint32_t>();
            else if (key == "max_table_bytes")
                c.limits.max_table_bytes = v.get<uint32_t>();
            else
                throw std::runtime_error("unknown key '" + key + "'");
        }
    } catch (const std::exception& e) {
        // The JSON library's exceptions derive from std::exception, so syntax errors, values of
        // the wrong type and the errors thrown above are all reported here.
        std::fprintf(stderr, "nexo-server: %s: %s\n", path.c_str(), e.what());
        return false;
    }
    return true;
}

}  // namespace

// Exits with 2 for a bad configuration file or command line, 1 when the server cannot open or its
// run fails, and 0 after a normal stop or --help.
int main(int argc, char** argv) {
    nexo::ServerConfig config;
    bool log_json = false;
    // The configuration file first, so that flags override it.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--config") == 0 && !LoadConfig(argv[i + 1], config, log_json))
            return 2;
    // Second pass, over the flags. A repeated flag overwrites its earlier value, except --region,
    // which appends: regions from the file stay in the list and each flag adds one more.
    for (int i = 1; i < argc; ++i) {
        // Keeps the flag's own name for the error messages, because `next` moves `i` on to the
        // value.
        std::string a = argv[i];
        // Takes the value after the current flag and advances `i`, so the loop does not read that
        // value as a flag. It ends the process when nothing follows, so its callers never see
        // null.
        auto next = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "nexo-server: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        unsigned long n = 0;
        // Parses the flag's value or ends the process. Each caller passes a limit that fits the
        // field it assigns, which keeps the narrowing casts lossless: 65535 for the 16-bit port,
        // 255 for the 8-bit player count.
        auto number = [&](unsigned long max) {
            const char* v = next();
            if (!ParseUint(v, max, n)) {
                std::fprintf(stderr, "nexo-server: bad value for %s: %s\n", a.c_str(), v);
                std::exit(2);
            }
            return n;
        };
        // The file was already loaded in the first pass; here its path is only stepped over, or it
        // would be reported as an unknown argument.
        if (a == "--config")
            next();
        else if (a == "--port")
            config.port = static_cast<uint16_t>(number(65535));
        else if (a == "--bind")
            config.bind_address = next();
        else if (a == "--log-level") {
            const char* v = next();
            // Writes the level directly into the config, over one the file may have set.
            if (!nexo::ParseLogLevel(v, config.log_level)) {
                std::fprintf(stderr, "nexo-server: unknown log level %s\n", v);
                return 2;
            }
        } else if (a == "--log-json")
            log_json = true;
        else if (a == "--max-clients")
            config.max_clients = static_cast<uint32_t>(number(4000));
        else if (a == "--max-rooms")
            config.max_rooms = static_cast<uint32_t>(number(1u << 20));
        else if (a == "--max-players")
            config.max_players_per_room = static_cast<uint8_t>(number(255));
        else if (a == "--app-id")
            config.app_id = next();
        else if (a == "--app-version")
            config.app_version = next();
        else if (a == "--region")
            config.regions.push_back(next());
        else if (a == "--timeout-ms")
            config.peer_timeout_ms = static_cast<uint32_t>(number(600000));
        else if (a == "--rate-limit")
            config.rate_limit_per_s = static_cast<uint32_t>(number(1u << 24));
        else if (a == "--rate-burst")
            config.rate_burst = static_cast<uint32_t>(number(1u << 24));
        else if (a == "--max-per-address")
            config.max_connections_per_address = static_cast<uint32_t>(number(4000));
        else if (a == "--max-members")
            config.max_room_members = static_cast<uint32_t>(number(1u << 20));
        else if (a == "--help" || a == "-h") {
            // Reached only after the first pass, so a configuration file that fails to load ends
            // the program before the help is shown.
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "nexo-server: unknown argument %s\n", a.c_str());
            Usage();
            return 2;
        }
    }
    // Decided after both passes, because the file or a flag may ask for JSON, and before the
    // server is constructed from `config`.
    if (log_json) {
        config.log_sink = [](nexo::LogLevel level, std::string_view text) {
            nlohmann::json j = {{"time", static_cast<long long>(std::time(nullptr))},
                                {"level", nexo::LogLevelName(level)},
                                {"message", std::string(text)}};
            // Without an indent argument dump puts the object on one line and escapes newlines
            // inside the message, so one line is one record. endl flushes it at once.
            std::cerr << j.dump() << std::endl;
        };
    }

    nexo::Server server(config);
    // Set before the handlers are installed, so the first signal they catch already finds the
    // server.
    g_server = &server;
    // The braces zero the structure, so sa_flags is 0 and SA_RESTART is off: a blocking system
    // call that a signal interrupts can return with EINTR instead of being resumed.
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    // The handlers are in place by now, so a signal during opening goes to the server instead of
    // killing the process.
    if (!server.Open()) {
        std::fprintf(stderr, "nexo-server: %s\n", server.error().c_str());
        return 1;
    }
    // The port actually bound (useful with --port 0), on stdout for scripts.
    std::printf("nexo-server listening on %s:%u\n", config.bind_address.c_str(),
                unsigned(server.port()));
    // Into a pipe stdout is block-buffered, and Run does not return until the server stops;
    // without the flush a waiting script would not see the port.
    std::fflush(stdout);
    bool ok = server.Run();
    // The handlers stay installed while `server` is destroyed at the end of main, so the pointer
    // is cleared first and a late signal does nothing.
    g_server = nullptr;
    return ok ? 0 : 1;
}
