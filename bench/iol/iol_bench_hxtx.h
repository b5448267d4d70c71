/* iol_bench_hxtx.h
 *     A generated HXT++(X) document for the reader's and the writer's
 *     benchmarks: one step "pcb", one signal layer "top" of a number of
 *     features (lines, pads, arcs and small surfaces), metric. */
#ifndef JOX_BENCH_IOL_BENCH_HXTX_H
#define JOX_BENCH_IOL_BENCH_HXTX_H

#include <cstdio>
#include <filesystem>
#include <fstream>

/* A header declaring layer "top" and step "pcb" is written, followed by num_features feature
   records and the closing tags; a count of zero or less leaves the feature list empty. */
inline void iol_bench_write_hxtx(const std::filesystem::path &path, int num_features)
{
    /* The stream is opened in binary mode, so each "\n" is written as one byte and the file size
       does not depend on the platform. */
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!-- a generated job of the benchmarks: one step, one signal layer and its features -->\n"
           "<HXX>\n<HXX_CAD>\n<HXX_HEADER VERSION=\"4.1\" TITLE=\"bench\"/>\n<CAD_DATA>\n"
           "<CAD_DATA_HEADER UNITS=\"METRIC\"/>\n<CAD_LAYER_LIST>\n"
           "<CAD_LAYER NAME=\"top\" CONTEXT=\"BOARD\" TYPE=\"SIGNAL\" SIDE=\"TOP\" POLARITY=\"P\"/>\n"
           "</CAD_LAYER_LIST>\n<CAD_STEP_LIST>\n<CAD_STEP NAME=\"pcb\">\n<CAD_LYR_F_LIST>\n"
           "<CAD_LYR_F LYR_NAME=\"top\">\n<CAD_SET SYM=\"r100\" POL=\"P\"/>\n";
    /* The buffer holds one record at a time; the longest record, the surface with eight
       coordinates, fits well within 512 bytes. */
    char buf[512];
    for (int i = 0; i < num_features; i++) {
        /* Features lie on a 0.5 grid of 1000 columns per row; for example, i = 2345 gives x = 345
           * 0.5 = 172.5 and y = 2 * 0.5 = 1.0. */
        double x = (i % 1000) * 0.5, y = (i / 1000) * 0.5;
        int n = 0;
        /* In every 20 features, one is a surface (case 0), three are arcs (cases 1 to 3), and the
           other sixteen split evenly: odd i gives lines and even i gives pads. */
        switch (i % 20) {
        case 0:
            /* The surface is a 0.2 square, closed by returning to its starting corner. */
            n = std::snprintf(buf, sizeof buf,
                              "<CAD_S><ISLAND><POLYGON><OB X=\"%.3f\" Y=\"%.3f\"/><OS X=\"%.3f\" Y=\"%.3f\"/>"
                              "<OS X=\"%.3f\" Y=\"%.3f\"/><OS X=\"%.3f\" Y=\"%.3f\"/><OE/></POLYGON></ISLAND>"
                              "</CAD_S>\n",
                              x, y, x + 0.2, y, x + 0.2, y + 0.2, x, y);
            break;
        case 1:
        case 2:
        case 3:
            /* Each arc runs clockwise from (x, y) to (x + 0.2, y) around the centre (x + 0.1, y),
               so it is a half circle of radius 0.1. */
            n = std::snprintf(buf, sizeof buf,
                              "<CAD_A XS=\"%.3f\" YS=\"%.3f\" XE=\"%.3f\" YE=\"%.3f\" XC=\"%.3f\" YC=\"%.3f\" "
                              "CW=\"YES\"/>\n",
                              x, y, x + 0.2, y, x + 0.1, y);
            break;
        default:
            if (i % 2)
                n = std::snprintf(buf, sizeof buf, "<CAD_L XS=\"%.3f\" YS=\"%.3f\" XE=\"%.3f\" YE=\"%.3f\"/>\n", x,
                                  y, x + 0.3, y + 0.1);
            else
                n = std::snprintf(buf, sizeof buf, "<CAD_P SYM=\"rect200x100\" X=\"%.3f\" Y=\"%.3f\"/>\n", x, y);
            break;
        }
        /* snprintf returns the length of the text it formatted, so exactly one record is written,
           without the terminating null. */
        out.write(buf, n);
    }
    /* The tags are closed in the reverse order of the header that opened them. */
    out << "</CAD_LYR_F>\n</CAD_LYR_F_LIST>\n</CAD_STEP>\n</CAD_STEP_LIST>\n</CAD_DATA>\n</HXX_CAD>\n</HXX>\n";
}

#endif
