/* cop_run [--fast] <dump>
 *     Reads a contourization dump, merges it and prints the result's islands,
 *     holes, edges and area (whole square units), or the failing status. With
 *     --fast the shapes go through fast contourization with its defaults. */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mat.h"
#include "mat_cop_dump_read.h"

int main(int argc, char **argv)
{
    const bool fast = argc == 3 && std::string(argv[1]) == "--fast";
    if (argc != 2 && !fast) {
        std::fprintf(stderr, "usage: cop_run [--fast] <dump>\n");
        return 2;
    }
    const char *path = argv[argc - 1];
    std::vector<cont_op> ops;
    if (!cop_dump_read(path, &ops)) {
        std::fprintf(stderr, "cop_run: cannot read %s\n", path);
        return 2;
    }
    mat_cont_struc *res = nullptr;
    int status = fast ? mat__blaze_contourize(ops.data(), (int)ops.size(), &res, nullptr)
                      : mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, &res);
    cop_dump_free(&ops);
    if (status != E_OK) {
        std::printf("status %d\n", status);
        return 1;
    }
    int holes = 0, islands = 0, edges = 0;
    double area = 0;
    mat__cont_counts(res, &holes, &islands, &edges);
    mat__cont_area(res, &area);
    std::printf("islands %d\nholes %d\nedges %d\narea %lld\n", islands, holes, edges, (long long)std::llround(area));
    mat__cont_free(res);
    return 0;
}
