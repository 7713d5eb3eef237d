// Times a whole process (wall and CPU time) and reads its peak resident memory, over a few runs,
// as JSON: how run.sh measures quillsplit. A small program of its own, so that the peak it reads is
// not inflated by the pages of the parent the child was forked from.
//   quillscan_process_measure NAME INPUT RUNS COMMAND...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct run_result {
    double seconds;      // wall time from fork to reaping
    double cpu_seconds;  // the child's user and system time
    long peak_bytes;     // the child's peak resident set
};

run_result run_once(char **command) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        std::exit(2);
    }
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null < 0 || dup2(null, STDOUT_FILENO) < 0) _exit(126);
        execvp(command[0], command);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) {
        std::perror("wait4");
        std::exit(2);
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "quillscan_process_measure: %s failed (status %d)\n", command[0],
                     status);
        std::exit(2);
    }
    auto to_seconds = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
    };
    return {seconds, to_seconds(usage.ru_utime) + to_seconds(usage.ru_stime),
            usage.ru_maxrss * 1024L};  // ru_maxrss is in KiB on Linux
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s NAME INPUT RUNS COMMAND...\n", argv[0]);
        return 2;
    }
    const char *name = argv[1];
    const char *input = argv[2];
    int runs = std::atoi(argv[3]);
    struct stat info {};
    if (runs < 1 || stat(input, &info) != 0) {
        std::fprintf(stderr, "quillscan_process_measure: bad run count or unreadable %s\n", input);
        return 2;
    }
    std::vector<run_result> results;
    for (int i = 0; i < runs; ++i) results.push_back(run_once(argv + 4));

    auto median_of = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        size_t half = values.size() / 2;
        return values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
    };
    std::vector<double> times;
    std::vector<double> cpu_times;
    long peak = 0;
    for (const run_result &r : results) {
        times.push_back(r.seconds);
        cpu_times.push_back(r.cpu_seconds);
        peak = std::max(peak, r.peak_bytes);
    }
    double median = median_of(times);
    double cpu_median = median_of(cpu_times);
    const char *slash = std::strrchr(input, '/');
    std::printf("{\"name\": \"%s\", \"input\": \"%s\", \"bytes\": %lld, \"runs\": %d,\n", name,
                slash != nullptr ? slash + 1 : input, static_cast<long long>(info.st_size), runs);
    std::printf(" \"median_seconds\": %.6f, \"median_cpu_seconds\": %.6f,\n", median, cpu_median);
    std::printf(" \"bytes_per_second\": %.1f, \"bytes_per_cpu_second\": %.1f,\n",
                static_cast<double>(info.st_size) / median,
                static_cast<double>(info.st_size) / cpu_median);
    std::printf(" \"max_peak_rss_bytes\": %ld,\n", peak);
    std::printf(" \"seconds\": [");
    for (size_t i = 0; i < results.size(); ++i)
        std::printf("%s%.6f", i == 0 ? "" : ", ", results[i].seconds);
    std::printf("], \"cpu_seconds\": [");
    for (size_t i = 0; i < results.size(); ++i)
        std::printf("%s%.6f", i == 0 ? "" : ", ", results[i].cpu_seconds);
    std::printf("], \"peak_rss_bytes\": [");
    for (size_t i = 0; i < results.size(); ++i)
        std::printf("%s%ld", i == 0 ? "" : ", ", results[i].peak_bytes);
    std::printf("]}\n");
    return 0;
}
