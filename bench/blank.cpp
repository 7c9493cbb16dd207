// The floor of the start-up benchmark: a blank Qt 6 window of kalovin's size,
// built with the same flags. Whatever it costs, the toolkit costs.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(452, 309); // kalovin's client area with the panel closed
    window.show();
    return QApplication::exec();
}
