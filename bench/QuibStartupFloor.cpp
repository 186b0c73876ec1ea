// The framework's floor for bench/startup.sh: a Qt Quick window made the way quib makes its
// overlay (xcb, the software renderer, a frameless translucent 440 x 580 window above the
// others, one rounded rectangle from QML) with a line of text in the fonts quib draws with (the
// desktop's font, and the symbol font when it is installed), and nothing else. Its start-up,
// measured by the same probe in the same run, is what quib's is compared with.
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>

#include <memory>

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    }
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    // As quib does: the symbol font's TrueType file registered once the system's fonts are
    // listed, so that it wins over the package's WOFF2 file, which FreeType would inflate
    // when it opens the face (some 27 M instructions, 10 ms).
    QFontDatabase::families();
    const int symbols = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(symbols);
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Rectangle {\n"
                      "  property string symbolFamily\n"
                      "  width: 440; height: 580; radius: 16; color: \"#F7F7F8\"\n"
                      "  Row { x: 16; y: 16; spacing: 6\n"
                      "    Text { text: \"\\ue88a\"; font.family: parent.parent.symbolFamily; font.pixelSize: 16 }\n"
                      "    Text { text: \"Share the Quib window\"; font.pixelSize: 16; font.weight: Font.DemiBold }\n"
                      "  }\n"
                      "}",
                      QUrl(QStringLiteral("qrc:/floor.qml")));
    std::unique_ptr<QQuickItem> content(qobject_cast<QQuickItem*>(component.createWithInitialProperties(
        {{QStringLiteral("symbolFamily"), families.isEmpty() ? QString() : families.front()}})));
    if (!content) {
        return 1;
    }
    QQuickWindow window;
    QSurfaceFormat surface = window.format();
    surface.setAlphaBufferSize(8);
    window.setFormat(surface);
    window.setColor(Qt::transparent);
    window.setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    content->setParentItem(window.contentItem());
    window.setGeometry(1144, 16, 440, 580);
    window.show();
    return QGuiApplication::exec();
}
