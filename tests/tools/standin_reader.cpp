// A stand-in for orlenby-read-tracks (ORLENBY_TRACK_READER) that fails the way a hostile file
// could make the real reader fail. Called as the real one is, "SOURCE NAME"; what the source's
// name holds decides what it does:
//   signal   ends by SIGFPE, as libcdio's division by zero does
//   hang     never answers (and writes its process ID to $ORLENBY_STANDIN_PIDFILE, if set)
//   memory   takes memory until it is refused (exit status 3, as the real reader) or stopped
//   garbage  answers with a line that is not JSON
//   flood    answers without end
//   silent   ends without an answer
//   status   ends with exit status 5
//   steps    a folder's progress, a step every 50 ms, then a list of one track
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>
#include <unistd.h>
#include <vector>

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    const auto is = [&](const char *word) { return std::strstr(argv[1], word) != nullptr; };
    if (is("signal")) {
        std::raise(SIGFPE);
    } else if (is("hang")) {
        if (const char *pidFile = std::getenv("ORLENBY_STANDIN_PIDFILE")) {
            if (std::FILE *file = std::fopen(pidFile, "w")) {
                std::fprintf(file, "%ld\n", long(getpid()));
                std::fclose(file);
            }
        }
        std::fputs("progress 0 1\n", stdout);
        std::fflush(stdout);
        while (true)
            std::this_thread::sleep_for(std::chrono::hours(1));
    } else if (is("memory")) {
        // Slowly enough for a watch from outside to see it; never past 2 GB, so that a missing
        // limit shows as a hang rather than as a machine out of memory.
        std::vector<char *> taken;
        try {
            for (int i = 0; i < 256; ++i) {
                char *block = new char[8 << 20];
                std::memset(block, 1, 8 << 20);
                taken.push_back(block);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        } catch (const std::bad_alloc &) {
            return 3;
        }
        while (true)
            std::this_thread::sleep_for(std::chrono::hours(1));
    } else if (is("garbage")) {
        std::fputs("Segmentation fault (core dumped)\n", stdout);
    } else if (is("flood")) {
        std::fputs("{\"list\": \"", stdout);
        static char block[65536];
        std::memset(block, 'x', sizeof block);
        while (std::fwrite(block, 1, sizeof block, stdout) == sizeof block) {
        }
    } else if (is("silent")) {
        std::fputs("the reader's own chatter\n", stderr);
    } else if (is("status")) {
        return 5;
    } else if (is("steps")) {
        for (int done = 0; done <= 20; ++done) {
            std::printf("progress %d 20\n", done);
            std::fflush(stdout);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::fputs("{\"list\": {\"title\": \"Stand-in\", \"discs\": [{\"number\": 1, \"tracks\": "
                   "[{\"title\": \"One\", \"length\": 1000}]}]}, \"skipped\": [\"b.mp3: why\"]}\n",
                   stdout);
    }
    return 0;
}
