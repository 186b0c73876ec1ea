#pragma once

#include "WebTabBase.h"

#include <QList>
#include <QPointer>

namespace mosk::test {

// A web page without a browser engine: it records what the store asks of it.
class FakeWebTab final : public WebTabBase {
public:
    explicit FakeWebTab(std::optional<QUrl> url = std::nullopt) : m_url(std::move(url)) {}

    std::optional<QUrl> url() const override { return m_url; }
    QString displayTitle() const override { return m_url ? m_url->host() : QStringLiteral("New Tab"); }
    void scroll(double pages) override { scrolled.append(pages); }
    void stopLoading() override { ++stopCount; }
    void focusContent() override { ++focusCount; }

    // The page went to another address.
    void navigate(const QUrl& url) {
        m_url = url;
        emit urlChanged();
    }

    QList<double> scrolled;
    int stopCount = 0;
    int focusCount = 0;

private:
    std::optional<QUrl> m_url;
};

class FakeWebTabFactory final : public WebTabFactory {
public:
    std::unique_ptr<WebTabBase> makeWebTab(const QUrl& url) override {
        auto page = std::make_unique<FakeWebTab>(url);
        made.append(page.get());
        return page;
    }

    QList<QPointer<FakeWebTab>> made;
};

}  // namespace mosk::test
