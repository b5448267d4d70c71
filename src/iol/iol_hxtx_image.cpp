/* iol_hxtx_image.cpp
 *     The JPEG image of the outer layers (copper, solder mask, silk screen)
 *     of one side of a step, with a small file of the image's corners in
 *     millimetres. The application's registered routines draw and save. */
#include "iol_hxtx_image.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

// The three routines registered by iol__hxtx_set_image_rtns. output_image returns 647011 unless
// all three are non-null, so produce calls them without checking.
iol_hxtx_draw_layer_rtn draw_layer_cb = nullptr;
iol_hxtx_open_area_rtn open_draw_area_cp = nullptr;
iol_hxtx_save_close_rtn save_close_draw_area_cp = nullptr;

// Upper bounds of image area, in square inches, for picking a resolution row. For example, an area
// of 150 passes the first limit only, so it gets the second resolution.
const double area_limits[4] = {100, 200, 300, 400};

/* One kind of layer drawn: its bit of the layer set, types and colour. */
struct image_kind {
    int bit, types, color;
};
// Layers are drawn in this order, so solder mask goes over copper and silk screen goes on top.
// Each bit matches the layer set built from output_image_layers, where 7 selects all three.
const image_kind kinds[3] = {{1, DML_LYR_TYPE_COPPER, 1}, {4, DML_LYR_TYPE_SOLDER_MASK, 8},
                             {2, DML_LYR_TYPE_SILK_SCREEN, 2}};

/* The four resolutions, or those of JPEG_RESOLUTION_RANGE when it holds
 * exactly four non-negative numbers separated by ":". */
