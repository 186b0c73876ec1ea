// Test main for services: Qt on the offscreen platform and a private home. Tests build the
// services they need on fakes (AppOnFakes.h builds all of them).
#include "QtTestEnvironment.h"

#include <QApplication>
#include <QHostAddress>
#include <QNetworkProxyFactory>

#include <gtest/gtest.h>

namespace {

// The services fetch from the internet (the start page's site icons): in tests every address but
// the machine's own goes to a proxy port where nothing listens, so a request fails at once
// without a name lookup. Lookups left running when the test program exits were reported as
// leaks, and a test must not depend on the network.
class LoopbackOnly : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        const QString host = query.peerHostName();
        if (host == QLatin1String("localhost") || QHostAddress(host).isLoopback()) {
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        }
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1)};
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    mosk::test::PrivateHome home;
    // A QApplication, as the program makes (main.cpp): with Qt Widgets linked, QtTest's mouse
    // and key helpers take qApp for one.
    QApplication app(argc, argv);
    QNetworkProxyFactory::setApplicationProxyFactory(new LoopbackOnly);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
