// kv4build: builds one .kv4 file from SQL text files.

#include "base/BoundedFile.h"
#include "db/Kv4Builder.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

constexpr std::string_view Usage =
    "Usage: kv4build -o OUT.kv4 [--password-env VAR | --password-file FILE] [--data-dir DIR]\n"
    "                [--attach NAME=FILE.kv4]... FILE.sql...\n"
    "\n"
    "Builds OUT.kv4 from the SQL files, run in the order given (schema first, then rows).\n"
    "With a password the file is encrypted, without one it is plain. The password is read from\n"
    "the environment variable VAR or from the first line of FILE, never from the command line.\n"
    "OUT.kv4 is replaced only when the whole build succeeded.\n"
    "\n"
    "  -o, --output OUT.kv4    the file to build\n"
    "  --password-env VAR      take the password from the environment variable VAR\n"
    "  --password-file FILE    take the password from the first line of FILE\n"
    "  --data-dir DIR          readfile('x') reads DIR/x (default: the folder of the SQL file)\n"
    "  --attach NAME=FILE.kv4  make the plain database FILE.kv4 readable as schema NAME\n"
    "  -h, --help              show this text\n";

constexpr int ExitBuildFailed = 1;
constexpr int ExitUsage = 2;

// Only the first line of a password file is read, and no more of it than this.
constexpr std::size_t MaxPasswordLine = 1024;

struct Options {
    std::filesystem::path output;
    std::optional<std::string> passwordEnv;
    std::optional<std::filesystem::path> passwordFile;
    std::vector<std::filesystem::path> sqlFiles;
    std::filesystem::path dataDir;
    std::vector<std::pair<std::string, std::filesystem::path>> attachments;
    bool help = false;
};

int UsageError(const std::string& message) {
    std::cerr << "kv4build: " << message << "\nTry 'kv4build --help'.\n";
    return ExitUsage;
}

// Returns the exit code when the arguments do not make a build, nothing when they do.
std::optional<int> Parse(int argc, char** argv, Options& options) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.sqlFiles.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "-o" || arg == "--output" || arg == "--password-env" || arg == "--password-file" ||
                   arg == "--data-dir" || arg == "--attach") {
            if (i + 1 >= argc) {
                return UsageError(std::string(arg) + " needs a value");
            }
            const std::string_view value = argv[++i];
            if (arg == "--password-env") {
                options.passwordEnv = std::string(value);
            } else if (arg == "--password-file") {
                options.passwordFile = std::filesystem::path(value);
            } else if (arg == "--data-dir") {
                options.dataDir = std::filesystem::path(value);
            } else if (arg == "--attach") {
                const std::size_t equals = value.find('=');
                if (equals == std::string_view::npos || equals == 0 || equals + 1 == value.size()) {
                    return UsageError("--attach needs NAME=FILE");
                }
                options.attachments.emplace_back(std::string(value.substr(0, equals)),
                                                 std::filesystem::path(value.substr(equals + 1)));
            } else {
                options.output = std::filesystem::path(value);
            }
        } else {
            // Only the part before '=': "--password=..." must not echo what follows.
            return UsageError("unknown option " + std::string(arg.substr(0, arg.find('='))));
        }
    }
    if (options.help) {
        std::cout << Usage;
        return EXIT_SUCCESS;
    }
    if (options.output.empty()) {
        return UsageError("no output file given (-o OUT.kv4)");
    }
    if (options.sqlFiles.empty()) {
        return UsageError("no SQL files given");
    }
    if (options.passwordEnv && options.passwordFile) {
        return UsageError("--password-env and --password-file exclude each other");
    }
    return std::nullopt;
}

