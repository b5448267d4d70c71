/* A stand-in external program for the tests: writes its arguments, one a
 * line, to the file named by JOX_TEST_ARGS_FILE, copies its standard input
 * to its standard output when JOX_TEST_COPY is set, and exits with the code
 * given in JOX_TEST_EXIT_CODE (0 without it). */
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (const char *path = std::getenv("JOX_TEST_ARGS_FILE")) {
        if (FILE *fp = std::fopen(path, "wb")) {
            for (int i = 1; i < argc; i++)
                std::fprintf(fp, "%s\n", argv[i]);
            std::fclose(fp);
        }
    }
    if (std::getenv("JOX_TEST_COPY")) {
        int c;
        while ((c = std::getchar()) != EOF)
            std::putchar(c);
    }
    const char *code = std::getenv("JOX_TEST_EXIT_CODE");
    return code ? std::atoi(code) : 0;
}
