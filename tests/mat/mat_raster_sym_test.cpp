/* Tests of the rasteriser's symbols: run maps placed by positive, negative and
 * mixed instances, the intersection of two scan lines, and the debug dump. */
#include <gtest/gtest.h>

#include "mat.h"
#include "mat_log_capture.h"
#include "mat_raster_fixture.h"
#include "test_tmpdir.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{

// Every setup here uses this resolution, so line centres lie at odd multiples of 50.
const int raster_sym_R = 100;
// Each pair holds the start and end x of one run.
typedef std::vector<std::pair<int, int>> raster_sym_runs_t;

// Kind 1 marks a shape given directly; polarity 1 adds it and 0 subtracts it.
mat_raster_shape_struc plain(const mat_shape_struc &s, int polarity = 1)
{
    mat_raster_shape_struc r = {};
    r.polarity = (char)polarity;
    r.kind = 1;
    r.s.shape = s;
    return r;
}

// Kind 0 marks an instance of symbol sym moved by (x, y); for example symbol 0, a square of half
// side 200, at (-400, 0) covers x from -600 to -200.
mat_raster_shape_struc instance(int sym, int x, int y, int polarity = 1)
{
    mat_raster_shape_struc r = {};
    r.polarity = (char)polarity;
    r.kind = 0;
    r.s.sym.x = x;
    r.s.sym.y = y;
    r.s.sym.sym = sym;
    return r;
}

/* The square of half side h about the origin. */
mat_shape_struc raster_sym_square(int h)
{
    return raster_rect(-h, -h, 2 * h, 2 * h);
}

// positive_runs 1 asks for the covered runs; the other rasteriser tests show 0 giving their
// complement within the window. The circle quantum is R/8, that is 12.
mat_raster_setup_struc raster_sym_setup_of(mat_limits_struc lim)
{
    mat_raster_setup_struc st = {};
    st.limits = lim;
    st.resolution = raster_sym_R;
    st.circle_quantum = raster_sym_R / 8;
    st.shapes_hint = -1;
    st.positive_runs = 1;
    return st;
}

/* A symbol: its shapes (kept alive by the caller) and limits. */
struct sym_def {
    int sym;
    std::vector<mat_raster_shape_struc> shapes;
    // The limits run xmin, ymin, xmax, ymax, matching the symbol's extent in plain_square.
    mat_limits_struc limits;
    mat_raster_sym_shapes_struc rec()
    {
        return {sym, (int)shapes.size(), shapes.data(), limits};
    }
};

/* The runs of every line of a set of the symbols and shapes, by line centre. */
std::vector<std::pair<int, raster_sym_runs_t>> raster_sym_raster(std::vector<sym_def> syms, const std::vector<mat_raster_shape_struc> &shapes,
                                           mat_limits_struc lim = {-1000, -1000, 1000, 1000})
{
    // syms is taken by value, and its records point into that copy, which lives until the raster
    // is closed.
    mat_raster_setup_struc st = raster_sym_setup_of(lim);
    int rsd = -1;
    EXPECT_EQ(mat__raster_open(&st, &rsd), E_OK);
    // Symbols are added before the shapes, because an instance of a symbol not yet added is
    // refused.
    for (sym_def &d : syms) {
        mat_raster_sym_shapes_struc r = d.rec();
        EXPECT_EQ(mat__raster_add_symbol(rsd, &r), E_OK);
    }
    for (const auto &s : shapes)
        EXPECT_EQ(mat__raster_add_shape(rsd, &s), E_OK);
    std::vector<std::pair<int, raster_sym_runs_t>> out;
    // Lines are pulled until next_line hands back a null line.
    for (;;) {
        mat_raster_line_struc *line = nullptr;
        EXPECT_EQ(mat__raster_next_line(rsd, &line), E_OK);
        if (line == nullptr)
            break;
        raster_sym_runs_t r;
        for (int i = 0; i < line->num_runs; i++)
            r.push_back({line->runs[i].start, line->runs[i].end});
        // Lines are keyed by line->y, the centre of the line.
        out.push_back({line->y, r});
    }
    EXPECT_EQ(mat__raster_close(rsd), E_OK);
    return out;
}

// Returns the runs of the line centred at y, and records a failure if the raster produced no such
// line.
raster_sym_runs_t raster_sym_runs_at(const std::vector<std::pair<int, raster_sym_runs_t>> &lines, int y)
{
    for (const auto &l : lines)
        if (l.first == y)
            return l.second;
    ADD_FAILURE() << "no line at " << y;
    return {};
}

sym_def plain_square(int sym, int h)
{
    // The symbol's limits equal the square's extent.
    return {sym, {plain(raster_sym_square(h))}, {-h, -h, h, h}};
}