// An empty password is refused rather than taken to mean a plain file: a variable or file that was
// meant to hold the password but does not is a mistake, not a wish for an unencrypted database.
// The variable's name is not echoed: a password typed where the name belongs would be printed.
bool ReadPassword(const Options& options, std::string& password) {
    if (options.passwordEnv) {
        const char* value = std::getenv(options.passwordEnv->c_str());
        if (!value) {
            std::cerr << "kv4build: the environment variable named by --password-env is not set\n";
            return false;
        }
        password = value;
        if (password.empty()) {
            std::cerr << "kv4build: the environment variable named by --password-env is empty; leave out "
                         "--password-env to build a plain file\n";
            return false;
        }
    } else if (options.passwordFile) {
        // The first line is all that counts: what follows it may be as long as it likes, but the line
        // itself must end within the limit (a link to /dev/zero never does).
        std::string start;
        const kvx::TFileRead read = kvx::ReadBoundedFile(*options.passwordFile, MaxPasswordLine, start);
        const std::size_t lineEnd = start.find('\n');
        if (!read && !(read.Status == kvx::TFileReadStatus::TooLarge && lineEnd != std::string::npos)) {
            std::cerr << "kv4build: cannot read the password file " << options.passwordFile->string() << ": "
                      << (read.Status == kvx::TFileReadStatus::TooLarge
                              ? "its first line is longer than " + kvx::SizeText(MaxPasswordLine)
                              : read.Reason)
                      << "\n";
            return false;
        }
        password = start.substr(0, lineEnd);
        while (!password.empty() && (password.back() == '\r' || password.back() == '\n')) {
            password.pop_back();
        }
        if (password.empty()) {
            std::cerr << "kv4build: the password file " << options.passwordFile->string()
                      << " starts with an empty line; leave out --password-file to build a plain file\n";
            return false;
        }
    }
    return true;
}

// The temporary file of the build in progress, for the signal handler; null when there is none. The
// handler may only read it: the text it points to is replaced only while the signals are blocked.
std::atomic<const char*> TemporaryForSignals{nullptr};
std::string TemporaryPath;
static_assert(std::atomic<const char*>::is_always_lock_free);

// Interrupted (Ctrl+C, kill): the half-built file goes, then the signal ends the program as it would have.
extern "C" void RemoveTemporaryAndStop(int signal) {
    if (const char* path = TemporaryForSignals.load()) {
        ::unlink(path);
    }
    // The handler was reset to the default on entry; the signal is delivered again once this returns.
    ::raise(signal);
}

// Signals that interrupt a build are held back until the temporary file exists and is known here, so
// no moment is left in which an interruption would leave the file behind.
class InterruptionCleanup {
public:
    InterruptionCleanup() {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGTERM);
        sigprocmask(SIG_BLOCK, &m_signals, &m_previous);
        struct sigaction action = {};
        action.sa_handler = RemoveTemporaryAndStop;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        for (const int signal : {SIGINT, SIGTERM}) {
            sigaction(signal, &action, nullptr);
        }
    }
    ~InterruptionCleanup() {
        Track({});
        sigprocmask(SIG_SETMASK, &m_previous, nullptr);
    }
    InterruptionCleanup(const InterruptionCleanup&) = delete;
    InterruptionCleanup& operator=(const InterruptionCleanup&) = delete;

    // The observer of the builder's temporary file.
    void Track(const std::filesystem::path& path) {
        sigprocmask(SIG_BLOCK, &m_signals, nullptr);
        TemporaryForSignals.store(nullptr);
        TemporaryPath = path.string();
        TemporaryForSignals.store(TemporaryPath.empty() ? nullptr : TemporaryPath.c_str());
        sigprocmask(SIG_SETMASK, &m_previous, nullptr);
    }

private:
    sigset_t m_signals;
    sigset_t m_previous;
};

int Run(int argc, char** argv) {
    Options options;
    if (const std::optional<int> exitCode = Parse(argc, argv, options)) {
        return *exitCode;
    }
    std::string password;
    if (!ReadPassword(options, password)) {
        return ExitBuildFailed;
    }
    InterruptionCleanup cleanup;
    kvx::Kv4Builder builder(options.output);
    builder.SetDataFolder(options.dataDir);
    builder.SetTemporaryFileObserver([&cleanup](const std::filesystem::path& path) { cleanup.Track(path); });
    for (auto& [schema, file] : options.attachments) {
        builder.AddAttachment(schema, file);
    }
    if (!builder.Build(options.sqlFiles, password)) {
        std::cerr << "kv4build: " << builder.LastError() << "\n";
        return ExitBuildFailed;
    }
    std::cout << options.output.string() << ": " << builder.StatementCount() << " statements from "
              << options.sqlFiles.size() << " files, " << (password.empty() ? "plain" : "encrypted") << "\n";
    return EXIT_SUCCESS;
}

} // namespace

int main(int argc, char** argv) {
    // Caught here so that the stack unwinds and the builder removes its temporary file.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "kv4build: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "kv4build: the build stopped on an unexpected error\n";
    }
    return ExitBuildFailed;
}
