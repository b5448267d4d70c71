/* pngcmp <picture> <expected picture>
 *     Compares two pictures of equal size within a tolerance: at most 0.5 %
 *     of the pixels may differ by more than 16 in a channel, and every colour
 *     of the expected picture must be found within 2 % of its count (at least
 *     one pixel; a tenth of a small count, at most 32). Prints what differs;
 *     exit code 0 alike, 1 different, 2 a wrong call or an unreadable
 *     picture. */
#include <QColor>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

int main(int ac, char **av)
{
    if (ac != 3) {
        std::fprintf(stderr, "usage: pngcmp <picture> <expected picture>\n");
        return 2;
    }
    const QImage got = QImage(av[1]).convertToFormat(QImage::Format_RGB32);
    const QImage want = QImage(av[2]).convertToFormat(QImage::Format_RGB32);
    if (got.isNull() || want.isNull()) {
        std::fprintf(stderr, "pngcmp: cannot read %s\n", got.isNull() ? av[1] : av[2]);
        return 2;
    }
    if (got.size() != want.size()) {
        std::printf("size %dx%d, expected %dx%d\n", got.width(), got.height(), want.width(), want.height());
        return 1;
    }
    long long off = 0;
    std::map<QRgb, long long> n_got, n_want;
    for (int y = 0; y < got.height(); y++)
        for (int x = 0; x < got.width(); x++) {
            const QRgb a = got.pixel(x, y) & 0xffffffu, b = want.pixel(x, y) & 0xffffffu;
            n_got[a]++;
            n_want[b]++;
            if (std::abs(qRed(a) - qRed(b)) > 16 || std::abs(qGreen(a) - qGreen(b)) > 16 ||
                std::abs(qBlue(a) - qBlue(b)) > 16)
                off++;
        }
    const long long total = (long long)got.width() * got.height();
    int rc = 0;
    if (off * 200 > total) {
        std::printf("%lld of %lld pixels differ\n", off, total);
        rc = 1;
    }
    for (const auto &[colour, count] : n_want) {
        const long long have = n_got.count(colour) ? n_got[colour] : 0;
        /* a colour of a few hundred pixels is mostly text, whose font
         * metrics differ between machines: a tenth of it, at most 32 */
        const long long slack = std::max({1LL, count / 50, std::min(count / 10, 32LL)});
        if (std::llabs(have - count) > slack) {
            std::printf("colour %06x: %lld pixels, expected %lld\n", colour, have, count);
            rc = 1;
        }
    }
    return rc;
}