/* A square of half side 300 with a hole of half side 100. */
sym_def framed_square(int sym)
{
    // The second shape is negative, so the symbol mixes both polarities.
    return {sym, {plain(raster_sym_square(300)), plain(raster_sym_square(100), 0)}, {-300, -300, 300, 300}};
}

// For example, the negative instance at (300, 100) covers x from 100 to 500 and y from -100 to
// 300: the line at 150 loses that span from the bed, and the line at -150, below it, keeps the
// whole bed.
TEST(mat_raster_sym, instances_placed_by_their_maps)
{
    const mat_raster_shape_struc bed = plain(raster_rect(-1000, -1000, 2000, 2000));
    struct tcase {
        const char *id;
        std::vector<sym_def> syms;
        std::vector<mat_raster_shape_struc> shapes;
        int y;          /* a line through the instances */
        raster_sym_runs_t expect;
        int y_out;      /* a line outside the instances */
        raster_sym_runs_t expect_out;
    } cases[] = {
        {"positive square placed twice", {plain_square(0, 200)},
         {instance(0, -400, 0), instance(0, 400, 0)}, 50, {{-600, -200}, {200, 600}}, 450, {}},
        {"negative instance subtracts the square", {plain_square(0, 200)},
         {bed, instance(0, 300, 100, 0)}, 150, {{-1000, 100}, {500, 1000}}, -150, {{-1000, 1000}}},
        {"mixed map alone: runs either side of the hole", {framed_square(0)},
         {instance(0, 0, 0)}, 50, {{-300, -100}, {100, 300}}, 250, {{-300, 300}}},
        {"positive mixed instance clears what lies under the hole", {framed_square(0)},
         {bed, instance(0, 0, 0)}, 50, {{-1000, -100}, {100, 1000}}, 450, {{-1000, 1000}}},
        {"negative mixed instance cuts the frame and fills the hole", {framed_square(0)},
         {bed, instance(0, 0, 0, 0)}, 50, {{-1000, -300}, {-100, 100}, {300, 1000}}, 450, {{-1000, 1000}}},
        /* the instance clears the hole over the rect added before it, though it begins further left */
        {"mixed instance keeps a group of its own", {framed_square(0)},
         {plain(raster_rect(-150, -150, 300, 300)), instance(0, 0, 0)}, 50, {{-300, -100}, {100, 300}}, 250,
         {{-300, 300}}},
        {"negative-only symbol: positive instance subtracts", {{0, {plain(raster_sym_square(200), 0)}, {-200, -200, 200, 200}}},
         {bed, instance(0, 0, 0)}, 50, {{-1000, -200}, {200, 1000}}, 350, {{-1000, 1000}}},
        {"negative-only symbol: negative instance adds", {{0, {plain(raster_sym_square(200), 0)}, {-200, -200, 200, 200}}},
         {instance(0, 0, 0, 0)}, 50, {{-200, 200}}, 350, {}},
        {"symbol narrower than a line: valid, nothing drawn", {{0, {plain(raster_rect(0, -200, 40, 400))}, {0, -200, 40, 200}}},
         {instance(0, 0, 0)}, 50, {}, 150, {}},
        /* a map's last line lies above the symbol, covered by what reaches its top */
        {"map lines below the slice are skipped", {plain_square(0, 200)},
         {instance(0, 0, -1000)}, -950, {{-200, 200}}, -650, {}},
    };
    // Each case builds a fresh raster from its own symbols and shapes.
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        auto lines = raster_sym_raster(c.syms, c.shapes);
        EXPECT_EQ(raster_sym_runs_at(lines, c.y), c.expect);
        EXPECT_EQ(raster_sym_runs_at(lines, c.y_out), c.expect_out);
    }
}

TEST(mat_raster_sym, lines_and)
{
    // For example a's (200, 300) and b's (300, 450) only touch at 300, so their intersection adds
    // no run.
    mat_raster_run_struc a[] = {{0, 100}, {200, 300}, {400, 500}};
    mat_raster_run_struc b[] = {{50, 250}, {300, 450}, {600, 700}};
    struct tcase {
        const char *id;
        mat_raster_line_struc l1, l2;
        raster_sym_runs_t expect;
    } cases[] = {
        {"a line with itself", {3, 3, 50, a}, {3, 3, 50, a}, {{0, 100}, {200, 300}, {400, 500}}},
        {"overlapping pairs; touching ends give nothing", {3, 3, 50, a}, {3, 3, 50, b},
         {{50, 100}, {200, 250}, {400, 450}}},
        {"an empty line", {3, 3, 50, a}, {0, 0, 50, nullptr}, {}},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        mat_raster_line_struc out = {};
        // The result takes the inputs' y of 50, allocates exactly as many runs as it holds, and is
        // freed here with GEN_FREE, also when it is empty.
        ASSERT_EQ(mat__raster_lines_and(&c.l1, &c.l2, &out), E_OK);
        raster_sym_runs_t got;
        for (int i = 0; i < out.num_runs; i++)
            got.push_back({out.runs[i].start, out.runs[i].end});
        EXPECT_EQ(got, c.expect);
        EXPECT_EQ(out.alloc_runs, out.num_runs);
        EXPECT_EQ(out.y, 50);
        GEN_FREE(out.runs);
    }
    log_capture cap;
    mat_raster_line_struc out = {};
    // A null second line is refused with 26001; the capture takes the error's log output.
    EXPECT_EQ(mat__raster_lines_and(&cases[0].l1, nullptr, &out), 26001);
}

