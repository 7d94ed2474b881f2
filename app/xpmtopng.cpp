// Writes the program's 16 x 16 icon as a PNG for the desktop's icon theme: xpmtopng ICON.xpm ICON.png
#include <QImage>

#include <cstdio>

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::fputs("usage: xpmtopng ICON.xpm ICON.png\n", stderr);
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]), "XPM");
    if (icon.isNull() || icon.size() != QSize(16, 16)) {
        std::fprintf(stderr, "xpmtopng: %s is not a 16 x 16 XPM picture\n", argv[1]);
        return 1;
    }
    if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "xpmtopng: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
