/* drill_opt_fixture.cpp
 *     A drill optimiser for the tests: "drill_opt_fixture <holes> <answer>
 *     <level>" reads the holes file and writes each tool's holes in reverse
 *     order. With JOX_TEST_DROPT_ANSWER it answers that file's text instead;
 *     with JOX_TEST_DROPT_LOG it writes the level and the holes file it got
 *     there. */
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    std::ifstream in(argv[1]);
    if (!in)
        return 3;
    std::stringstream text;
    text << in.rdbuf();
    if (const char *log = std::getenv("JOX_TEST_DROPT_LOG")) {
        std::ofstream l(log);
        l << "level " << argv[3] << "\n" << text.str();
    }
    std::ofstream out(argv[2]);
    if (!out)
        return 4;
    if (const char *answer = std::getenv("JOX_TEST_DROPT_ANSWER")) {
        std::ifstream a(answer);
        out << a.rdbuf();
        return 0;
    }
    std::vector<std::string> holes;
    std::string line;
    auto flush = [&]() {
        for (auto it = holes.rbegin(); it != holes.rend(); ++it)
            out << *it << "\n";
        holes.clear();
    };
    while (std::getline(text, line)) {
        if (line.rfind("t ", 0) == 0) {
            flush();
            out << line << "\n";
        } else if (line.rfind("p ", 0) == 0) {
            std::istringstream p(line);
            std::string w, x, y;
            p >> w >> x >> y;
            holes.push_back("p " + x + " " + y);
        }
    }
    flush();
    return 0;
}