void resolutions(double res[4])
{
    static const double table[4] = {500, 400, 325, 275};
    std::memcpy(res, table, sizeof table);
    // Any malformed value keeps the defaults already copied. "600:500:400:300" replaces them,
    // while "600:500", "600::400:300", a negative piece or a fifth piece leaves 500, 400, 325,
    // 275.
    const char *env = std::getenv("JPEG_RESOLUTION_RANGE");
    if (!env)
        return;
    std::string t = env;
    double v[4];
    int n = 0;
    size_t start = 0;
    for (;;) {
        size_t colon = t.find(':', start);
        std::string piece = t.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // n == 4 is tested first, so a fifth piece is rejected before v[4] would be written.
        if (n == 4 || piece.empty() || gen__str_to_num(piece.c_str(), &v[n], nullptr) != E_OK || v[n] < 0)
            return;
        n++;
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    if (n == 4)
        std::memcpy(res, v, sizeof v);
}

/* A numeric configuration parameter, def when undefined. */
int cfg_int(const char *name, int def)
{
    std::string text;
    bool found = false;
    double v = 0;
    if (gen__cfg_get_text(name, &text, &found) != E_OK || !found || gen__str_to_num(text.c_str(), &v, nullptr) != E_OK)
        return def;
    // Truncates toward zero, so "2.9" gives 2.
    return (int)v;
}

/* The layer of one kind on the side, NULL_DID when none. */
int kind_lyr(int job, int stpid, int side, const image_kind &k, int *lyr_p)
{
    *lyr_p = NULL_DID;
    // Silk screen first tries the job attribute as "top;bottom". Side 0 takes the text before ';'
    // and side 1 the text after it, which is empty when there is no ';'. A name that is empty or
    // not found in the step falls through to the side's layer of that type.
    if (k.types == DML_LYR_TYPE_SILK_SCREEN) {
        char text[LEN_PATH + 1] = "";
        int found = 0;
        if (dml__etr_get_str_by_name(job, ".neutralization_ss_layers", text, &found) == E_OK && found) {
            std::string t = text;
            size_t semi = t.find(';');
            std::string name = side == 0 ? t.substr(0, semi) : (semi == std::string::npos ? "" : t.substr(semi + 1));
            int32_t exists = 0;
            int lyr = NULL_DID;
            if (!name.empty())
                GEN_RAISE(dml__data_find(DML_ENT_TYPE_LYR, name.c_str(), stpid, 0, &exists, &lyr));
            if (exists) {
                *lyr_p = lyr;
                return E_OK;
            }
        }
    }
    GEN_RAISE(dml__lst_side_lyr(stpid, side, k.types, lyr_p));
    return E_OK;
}

/* The quarter turns of the side from ".smt_direction_top" or
 * ".smt_direction_bottom". */
int side_turns(int job, int side, int *turns_p)
{
    // Maps the attribute value 0..3 to quarter turns for each side: top value 1 gives 3, bottom
    // value 1 gives 1. A missing attribute or a value outside 0..3 leaves 0 turns.
    static const int top_turns[4] = {0, 3, 2, 1}, bottom_turns[4] = {2, 1, 0, 3};
    *turns_p = 0;
    dml_atr_val val;
    std::memset(&val, 0, sizeof val);
    const char *name = side == 0 ? ".smt_direction_top" : ".smt_direction_bottom";
    if (dml__etr_get_val_by_name(job, name, &val) == E_OK && val.u.o >= 0 && val.u.o < 4)
        *turns_p = side == 0 ? top_turns[val.u.o] : bottom_turns[val.u.o];
    return E_OK;
}

/* The corners of box in the image's orientation. */
void corners(const mat_limits_struc &b, int turns, int mirror, int c[4])
{
    int ll[2], ur[2];
    // Chooses which box corner lands at the image's lower left after the quarter turns; with 2
    // turns, (x_max, y_max) does.
    switch (turns) {
    case 1:
        ll[0] = b.x_max, ll[1] = b.y_min, ur[0] = b.x_min, ur[1] = b.y_max;
        break;
    case 2:
        ll[0] = b.x_max, ll[1] = b.y_max, ur[0] = b.x_min, ur[1] = b.y_min;
        break;
    case 3:
        ll[0] = b.x_min, ll[1] = b.y_max, ur[0] = b.x_max, ur[1] = b.y_min;
        break;
    default:
        ll[0] = b.x_min, ll[1] = b.y_min, ur[0] = b.x_max, ur[1] = b.y_max;
    }
    // After an odd number of turns the image's horizontal axis is the box's y, so mirroring swaps
    // index 1 instead of 0. With 0 turns and mirror, the lower left becomes (x_max, y_min).
    if (mirror) {
        int k = (turns == 1 || turns == 3) ? 1 : 0;
        int t = ll[k];
        ll[k] = ur[k];
        ur[k] = t;
    }
    c[0] = ll[0], c[1] = ll[1], c[2] = ur[0], c[3] = ur[1];
}

int write_corner_file(const std::string &path, const int c[4])
{
    FILE *fp = std::fopen(path.c_str(), "w");
    if (!fp) {
        gen__log_report("INTERNAL", "(status >= 0) at %s %d\n", __FILE__, __LINE__);
        return E_IOL_HXTX_FILE_ERR;
    }
    // Units to millimetres, at 10160000 units per inch: a value of 10160000 gives 25.4.
    auto mm = [](int v) { return v * 0.001 / 10160.0 * 25.4; };
    // Every write must succeed and the buffer must flush. A failing fclose also makes the result
    // 647007.
    bool ok = std::fprintf(fp, "UNITS = MM\n") > 0 &&
              std::fprintf(fp, "LOWER LEFT CORNER  = %f %f\n", mm(c[0]), mm(c[1])) > 0 &&
              std::fprintf(fp, "UPPER RIGHT CORNER = %f %f\n", mm(c[2]), mm(c[3])) > 0 &&
              std::fflush(fp) == 0;
    if (std::fclose(fp) != 0)
        ok = false;
    if (!ok) {
        gen__log_report("INTERNAL", "(status == E_OK) at %s %d\n", __FILE__, __LINE__);
        return E_IOL_HXTX_FILE_ERR;
    }
    return E_OK;
}

/* Draws the chosen layers at the first resolution an area can be made
 * for; c takes the corners. */
int produce(int job, int stpid, int side, int set, const std::string &path, int c[4])
{
    int lyrs[3] = {NULL_DID, NULL_DID, NULL_DID};
    mat_limits_struc box = MAT_LIMITS_EMPTY_INIT;
    bool any = false;
    // Only kinds in set that exist on the side are read. box becomes the union of their extents,
    // and lyrs keeps NULL_DID for the rest so the drawing loop skips them.
    for (int i = 0; i < 3; i++) {
        if (!(set & kinds[i].bit))
            continue;
        GEN_RAISE(kind_lyr(job, stpid, side, kinds[i], &lyrs[i]));
        if (lyrs[i] == NULL_DID)
            continue;
        any = true;
        GEN_RAISE(dml__f_lyr_read(lyrs[i], 0));
        mat_limits_struc lim = MAT_LIMITS_EMPTY_INIT;
        GEN_RAISE(dml__f_lyr_limits_ext(lyrs[i], &lim));
        GEN_RAISE(mat__trans_limits_union(&lim, &box));
    }
    int dims = cfg_int("output_image_dimensions", 1);
    // With output_image_dimensions 2, the step profile's extent replaces the layers' union. A step
    // without a profile keeps the union.
    if (dims == 2) {
        mat_poly_struc *poly = nullptr;
        dml_f_struc prf;
        std::memset(&prf, 0, sizeof prf);
        GEN_RAISE(dml__stp_prf_poly(stpid, &poly, &prf));
        if (poly) {
            mat_limits_struc lim = MAT_LIMITS_EMPTY_INIT;
            int st = mat__cont_limits(poly, &lim);
            dml__f_arr_free(&prf, 1);
            GEN_RAISE(st);
            box = lim;
        }
    }
    c[0] = c[1] = c[2] = c[3] = 0;
    // With no layer found or an empty box, the corners stay zero and success returns without
    // calling the drawing routines, so no image is written.
    if (!any || !(box.x_min < box.x_max) || !(box.y_min < box.y_max))
        return E_OK;
    // Width and height in inches. Their product is the area that picks the starting resolution.
    double w = (box.x_max - box.x_min) / 10160000.0, h = (box.y_max - box.y_min) / 10160000.0;
    gen__log_print(2, "Producing image, width=%f, hieght=%f\n", w, h);
    int dpi = 0, last = 0;
    GEN_RAISE(iol__hxtx_image_dpi(w * h, &dpi, &last));
    mat_trans_struc tr;
    std::memset(&tr, 0, sizeof tr);
    // The centre is summed in 64 bits so two large int coordinates cannot overflow. Origin and
    // offset are equal, so the turn and mirror happen about the centre without moving it.
    tr.origin = {(int)(((long long)box.x_min + box.x_max) / 2), (int)(((long long)box.y_min + box.y_max) / 2)};
    tr.offset = tr.origin;
    tr.cos_angle = 1;
    int turns = 0;
    GEN_RAISE(side_turns(job, side, &turns));
    tr.angle = turns;
    tr.mirror = side == 1;
    mat_limits_struc tbox = box;
    int x1 = box.x_min, y1 = box.y_min, x2 = box.x_max, y2 = box.y_max;
    // Transforming two opposite corners and taking min and max gives the turned box. After an odd
    // number of turns its width and height swap.
    GEN_RAISE(dml__trans_point(&x1, &y1, &tr));
    GEN_RAISE(dml__trans_point(&x2, &y2, &tr));
    tbox = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    double tw = (tbox.x_max - tbox.x_min) / 10160000.0, th = (tbox.y_max - tbox.y_min) / 10160000.0;
    int gd = -1;
    // Tries every 25 dpi from the starting resolution down to and including the lowest, for
    // example 325, 300, 275. If no area opens at any of them, the result is 647013.
    for (int r = dpi; r > last - 1; r -= 25) {
        int ok = 0;
        gd = -1;
        GEN_RAISE(open_draw_area_cp(&tbox, (int)(tw * r), (int)(th * r), &gd, &ok));
        GEN_ASSERT(gd >= 0, IOL_HXTX_STATUS_ARG);
        // An area that could not be made is still closed, with discard set, before the next lower
        // resolution is tried.
        if (!ok) {
            GEN_RAISE(save_close_draw_area_cp(gd, path.c_str(), "JPEG", 1));
            gen__log_print(4, "Failed to produce image with dpi=%f\n", (double)r);
            continue;
        }
        for (int i = 0; i < 3; i++) {
            if (lyrs[i] == NULL_DID)
                continue;
            int lyr = lyrs[i], inv = NULL_DID;
            int type = 0;
            GEN_RAISE(dml__lst_lyr_type(lyr, &type));
            int pol = 0;
            dml_data_arg a = DML_ARG("polarity", &pol);
            // A layer of polarity 1 that has an inverse layer is drawn through that inverse.
            if (dml__data_get(lyr, &a, 1) == E_OK && pol == 1 && dml__data_inv_lyr(lyr, &inv) == E_OK &&
                inv != NULL_DID)
                lyr = inv;
            int st = draw_layer_cb(gd, lyr, &tr, 1.0, kinds[i].color);
            // The area is closed and discarded before the status is raised, so the handle is not
            // left open.
            if (st != E_OK) {
                save_close_draw_area_cp(gd, path.c_str(), "JPEG", 1);
                GEN_RAISE(st);
            }
        }
        GEN_RAISE(save_close_draw_area_cp(gd, path.c_str(), "JPEG", 0));
        // Corners come from the untransformed box, arranged for the image's orientation; side 1 is
        // mirrored.
        corners(box, turns, side == 1, c);
        return E_OK;
    }
    return E_IOL_HXTX_JPEG_TOO_LARGE;
}

} // namespace

