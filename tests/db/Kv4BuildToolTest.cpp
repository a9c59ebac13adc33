/*
 * Runs the kv4build command-line tool as a child process and checks its exit codes, its messages,
 * the files it leaves and how it treats passwords. RunTool assembles one shell command (a timeout,
 * env settings, the tool and its arguments, each single-quoted) and reads stdout and stderr
 * together through popen. The fixture writes a one-table schema and one row into a TempFolder, and
 * `opens` judges a result by reopening it read-only and querying that table. Failure cases compare
 * the folder listing to prove that no output or temporary file stays behind. The interrupt test
 * starts the tool with posix_spawn instead, so it holds the tool's own pid and can signal it.
 */
#include "db/SqlDatabase.h"

#include "SpecialFiles.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

namespace kvx {
namespace {

using test::ListFolder;
using test::ReadBytes;
using test::TempFolder;
using test::WriteFile;
namespace fs = std::filesystem;

// Password for the encrypted builds; several tests check that it never shows up in anything the
// tool prints.
constexpr std::string_view Password = "Tool-Secret-8812";
// Variable the tool is pointed at with --password-env; its value is set only in the child's
// environment, through RunTool's env settings.
constexpr const char* PasswordVariable = "KVX_TEST_KV4_PASSWORD";

// exitCode stays -1 when popen fails or the child did not exit normally, so -1 never collides with
// a real exit code.
struct ToolRun {
    int exitCode = -1;
    std::string output; // stdout and stderr together
};

// Wraps text in single quotes for the shell; an embedded quote becomes '\'' (close, escaped quote,
// reopen), so it's turns into 'it'\''s' and no character keeps a meaning to the shell.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs kv4build with the given arguments; `environment` holds "NAME=value" settings for it alone and
// "-u NAME" to make sure a variable is not set.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::vector<std::string>& environment = {}) {
    // A tool that reads without end fails the test instead of hanging it.
    std::string command = "timeout 60 env";
    // "-u NAME" is split so that -u stays an option to env and only the name is quoted; any other
    // entry is quoted whole as NAME=value.
    for (const std::string& setting : environment) {
        command +=
            setting.starts_with("-u ") ? " -u " + ShellQuote(setting.substr(3)) : " " + ShellQuote(setting);
    }
    command += " " + ShellQuote(KVX_KV4BUILD_PATH);
    for (const std::string& argument : arguments) {
        command += " " + ShellQuote(argument);
    }
    // Sends stderr into the same pipe, so `output` holds both streams in the order they were
    // written.
    command += " 2>&1";

    ToolRun run;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    // Reads until fread returns 0, at end of output or on an error; pclose below then waits for
    // the child to end.
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        run.output.append(buffer, n);
    }
    const int status = pclose(pipe);
    // WEXITSTATUS is only meaningful after a normal exit; a child ended by a signal is reported as
    // -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string PasswordSetting(std::string_view value) {
    return std::string(PasswordVariable) + "=" + std::string(value);
}

// SetUp writes schema.sql with one table t and rows.sql with one row; builds go to out.kv4 in the
// same folder.
class Kv4BuildToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(schema, "CREATE TABLE t(v TEXT);\n");
        WriteFile(rows, "INSERT INTO t VALUES('built');\n");
    }

    // True only when the file opens with `password` and table t can be prepared; both steps must
    // succeed, so a wrong password fails whichever of them rejects it.
    static bool opens(const fs::path& file, std::string_view password) {
        SqlDatabase db;
        return db.OpenReadOnly(file, password) && db.Prepare("SELECT v FROM t").has_value();
    }

    // Declared before the paths below because members are initialised in declaration order and
    // each path is built from `folder`.
    TempFolder folder;
    const fs::path schema = folder / "schema.sql";
    const fs::path rows = folder / "rows.sql";
    const fs::path output = folder / "out.kv4";
};