TEST(mat_raster_sym, refused_symbols_and_instances)
{
    // Each case gets a fresh raster; the failing call must return 26001 and log the text of the
    // check that failed, and closing afterwards still succeeds.
    mat_raster_setup_struc st = raster_sym_setup_of({-1000, -1000, 1000, 1000});
    sym_def sq = plain_square(0, 200), sq3 = plain_square(3, 200);
    // recs[1] is symbol 3, so the first case's count of 2 symbols leaves it out of range.
    mat_raster_sym_shapes_struc recs[] = {sq.rec(), sq3.rec()};
    struct tcase {
        const char *id;
        int (*run)(int rsd, mat_raster_sym_shapes_struc *recs);
        const char *report;
    } cases[] = {
        {"sym not below num_syms", [](int rsd, mat_raster_sym_shapes_struc *r) { return mat__raster_add_symbols(rsd, 2, 2, r); },
         "(sym < num_syms)"},
        {"fewer records than symbols", [](int rsd, mat_raster_sym_shapes_struc *r) { return mat__raster_add_symbols(rsd, 3, 1, r); },
         "num_shapes >= num_syms"},
        {"instance without any map", [](int rsd, mat_raster_sym_shapes_struc *) {
             mat_raster_shape_struc i = instance(0, 0, 0);
             return mat__raster_add_shape(rsd, &i);
         }, "map.valid"},
        {"instance of a symbol not added", [](int rsd, mat_raster_sym_shapes_struc *r) {
             EXPECT_EQ(mat__raster_add_symbol(rsd, &r[0]), E_OK);
             mat_raster_shape_struc i = instance(1, 0, 0);
             return mat__raster_add_shape(rsd, &i);
         }, "map.valid"},
        {"a symbol mapped twice", [](int rsd, mat_raster_sym_shapes_struc *r) {
             EXPECT_EQ(mat__raster_add_symbol(rsd, &r[0]), E_OK);
             return mat__raster_add_symbol(rsd, &r[0]);
         }, "(!map->valid)"},
        {"a bad handle", [](int, mat_raster_sym_shapes_struc *r) { return mat__raster_add_symbol(12, &r[0]); },
         "LEGAL_RS(rsd)"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.id);
        int rsd = -1;
        ASSERT_EQ(mat__raster_open(&st, &rsd), E_OK);
        {
            log_capture cap;
            EXPECT_EQ(c.run(rsd, recs), 26001);
            EXPECT_NE(g_log.find(c.report), std::string::npos) << g_log;
        }
        EXPECT_EQ(mat__raster_close(rsd), E_OK);
    }
    /* symbols numbered past the first table of 50 */
    int rsd = -1;
    ASSERT_EQ(mat__raster_open(&st, &rsd), E_OK);
    // Symbol 120 lies beyond the first table of 50, after symbol 0 has been added; adding it and
    // placing an instance of it must both succeed.
    sym_def far = plain_square(120, 200);
    mat_raster_sym_shapes_struc fr = far.rec();
    EXPECT_EQ(mat__raster_add_symbol(rsd, &recs[0]), E_OK);
    EXPECT_EQ(mat__raster_add_symbol(rsd, &fr), E_OK);
    mat_raster_shape_struc i = instance(120, 0, 0);
    EXPECT_EQ(mat__raster_add_shape(rsd, &i), E_OK);
    EXPECT_EQ(mat__raster_close(rsd), E_OK);
}