/* iol__hxtx_set_image_rtns
 *     Registers the drawing routines of the layer images (null: none). */
int iol__hxtx_set_image_rtns(iol_hxtx_draw_layer_rtn draw, iol_hxtx_open_area_rtn open_area,
                             iol_hxtx_save_close_rtn save_close)
{
    draw_layer_cb = draw;
    open_draw_area_cp = open_area;
    save_close_draw_area_cp = save_close;
    return E_OK;
}

/* iol__hxtx_image_dpi
 *     The resolution of an image of area square inches and the lowest one
 *     tried; 647013 when even the first does not fit 128 MiB. */
int iol__hxtx_image_dpi(double area, int *dpi_p, int *last_p)
{
    GEN_ASSERT(L_PTR(dpi_p) && L_PTR(last_p), IOL_HXTX_STATUS_ARG);
    double res[4];
    resolutions(res);
    int row = 0;
    // Each limit the area exceeds moves one row down. Any area over 300 uses the fourth
    // resolution, which is also the lowest that produce tries.
    while (row < 3 && area > area_limits[row])
        row++;
    *dpi_p = (int)res[row];
    *last_p = (int)res[3];
    // The largest resolution whose pixels, counted at 4 bytes each, fit 134217728 bytes. Area 400
    // allows about 289 dpi, so 275 passes; area 500 allows about 259, so it fails.
    double max_dpi = std::sqrt(134217728.0 / (4.0 * area));
    if (!(*dpi_p < max_dpi)) {
        gen__log_report("INTERNAL", "(dpi < max_dpi) at %s %d\n", __FILE__, __LINE__);
        return E_IOL_HXTX_JPEG_TOO_LARGE;
    }
    return E_OK;
}

