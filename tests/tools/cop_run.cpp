/* cop_run [--fast | --graph | --dcont] <dump>
 *     Reads a contourization dump, merges it and prints the result's islands,
 *     holes, edges and area (whole square units), or the failing status. With
 *     --fast the shapes go through fast contourization with its defaults. With
 *     --graph the exact result is loaded into a contour graph in doubles and
 *     read back, islands followed by their holes; its islands, holes and area
 *     are printed. With --dcont the shapes are merged by the contour graph's
 *     own contourization instead of the exact engine; its islands, holes and
 *     area are printed. */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "mat.h"
#include "mat_cop_dump_read.h"

/* The exact result through a contour graph: loaded, walked and read back. */
static int through_graph(mat_cont_struc **res_p)
{
    int dcd = 0;
    mat_dcont_struc *g = nullptr;
    int status = mat__dcont_create(&dcd);
    if (status == E_OK)
        status = mat__dcont_add_cont(*res_p, dcd);
    if (status == E_OK)
        status = mat__dcont_record(dcd, &g);
    if (status == E_OK)
        status = mat__dcont_rebuild(g);
    mat_cont_struc *back = nullptr;
    if (status == E_OK)
        status = mat__dcont_get_inh_cont(dcd, &back);
    mat__dcont_free(dcd);
    mat__cont_free(*res_p);
    *res_p = back;
    return status;
}

int main(int argc, char **argv)
{
    const std::string mode = argc == 3 ? argv[1] : "";
    const bool fast = mode == "--fast", graph = mode == "--graph", dcont = mode == "--dcont";
    if (argc != 2 && !fast && !graph && !dcont) {
        std::fprintf(stderr, "usage: cop_run [--fast | --graph | --dcont] <dump>\n");
        return 2;
    }
    const char *path = argv[argc - 1];
    std::vector<cont_op> ops;
    if (!cop_dump_read(path, &ops)) {
        std::fprintf(stderr, "cop_run: cannot read %s\n", path);
        return 2;
    }
    mat_cont_struc *res = nullptr;
    cop_setup setup;
    mat__cop_setup_init(&setup);
    setup.simplify_tol = 0;
    int status = fast    ? mat__blaze_contourize(ops.data(), (int)ops.size(), &res, nullptr)
                 : dcont ? mat__dcont_contourize(ops.data(), (int)ops.size(), &res, &setup)
                         : mat__cop_contourize(ops.data(), (int)ops.size(), nullptr, &res);
    cop_dump_free(&ops);
    if (status == E_OK && graph)
        status = through_graph(&res);
    if (status != E_OK) {
        std::printf("status %d\n", status);
        return 1;
    }
    int holes = 0, islands = 0, edges = 0;
    double area = 0;
    mat__cont_counts(res, &holes, &islands, &edges);
    mat__cont_area(res, &area);
    if (graph || dcont)
        std::printf("islands %d\nholes %d\narea %lld\n", islands, holes, (long long)std::llround(area));
    else
        std::printf("islands %d\nholes %d\nedges %d\narea %lld\n", islands, holes, edges,
                    (long long)std::llround(area));
    mat__cont_free(res);
    return 0;
}
