#include "DisplayLoss.h"

#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace mosk {
namespace {

// The child's pipe for what ran, in order.
int g_out = -1;

void note(const char* what) {
    [[maybe_unused]] const auto written = ::write(g_out, what, std::char_traits<char>::length(what));
}

extern "C" void terminationSteps() { note("steps;"); }
// As a library's global object made after the watch was installed: its destructor is an exit
// handler that exit() runs before the ones registered earlier. (It ends the child there: the
// test program's own exit handlers have no business in the child.)
extern "C" void libraryGlobalDestroyed() {
    note("library global destroyed;");
    ::_exit(0);
}

struct Outcome {
    std::string ran;
    bool exited = false;
    int status = -1;
};

// In a child process: installs the watch, registers a library's exit handler after it, then
// says `message` as a warning and calls exit(0) as Qt does at a broken connection.
Outcome reportThenExit(const char* message) {
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        g_out = fds[1];
        DisplayLoss::watch(terminationSteps);
        std::atexit(libraryGlobalDestroyed);
        qWarning("%s", message);
        std::exit(0);
    }
    ::close(fds[1]);
    Outcome outcome;
    char buffer[256];
    ssize_t count = 0;
    while ((count = ::read(fds[0], buffer, sizeof buffer)) > 0) {
        outcome.ran.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    outcome.exited = WIFEXITED(status);
    outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
    return outcome;
}

struct ReportCase {
    const char* name;
    const char* message;
    const char* ran;  // what ran in the child, in order
    int status;       // its exit status
};
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

class DisplayLossTest : public testing::TestWithParam<ReportCase> {};

// At the report of a broken X connection the steps run and the process ends before any exit
// handler runs (with 1, as Qt's exit); another warning changes nothing.
TEST_P(DisplayLossTest, TheStepsRunBeforeAnyExitHandler) {
    const Outcome outcome = reportThenExit(GetParam().message);
    ASSERT_TRUE(outcome.exited) << "the child ended by a signal";
    EXPECT_EQ(outcome.ran, GetParam().ran);
    EXPECT_EQ(outcome.status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayLossTest,
    testing::Values(
        ReportCase{"event_loop", "The X11 connection broke (error 1). Did the X11 server die?", "steps;", 1},
        ReportCase{"xlib", "The X11 connection broke: I/O error (code 1)", "steps;", 1},
        ReportCase{"other_warning", "QFont::setPointSizeF: Point size <= 0 (0.000000), must be greater than 0",
                   "library global destroyed;", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mosk
