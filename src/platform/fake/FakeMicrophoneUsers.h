#pragma once

#include "api/MicrophoneUsers.h"

namespace mosk {

// Answers queries when the test says: answer() or fail() delivers to every pending query.
class FakeMicrophoneUsers final : public MicrophoneUsers {
    Q_OBJECT

public:
    using MicrophoneUsers::MicrophoneUsers;

    void query() override {
        ++m_queries;
        m_pending = true;
    }

    bool isPending() const { return m_pending; }
    int queryCount() const { return m_queries; }
    // Delivers `uses` to the waiting query (if any; always when `evenIfNotAsked`).
    void answer(const std::vector<MicrophoneUse>& uses, bool evenIfNotAsked = false) {
        if (m_pending || evenIfNotAsked) {
            m_pending = false;
            emit found(uses);
        }
    }
    void fail(const QString& problem) {
        m_pending = false;
        emit failed(problem);
    }

private:
    bool m_pending = false;
    int m_queries = 0;
};

}  // namespace mosk