static const char *image_message(int status)
{
    switch (status) {
    case IOL_HXTX_STATUS_NO_DRAW:
        return "JPEG drawing sub-system is not initialized";
    case IOL_HXTX_STATUS_LOCATION:
        return "Illegal file location - check configuration parameter output_image_location";
    case E_IOL_HXTX_JPEG_TOO_LARGE:
        return "Layer dimensions are too large to create JPEG image with reasonable resolution";
    case E_IOL_HXTX_FILE_ERR:
        return "JPEG output file error";
    default:
        return "Internal Error";
    }
}

/* The image and corner file of a side; the paths and corners on success. */
static int output_image(int job, int stpid, int top, char **path_p, int c[4])
{
    // All three routines must be registered before any configuration is read or any file is
    // touched.
    if (!(L_PTR(draw_layer_cb) && L_PTR(open_draw_area_cp) && L_PTR(save_close_draw_area_cp))) {
        gen__log_report("INTERNAL",
                        "(L_PTR(draw_layer_cb) && L_PTR(open_draw_area_cp) && L_PTR(save_close_draw_area_cp)) at "
                        "%s %d\n",
                        __FILE__, __LINE__);
        return IOL_HXTX_STATUS_NO_DRAW;
    }
    std::string location;
    bool found = false;
    if (gen__cfg_get_text("output_image_location", &location, &found) != E_OK)
        found = false;
    // The parameter must be known to the configuration even when it is unset; otherwise the
    // location status 647012 is returned.
    int exists_cfg = gen__cfg_find("output_image_location");
    GEN_ASSERT(exists_cfg >= 0, IOL_HXTX_STATUS_LOCATION);
    std::string dir = location;
    // With no location, or an empty one, the files are top.jpg or bottom.jpg in the step's lines
    // directory. With a location, they are named job_step_side there.
    bool in_step = !found || location.empty();
    if (in_step) {
        char lines[LEN_PATH + 1] = "";
        GEN_RAISE(iol__corsane_lines_dir(stpid, true, lines));
        dir = lines;
    }
    int type = 0;
    GEN_RAISE(gen__unix_stat_type(dir.c_str(), &type));
    GEN_ASSERT(type == GEN_UNIX_FILE_IS_DIR, IOL_HXTX_STATUS_LOCATION);
    int layers = cfg_int("output_image_layers", 1);
    // output_image_layers 2 picks copper and silk (3), 3 copper only (1), 4 silk only (2), and any
    // other value all three (7).
    int set = layers == 2 ? 3 : layers == 3 ? 1 : layers == 4 ? 2 : 7;
    const char *side_name = top ? "top" : "bottom";
    std::string image, inf;
    if (in_step) {
        image = dir + "/" + side_name + ".jpg";
        inf = dir + "/" + side_name + ".inf";
    } else {
        char job_name[LEN_PATH + 1] = "", stp_name[LEN_PATH + 1] = "";
        GEN_RAISE(dml__data_get_name(job, job_name));
        GEN_RAISE(dml__data_get_name(stpid, stp_name));
        std::string base = dir + "/" + job_name + "_" + stp_name + "_" + side_name;
        image = base + ".jpg";
        inf = base + ".inf";
    }
    // top 1 becomes side 0; any other value becomes side 1, which is mirrored.
    int st = produce(job, stpid, top ? 0 : 1, set, image, c);
    if (st == E_IOL_HXTX_JPEG_TOO_LARGE)
        gen__log_report("INTERNAL", "(status != E_IOL_HXTX_JPEG_TOO_LARGE) at %s %d\n", __FILE__, __LINE__);
    GEN_RAISE(st);
    // The corner file is written only after the image step succeeds; with no layers it holds zero
    // corners.
    st = write_corner_file(inf, c);
    if (st == E_IOL_HXTX_FILE_ERR)
        gen__log_report("INTERNAL", "(status != E_IOL_HXTX_FILE_ERR) at %s %d\n", __FILE__, __LINE__);
    GEN_RAISE(st);
    *path_p = gen__str_dup_plain(image.c_str());
    GEN_ASSERT(L_PTR(*path_p), IOL_HXTX_STATUS_ALLOC);
    return E_OK;
}

