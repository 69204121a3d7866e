/*
 * Runs a batch of commands as child processes and follows their progress from a single thread.
 * Each child's standard output goes into a pipe; the main loop fills the free places with new
 * children, waits in poll until a pipe has something, and passes the progress lines on. End of
 * file on a pipe is the sign to reap that child, which frees its place for the next command.
 */
#include "app/simulate/ParallelRuns.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace app::simulate {

namespace {

struct Child {
    size_t index = 0;
    pid_t pid = -1;
    int out = -1;  // read end of the child's standard output
    // Text read so far that has no closing newline yet; a read may end in the middle of a line.
    std::string pending;
};

bool Spawn(const std::vector<std::string>& command, Child& child) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes to the pipe through its standard output, so both original descriptors can
    // be closed in it afterwards. The actions run in the order they are added, so the dup2 has to
    // come first.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char*> argv;
    for (const auto& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The path in argv[0] is used as it stands, with no PATH search. The error comes back as the
    // return value, not in errno.
    const int error = posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or read would never report end of file. Doing it
    // before the next Spawn also keeps later children from inheriting it.
    close(pipeFds[1]);
    if (error != 0) {
        close(pipeFds[0]);
        return false;
    }
    child.out = pipeFds[0];
    return true;
}

// Hands every complete line to `onLine`; false at end of file.
bool Drain(Child& child, const std::function<void(const std::string&)>& onLine) {
    char buffer[512];
    const ssize_t n = read(child.out, buffer, sizeof buffer);
    // An interrupted read is not the end of the stream; returning true keeps the child in the list
    // for another try.
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) return false;
    child.pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = child.pending.find('\n')) != std::string::npos;) {
        onLine(child.pending.substr(0, end));
        child.pending.erase(0, end + 1);
    }
    return true;
}

}  // namespace

bool RunInParallel(const std::vector<std::vector<std::string>>& commands, size_t parallel,
                   const std::function<void(size_t, double)>& onProgress) {
    // With zero places no child would ever start and the loop below would not end.
    if (parallel == 0) parallel = 1;
    std::vector<Child> running;
    size_t next = 0;
    bool allOk = true;
    while (next < commands.size() || !running.empty()) {
        while (next < commands.size() && running.size() < parallel) {
            Child child;
            child.index = next;
            if (Spawn(commands[next], child)) {
                running.push_back(std::move(child));
            } else {
                // A command that cannot start fails the batch as a whole, but the remaining
                // commands still run.
                std::fprintf(stderr, "simulate: cannot start %s\n", commands[next][0].c_str());
                allOk = false;
            }
            ++next;
        }
        // Reached when the last commands all failed to start; poll with no descriptors and no
        // timeout would wait forever.
        if (running.empty()) continue;
        std::vector<pollfd> fds;
        for (const Child& child : running) fds.push_back({child.out, POLLIN, 0});
        // After an interrupted poll the revents fields still hold the zeros set above, so the pass
        // below skips all children and the loop polls again.
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return false;
        // Goes backwards because finished children are erased on the way: removing entry 2 leaves
        // 0 and 1 in place, so fds[i] still matches running[i].
        for (size_t i = running.size(); i-- > 0;) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Child& child = running[i];
            const bool open = Drain(child, [&](const std::string& line) {
                // The prefix is 8 characters long, so "minutes 2.5" reports 2.5; other output
                // lines are ignored.
                if (line.rfind("minutes ", 0) == 0) onProgress(child.index, std::atof(line.c_str() + 8));
            });
            if (open) continue;
            close(child.out);
            int status = 0;
            while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
            }
            // A child killed by a signal did not exit by itself and counts as failed too.
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) allOk = false;
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    return allOk;
}

}  // namespace app::simulate