// The password may come from the environment or from the first line of a file: a line end (LF or
// CRLF) is not part of it, a missing line end is accepted, and later lines are ignored however
// long.
TEST_F(Kv4BuildToolTest, EncryptsWithThePasswordFromTheEnvironmentOrAFile) {
    struct Case {
        const char* what;
        std::string passwordFileContent; // empty: take the password from the environment
    };
    const Case cases[] = {
        {"environment", ""},
        {"file with LF", std::string(Password) + "\nsecond line is not part of it\n"},
        {"file with CRLF", std::string(Password) + "\r\n"},
        {"file without line end", std::string(Password)},
        {"file with a long second line", std::string(Password) + "\n" + std::string(100000, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the previous case's output so that each case proves its own build.
        fs::remove(output);
        std::vector<std::string> arguments = {"-o", output.string()};
        std::vector<std::string> environment;
        if (c.passwordFileContent.empty()) {
            arguments.insert(arguments.end(), {"--password-env", PasswordVariable});
            environment.push_back(PasswordSetting(Password));
        } else {
            WriteFile(folder / "password.txt", c.passwordFileContent);
            arguments.insert(arguments.end(), {"--password-file", (folder / "password.txt").string()});
        }
        arguments.insert(arguments.end(), {schema.string(), rows.string()});

        const ToolRun run = RunTool(arguments, environment);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // The tool's output must not contain the password, whichever source it came from.
        EXPECT_EQ(run.output.find(Password), std::string::npos) << run.output;
        EXPECT_TRUE(opens(output, Password));
        // Both an empty password and one differing in its last character must fail to open the
        // file.
        EXPECT_FALSE(opens(output, ""));
        EXPECT_FALSE(opens(output, "Tool-Secret-8813"));
    }
}

// With no password option at all the tool builds an unencrypted file, which opens with an empty
// password.
TEST_F(Kv4BuildToolTest, BuildsAPlainFileWithoutPassword) {
    const ToolRun run = RunTool({"-o", output.string(), schema.string(), rows.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(opens(output, ""));
}

TEST_F(Kv4BuildToolTest, FailedBuildKeepsTheOlderOutput) {
    ASSERT_EQ(RunTool({"-o", output.string(), schema.string(), rows.string()}).exitCode, 0);
    const std::vector<std::uint8_t> older = ReadBytes(output);
    WriteFile(folder / "bad.sql", "INSERT INTO t VALUES('fine');\n\nINSERT INTO t VALUES('too', 'many');\n");

    const ToolRun run = RunTool({"-o", output.string(), "--password-env", PasswordVariable, schema.string(),
                                 (folder / "bad.sql").string()},
                                {PasswordSetting(Password)});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("bad.sql:3: "), std::string::npos) << run.output;
    // The earlier output must be byte for byte unchanged, and the listing shows that no temporary
    // file stayed beside it.
    EXPECT_EQ(ReadBytes(output), older);
    EXPECT_EQ(ListFolder(folder.path()),
              (std::vector<std::string>{"bad.sql", "out.kv4", "rows.sql", "schema.sql"}));
}

// Covers success, SQL errors, a refused readfile, missing inputs and outputs, and a password put
// straight on the command line or in place of the variable name; in every case the output must not
// contain the password.
TEST_F(Kv4BuildToolTest, NeverPrintsThePassword) {
    WriteFile(folder / "bad.sql", "SELEC 1;\n");
    // The '..' in this path makes the tool refuse the readfile call.
    WriteFile(folder / "picture.sql", "SELECT readfile('../elsewhere.png');\n");
    const std::string pw(Password);
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"success", {"-o", output.string(), "--password-env", PasswordVariable, schema.string()}},
        {"SQL error",
         {"-o", output.string(), "--password-env", PasswordVariable, (folder / "bad.sql").string()}},
        {"readfile refused",
         {"-o", output.string(), "--password-env", PasswordVariable, (folder / "picture.sql").string()}},
        {"missing SQL file",
         {"-o", output.string(), "--password-env", PasswordVariable, (folder / "missing.sql").string()}},
        {"missing output folder",
         {"-o", (folder / "no/such/folder/out.kv4").string(), "--password-env", PasswordVariable,
          schema.string()}},
        {"password attempted on the command line",
         {"-o", output.string(), "--password=" + pw, schema.string()}},
        {"password passed where the variable name belongs",
         {"-o", output.string(), "--password-env", pw, schema.string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = RunTool(c.arguments, {PasswordSetting(Password)});
        // -1 would mean that popen failed or that the tool was killed by a signal, rather than
        // exiting with a code.
        EXPECT_NE(run.exitCode, -1);
        EXPECT_EQ(run.output.find(Password), std::string::npos) << run.output;
    }
}

// Usage errors end with exit code 2, unusable password sources with 1, and --help with 0; no case
// may create the output file.
TEST_F(Kv4BuildToolTest, RefusesIncompleteOrContradictoryCommandLines) {
    // Its first line is empty; it serves both as the second, conflicting password source and as
    // the empty-first-line case.
    WriteFile(folder / "empty-password.txt", "\nsecond line\n");
    const std::string out = output.string();
    const std::string sql = schema.string();
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::vector<std::string> environment;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"help", {"--help"}, {}, 0, "Usage: kv4build -o OUT.kv4"},
        {"nothing", {}, {}, 2, "no output file"},
        {"no output", {sql}, {}, 2, "no output file"},
        {"no SQL files", {"-o", out}, {}, 2, "no SQL files"},
        {"-o without value", {sql, "-o"}, {}, 2, "-o needs a value"},
        {"unknown option", {"-o", out, "--frobnicate", sql}, {}, 2, "unknown option --frobnicate"},
        {"both password sources",
         {"-o", out, "--password-env", PasswordVariable, "--password-file",
          (folder / "empty-password.txt").string(), sql},
         {PasswordSetting(Password)},
         2,
         "exclude each other"},
        {"variable not set",
         {"-o", out, "--password-env", PasswordVariable, sql},
         {std::string("-u ") + PasswordVariable},
         1,
         "is not set"},
        {"variable empty",
         {"-o", out, "--password-env", PasswordVariable, sql},
         {PasswordSetting("")},
         1,
         "is empty"},
        {"password file with empty first line",
         {"-o", out, "--password-file", (folder / "empty-password.txt").string(), sql},
         {},
         1,
         "empty line"},
        {"password file missing",
         {"-o", out, "--password-file", (folder / "missing.txt").string(), sql},
         {},
         1,
         "cannot read the password file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = RunTool(c.arguments, c.environment);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(output));
    }
}

// Inputs that never end or are no regular files are refused promptly, and so is an output that is no
// regular file; the build leaves nothing behind.
TEST_F(Kv4BuildToolTest, ReadsItsInputsWithinLimits) {
    // A link to /dev/zero stands for an input that never ends; the tool must refuse it as not a
    // regular file instead of reading it.
    fs::create_symlink("/dev/zero", folder / "zero");
    fs::create_directories(folder / "sub");
    // A named pipe: opening it to read would block, so the watchdog below records whether anyone
    // did.
    ASSERT_TRUE(kvx::test::MakeFifo(folder / "pipe"));
    const kvx::test::TFifoWatchdog watchdog({folder / "pipe"});
    const std::string out = output.string();
    struct Case {
        const char* what;
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {"password file that never ends",
         {"-o", out, "--password-file", (folder / "zero").string(), schema.string()},
         "cannot read the password file " + (folder / "zero").string() + ": it is not a regular file"},
        {"password file that is a folder",
         {"-o", out, "--password-file", (folder / "sub").string(), schema.string()},
         "cannot read the password file " + (folder / "sub").string() + ": it is a folder"},
        {"SQL file that never ends",
         {"-o", out, schema.string(), (folder / "zero").string()},
         (folder / "zero").string() + ": cannot be read: it is not a regular file"},
        {"SQL file that is a folder",
         {"-o", out, schema.string(), (folder / "sub").string()},
         (folder / "sub").string() + ": cannot be read: it is a folder"},
        {"SQL file that is a pipe",
         {"-o", out, schema.string(), (folder / "pipe").string()},
         (folder / "pipe").string() + ": cannot be read: it is not a regular file"},
        {"output that is a pipe",
         {"-o", (folder / "pipe").string(), schema.string()},
         "the output " + (folder / "pipe").string() + " cannot be written: it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun run = RunTool(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
        // Only the prepared entries may remain; `output` appears in no listing, so no output or
        // temporary file was left.
        EXPECT_EQ(ListFolder(folder.path()),
                  (std::vector<std::string>{"pipe", "rows.sql", "schema.sql", "sub", "zero"}));
        // The pipe, used once as the output, must still be a pipe and not replaced by a written
        // file.
        EXPECT_TRUE(kvx::test::IsFifo(folder / "pipe"));
    }
    EXPECT_FALSE(watchdog.Fired()) << "a pipe was opened for reading";
}

// Interrupted in the middle of its work, kv4build removes its temporary file and ends by the signal.
TEST_F(Kv4BuildToolTest, AnInterruptedBuildLeavesNoTemporaryFile) {
    // A statement that never ends and stores nothing.
    const fs::path endless = folder / "endless.sql";
    // A recursive CTE with no stopping condition, so count(*) never returns and the tool stays
    // busy with its temporary file open.
    std::ofstream(endless) << "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                              "SELECT count(*) FROM c;\n";
    // The tool's temporary file sits next to the output and its name begins with a dot, the output
    // name and ".tmp-".
    const auto temporaryExists = [&] {
        for (const std::string& name : ListFolder(folder.path())) {
            if (name.starts_with(".out.kv4.tmp-")) {
                return true;
            }
        }
        return false;
    };
    // Each signal is tested with a fresh child.
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(signal));
        const std::string tool = KVX_KV4BUILD_PATH;
        const std::string out = output.string();
        const std::string sql = schema.string();
        const std::string input = endless.string();
        // posix_spawn takes char* const arguments, hence the const_casts; the strings live until
        // the loop iteration ends, after the child has been waited for.
        std::vector<char*> argv = {const_cast<char*>(tool.c_str()),  const_cast<char*>("-o"),
                                   const_cast<char*>(out.c_str()),   const_cast<char*>(sql.c_str()),
                                   const_cast<char*>(input.c_str()), nullptr};
        pid_t pid = 0;
        // posix_spawn returns the tool's own pid, which popen does not give, so the signal reaches
        // kv4build itself and not a shell.
        ASSERT_EQ(posix_spawn(&pid, tool.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        // The build stays in the endless statement with its temporary file in place.
        for (int wait = 0; wait < 3000 && !temporaryExists(); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(temporaryExists());
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // The tool must end by that very signal rather than exit with a code, so its parent sees
        // the interruption.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        // Only the three inputs remain: the temporary file was removed and no output was made.
        EXPECT_EQ(ListFolder(folder.path()),
                  (std::vector<std::string>{"endless.sql", "rows.sql", "schema.sql"}));
    }
}

} // namespace
} // namespace kvx
