/*
 * Starts a child process, waits for it and reduces the outcome to one status, which the module
 * check compares with 0.
 */
#include "app/simulate/Program.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace app::simulate {

int RunProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn does not search PATH, so args must begin with the program's path.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return 1;
    int status = 0;
    // A signal can interrupt the wait, so EINTR means wait again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

bool PythonHas(const std::vector<std::string>& modules) {
    std::string imports;
    for (const auto& module : modules) imports += "import " + module + "\n";
    return RunProgram({kPython.string(), "-c", imports}) == 0;
}

}  // namespace app::simulate
