#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Veltrane"));
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Veltrane"));
  w.resize(940, 620);
  w.show();
  return app.exec();
}
