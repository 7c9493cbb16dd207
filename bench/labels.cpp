// The text floor of the start-up benchmark: a window of kalovin's size that
// shows the characters kalovin shows on start, in two plain labels (the
// sample text at its 32 points, the captions and readouts at the default
// size). Whatever it costs beyond the blank window, that text costs in Qt.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(452, 309); // kalovin's client area with the panel closed
    QLabel sample(QString::fromUtf8("文字の色"), &window);
    QFont big = sample.font();
    big.setPointSize(32);
    sample.setFont(big);
    sample.setGeometry(112, 56, 193, 57);
    QLabel captions(
        QString::fromUtf8(
            "赤緑青 0 00 0 00 0 00 色の選択 背景 文字 クリップボードにコピー ＲＧＢ ２５６色 実行 数値入力 終了"),
        &window);
    captions.setWordWrap(true);
    captions.setGeometry(8, 184, 436, 100);
    window.show();
    return QApplication::exec();
}
