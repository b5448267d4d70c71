/* cop_run <dump>
 *     Reads a contourization dump, merges it and prints the result's islands,
 *     holes, edges and area (whole square units), or the failing status. */
#include <cmath>
#include <cstdio>
#include <vector>

#include "mat.h"
#include "mat_cop_dump_read.h"

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cop_run <dump>\n");
        return 2;
    }
    std::vector<cont_op> ops;
    if (!cop_dump_read(argv[1], &ops)) {
        std::fprintf(stderr, "cop_run: cannot read %s\n", argv[1]);
        return 2;
    }
    mat_cont_struc *res = nullptr;
    int status = mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, &res);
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
