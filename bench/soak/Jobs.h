// The soaks' count arguments and jobs: each job plays every jobs-th task in a process of its own (the tasks
// share the program's globals) and writes its lines to a file of its own, read once every job has finished.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace soak {

struct JobLines {
    std::vector<std::string> lines;
    // False when a job could not be started or stopped before its tasks were played.
    bool finished = true;
};

// A count argument: the whole text a number from `low` to `high`.
inline bool ReadCount(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// Task i (0 to tasks - 1) goes to job i mod jobs, which writes its lines to `out`.
inline JobLines RunJobs(long jobs, long tasks, const std::function<void(long task, FILE* out)>& play) {
    JobLines result;
    std::vector<FILE*> files;
    std::vector<pid_t> workers;
    for (long job = 0; job < jobs && job < tasks; ++job) {
        FILE* lines = std::tmpfile();
        const pid_t pid = lines != nullptr ? fork() : -1;
        if (pid < 0) {
            std::perror("a soak job");
            if (lines != nullptr) std::fclose(lines);
            result.finished = false;
            break;
        }
        if (pid == 0) {
            for (long task = job; task < tasks; task += jobs) play(task, lines);
            std::fflush(lines);
            std::_Exit(0);
        }
        files.push_back(lines);
        workers.push_back(pid);
    }
    for (pid_t pid : workers) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) result.finished = false;
    }
    for (FILE* lines : files) {
        std::rewind(lines);
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, lines) != nullptr) result.lines.emplace_back(buffer);
        std::fclose(lines);
    }
    return result;
}

}  // namespace soak
