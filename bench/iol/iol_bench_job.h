/* iol_bench_job.h
 *     A generated job folder for the job database's benchmarks: one step
 *     "pcb" of a number of signal layers "l1", "l2" ... of a number of lines
 *     and pads each. */
#ifndef JOX_BENCH_IOL_BENCH_JOB_H
#define JOX_BENCH_IOL_BENCH_JOB_H

#include <cstdio>
#include <filesystem>
#include <string>

inline bool iol_bench_write_text(const std::filesystem::path &path, const std::string &text)
{
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    FILE *fp = std::fopen(path.c_str(), "w");
    if (!fp)
        return false;
    std::fputs(text.c_str(), fp);
    return std::fclose(fp) == 0;
}

/* The job folder root of the job name: layers layers of records lines and
 * pads. */
inline bool iol_bench_write_job(const std::filesystem::path &root, const char *name, int layers, int records)
{
    std::string matrix = "STEP {\n    COL=1\n    NAME=PCB\n}\n\n";
    for (int l = 1; l <= layers; l++)
        matrix += "LAYER {\n    ROW=" + std::to_string(l) + "\n    CONTEXT=BOARD\n    TYPE=SIGNAL\n    NAME=L" +
                  std::to_string(l) +
                  "\n    POLARITY=POSITIVE\n    START_NAME=\n    END_NAME=\n    OLD_NAME=\n    ADD_TYPE=\n"
                  "    COLOR=0\n}\n\n";
    if (!iol_bench_write_text(root / "matrix" / "matrix", matrix) ||
        !iol_bench_write_text(root / "misc" / "info",
                              std::string("JOB_NAME=") + name + "\nHXT_VERSION_MAJOR=7\nHXT_VERSION_MINOR=0\n") ||
        !iol_bench_write_text(root / "steps" / "pcb" / "stephdr", "X_DATUM=0\nY_DATUM=0\nX_ORIGIN=0\nY_ORIGIN=0\n"))
        return false;
    for (int l = 1; l <= layers; l++) {
        std::filesystem::path dir = root / "steps" / "pcb" / "layers" / ("l" + std::to_string(l));
        std::filesystem::create_directories(dir);
        FILE *fp = std::fopen((dir / "features").c_str(), "w");
        if (!fp)
            return false;
        std::fprintf(fp, "U I\nF %d\n$0 r10\n$1 s20\n", records);
        for (int i = 0; i < records; i++) {
            double x = (i % 1000) * 0.01, y = (i / 1000) * 0.01;
            if (i % 2)
                std::fprintf(fp, "P %.3f %.3f 1 P 0 8 0\n", x, y);
            else
                std::fprintf(fp, "L %.3f %.3f %.3f %.3f 0 P 0\n", x, y, x + 0.05, y);
        }
        if (std::fclose(fp) != 0)
            return false;
    }
    return true;
}

#endif