// Reads the whole file into a string so that two files can be compared.
std::string file_text(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(mat_raster_sym, dump_of_a_small_set)
{
    // mkdtemp creates the directory and writes its name into dir_tmpl, which is removed when the
    // test exits.
    char dir_tmpl[] = "/tmp/mat_raster_dump.XXXXXX";
    ASSERT_NE(mkdtemp(dir_tmpl), nullptr);
    test_remove_at_exit(dir_tmpl);
    // The old tmp directory may be null, so it is kept as a string, empty in that case, and
    // restored at the end.
    const std::string old_tmp = gen__kavro_get_tmp() ? gen__kavro_get_tmp() : "";
    gen__kavro_set_tmp(dir_tmpl);
    // Setting MAT_RASTER_PRINT makes the next open write its input to a dump file and log that
    // file's name.
    setenv("MAT_RASTER_PRINT", "1", 1);

    mat_cont_struc *tri = nullptr;
    // The triangle is closed by repeating its first point.
    mat_point_struc pts[] = {{0, 0}, {0, 400}, {400, 0}, {0, 0}};
    ASSERT_EQ(mat__cont_points_to_poly(pts, 4, 0, &tri), E_OK);
    mat_shape_struc line = {}, circ = raster_circle(500, 500, 150), sq = {}, arc = {}, tr = {};
    line.type = MAT_SHAPE_LINE;
    line.s.line = {{{-800, -800}, {-200, -800}}, MAT_W_MAKE(60, MAT_CAP_ROUND)};
    sq.type = MAT_SHAPE_SQUARE;
    sq.s.square = {{-500, 500}, 120};
    arc.type = MAT_SHAPE_ARC;
    // The arc turns clockwise about (800, 0) from (700, 0) to (900, 0), the upper half of a circle
    // of radius 100.
    arc.s.arc = {{{700, 0}, {900, 0}, {800, 0}, MAT_CURVE_CW}, MAT_W_MAKE(50, MAT_CAP_ROUND)};
    tr.type = MAT_SHAPE_CONT;
    tr.s.cont = tri;
    mat_shape_struc small_sq = {};
    small_sq.type = MAT_SHAPE_SQUARE;
    small_sq.s.square = {{0, 0}, 50};
    // The symbol stacks a positive circle, a negative hole, a positive square inside the hole and
    // a negative corner rect, so it mixes both polarities.
    sym_def framed = {0, {plain(raster_circle(0, 0, 300)), plain(raster_circle(0, 0, 100), 0), plain(small_sq),
                          plain(raster_rect(-300, -300, 50, 50), 0)},
                      {-300, -300, 300, 300}};
    sym_def cont_sym = {1, {plain(tr)}, {0, 0, 400, 400}};

    mat_raster_setup_struc st = raster_sym_setup_of({-1000, -1000, 1000, 1000});
    int rsd = -1;
    {
        log_capture cap;
        ASSERT_EQ(mat__raster_open(&st, &rsd), E_OK);
        EXPECT_NE(g_log.find(std::string("Raster input written to ") + mat__raster_dump_name()), std::string::npos)
            << g_log;
    }
    mat_raster_sym_shapes_struc recs[] = {framed.rec(), cont_sym.rec()};
    EXPECT_EQ(mat__raster_add_symbols(rsd, 2, 2, recs), E_OK);
    // The shapes mix plain and instanced, positive and negative items of every kind shown; any
    // change here alters the expected dump text.
    std::vector<mat_raster_shape_struc> shapes = {plain(line), instance(0, 0, 0, 0), instance(1, -600, 100),
                                                  plain(circ), plain(sq, 0), plain(arc, 0),
                                                  plain(raster_rect(0, 0, 300, 300))};
    for (const auto &s : shapes)
        EXPECT_EQ(mat__raster_add_shape(rsd, &s), E_OK);
    mat_raster_line_struc *l = nullptr;
    // A single line is taken before the raster is closed.
    EXPECT_EQ(mat__raster_next_line(rsd, &l), E_OK);
    EXPECT_EQ(mat__raster_close(rsd), E_OK);
    // Unsetting the variable and resetting the dump switch writing off, and the tmp directory is
    // then restored.
    unsetenv("MAT_RASTER_PRINT");
    mat__raster_dump_reset();
    gen__kavro_set_tmp(old_tmp.c_str());
    mat__cont_free(tri);

    const std::string name = mat__raster_dump_name();
    // rfind with position 0 checks that the name begins with the temporary directory followed by
    // "/mat_raster.".
    EXPECT_EQ(name.rfind(std::string(dir_tmpl) + "/mat_raster.", 0), 0u) << name;
    struct stat sb;
    ASSERT_EQ(stat(name.c_str(), &sb), 0);
    // The dump must be readable and writable by its owner only.
    EXPECT_EQ(sb.st_mode & 0777, 0600u);
    // The dump must match the stored reference text exactly.
    EXPECT_EQ(file_text(name), file_text(std::string(JOX_TEST_DATA) + "/mat/raster/symbols.txt"));

    /* switched off again: a later open writes nothing */
    ASSERT_EQ(mat__raster_open(&st, &rsd), E_OK);
    // The later open leaves the dump name unchanged, so it wrote no new file.
    EXPECT_EQ(std::string(mat__raster_dump_name()), name);
    EXPECT_EQ(mat__raster_close(rsd), E_OK);
}

} // namespace
