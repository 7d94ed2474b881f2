// The least Qt program that shows what any window of this size with Chinese captions shows: a fixed
// 1059 x 700 white window with a label, a button and a line edit in AR PL UMing. The benchmark's
// whole-process start-up row measures the program against it.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(1059, 700);
    window.setFont(QFont(QStringLiteral("AR PL UMing CN"), 9));
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);
    auto *label = new QLabel(QStringLiteral("样方大小"), &window);
    label->setGeometry(16, 16, 120, 24);
    auto *button = new QPushButton(QStringLiteral("抽取样方"), &window);
    button->setGeometry(16, 48, 120, 32);
    auto *edit = new QLineEdit(QStringLiteral("种群密度"), &window);
    edit->setGeometry(16, 88, 120, 24);
    window.show();
    return app.exec();
}