/* iol__hxtx_output_image
 *     Draws the outer layers of the top (top 1) or bottom side of step stpid
 *     into a JPEG image with its corner file; *path_p the image's path and
 *     the corners in units. On failure *resp is a message for the user. */
int iol__hxtx_output_image(int job, int stpid, int top, char **path_p, int *x_llc, int *y_llc, int *x_urc,
                           int *y_urc, char **resp)
{
    GEN_ASSERT(L_PTR(x_llc), IOL_HXTX_STATUS_ARG);
    GEN_ASSERT(L_PTR(y_llc), IOL_HXTX_STATUS_ARG);
    GEN_ASSERT(L_PTR(x_urc), IOL_HXTX_STATUS_ARG);
    GEN_ASSERT(L_PTR(y_urc), IOL_HXTX_STATUS_ARG);
    GEN_ASSERT(L_PTR(path_p), IOL_HXTX_STATUS_ARG);
    GEN_ASSERT(L_PTR(resp), IOL_HXTX_STATUS_ARG);
    *x_llc = *y_llc = *x_urc = *y_urc = 0;
    *path_p = nullptr;
    *resp = nullptr;
    // The outputs are already cleared, so on failure the caller sees zero corners, a null path and
    // only resp set.
    int c[4] = {0, 0, 0, 0};
    int st = output_image(job, stpid, top, path_p, c);
    // The status becomes the user's message; statuses other than the four named in image_message
    // give "Internal Error".
    if (st != E_OK) {
        *resp = gen__str_dup_plain(image_message(st));
        return st;
    }
    *x_llc = c[0], *y_llc = c[1], *x_urc = c[2], *y_urc = c[3];
    return E_OK;
}
